/*
 * Lays out and paints a popover's rounded body and its arrow. Static functions do the arithmetic
 * from an edge number and a rectangle, and the view applies them to the edge it was built with.
 * Painting works out the outline afresh from the anchor's screen rectangle and the first direct
 * child, which is taken as the content view. A resize, an added child or a switch of the opaque
 * frame puts that child back in its place.
 */
#include "controls/kxpopoverbackgroundview.h"

#include "controls/kitcolors.h"
#include "controls/kitgeometry.h"

#include <QPainter>
#include <QPaintEvent>

#include <cmath>

namespace {

// The literals 16 (5 + 11) and 18 (7 + 11) below include this depth and must change with it.
constexpr double arrowDepth = 11;
constexpr double arrowBase = 21;
constexpr double cornerRadius = 5;

struct ArrowBase
{
    double start;
    double end;
};

// The arrow's base along its side, kept clear of the rounded corners.
ArrowBase arrowBaseFor(double centre, double farLimit, bool topOrBottom)
{
    // Centre 50 gives 39 to 60: flooring both ends keeps the base 21 wide on whole coordinates.
    const double lo = std::floor(centre - arrowBase / 2);
    const double hi = std::floor(centre + arrowBase / 2);
    // The end drops by twice the overshoot: centre 14 gives lo 3 and a base from 5 to 22.
    const ArrowBase nearCorner{cornerRadius, 26 - 2 * (cornerRadius - lo)};
    // With farLimit 95, centre 90 gives hi 100 and a base from 79 to 95.
    const ArrowBase farCorner{hi - arrowBase, farLimit};
    // Where both limits are passed, the far corner wins for a top or bottom arrow and the near one
    // for a side arrow.
    if (topOrBottom) {
        if (hi > farLimit)
            return farCorner;
        if (lo < cornerRadius)
            return nearCorner;
    } else {
        if (lo < cornerRadius)
            return nearCorner;
        if (hi > farLimit)
            return farCorner;
    }
    return {lo, hi};
}

// A quarter circle of radius 5, clockwise in bottom-up coordinates from startDegrees.
// QPainterPath measures angles top-down, hence the negation.
void clockwiseQuarter(QPainterPath& path, const QPointF& centre, double startDegrees)
{
    // arcTo() first draws a line from the current point to the arc's start, which supplies the
    // straight sides between the corners.
    path.arcTo(QRectF(centre.x() - cornerRadius, centre.y() - cornerRadius, 2 * cornerRadius,
                      2 * cornerRadius),
               -startDegrees, 90);
}

} // namespace

QSizeF
KXPopoverBackgroundView::sizeForBackgroundViewWithContentSizePopoverEdge(const QSizeF& contentSize,
                                                                         unsigned edge)
{
    // The arrow's side gets 11 more than the plain 5 + 2 margins: content of 100 by 40 needs 118
    // by 47 beside the anchor, 107 by 58 above or below it.
    const bool sideways = edge == MinXEdge || edge == MaxXEdge;
    return sideways ? QSizeF(contentSize.width() + 18, contentSize.height() + 7)
                    : QSizeF(contentSize.width() + 7, contentSize.height() + 18);
}

QRectF
KXPopoverBackgroundView::contentViewFrameForContentFramePopoverEdge(const QRectF& contentFrame,
                                                                    unsigned edge)
{
    // Where assertions are compiled out, a wrong edge gets the origin (5, 5).
    Q_ASSERT_X(edge <= MaxYEdge, "KXPopoverBackgroundView", "Failed to pass in a valid CGRectEdge");
    const QPointF origin = edge == MaxXEdge   ? QPointF(16, 5)
                           : edge == MaxYEdge ? QPointF(5, 16)
                                              : QPointF(5, 5);
    return {origin, contentFrame.size()};
}

unsigned KXPopoverBackgroundView::arrowEdgeForPopoverEdge(unsigned edge)
{
    switch (edge) {
    case MinXEdge:
        return MaxXEdge;
    case MaxXEdge:
        return MinXEdge;
    case MaxYEdge:
        return MinYEdge;
    default:
        return MaxYEdge;
    }
}

QRectF KXPopoverBackgroundView::frameWithoutArrowStrip(const QRectF& frame, unsigned edge)
{
    // A 118 by 47 frame on MaxXEdge loses 11 at its left and becomes 107 by 47.
    switch (arrowEdgeForPopoverEdge(edge)) {
    case MinXEdge:
        return frame.adjusted(arrowDepth, 0, 0, 0);
    case MaxXEdge:
        return frame.adjusted(0, 0, -arrowDepth, 0);
    case MinYEdge:
        return frame.adjusted(0, arrowDepth, 0, 0);
    default:
        return frame.adjusted(0, 0, 0, -arrowDepth);
    }
}

QPainterPath KXPopoverBackgroundView::popoverPath(const QRectF& body, unsigned arrowEdge,
                                                  const QPointF& anchorCentre)
{
    // Bottom-up, top() is the lowest y and bottom() the highest.
    const double l = body.left(), b = body.top(), r = body.right(), t = body.bottom();
    const double cx = anchorCentre.x(), cy = anchorCentre.y();
    const bool topOrBottom = arrowEdge == MinYEdge || arrowEdge == MaxYEdge;
    // Only the base is held off the corners; the tip stays at the anchor's centre, so the arrow
    // slants near a corner.
    const ArrowBase base =
        topOrBottom ? arrowBaseFor(cx, r - 5, true) : arrowBaseFor(cy, t - 5, false);
    auto corner = [](double x, double y) {
        return QPointF(std::floor(x), std::floor(y));
    };

    // The outline runs up the left side, across the top, down the right and back along the bottom.
    // Right and bottom arrows therefore go from base.end to base.start.
    QPainterPath path;
    path.moveTo(l, b + cornerRadius);
    if (arrowEdge == MinXEdge) {
        path.lineTo(l, base.start);
        path.lineTo(std::floor(l - arrowDepth), cy);
        path.lineTo(l, base.end);
    }
    clockwiseQuarter(path, corner(l + cornerRadius, t - cornerRadius), 180);
    if (arrowEdge == MaxYEdge) {
        path.lineTo(base.start, t);
        path.lineTo(cx, std::floor(t + arrowDepth));
        path.lineTo(base.end, t);
    }
    clockwiseQuarter(path, corner(r - cornerRadius, t - cornerRadius), 90);
    if (arrowEdge == MaxXEdge) {
        path.lineTo(r, base.end);
        path.lineTo(std::floor(r + arrowDepth), cy);
        path.lineTo(r, base.start);
    }
    clockwiseQuarter(path, corner(r - cornerRadius, b + cornerRadius), 0);
    if (arrowEdge == MinYEdge) {
        path.lineTo(base.end, b);
        path.lineTo(cx, std::floor(b - arrowDepth));
        path.lineTo(base.start, b);
    }
    clockwiseQuarter(path, corner(l + cornerRadius, b + cornerRadius), 270);
    path.closeSubpath();
    return path;
}

KXPopoverBackgroundView::KXPopoverBackgroundView(const QSizeF& size, unsigned edge,
                                                 const QRectF& originScreenRect, QWidget* parent)
    : QWidget(parent)
    , m_popoverEdge(edge)
    , m_fillColor(KitColors::control())
    , m_screenOriginRect(originScreenRect)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Rounded up, so that a fractional size is not cut short.
    resize(qCeil(size.width()), qCeil(size.height()));
}

void KXPopoverBackgroundView::setDrawsOpaqueFrame(bool opaque)
{
    m_drawsOpaqueFrame = opaque;
    setAttribute(Qt::WA_TranslucentBackground, !opaque);
    placeContent();
    update();
}

void KXPopoverBackgroundView::setScreenOriginRect(const QRectF& rect)
{
    m_screenOriginRect = rect;
    update();
}

void KXPopoverBackgroundView::setPopoverAppearance(unsigned appearance)
{
    m_popoverAppearance = appearance;
    // Other values are stored but leave the fill colour as it was.
    if (appearance == 0)
        m_fillColor = KitColors::control();
    else if (appearance == 1)
        m_fillColor = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.95f);
    update();
}

QPainterPath KXPopoverBackgroundView::popoverPathForEdge(unsigned edge) const
{
    const QWidget* content = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The body is the content's own rectangle, and the margins around it leave room for the arrow.
    // Without content the whole view is the body.
    const QRectF body = content ? kx::flippedRect(content->geometry(), height()) : QRectF(rect());
    // The anchor from the screen into this view; screen rectangles are flipped about 0.
    const QPointF anchorTopDown = mapFromGlobal(kx::flippedRect(m_screenOriginRect, 0).center());
    const QPointF centre = kx::flippedPoint(anchorTopDown, height());
    return popoverPath(body.toAlignedRect(), arrowEdgeForPopoverEdge(edge),
                       QPointF(std::floor(centre.x()), std::floor(centre.y())));
}

bool KXPopoverBackgroundView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Placement counts from the bottom, so a new height changes the content's top-down position.
    if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)
        placeContent();
    return handled;
}

void KXPopoverBackgroundView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    if (m_drawsOpaqueFrame) {
        QColor fill = m_fillColor;
        // The fill can be translucent (0.95 for appearance 1), so it is made solid here.
        fill.setAlphaF(1);
        painter.fillRect(rect(), fill);
        painter.setPen(KitColors::grid());
        // The outline falls one pixel beyond the rectangle at the right and bottom, hence the -1.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(kx::flipTransform(height()));
    painter.fillPath(popoverPathForEdge(m_popoverEdge), m_fillColor);
}

void KXPopoverBackgroundView::placeContent()
{
    QWidget* content = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (!content || m_popoverEdge > MaxYEdge)
        return;
    // Without the arrow's strip, every side but the arrow's keeps its margin.
    const QRectF frame = contentViewFrameForContentFramePopoverEdge(
        QRectF(QPointF(), content->size()), m_drawsOpaqueFrame ? MinYEdge : m_popoverEdge);
    // In a view 58 high on MinYEdge, content 40 high at bottom-up y 5 lands at top-down y 13,
    // below the arrow.
    content->move(kx::flippedRect(frame, height()).topLeft().toPoint());
}
