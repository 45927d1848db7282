#pragma once

#include "controls/kxcoloredbackgroundview.h"

#include <QImage>
#include <QPointer>

class KXPrintView;

// Shows the content area of the report's current page. The content is rendered into an
// image of its own only when asked (after a layout, a page turn, a zoom or a band height
// change), never on a mere redraw or resize of the page area.
class KXPrintPreviewContentView : public KXColoredBackgroundView
{
    Q_OBJECT

public:
    explicit KXPrintPreviewContentView(QWidget* parent = nullptr);

    KXPrintView* printView() const;
    void setPrintView(KXPrintView* printView);

    // Renders the current page's content at the view's size now, then redraws.
    void printInfoDidChange();
    const QImage& renderedContent() const { return m_content; }

signals:
    // A rendering ended, whether or not a report drew anything.
    void renderingFinished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<KXPrintView> m_printView;
    QImage m_content;
};
