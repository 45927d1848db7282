#include "reports/preview/previewzoom.h"

#include "kit/processglobals.h"
#include "reports/layout/kxprintview.h"

#include <algorithm>

namespace {

// The page keeps this distance from every edge of the page area.
constexpr qreal automaticZoomInset = 20;
// The least scale of the automatic zoom, for a page area too small to show anything.
constexpr qreal smallestZoomLevel = 0.01;

qreal fittingScale(qreal paperLength, qreal areaLength, qreal standard)
{
    return paperLength * standard > areaLength ? areaLength / paperLength : standard;
}

} // namespace

qreal standardZoomLevel(qreal pixelWidth, qreal physicalWidthMillimetres, qreal logicalDotsPerInch)
{
    return KXPrintView::resolutionOfScreen(pixelWidth, physicalWidthMillimetres,
                                           logicalDotsPerInch) /
           kx::pointsPerInch;
}

qreal zoomLevelForPercentage(int percentage, qreal standardZoomLevel)
{
    return percentage / 100.0 * standardZoomLevel;
}

qreal automaticZoomLevel(const QSizeF& paperSize, const QSizeF& pageArea, qreal standardZoomLevel)
{
    if (paperSize.width() <= 0 || paperSize.height() <= 0)
        return standardZoomLevel;
    const qreal width = pageArea.width() - 2 * automaticZoomInset;
    const qreal height = pageArea.height() - 2 * automaticZoomInset;
    const qreal zoom = std::min(fittingScale(paperSize.width(), width, standardZoomLevel),
                                fittingScale(paperSize.height(), height, standardZoomLevel));
    return std::max(zoom, smallestZoomLevel);
}
