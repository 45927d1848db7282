/*
 * Places a page's paper inside a view that fills its parent and paints a shadow behind it. A
 * resize of the parent or the paper, a new parent and a new alignment all lead to tile(), which
 * sizes this view, moves the paper and records its rect. The resizes arrive through event filters
 * on both widgets. The paper's filter also catches the pointer entering and leaving, which is
 * passed to the page controller.
 */
#include "reports/preview/kxprintpreviewcenterpageview.h"

#include "reports/preview/kxprintpreviewpagebackgroundview.h"
#include "reports/preview/kxprintpreviewpagecontroller.h"
#include "reports/preview/previewpagegeometry.h"

#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

namespace {

// The paper's shadow: dark grey, a point to the right and below, softened over 5.5 points.
constexpr QPointF shadowOffset(1, 1);
constexpr qreal shadowBlurRadius = 5.5;

// Softens the shadow by stacking six rounded rects, the widest first, each at an alpha of about
// 0.083. The outer rim is covered once and the area next to the paper up to six times, so the grey
// deepens inwards. The spreads run from 5.5 down to about 0.9.
void drawShadow(QPainter& painter, const QRectF& paper)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int rings = 6;
    for (int ring = rings; ring >= 1; --ring) {
        const qreal spread = shadowBlurRadius * ring / rings;
        QColor color(Qt::darkGray);
        color.setAlphaF(0.5f / rings);
        painter.setBrush(color);
        painter.drawRoundedRect(
            paper.translated(shadowOffset).adjusted(-spread, -spread, spread, spread), spread,
            spread);
    }
    painter.restore();
}

} // namespace

KXPrintPreviewCenterPageView::KXPrintPreviewCenterPageView(QWidget* parent)
    : QWidget(parent)
    , m_pageController(std::make_unique<KXPrintPreviewPageController>())
{
    setFocusPolicy(Qt::ClickFocus);
    KXPrintPreviewPageBackgroundView* paper = m_pageController->paperView();
    paper->setParent(this);
    paper->show();
    paper->installEventFilter(this);
    watchParent();
    tile();
}

KXPrintPreviewCenterPageView::~KXPrintPreviewCenterPageView()
{
    // The filters go first, because eventFilter() reaches through the controller, which is gone
    // after the reset below.
    m_pageController->paperView()->removeEventFilter(this);
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    // The controller lets go of the page's views before they go with this view.
    m_pageController.reset();
}

KXPrintView* KXPrintPreviewCenterPageView::printView() const
{
    return m_pageController->printView();
}

void KXPrintPreviewCenterPageView::setPrintView(KXPrintView* printView)
{
    m_pageController->setPrintView(printView);
}

QWidget* KXPrintPreviewCenterPageView::textFormatContainer() const
{
    return m_pageController->textFormatContainer();
}

void KXPrintPreviewCenterPageView::setTextFormatContainer(QWidget* container)
{
    m_pageController->setTextFormatContainer(container);
}

void KXPrintPreviewCenterPageView::setDocumentViewAlignment(unsigned alignment)
{
    m_documentViewAlignment = alignment;
    tile();
}

void KXPrintPreviewCenterPageView::tile()
{
    // Without a parent there is no size to fill; placing then waits until a parent is set.
    QWidget* clip = parentWidget();
    if (!clip)
        return;
    QWidget* paper = m_pageController->paperView();
    const QSize area = centerViewSize(clip->size(), paper->size());
    if (size() != area)
        resize(area);
    const QPoint origin = alignedPaperOrigin(m_documentViewAlignment, area, paper->size());
    if (paper->pos() != origin) {
        // The shadow reaches 5.5 + 1 = 6.5 beyond the paper, so 8 on each side covers it at both
        // the old and the new place.
        const QRect old = paper->geometry().adjusted(-8, -8, 8, 8);
        paper->move(origin);
        update(old.united(paper->geometry().adjusted(-8, -8, 8, 8)));
    }
    // Recorded even when the paper has not moved, since its size may have changed.
    m_currentDocumentRect = paper->geometry();
}

bool KXPrintPreviewCenterPageView::event(QEvent* event)
{
    // The filter has to move to the new parent, or its resizes would go unnoticed.
    if (event->type() == QEvent::ParentChange)
        watchParent();
    return QWidget::event(event);
}

void KXPrintPreviewCenterPageView::watchParent()
{
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
    tile();
}

bool KXPrintPreviewCenterPageView::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* paper = m_pageController->paperView();
    if (watched == m_watchedParent && event->type() == QEvent::Resize) {
        tile();
    } else if (watched == paper) {
        switch (event->type()) {
        case QEvent::Resize:
            tile();
            // The shadow follows the paper's size, and tile() asks for a repaint just when the
            // position changes.
            update();
            break;
        case QEvent::Enter:
            m_pageController->setMouseOverPage(true);
            break;
        case QEvent::Leave:
            // Moving onto a view of the page is no leaving.
            if (!m_currentDocumentRect.contains(mapFromGlobal(QCursor::pos())))
                m_pageController->setMouseOverPage(false);
            break;
        default:
            break;
        }
    }
    // The events are observed here, not consumed, so the paper and the parent still handle them.
    return QWidget::eventFilter(watched, event);
}

void KXPrintPreviewCenterPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The paper is a child widget and paints over this, leaving visible the part of the shadow
    // beyond its edges.
    drawShadow(painter, m_pageController->paperView()->geometry());
}
