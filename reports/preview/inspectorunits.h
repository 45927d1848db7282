#pragma once

#include <QtGlobal>

// The lengths the preview inspector shows, in the application's length unit (points per
// centimetre or per inch): paper sizes in whole millimetres or unrounded inches, margins in
// centimetres or inches with one decimal. Rounding is half away from zero.

qreal paperFieldValue(qreal points, qreal unit);
qreal pointsFromPaperField(qreal value, qreal unit);
qreal marginFieldValue(qreal points, qreal unit);
qreal pointsFromMarginField(qreal value, qreal unit);
