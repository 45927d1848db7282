/*
 * Measures and paints one token. The constructor reads title and image once from the represented
 * object, and the size is computed from them on demand and cached until the menu flag or control
 * size changes. Every part's rectangle is derived from whatever bounds the caller passes, so
 * measuring and drawing must reserve the same room for image and arrow. The drawing mode affects
 * colors only, never geometry.
 */
#include "controls/rwtokenitem.h"

#include "controls/kitcolors.h"
#include "controls/kitfonts.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

// A null object gives an empty title and a null image. Later changes in the object do not reach
// this item.
RWTokenItem::RWTokenItem(const std::shared_ptr<RWTokenItemRepresentedObject>& object,
                         unsigned controlSize)
    : m_representedObject(object)
    , m_title(object ? object->tokenTitle() : QString())
    , m_image(object ? object->tokenImage() : QImage())
    , m_controlSize(controlSize)
{}

void RWTokenItem::setHasMenu(bool hasMenu)
{
    m_hasMenu = hasMenu;
    // The arrow takes 10 units of width, so the cached size no longer holds; an empty size makes
    // cellSize() measure again.
    m_cellSize = {};
}

void RWTokenItem::setControlSize(unsigned controlSize)
{
    m_controlSize = controlSize;
    m_cellSize = {};
}

QFont RWTokenItem::font() const
{
    return m_controlSize == 0 ? QApplication::font() : kx::smallSystemFont();
}

QSizeF RWTokenItem::cellSize() const
{
    if (m_cellSize.isEmpty()) {
        const QFontMetricsF metrics(font());
        m_cellSize = cellSizeForTitleSize(
            QSizeF(metrics.horizontalAdvance(m_title) + 2, std::ceil(metrics.height())));
    }
    return m_cellSize;
}

// The image is given a square as wide as the cell is high. A 42.3 x 15 title with arrow and image
// gives 42.3 + 8 + 10 + 16 = 76.3, rounded up to 77 x 16.
QSizeF RWTokenItem::cellSizeForTitleSize(const QSizeF& titleSize) const
{
    const qreal height = titleSize.height() + 1;
    qreal width = titleSize.width() + 8;
    if (m_hasMenu)
        width += 10;
    if (!m_image.isNull())
        width += height;
    return {std::ceil(width), std::ceil(height)};
}

QRectF RWTokenItem::titleRectForBounds(const QRectF& bounds) const
{
    const qreal imageWidth = m_image.isNull() ? 0 : bounds.height() + 1;
    // In a 77 x 16 cell with image and arrow this leaves 77 - 17 - 10 = 50; the floor of 8 keeps
    // the width positive in very narrow bounds.
    const qreal width = qMax<qreal>(8, bounds.width() - imageWidth - (m_hasMenu ? 10 : 0));
    return {bounds.x() + imageWidth, bounds.y() - 1, width, bounds.height()};
}

QRectF RWTokenItem::imageRectForBounds(const QRectF& bounds) const
{
    if (m_image.isNull())
        return {};
    return QRectF(bounds.x() + 4, bounds.y() - 1, bounds.height(), bounds.height())
        .adjusted(2, 2, -2, -2);
}

QRectF RWTokenItem::buttonRectForBounds(const QRectF& bounds) const
{
    return m_hasMenu ? arrowRectForBounds(bounds) : QRectF();
}

// Rounding puts the arrow on whole coordinates: in a 77 x 16 cell at the origin it starts at 63,
// 6.
QRectF RWTokenItem::arrowRectForBounds(const QRectF& bounds)
{
    return QRectF(std::round(bounds.x() + bounds.width() - 14),
                  std::round(bounds.y() + (bounds.height() - 5) / 2), 6, 4);
}

QPainterPath RWTokenItem::tokenPathForBounds(const QRectF& bounds)
{
    QPainterPath path;
    // The inset of 2 on each side leaves a gap of 4 between the shapes of tokens whose bounds
    // touch.
    path.addRoundedRect(
        QRectF(bounds.x(), bounds.y(), bounds.width(), bounds.height() - 1).adjusted(2, 0, -2, 0),
        2, 2);
    return path;
}

QColor RWTokenItem::tokenFillColorForDrawingMode(unsigned mode)
{
    if (mode == Selected)
        return KitColors::selectedControl();
    QColor tint = KitColors::selectedControl();
    tint.setAlphaF(0.25);
    return tint;
}

QColor RWTokenItem::tokenStrokeColorForDrawingMode(unsigned mode)
{
    return mode == UnderMouse ? KitColors::selectedControl() : QColor();
}

QColor RWTokenItem::tokenTitleColorForDrawingMode(unsigned mode)
{
    return mode == Selected ? KitColors::selectedControlText() : KitColors::controlText();
}

void RWTokenItem::drawDownButtonWithFrame(QPainter& painter, const QRectF& rect,
                                          const QColor& color)
{
    QPen pen(color, 1.2);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const QPointF points[] = {rect.topLeft(), QPointF(rect.center().x(), rect.bottom()),
                              rect.topRight()};
    painter.drawPolyline(points, 3);
}

void RWTokenItem::drawWithFrame(QPainter& painter, const QRectF& frame) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = tokenPathForBounds(frame);
    // The clip also cuts off the outer half of the 2-wide stroke below, so the hover outline stays
    // inside the token.
    painter.setClipPath(path);
    painter.fillPath(path, tokenFillColorForDrawingMode(m_drawingMode));
    if (const QColor stroke = tokenStrokeColorForDrawingMode(m_drawingMode); stroke.isValid())
        painter.strokePath(path, QPen(stroke, 2));
    if (!m_image.isNull())
        painter.drawImage(imageRectForBounds(frame), m_image);
    const QColor titleColor = tokenTitleColorForDrawingMode(m_drawingMode);
    painter.setFont(font());
    painter.setPen(titleColor);
    const QRectF titleRect = titleRectForBounds(frame).adjusted(4, 0, 0, 0);
    painter.drawText(
        titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(m_title, Qt::ElideRight, int(titleRect.width())));
    if (m_hasMenu)
        drawDownButtonWithFrame(painter, buttonRectForBounds(frame), titleColor);
    painter.restore();
}
