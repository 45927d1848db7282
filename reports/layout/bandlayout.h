#pragma once

#include "reportsettings/kxprintinfo.h"

#include <QPointF>
#include <QRectF>

#include <array>

class QPainter;
class QTextDocument;

// How far a band's columns stand inside its text area, and how far its image stands from the
// band's corner: the page draws the band flush, the preview's editor keeps room for its frame
// lines.
struct BandSpacing
{
    qreal columnsInset = 1.5;
    QPointF imageOffset;
};

// Where a page header or footer band shows its image and its text columns. The image stands
// at the band's left and top, scaled down to the band where it is larger, never up; the
// columns share the rest of the band.
struct BandLayout
{
    QRectF imageRect;
    // The band right of the image.
    QRectF textArea;
    std::array<QRectF, KXPrintInfo::maximumColumns> columns{};
    int columnCount = 0;

    static BandLayout forBand(const QRectF& band, const QSizeF& imageSize, int columnCount,
                              const BandSpacing& spacing = {});

    // The cell whose text a column shows: left, middle, right for three columns; left and
    // right for two; left for one.
    static KXPrintInfo::Cell cellOfColumn(int column, int columnCount);
};

// Draws as much of a band text as fits into the column, from its top.
void drawBandText(QPainter& painter, const QTextDocument& text, const QRectF& column);
