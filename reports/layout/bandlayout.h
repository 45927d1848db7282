#pragma once

#include "reportsettings/kxprintinfo.h"

#include <QRectF>

#include <array>

// Where a page header or footer band shows its image and its text columns. The image stands
// at the band's left and top, scaled down to the band where it is larger, never up; the
// columns share the rest of the band.
struct BandLayout
{
    QRectF imageRect;
    std::array<QRectF, KXPrintInfo::maximumColumns> columns{};
    int columnCount = 0;

    static BandLayout forBand(const QRectF& band, const QSizeF& imageSize, int columnCount);

    // The cell whose text a column shows: left, middle, right for three columns; left and
    // right for two; left for one.
    static KXPrintInfo::Cell cellOfColumn(int column, int columnCount);
};
