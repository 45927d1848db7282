#pragma once

#include <QSizeF>

namespace kx {

// A natural size raised to the minimum width and lowered to the maximum in each dimension;
// a limit of 0 imposes nothing, and the minimum height never applies.
inline QSizeF limitedNaturalSize(QSizeF size, const QSizeF& minSize, const QSizeF& maxSize)
{
    if (minSize.width() > 0 && size.width() < minSize.width())
        size.setWidth(minSize.width());
    if (maxSize.width() > 0 && size.width() > maxSize.width())
        size.setWidth(maxSize.width());
    if (maxSize.height() > 0 && size.height() > maxSize.height())
        size.setHeight(maxSize.height());
    return size;
}

} // namespace kx
