/*
 * Translates stored paper settings into Qt's page layout.
 */
#include "reports/layout/reportpagelayout.h"

#include "reportsettings/kxprintinfo.h"

#include <QPageSize>

QPageLayout reportPageLayout(const KXPrintInfo& settings, const QMarginsF& margins)
{
    const QPageLayout::Orientation orientation =
        settings.paperOrientation() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    // QPageLayout turns the page itself, so the size goes in unturned: 595 x 842 in landscape
    // becomes 842 x 595.
    return QPageLayout(QPageSize(settings.naturalPaperSize(), QPageSize::Point), orientation,
                       margins, QPageLayout::Point);
}
