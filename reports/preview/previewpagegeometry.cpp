/*
 * Turns lengths in points into whole screen lengths and derives the remaining ones by subtraction,
 * so that neighbouring areas meet exactly. The functions keep no state; each result depends on the
 * arguments alone.
 */
#include "reports/preview/previewpagegeometry.h"

#include <algorithm>
#include <cmath>

int screenLength(qreal points, qreal scale)
{
    return int(std::round(points * scale));
}

PreviewPageGeometry PreviewPageGeometry::forPage(const PreviewPageInput& input)
{
    const qreal scale = input.scale;
    PreviewPageGeometry geometry;
    geometry.paperSize = {screenLength(input.paperSize.width(), scale),
                          screenLength(input.paperSize.height(), scale)};
    // Both margins are summed before rounding. Margins of 10.3 at scale 1 put the page at 10 and
    // take 21 off the width, leaving 11 on the right.
    geometry.pageRect = QRect(
        screenLength(input.marginLeft, scale), screenLength(input.marginTop, scale),
        geometry.paperSize.width() - screenLength(input.marginLeft + input.marginRight, scale),
        geometry.paperSize.height() - screenLength(input.marginTop + input.marginBottom, scale));
    const int width = geometry.pageRect.width();
    const int height = geometry.pageRect.height();
    const int headerHeight = input.drawsHeader ? screenLength(input.headerHeight, scale) : 0;
    const int footerHeight = input.drawsFooter ? screenLength(input.footerHeight, scale) : 0;
    // The content takes what the rounded bands leave: a page 1155 high with bands of 30 and 38 has
    // 1087 for content, and the footer starts at 1117.
    const int contentHeight = height - headerHeight - footerHeight;
    geometry.headerRect = QRect(0, 0, width, headerHeight);
    geometry.contentRect = QRect(0, headerHeight, width, contentHeight);
    geometry.footerRect = QRect(0, headerHeight + contentHeight, width, footerHeight);
    return geometry;
}

QPoint alignedPaperOrigin(unsigned alignment, const QSize& area, const QSize& paper)
{
    enum Place { Start, Middle, End };
    // Horizontal, then vertical place of each alignment.
    static constexpr Place places[9][2] = {
        {Middle, Middle}, {Middle, End},  {Start, End}, {End, End},    {Start, Middle},
        {Middle, Start},  {Start, Start}, {End, Start}, {End, Middle},
    };
    // Values from 9 up count as 0, centred both ways.
    const auto& place = places[alignment < 9 ? alignment : 0];
    const auto coordinate = [](Place where, int areaLength, int paperLength) {
        switch (where) {
        case Start:
            return 0;
        case Middle:
            // Paper longer than the area gets a negative origin: 100 and 125 give -13.
            return int(std::round((areaLength - paperLength) / 2.0));
        case End:
            break;
        }
        return areaLength - paperLength;
    };
    return {coordinate(place[0], area.width(), paper.width()),
            coordinate(place[1], area.height(), paper.height())};
}

QSize centerViewSize(const QSize& clipSize, const QSize& paperSize)
{
    // Each dimension is taken separately. The 25 splits into 13 before and 12 after when the paper
    // is centred.
    return clipSize.expandedTo(paperSize + QSize(25, 25));
}

BandHeightDrag BandHeightDrag::follow(qreal startHeight, qreal pressY, qreal pointerY, bool header,
                                      qreal minimum, qreal maximum)
{
    // Screen y grows downwards, so a positive difference is an upward move. Starting at 30, a
    // pointer 10 lower gives a header of 40 or a footer of 20. Working from the start height keeps
    // an overshoot from adding up.
    qreal movedUp = std::floor(pressY - pointerY);
    if (header)
        movedUp = -movedUp;
    const qreal height = startHeight + movedUp;
    // Reaching a limit exactly already reports it.
    if (height <= minimum)
        return {minimum, Limit::Lower};
    if (height >= maximum)
        return {maximum, Limit::Upper};
    return {height, Limit::None};
}
