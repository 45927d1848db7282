/*
 * Keeps the widgets of one preview page in step with a report: notifications from the report and
 * its settings lead to tile(), which computes the geometry, places the views and asks the content
 * for a rendering. A layout hides the content behind the progress view until renderingFinished
 * swaps them back. Zoom changes and height drags set m_resizing instead, which leaves the content
 * on screen and renders without the timer. A height drag writes its values to the settings, and
 * the new geometry comes back through the same notifications.
 */
#include "reports/preview/kxprintpreviewpagecontroller.h"

#include "reports/layout/kxprintview.h"
#include "reports/preview/kxprintpreviewcontentview.h"
#include "reports/preview/kxprintpreviewheaderfooterview.h"
#include "reports/preview/kxprintpreviewpagebackgroundview.h"
#include "reports/preview/kxprintpreviewpageview.h"
#include "reports/preview/kxprintpreviewprogressview.h"
#include "reportsettings/kxprintinfo.h"
#include "undo/dvundomanager.h"

#include <cmath>
#include <limits>

namespace {

// The first rendering after a layout waits this long, so that the placeholder is on screen
// before a slow rendering starts.
constexpr int renderDelayMilliseconds = 10;

} // namespace

// The page is a child of the paper and the other views are children of the page, so deleting the
// paper deletes them all. Creation order is also stacking order, which puts the progress view
// above the content in the same rectangle.
KXPrintPreviewPageController::KXPrintPreviewPageController(QObject* parent)
    : QObject(parent)
    , m_paperView(new KXPrintPreviewPageBackgroundView)
    , m_pageView(new KXPrintPreviewPageView(m_paperView))
{
    m_pageView->setGeometry(10, 10, 180, 80);
    m_headerView = new KXPrintPreviewHeaderFooterView(m_pageView);
    m_headerView->setGeometry(0, 0, 0, 0);
    m_headerView->hide();
    m_pageView->setHeaderView(m_headerView);
    m_contentView = new KXPrintPreviewContentView(m_pageView);
    m_contentView->setGeometry(0, 0, 180, 80);
    m_contentView->hide();
    m_pageView->setContentView(m_contentView);
    m_progressView = new KXPrintPreviewProgressView(m_pageView);
    m_progressView->setGeometry(0, 0, 180, 80);
    m_footerView = new KXPrintPreviewHeaderFooterView(m_pageView);
    m_footerView->setGeometry(0, 0, 0, 0);
    m_footerView->hide();
    m_pageView->setFooterView(m_footerView);

    m_pageView->setController(this);
    m_headerView->setController(this);
    m_footerView->setController(this);
    m_headerView->setDrawTopBorder(false);
    m_headerView->setViewType(KXPrintPreviewHeaderFooterView::HeaderType);
    m_footerView->setDrawBottomBorder(false);
    m_footerView->setViewType(KXPrintPreviewHeaderFooterView::FooterType);
    m_paperView->setBackgroundColor(Qt::white);

    connect(m_contentView, &KXPrintPreviewContentView::renderingFinished, this,
            &KXPrintPreviewPageController::contentViewDidFinishRendering);
    // Starting the timer again drops the pending shot, so several tile() calls within the delay
    // lead to one rendering.
    m_renderTimer.setSingleShot(true);
    m_renderTimer.setInterval(renderDelayMilliseconds);
    connect(&m_renderTimer, &QTimer::timeout, m_contentView,
            &KXPrintPreviewContentView::printInfoDidChange);
}

KXPrintPreviewPageController::~KXPrintPreviewPageController()
{
    // A paper with a parent outlives the controller, so the views must not keep pointing back to
    // it.
    m_pageView->setController(nullptr);
    m_headerView->setController(nullptr);
    m_footerView->setController(nullptr);
    if (!m_paperView->parent())
        delete m_paperView;
}

void KXPrintPreviewPageController::setPrintView(KXPrintView* printView)
{
    // The old observers go before the new report is bound. The remembered settings are cleared
    // with them; otherwise observeZoomOfSettings() could take the same settings for already
    // observed and leave the zoom without an observer.
    m_willChangeObserver.reset();
    m_didChangeObserver.reset();
    m_zoomObserver.reset();
    m_observedSettings = nullptr;
    m_printView = printView;
    m_headerView->setPrintView(printView);
    m_footerView->setPrintView(printView);
    m_contentView->setPrintView(printView);
    // Unbinding passes null on to the views but leaves their last placement as it is.
    if (!printView)
        return;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_willChangeObserver =
        center.addObserver(KXPrintViewWillChangeNotification, printView,
                           [this](const Notification&) { printViewWillChange(); });
    m_didChangeObserver = center.addObserver(KXPrintViewDidChangeNotification, printView,
                                             [this](const Notification&) { printViewDidChange(); });
    observeZoomOfSettings();
    m_paperView->setBackgroundColor(Qt::white);
    m_pageView->setBackgroundColor(Qt::white);
    m_contentView->setBackgroundColor(Qt::white);
    for (KXPrintPreviewHeaderFooterView* band : {m_headerView, m_footerView}) {
        band->setBackgroundColor(Qt::white);
        band->setBorderColor(Qt::lightGray);
    }
    tile();
}

// The report lays out a new copy of the settings when it is given one, so the zoom is
// observed on whichever copy it holds.
void KXPrintPreviewPageController::observeZoomOfSettings()
{
    const KXPrintInfo* settings = shownSettings();
    // This runs after every layout, and an unchanged copy keeps the observer it has.
    if (settings == m_observedSettings)
        return;
    m_observedSettings = settings;
    m_zoomObserver.reset();
    if (settings) {
        m_zoomObserver = NotificationCenter::defaultCenter().addObserver(
            KXPrintInfoZoomLevelDidChangeNotification, settings,
            [this](const Notification&) { zoomLevelDidChange(); });
    }
}

KXPrintInfo* KXPrintPreviewPageController::shownSettings() const
{
    return m_printView ? m_printView->config() : nullptr;
}

void KXPrintPreviewPageController::setMouseOverPage(bool over)
{
    m_mouseOverPage = over;
    m_paperView->setMouseOverPage(over);
    m_headerView->setMouseOverPage(over);
    m_footerView->setMouseOverPage(over);
}

qreal KXPrintPreviewPageController::scale() const
{
    const KXPrintInfo* shown = shownSettings();
    return shown ? shown->uiScaleFactor() : 1;
}

void KXPrintPreviewPageController::tile()
{
    // Without a report, settings or a page size there is nothing to compute from, so the last
    // geometry stays in force.
    if (!m_printView || !m_printView->config() || m_printView->pageRect().isNull())
        return;
    const KXPrintInfo& settings = *m_printView->config();
    m_geometry = PreviewPageGeometry::forPage(
        {m_printView->pageRect().size(), m_printView->marginLeft(), m_printView->marginRight(),
         m_printView->marginTop(), m_printView->marginBottom(), settings.uiScaleFactor(),
         settings.drawsHeader(), settings.headerHeight(), settings.drawsFooter(),
         settings.footerHeight()});
    // The paper keeps its position and takes only its size from the geometry.
    const QRect paperFrame(m_paperView->pos(), m_geometry.paperSize);
    if (m_printView->hadError()) {
        if (m_paperView->geometry() != paperFrame)
            m_paperView->setGeometry(paperFrame);
        // The page hides with all its child views, and this branch returns before they are placed
        // or a rendering is requested. The paper then shows the report's message alone.
        m_pageView->hide();
        m_paperView->setShowError(true);
        m_paperView->setErrorMsg(m_printView->errorMsg());
        m_paperView->update();
        return;
    }
    m_paperView->setShowError(false);
    m_pageView->show();
    // The bands' visibility has to be settled before updateTrackingAreas() and the loop below,
    // since both pass over a hidden band.
    m_headerView->setHidden(!settings.drawsHeader());
    m_footerView->setHidden(!settings.drawsFooter());
    if (m_paperView->geometry() != paperFrame)
        m_paperView->setGeometry(paperFrame);
    // The page view covers its own rectangle of the paper, so the frame must lie one point outside
    // to be seen: a page at 10, 10 of 180 by 80 gives a frame at 9, 9 of 182 by 82.
    m_paperView->setContentRect(m_geometry.pageRect.adjusted(-1, -1, 1, 1));
    m_paperView->update();
    m_pageView->setGeometry(m_geometry.pageRect);
    m_headerView->setGeometry(m_geometry.headerRect);
    m_contentView->setGeometry(m_geometry.contentRect);
    m_progressView->setGeometry(m_geometry.contentRect);
    m_footerView->setGeometry(m_geometry.footerRect);
    // The page's own resize event comes before the bands are placed, and not at all when its size
    // is unchanged, so the strips are positioned again here from the final band geometry.
    m_pageView->updateTrackingAreas();
    for (KXPrintPreviewHeaderFooterView* band : {m_headerView, m_footerView}) {
        if (!band->isHidden())
            band->printInfoDidChange();
    }
    // A zoom or a drag puts up no placeholder, so there is no drawing to wait for.
    if (m_resizing)
        m_contentView->printInfoDidChange();
    else
        m_renderTimer.start();
}

void KXPrintPreviewPageController::printViewWillChange()
{
    // The old content stays up during a zoom or a drag, which avoids flicker at each step.
    if (m_resizing)
        return;
    m_contentView->hide();
    m_progressView->show();
    // A repaint() draws at once, while update() would wait for the event loop, which a long layout
    // can hold up.
    if (m_progressView->isVisible())
        m_progressView->repaint();
}

void KXPrintPreviewPageController::printViewDidChange()
{
    if (!m_printView)
        return;
    // The report may hold a new copy of the settings by now, so the zoom observer moves over
    // before the page is placed with it.
    observeZoomOfSettings();
    tile();
}

void KXPrintPreviewPageController::zoomLevelDidChange()
{
    m_resizing = true;
    tile();
    m_resizing = false;
}

void KXPrintPreviewPageController::contentViewDidFinishRendering()
{
    // This matches the test in printViewWillChange(), which skips its swap under the same flag.
    if (m_resizing)
        return;
    m_progressView->hide();
    m_contentView->show();
}

// Only the two bands have a draggable height. For null or another widget the height and the
// minimum are 0, the maximum is practically unlimited, and writes and drags are ignored.
bool KXPrintPreviewPageController::isBand(const QWidget* view) const
{
    return view && (view == m_headerView || view == m_footerView);
}

qreal KXPrintPreviewPageController::minHeightForView(const QWidget* view) const
{
    return isBand(view) ? screenLength(minimumBandHeight, scale()) : 0;
}

qreal KXPrintPreviewPageController::maxHeightForView(const QWidget* view) const
{
    return isBand(view) ? screenLength(maximumBandHeight, scale())
                        : std::numeric_limits<float>::max();
}

qreal KXPrintPreviewPageController::heightOfView(const QWidget* view) const
{
    return isBand(view) ? view->height() : 0;
}

void KXPrintPreviewPageController::updateHeightOfView(qreal height, const QWidget* view)
{
    KXPrintInfo* settings = shownSettings();
    if (!settings || !isBand(view))
        return;
    // The screen height is taken back to paper and rounded to whole points: 50 on screen at a
    // factor of 1.5 is 33.33, stored as 33.
    const qreal onPaper = std::round(height / settings->uiScaleFactor());
    if (view == m_headerView)
        settings->setHeaderHeight(onPaper);
    else
        settings->setFooterHeight(onPaper);
}

void KXPrintPreviewPageController::beginHeightDrag(QWidget* view, qreal pressY)
{
    KXPrintInfo* settings = shownSettings();
    // A press during a running drag is ignored, so one drag opens one undo group.
    if (!settings || !isBand(view) || m_drag)
        return;
    // The start height and the limits are taken once, at the press. The band changes its height
    // under the pointer, so measuring from its current height would count the same movement again.
    m_drag = HeightDrag{
        view, settings, pressY, heightOfView(view), minHeightForView(view), maxHeightForView(view)};
    m_resizing = true;
    settings->undoManager().beginUndoGrouping();
}

BandHeightDrag::Limit KXPrintPreviewPageController::dragHeightTo(qreal pointerY)
{
    // The band is held weakly, so a move after its deletion changes nothing.
    if (!m_drag || !m_drag->view)
        return BandHeightDrag::Limit::None;
    // The height is worked out from the press, not from the previous move, so rounding does not
    // add up over a long drag. The flag tells the header, dragged by its bottom edge, from the
    // footer, dragged by its top edge.
    const BandHeightDrag followed =
        BandHeightDrag::follow(m_drag->startHeight, m_drag->pressY, pointerY,
                               m_drag->view == m_headerView, m_drag->minimum, m_drag->maximum);
    updateHeightOfView(followed.height, m_drag->view);
    return followed.limit;
}

void KXPrintPreviewPageController::endHeightDrag()
{
    if (!m_drag)
        return;
    const KXPrintInfo* settings = shownSettings();
    // The group is closed only on the settings that opened it. The remembered pointer is compared
    // and not followed, because the report may have replaced that copy during the drag.
    if (settings && settings == m_drag->settings)
        settings->undoManager().endUndoGrouping();
    m_drag.reset();
    m_resizing = false;
}

KXPrintView* KXPrintPreviewPageController::printView() const
{
    return m_printView;
}
