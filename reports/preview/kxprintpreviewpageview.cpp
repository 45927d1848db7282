/*
 * Lets the user drag the heights of the header and footer by thin strips laid over their inner
 * edges. A strip turns its mouse events into the controller's begin, move and end calls, and picks
 * its cursor from the limit a move reports. The strips copy the bands' geometry and do not follow
 * it, so updateTrackingAreas() must run after a band is placed, shown or hidden.
 */
#include "reports/preview/kxprintpreviewpageview.h"

#include "reports/preview/kxprintpreviewpagecontroller.h"
#include "reports/preview/previewpagegeometry.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// A resize cursor that points one way only, for a band at a limit of its height.
QCursor oneWayResizeCursor(bool up)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygonF arrow =
        up ? QPolygonF{{4, 7}, {8, 2}, {12, 7}} : QPolygonF{{4, 9}, {8, 14}, {12, 9}};
    const QLineF bar = up ? QLineF(3, 13, 13, 13) : QLineF(3, 3, 13, 3);
    const QLineF stem(8, 3, 8, 13);
    // The wide white pass under the narrow black one leaves an outline of one point on each side,
    // so the cursor shows on dark and light ground.
    for (const QPen& pen : {QPen(Qt::white, 3.5), QPen(Qt::black, 1.5)}) {
        painter.setPen(pen);
        painter.drawPolyline(arrow);
        painter.drawLine(bar);
        painter.drawLine(stem);
    }
    painter.end();
    // The hot spot lies on the bar, at the end away from the arrow head.
    return QCursor(pixmap, 8, up ? 13 : 3);
}

QCursor cursorForLimit(BandHeightDrag::Limit limit)
{
    switch (limit) {
    case BandHeightDrag::Limit::Lower:
        return oneWayResizeCursor(true);
    case BandHeightDrag::Limit::Upper:
        return oneWayResizeCursor(false);
    case BandHeightDrag::Limit::None:
        break;
    }
    return Qt::SizeVerCursor;
}

} // namespace

// The strip on a band's inner edge: it shows the resize cursor and drags the band's height.
class BandResizeStrip : public QWidget
{
public:
    explicit BandResizeStrip(KXPrintPreviewPageView& page)
        : QWidget(&page)
        , m_page(page)
    {
        setCursor(Qt::SizeVerCursor);
        hide();
    }

    QPointer<QWidget> band;

protected:
    void enterEvent(QEnterEvent*) override { m_page.m_currentViewToResize = band; }
    void leaveEvent(QEvent*) override
    {
        // The pointer can run off the narrow strip during a drag; the band stays current until the
        // release.
        if (!m_dragging)
            m_page.m_currentViewToResize = nullptr;
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !band || !m_page.m_controller) {
            // An ignored press goes on to the parent widget.
            event->ignore();
            return;
        }
        m_page.m_currentViewToResize = band;
        m_dragging = true;
        // Screen positions are used because the strip moves along with the band, which would shift
        // local positions under a pointer at rest.
        m_page.m_controller->beginHeightDrag(band, event->globalPosition().y());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_dragging || !(event->buttons() & Qt::LeftButton) || !m_page.m_controller)
            return;
        setCursor(cursorForLimit(m_page.m_controller->dragHeightTo(event->globalPosition().y())));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_dragging || event->button() != Qt::LeftButton)
            return;
        m_dragging = false;
        // The controller is held weakly and may be gone by now; the strip ends its own drag state
        // either way.
        if (m_page.m_controller)
            m_page.m_controller->endHeightDrag();
        setCursor(Qt::SizeVerCursor);
        // This does the clearing that leaveEvent() put off during the drag.
        if (!underMouse())
            m_page.m_currentViewToResize = nullptr;
    }

private:
    KXPrintPreviewPageView& m_page;
    bool m_dragging = false;
};

KXPrintPreviewPageView::KXPrintPreviewPageView(QWidget* parent)
    : KXColoredBackgroundView(parent)
{
    // The first strip serves the header and the second the footer, the order updateTrackingAreas()
    // relies on.
    for (BandResizeStrip*& strip : m_strips)
        strip = new BandResizeStrip(*this);
}

KXPrintPreviewPageView::~KXPrintPreviewPageView() = default;

void KXPrintPreviewPageView::updateTrackingAreas()
{
    const std::array<QWidget*, 2> bands = {m_headerView, m_footerView};
    for (size_t index = 0; index < bands.size(); ++index) {
        BandResizeStrip* strip = m_strips[index];
        QWidget* band = bands[index];
        strip->band = band;
        if (!band || band->isHidden()) {
            strip->hide();
            continue;
        }
        // One point inside the band and two beyond its inner edge.
        const int edge = index == 0 ? band->geometry().bottom() + 1 : band->geometry().top();
        // For a header at 0 with a height of 40, bottom() is 39 and the edge 40, so the strip
        // covers rows 39 to 41.
        strip->setGeometry(0, edge - 1, band->width(), 3);
        strip->show();
        // The strips are created before the bands and the content, so without raising they would
        // lie underneath and miss the mouse.
        strip->raise();
    }
}

QList<QWidget*> KXPrintPreviewPageView::dragStrips() const
{
    QList<QWidget*> shown;
    for (BandResizeStrip* strip : m_strips) {
        // isHidden() asks for the strip's own state, so a strip counts even while the page itself
        // is not on screen.
        if (!strip->isHidden())
            shown << strip;
    }
    return shown;
}

void KXPrintPreviewPageView::resizeEvent(QResizeEvent*)
{
    updateTrackingAreas();
}
