#pragma once

#include "printinfotestsupport.h"
#include "reportlayouttestsupport.h"
#include "reports/preview/kxprintpreviewcenterpageview.h"
#include "reports/preview/kxprintpreviewcontentview.h"
#include "reports/preview/kxprintpreviewpagecontroller.h"
#include "tests/support/testtimers.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWidget>

// Sends a mouse event at a point of the widget, with the buttons held that a real move or
// press would carry.
inline void sendMouse(QWidget& widget, QEvent::Type type, const QPointF& point,
                      Qt::MouseButtons held = Qt::LeftButton)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget.mapToGlobal(point), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// The same at a point of the screen, for a widget that moves under the pointer.
inline void sendMouseAtGlobal(QWidget& widget, QEvent::Type type, const QPointF& global,
                              Qt::MouseButtons held = Qt::LeftButton)
{
    sendMouse(widget, type, widget.mapFromGlobal(global), held);
}

// A shown centre view in a viewport of 1000 x 1400, with a report of three pages of blocks
// bound to it; the settings draw a header and a footer of 24 points.
class PreviewTest : public ReportTest
{
protected:
    PreviewTest()
    {
        settings->setDrawsHeader(true);
        settings->setDrawsFooter(true);
        clip.resize(1000, 1400);
        center = new KXPrintPreviewCenterPageView(&clip);
        clip.show();
    }

    void bindReport()
    {
        view = makeView([](TestReportView& report) {
            for (int page = 0; page < 3; ++page)
                report.addPrintingPart(block(700));
        });
        center->setPrintView(view.get());
        finishRendering();
    }

    KXPrintPreviewPageController& controller() { return center->previewPageController(); }
    KXPrintInfo& viewSettings() { return *view->config(); }

    // Ends the deferred rendering of the content, as the event loop would.
    bool finishRendering() { return fireTimer(controller().renderTimer()); }

    QWidget clip;
    KXPrintPreviewCenterPageView* center = nullptr;
    std::unique_ptr<TestReportView> view;
};
