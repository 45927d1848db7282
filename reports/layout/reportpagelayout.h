#pragma once

#include <QMarginsF>
#include <QPageLayout>

class KXPrintInfo;

// The paper of report settings as printers and PDF writers take it: its portrait size in
// points, turned to landscape where the settings say so, with the given margins in points.
QPageLayout reportPageLayout(const KXPrintInfo& settings, const QMarginsF& margins = {});
