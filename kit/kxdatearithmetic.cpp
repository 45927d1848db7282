/*
 * Does calendar arithmetic on a KXDateTime, a signed count of minutes whose zero is 2000-01-01
 * 00:00. Most functions split the value into a day number and a time of day, turn the day number
 * into year, month and day, compute there, and come back through makeDate with the time added
 * again. Weekdays count from 0 for Sunday to 6 for Saturday, one less than in KXCalendar. Months
 * can be added in three ways that treat month ends differently: incDate steps by period lengths,
 * addDatePart limits the day to the target month, and incNSDate leaves the work to the shared
 * KXCalendar.
 */
#include "kit/kxdatearithmetic.h"

#include "kit/kxcalendar.h"
#include "kit/processglobals.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace kx {
namespace {

// Days before each month; index 12 is the whole year.
constexpr std::array<std::array<qint16, 13>, 2> cumulativeDays{{
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
}};

constexpr bool isLeapYear(qint64 year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr const std::array<qint16, 13>& daysTable(qint64 year)
{
    return cumulativeDays[isLeapYear(year) ? 1 : 0];
}

constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    // Rounds toward negative infinity where C++ division rounds toward zero: -1 by 12 gives -1,
    // not 0.
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

struct YearMonth
{
    qint64 year;
    qint64 month;
};

// Values far before year 1 give months outside 1-12; such months roll over into the
// neighbouring years, as in makeDate, instead of reading past the day table.
constexpr YearMonth normalized(qint64 year, qint64 month)
{
    // Month 13 of 2023 becomes January 2024 and month 0 becomes December 2022. A null date has
    // month 0, so this also keeps the table index in range for it.
    const qint64 yearCarry = floorDiv(month - 1, 12);
    return {year + yearCarry, month - yearCarry * 12};
}

constexpr qint64 firstMonthOfQuarter(qint64 month)
{
    // Relies on truncating division: August gives 7 / 3 * 3 + 1 = 7, so July.
    return (month - 1) / 3 * 3 + 1;
}

qint64 daysBeforeMonth(qint64 year, qint64 month)
{
    const YearMonth ym = normalized(year, month);
    return daysTable(ym.year)[ym.month - 1];
}

constexpr qint64 mod7(qint64 n)
{
    const qint64 r = n % 7;
    return r < 0 ? r + 7 : r;
}

struct DayAndTime
{
    qint64 day;
    qint64 time;
};

// Floors toward the past so that the time of day is never negative.
constexpr DayAndTime splitValue(KXDateTime value)
{
    // The remainder of a negative value is negative in C++. Minute -1 therefore becomes day -1 at
    // 1439, which is 1999-12-31 23:59.
    const qint64 r = value % minutesPerDay;
    if (r < 0)
        return {value / minutesPerDay - 1, r + minutesPerDay};
    return {value / minutesPerDay, r};
}

struct Ymd
{
    qint64 year;
    qint64 month;
    qint64 day;
};

Ymd ymdOf(KXDateTime value)
{
    Ymd ymd{};
    ymdFromDate(value, ymd.year, ymd.month, ymd.day);
    return ymd;
}

// The wanted day of the value's year and month, at the value's time of day.
KXDateTime dayInMonthKeepingTime(KXDateTime value, qint64 year, qint64 month, qint64 day)
{
    return makeDate(year, month, day) + splitValue(value).time;
}

// Finds the week in up to three steps: count within the value's year, fall back to the previous
// year when the day lies before week 1, and check whether the last days of December already belong
// to week 1 of the next year. weekStart uses the weekday numbers of dayOfWeek.
qint64 weekOfYearWithMinimumDays(KXDateTime value, qint64 weekStart, qint64 minDays)
{
    const KXDateTime day = stripTime(value);
    const Ymd ymd = ymdOf(day);
    const qint64 doy = daysBeforeMonth(ymd.year, ymd.month) + ymd.day;
    const qint64 wd = dayOfWeek(day);

    // Position of 1 January within its week, counted from the week start day.
    const qint64 r = mod7(wd - weekStart - doy + 7001);
    // January has 7 - r days in its first week; that week is number 1 if they reach minDays,
    // otherwise it is week 0 and belongs to the year before.
    const qint64 week = (doy + r - 1) / 7 + (7 - r >= minDays ? 1 : 0);
    if (week == 0) {
        // Counts the day as a late day of the previous year. For Sunday 2021-01-03 with Monday
        // weeks and 4 days, day 3 gives week 0; as day 369 of 2020, whose 1 January has position
        // 2, it gives 370 / 7 + 1 = 53.
        const qint64 previousDoy = doy + daysTable(ymd.year - 1)[12];
        const qint64 previousR = mod7(wd - weekStart - previousDoy + 1);
        return (previousDoy + previousR - 1) / 7 + (7 - previousR >= minDays ? 1 : 0);
    }
    const qint64 yearDays = daysTable(ymd.year)[12];
    // A week shared with the next year has at most six days in this one, so earlier days are
    // settled.
    if (doy < yearDays - 5)
        return week;
    const qint64 rel = mod7(wd - weekStart);
    const qint64 lastDayPosition = mod7(rel + yearDays - doy);
    // The week of 31 December has 6 - lastDayPosition days in the next year; the second condition
    // makes sure that the value lies in that same week. For Monday 2024-12-30 with 4 days, 31
    // December has position 1, five days fall into 2025 and 365 - 0 + 7 exceeds 366, so the week
    // is 1.
    if (6 - lastDayPosition >= minDays && doy - rel + 7 > yearDays)
        return 1;
    return week;
}

constexpr qint64 minimumDaysForRule(qint32 rule)
{
    switch (rule) {
    case 0:
        return 1;
    case 2:
        return 7;
    // Rule 1 and unknown rules share the four-day minimum.
    default:
        return 4;
    }
}

// The sum of what weeksOf gives for the first days of the three months of the value's quarter.
template <typename WeeksOfMonth>
qint64 sumOverMonthsOfQuarter(KXDateTime value, WeeksOfMonth weeksOf)
{
    const Ymd ymd = ymdOf(value);
    const qint64 firstMonth = firstMonthOfQuarter(ymd.month);
    // A week that spans two months counts in both. With Monday weeks the first quarter of 2024
    // gives 5 + 5 + 5 = 15.
    qint64 sum = 0;
    for (qint64 month = firstMonth; month < firstMonth + 3; ++month)
        sum += weeksOf(makeDate(ymd.year, month, 1));
    return sum;
}

enum class Period { Month, Quarter, Year };

qint64 daysOfPeriodHolding(KXDateTime value, Period period)
{
    switch (period) {
    case Period::Month:
        return numberOfDaysInMonth(value);
    case Period::Quarter:
        return numberOfDaysInQuarter(value);
    case Period::Year:
        return numberOfDaysInYear(value);
    }
    return 0;
}

// Counts started periods from the earlier date, so the order of a and b does not matter and a
// remainder counts as a full period. From 1 January to 1 February 2023 are 31 days, which January
// covers: 1 month. One day more leaves a day for February: 2 months. Less than 24 hours gives 0.
qint64 periodsInRange(KXDateTime a, KXDateTime b, Period period)
{
    KXDateTime current = std::min(a, b);
    qint64 days = (std::max(a, b) - current) / minutesPerDay;
    if (days == 0)
        return 0;
    for (qint64 count = 1;; ++count) {
        const qint64 length = daysOfPeriodHolding(current, period);
        if (length >= days)
            return count;
        current += length * minutesPerDay;
        days -= length;
    }
}

KXDateTime stepPeriods(KXDateTime value, qint64 count, Period period)
{
    // Adds the length of the period that holds the value and does not limit the day to the target
    // month: 31 January 2023 plus one month is 31 days later, 3 March.
    for (; count > 0; --count)
        value += daysOfPeriodHolding(value, period) * minutesPerDay;
    // Going back, the day before decides the length, so that 1 March 2023 goes back by February's
    // 28 days to 1 February. March's own 31 days would lead to 29 January.
    for (; count < 0; ++count)
        value -= daysOfPeriodHolding(value - minutesPerDay, period) * minutesPerDay;
    return value;
}

} // namespace

void ymdFromDate(KXDateTime value, qint64& year, qint64& month, qint64& day)
{
    // The null date gives year, month and day 0, which no real date has as its month or day.
    if (value == nullDate) {
        year = month = day = 0;
        return;
    }
    // Fliegel and Van Flandern on the Julian day number.
    qint64 l = splitValue(value).day + 2520114;
    const qint64 n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    const qint64 i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const qint64 j = 80 * l / 2447;
    day = l - 2447 * j / 80;
    const qint64 k = j / 11;
    month = j + 2 - 12 * k;
    year = 100 * (n - 49) + i + k;
}

KXDateTime stripTime(KXDateTime value)
{
    // Rounding the null date down to midnight could turn it into an ordinary value, so it passes
    // through as it is.
    if (value == nullDate)
        return nullDate;
    return splitValue(value).day * minutesPerDay;
}

qint64 daysSinceReference(qint64 year, qint64 month, qint64 day)
{
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    const bool early = month <= 2;
    const qint64 a = early ? year - 1 : year;
    const qint64 mm = early ? month + 12 : month;
    // The constants shift the year far enough that truncating division acts as flooring for years
    // down to about -4800. The day is simply added, so day 0 is the last day of the month before.
    // For 2000-01-01 the terms are 1 + 2483334 + 336 - 51 - 2483620 = 0.
    return day + (1461 * a + 7012800) / 4 + (367 * mm - 734) / 12 - ((a + 4900) / 100) * 3 / 4 -
           2483620;
}

KXDateTime makeDate(qint64 year, qint64 month, qint64 day)
{
    return daysSinceReference(year, month, day) * minutesPerDay;
}

qint64 yearOfYear(KXDateTime value)
{
    return ymdOf(value).year;
}

qint64 monthOfYear(KXDateTime value)
{
    return ymdOf(value).month;
}

qint64 dayOfMonth(KXDateTime value)
{
    return ymdOf(value).day;
}

qint64 dayOfYear(KXDateTime value)
{
    const Ymd ymd = ymdOf(value);
    return daysBeforeMonth(ymd.year, ymd.month) + ymd.day;
}

qint64 dayOfWeek(KXDateTime value)
{
    // 2000-01-01 was a Saturday.
    return mod7(splitValue(value).day + 6);
}

qint64 gerDayOfWeek(KXDateTime value)
{
    const qint64 weekday = dayOfWeek(value);
    // Renumbers the week to start on Monday: Monday is 0 and Sunday 6.
    return weekday == 0 ? 6 : weekday - 1;
}

qint64 minutesSinceMidnight(KXDateTime value)
{
    return splitValue(value).time;
}

qint64 hourOfDay(KXDateTime value)
{
    return splitValue(value).time / 60;
}

qint64 minuteOfHour(KXDateTime value)
{
    return splitValue(value).time % 60;
}

qint64 numberOfDaysInMonth(KXDateTime value)
{
    const Ymd ymd = ymdOf(value);
    return numberOfDaysInMonth2(ymd.year, ymd.month);
}

qint64 numberOfDaysInMonth2(qint64 year, qint64 month)
{
    const YearMonth ym = normalized(year, month);
    const auto& table = daysTable(ym.year);
    // The thirteenth table entry makes this work for December too: 365 - 334 = 31.
    return table[ym.month] - table[ym.month - 1];
}

qint64 numberOfDaysInQuarter(KXDateTime value)
{
    const Ymd ymd = ymdOf(value);
    const qint64 firstMonth = firstMonthOfQuarter(ymd.month);
    return numberOfDaysInMonth2(ymd.year, firstMonth) +
           numberOfDaysInMonth2(ymd.year, firstMonth + 1) +
           numberOfDaysInMonth2(ymd.year, firstMonth + 2);
}

qint64 numberOfDaysInYear(KXDateTime value)
{
    return daysTable(yearOfYear(value))[12];
}

qint64 quarterOfYear(KXDateTime value)
{
    return (monthOfYear(value) - 1) / 3 + 1;
}

KXDateTime beginOfMonth(KXDateTime value)
{
    const Ymd ymd = ymdOf(value);
    return dayInMonthKeepingTime(value, ymd.year, ymd.month, 1);
}

KXDateTime endOfMonth(KXDateTime value)
{
    const Ymd ymd = ymdOf(value);
    return dayInMonthKeepingTime(value, ymd.year, ymd.month,
                                 numberOfDaysInMonth2(ymd.year, ymd.month));
}

KXDateTime beginOfQuarter(KXDateTime value, qint64 quarter)
{
    const Ymd ymd = ymdOf(value);
    // Quarters 1 to 4 give months 1, 4, 7 and 10 of the value's year; any other number keeps the
    // value's own month.
    const qint64 month = (quarter >= 1 && quarter <= 4) ? 3 * quarter - 2 : ymd.month;
    return dayInMonthKeepingTime(value, ymd.year, month, 1);
}

KXDateTime endOfQuarter(KXDateTime value, qint64 quarter)
{
    const Ymd ymd = ymdOf(value);
    const qint64 month = (quarter >= 1 && quarter <= 4) ? 3 * quarter : ymd.month;
    // The result is the last day itself at the value's time, unlike the end of a week, which is
    // the first day after it.
    return dayInMonthKeepingTime(value, ymd.year, month, numberOfDaysInMonth2(ymd.year, month));
}

KXDateTime beginOfYear(KXDateTime value)
{
    return dayInMonthKeepingTime(value, yearOfYear(value), 1, 1);
}

KXDateTime endOfYear(KXDateTime value)
{
    return dayInMonthKeepingTime(value, yearOfYear(value), 12, 31);
}

KXDateTime beginOfWeek(KXDateTime value)
{
    return beginOfWeek2(value, 1);
}

KXDateTime endOfWeek(KXDateTime value)
{
    return beginOfWeek(value) + minutesPerWeek;
}

KXDateTime beginOfWeek2(KXDateTime value, qint64 weekStart)
{
    // Goes back 0 to 6 days and keeps the time of day. Thursday 2024-02-29 with a week start of 1
    // goes back 4 - 1 = 3 days to Monday 26 February.
    return value - mod7(dayOfWeek(value) - weekStart + 7) * minutesPerDay;
}

KXDateTime endOfWeek2(KXDateTime value, qint64 weekStart)
{
    return beginOfWeek2(value, weekStart) + minutesPerWeek;
}

qint64 weekOfYearWithOptions(KXDateTime value, quint32 weekStart, qint32 firstWeekRule)
{
    // The unsigned week start widens to a signed type in this call, so the subtractions on it
    // cannot wrap around.
    return weekOfYearWithMinimumDays(value, weekStart, minimumDaysForRule(firstWeekRule));
}

qint64 weekOfYear(KXDateTime value)
{
    return weekOfYearWithOptions(value, 1, 1);
}

qint64 numberOfWeeksInYearWithOptions(KXDateTime value, quint32 weekStart, qint32 firstWeekRule)
{
    return weekOfYearWithOptions(makeDate(yearOfYear(value), 12, 31), weekStart, firstWeekRule);
}

qint64 numberOfWeeksInYear(KXDateTime value)
{
    return numberOfWeeksInYearWithOptions(value, 1, 1);
}

qint64 weekOfMonth(KXDateTime value)
{
    const Ymd ymd = ymdOf(value);
    // Week 1 is the one holding the first of the month, however short. September 2024 begins on a
    // Sunday, so Monday the 2nd is already in week (2 + 6 - 1) / 7 + 1 = 2.
    return (ymd.day + gerDayOfWeek(makeDate(ymd.year, ymd.month, 1)) - 1) / 7 + 1;
}

qint64 weekOfMonthWithOptions(KXDateTime value, qint64 weekStart)
{
    const Ymd ymd = ymdOf(value);
    const qint64 offset = mod7(dayOfWeek(makeDate(ymd.year, ymd.month, 1)) - weekStart);
    return (ymd.day + offset - 1) / 7 + 1;
}

qint64 numberOfWeeksInMonth(KXDateTime value)
{
    return weekOfMonth(endOfMonth(value));
}

qint64 numberOfWeeksInMonthWithOptions(KXDateTime value, qint64 weekStart)
{
    const qint64 offset = mod7(dayOfWeek(value) - weekStart) * minutesPerDay;
    // Counts from the value's week to the last week of its month, so the whole month needs a value
    // on the first day, as the quarter sum passes. February 2024 begins on a Thursday; with Monday
    // weeks that is (28 + 3) / 7 + 1 = 5. Both ends have the same time of day, so the difference
    // is whole days.
    return (endOfMonth(value) - value + offset) / minutesPerWeek + 1;
}

qint64 numberOfWeeksInQuarter(KXDateTime value)
{
    return sumOverMonthsOfQuarter(value,
                                  [](KXDateTime first) { return numberOfWeeksInMonth(first); });
}

qint64 numberOfWeeksInQuarterWithOptions(KXDateTime value, qint64 weekStart)
{
    return sumOverMonthsOfQuarter(value, [weekStart](KXDateTime first) {
        return numberOfWeeksInMonthWithOptions(first, weekStart);
    });
}

qint64 weekdayInMonth(qint64 year, qint64 month, qint64 weekday, qint64 n)
{
    // Finds the first such weekday and adds whole weeks. November 2024 begins on a Friday, so its
    // third Thursday is 1 + 6 + 14 = 21. The result is not held within the month: a fifth Thursday
    // would give 35.
    if (n > 0)
        return 1 + mod7(weekday - dayOfWeek(makeDate(year, month, 1))) + 7 * (n - 1);
    if (n < 0) {
        const qint64 lastDay = numberOfDaysInMonth2(year, month);
        // Counts back from the last day, with -1 as the last such weekday: 30 November 2024 is a
        // Saturday, so the last Friday is 30 - 1 = 29.
        return lastDay - mod7(dayOfWeek(makeDate(year, month, lastDay)) - weekday) + 7 * (n + 1);
    }
    return 1;
}

qint64 daysInRange(KXDateTime a, KXDateTime b)
{
    // Counts full 24-hour spans, not midnights passed: 23:00 to 01:00 is 0 days.
    return (std::max(a, b) - std::min(a, b)) / minutesPerDay;
}

qint64 monthsInRange(KXDateTime a, KXDateTime b)
{
    return periodsInRange(a, b, Period::Month);
}

qint64 quartersInRange(KXDateTime a, KXDateTime b)
{
    return periodsInRange(a, b, Period::Quarter);
}

qint64 yearsInRange(KXDateTime a, KXDateTime b)
{
    return periodsInRange(a, b, Period::Year);
}

KXDateTime incDate(KXDateTime value, qint64 count, KXDatePart part)
{
    switch (part) {
    case KXDatePart::Years:
        return stepPeriods(value, count, Period::Year);
    case KXDatePart::Quarters:
        return stepPeriods(value, count, Period::Quarter);
    case KXDatePart::Months:
        return stepPeriods(value, count, Period::Month);
    case KXDatePart::Weeks:
        return value + count * minutesPerWeek;
    case KXDatePart::Days:
        return value + count * minutesPerDay;
    case KXDatePart::Hours:
        return value + count * 60;
    case KXDatePart::Minutes:
        return value + count;
    }
    return value;
}

KXDateTime addDatePart(qint64 part, qint64 count, KXDateTime value)
{
    if (part == 0)
        return value + count * minutesPerDay;
    if (part != 1 && part != 2)
        return value;
    const Ymd ymd = ymdOf(value);
    // Numbering the months through makes year changes plain addition. For 31 January 2023 plus one
    // month the index is 24277, which is month 2 of 2023, and the day drops from 31 to 28.
    const qint64 monthIndex = ymd.year * 12 + (ymd.month - 1) + (part == 1 ? count : count * 12);
    const qint64 year = floorDiv(monthIndex, 12);
    const qint64 month = monthIndex - year * 12 + 1;
    const qint64 day = std::min(ymd.day, numberOfDaysInMonth2(year, month));
    return dayInMonthKeepingTime(value, year, month, day);
}

QDateTime incNSDate(const QDateTime& date, qint64 count, KXDatePart part)
{
    if (count == 0)
        return date;
    KXCalendar::DateComponents components;
    switch (part) {
    case KXDatePart::Years:
        components.years = count;
        break;
    case KXDatePart::Quarters:
        // The components have no quarters or weeks, so these become three months and seven days
        // each.
        components.months = count * 3;
        break;
    case KXDatePart::Months:
        components.months = count;
        break;
    case KXDatePart::Weeks:
        components.days = count * 7;
        break;
    case KXDatePart::Days:
        components.days = count;
        break;
    case KXDatePart::Hours:
        components.hours = count;
        break;
    case KXDatePart::Minutes:
        components.minutes = count;
        break;
    default:
        return date;
    }
    return sharedCalendar().dateByAddingComponents(date, components);
}

} // namespace kx
