#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace kx {

// Geometry that is worked out bottom-up (origin at the lower left, y growing upwards, as in
// screen rectangles and unflipped views) meets Qt's top-down coordinates only through these.
// Flipping within a height is its own inverse; for screen coordinates any fixed height serves,
// as long as every rectangle of one computation is flipped with the same one.

inline QPointF flippedPoint(const QPointF& point, qreal height)
{
    return {point.x(), height - point.y()};
}

inline QRectF flippedRect(const QRectF& rect, qreal height)
{
    return {rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height()};
}

// The painter transformation that lets bottom-up drawing code paint into a top-down widget.
inline QTransform flipTransform(qreal height)
{
    return QTransform(1, 0, 0, -1, 0, height);
}

} // namespace kx
