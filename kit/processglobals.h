#pragma once

#include "kit/eventstore.h"

#include <QString>

#include <memory>

class KXCalendar;
class QLocale;

namespace kx {

inline constexpr double pointsPerCm = 28.3464566929134;
inline constexpr double pointsPerInch = 72.0;

// The start-up work every process does before it touches a date or a document, in this
// order: the display locale as the default locale, the application-data folder, the shared
// calendar, the registered defaults, the language of the strings tables, the print unit, the
// stand-ins for missing font families and the event store. Called once by the application and
// by the test main.
void initProcessGlobals(std::unique_ptr<EventStore> eventStore = nullptr);

// The locale dates, times and names are shown in: the given one, except for the C locale
// (LANG=C or C.UTF-8), whose times carry seconds and whose weekday initials are digits. That
// one is shown with the English conventions that keep its 24-hour clock, its week from Monday,
// its numbers and its metric units.
QLocale displayLocale(const QLocale& locale);

// The folder "Velmora" in the user's application-data location.
QString applicationSupportDir();
// The Gregorian calendar of the current locale on the GMT clock.
const KXCalendar& sharedCalendar();
// Points per length unit of report layouts: centimetres, or inches outside metric locales.
double metricConversionUnit();
double metricConversionUnitForLocale(const QLocale& locale);
// May be null.
EventStore* sharedEventStore();

} // namespace kx
