/*
 * Divides a band between an image at the left and text columns beside it, and draws text into such
 * a column. The image is sized first, because the text area begins where its width ends. A caller
 * then asks cellOfColumn() which stored text a column shows and passes that column's rect to
 * drawBandText().
 */
#include "reports/layout/bandlayout.h"

#include "reports/layout/textcontainer.h"
#include "reports/layout/textflow.h"
#include "reports/layout/textlines.h"

#include <algorithm>
#include <cmath>

namespace {

// The columns stand this far apart, and the last ends this far left of the text area's right
// edge.
constexpr qreal columnGap = 7;
constexpr qreal lastColumnEndInset = 2;

QRectF imageRectInBand(const QRectF& band, const QSizeF& imageSize, const QPointF& offset)
{
    // A null image has an empty size and gets an empty rect, so the text area keeps the band's
    // full width.
    if (imageSize.isEmpty())
        return {};
    QSizeF size = imageSize;
    // The width is checked against the size already reduced for height, so both limits hold. An
    // image of 800 x 100 in a band of 200 x 50 becomes 400 x 50, then 200 x 25.
    if (size.height() > band.height())
        size = QSizeF(size.width() * band.height() / size.height(), band.height());
    if (size.width() > band.width())
        size = QSizeF(band.width(), size.height() * band.width() / size.width());
    return {band.topLeft() + offset, size};
}

} // namespace

BandLayout BandLayout::forBand(const QRectF& band, const QSizeF& imageSize, int columnCount,
                               const BandSpacing& spacing)
{
    BandLayout layout;
    layout.imageRect = imageRectInBand(band, imageSize, spacing.imageOffset);
    QRectF& textArea = layout.textArea;
    textArea = band;
    textArea.setLeft(band.left() + std::ceil(layout.imageRect.width()));
    layout.columnCount = std::clamp(columnCount, 0, KXPrintInfo::maximumColumns);
    if (layout.columnCount == 0)
        return layout;
    const qreal inset = spacing.columnsInset;
    const QRectF row = textArea.adjusted(inset, inset, -inset, -inset);
    // Widths are whole points. In a text area 504 wide, three columns share 501 and get floor((501
    // - 14) / 3) = 162 each; the last ends at 501.5 and is stretched to 502 below.
    const qreal width =
        std::floor((row.width() - columnGap * (layout.columnCount - 1)) / layout.columnCount);
    for (int index = 0; index < layout.columnCount; ++index)
        layout.columns[index] =
            QRectF(row.left() + index * (width + columnGap), row.top(), width, row.height());
    QRectF& last = layout.columns[layout.columnCount - 1];
    last.setRight(std::max(last.right(), textArea.right() - lastColumnEndInset));
    return layout;
}

KXPrintInfo::Cell BandLayout::cellOfColumn(int column, int columnCount)
{
    if (column == 0)
        return KXPrintInfo::Cell::Left;
    if (column == 1 && columnCount >= 3)
        return KXPrintInfo::Cell::Middle;
    return KXPrintInfo::Cell::Right;
}

void drawBandText(QPainter& painter, const QTextDocument& text, const QRectF& column)
{
    const auto lines = TextFlow(text).linesForWidth(column.width());
    const TextContainer fitting(lines, {0, lines->countFitting(0, column.height())});
    fitting.draw(painter, column.topLeft());
}
