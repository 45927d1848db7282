/*
 * Converts between points and the numbers in the inspector's fields, with paper sizes treated
 * differently for inches.
 */
#include "reports/preview/inspectorunits.h"

#include "kit/processglobals.h"

#include <cmath>

namespace {

bool isInches(qreal unit)
{
    return unit == kx::pointsPerInch;
}

} // namespace

qreal paperFieldValue(qreal points, qreal unit)
{
    return isInches(unit) ? points / unit : std::round(points / unit * 10);
}

qreal pointsFromPaperField(qreal value, qreal unit)
{
    return isInches(unit) ? std::round(value * unit) : std::round(value / 10 * unit);
}

qreal marginFieldValue(qreal points, qreal unit)
{
    // With 28 points to the unit, 50 points are 1.786 units, shown as 1.8; converting back gives
    // 50.4, rounded to 50.
    return std::round(points / unit * 10) / 10;
}

qreal pointsFromMarginField(qreal value, qreal unit)
{
    return std::round(value * unit);
}
