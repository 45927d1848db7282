/*
 * Builds a closed outline, clockwise on screen, one corner at a time, with a quarter arc where the
 * corner's bit is set and a sharp point where it is not.
 */
#include "controls/kxbezierpath.h"

#include <algorithm>

namespace kx {

QPainterPath bezierPathWithRoundedRectCornerRadiusInCorners(const QRectF& rect, float radius,
                                                            int corners)
{
    // Half the shorter side caps the radius so that arcs on neighbouring corners cannot overlap:
    // 100 by 40 with radius 30 gives 20.
    const double r = std::min<double>(radius, std::min(rect.width(), rect.height()) / 2);
    const double d = 2 * r;
    const double minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();
    QPainterPath path;
    // Around the rectangle from the min-x/min-y corner; each arc starts where the straight
    // edge before it ends.
    if (corners & MinXMinYCorner) {
        path.moveTo(minX, minY + r);
        // Qt puts 180 degrees at the circle's leftmost point; the negative sweep runs clockwise to
        // its top.
        path.arcTo(QRectF(minX, minY, d, d), 180, -90);
    } else {
        path.moveTo(minX, minY);
    }
    if (corners & MaxXMinYCorner)
        path.arcTo(QRectF(maxX - d, minY, d, d), 90, -90);
    else
        path.lineTo(maxX, minY);
    if (corners & MaxXMaxYCorner)
        path.arcTo(QRectF(maxX - d, maxY - d, d, d), 0, -90);
    else
        path.lineTo(maxX, maxY);
    if (corners & MinXMaxYCorner)
        path.arcTo(QRectF(minX, maxY - d, d, d), 270, -90);
    else
        path.lineTo(minX, maxY);
    path.closeSubpath();
    return path;
}

} // namespace kx
