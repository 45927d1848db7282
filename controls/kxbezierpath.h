#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kx {

// Corners of a rectangle, named by their extremes in the coordinates of the caller.
enum RectCorner : int {
    MinXMaxYCorner = 1,
    MinXMinYCorner = 2,
    MaxXMaxYCorner = 4,
    MaxXMinYCorner = 8,
};

// A closed path around rect, rounded with the radius (at most half the shorter side) only
// at the corners whose bits are set.
QPainterPath bezierPathWithRoundedRectCornerRadiusInCorners(const QRectF& rect, float radius,
                                                            int corners);

} // namespace kx
