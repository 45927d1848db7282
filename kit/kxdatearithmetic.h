#pragma once

#include "kit/kxdatetime.h"

class QDateTime;

// Gregorian calendar arithmetic on KXDateTime values, in integers only and without any calendar
// object. Only ymdFromDate and stripTime know nullDate; every other function needs a real date.
// Operations that "keep the time" return a value with the argument's time of day.

// Date parts of incDate and incNSDate.
enum class KXDatePart { Years = 0, Quarters, Months, Weeks, Days, Hours, Minutes };

namespace kx {

// Fields. Weekdays are 0 Sunday ... 6 Saturday unless said otherwise.
void ymdFromDate(KXDateTime value, qint64& year, qint64& month, qint64& day);
KXDateTime stripTime(KXDateTime value);
qint64 daysSinceReference(qint64 year, qint64 month, qint64 day);
KXDateTime makeDate(qint64 year, qint64 month, qint64 day);
qint64 yearOfYear(KXDateTime value);
qint64 monthOfYear(KXDateTime value);
qint64 dayOfMonth(KXDateTime value);
qint64 dayOfYear(KXDateTime value);
qint64 dayOfWeek(KXDateTime value);
// 0 Monday ... 6 Sunday.
qint64 gerDayOfWeek(KXDateTime value);
qint64 minutesSinceMidnight(KXDateTime value);
qint64 hourOfDay(KXDateTime value);
qint64 minuteOfHour(KXDateTime value);
qint64 numberOfDaysInMonth(KXDateTime value);
qint64 numberOfDaysInMonth2(qint64 year, qint64 month);
qint64 numberOfDaysInQuarter(KXDateTime value);
qint64 numberOfDaysInYear(KXDateTime value);
qint64 quarterOfYear(KXDateTime value);

// Beginnings and ends; all keep the time. A quarter outside 1-4 means the value's own month.
KXDateTime beginOfMonth(KXDateTime value);
KXDateTime endOfMonth(KXDateTime value);
KXDateTime beginOfQuarter(KXDateTime value, qint64 quarter);
KXDateTime endOfQuarter(KXDateTime value, qint64 quarter);
KXDateTime beginOfYear(KXDateTime value);
KXDateTime endOfYear(KXDateTime value);
// The Monday on or before the value, and the Monday after that.
KXDateTime beginOfWeek(KXDateTime value);
KXDateTime endOfWeek(KXDateTime value);
// The week start day on or before the value, and the first day of the following week.
KXDateTime beginOfWeek2(KXDateTime value, qint64 weekStart);
KXDateTime endOfWeek2(KXDateTime value, qint64 weekStart);

// Weeks. The first-week rule: 0 the week of 1 January is week 1, 1 (and any unknown rule) the
// first week with 4 days of the new year, 2 the first full week.
qint64 weekOfYearWithOptions(KXDateTime value, quint32 weekStart, qint32 firstWeekRule);
// The ISO 8601 week number.
qint64 weekOfYear(KXDateTime value);
qint64 numberOfWeeksInYearWithOptions(KXDateTime value, quint32 weekStart, qint32 firstWeekRule);
qint64 numberOfWeeksInYear(KXDateTime value);
qint64 weekOfMonth(KXDateTime value);
qint64 weekOfMonthWithOptions(KXDateTime value, qint64 weekStart);
qint64 numberOfWeeksInMonth(KXDateTime value);
// The weeks from the one holding the value to the end of its month.
qint64 numberOfWeeksInMonthWithOptions(KXDateTime value, qint64 weekStart);
qint64 numberOfWeeksInQuarter(KXDateTime value);
qint64 numberOfWeeksInQuarterWithOptions(KXDateTime value, qint64 weekStart);
// Day of month of the n-th such weekday, counted back from the month's end when n < 0; 1 for
// n = 0. Not checked against the month's length.
qint64 weekdayInMonth(qint64 year, qint64 month, qint64 weekday, qint64 n);

// Ranges and steps.
qint64 daysInRange(KXDateTime a, KXDateTime b);
qint64 monthsInRange(KXDateTime a, KXDateTime b);
qint64 quartersInRange(KXDateTime a, KXDateTime b);
qint64 yearsInRange(KXDateTime a, KXDateTime b);
// Steps of years, quarters and months are as long as the period in which each step begins.
KXDateTime incDate(KXDateTime value, qint64 count, KXDatePart part);
// Part 0 days, 1 months, 2 years; the day of month is kept where the target month has it.
KXDateTime addDatePart(qint64 part, qint64 count, KXDateTime value);
// The date moved through the shared calendar by count parts.
QDateTime incNSDate(const QDateTime& date, qint64 count, KXDatePart part);

} // namespace kx
