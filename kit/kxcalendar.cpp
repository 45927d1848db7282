/*
 * Computes calendar fields, period bounds and shifted dates, reading each QDateTime on the UTC
 * clock, so no daylight saving change affects a result. The constructor derives the first weekday
 * and the minimum days of the first week from the locale; they matter to the week methods, while
 * months, quarters and years follow from the date alone. The bounds are built from gmtDate and
 * withDayKeepingTime and so keep the time of day, unless they are made from a bare year.
 */
#include "kit/kxcalendar.h"

#include "kit/kxdatearithmetic.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <array>

// The weekday is stored as Sunday 1 to Saturday 7: a locale starting on Monday gives 1 % 7 + 1 =
// 2, one starting on Sunday 7 % 7 + 1 = 1.
KXCalendar::KXCalendar(const QLocale& locale)
    : m_locale(locale)
    // Qt counts Monday 1 ... Sunday 7.
    , m_firstWeekday(int(locale.firstDayOfWeek()) % 7 + 1)
    , m_minimumDaysInFirstWeek(minimumDaysInFirstWeekForTerritory(locale.territory()))
{}

int KXCalendar::firstWeekRuleForMinimumDays(int minimumDays)
{
    switch (minimumDays) {
    case 1:
        return 0;
    case 4:
        return 1;
    default:
        return 2;
    }
}

int KXCalendar::minimumDaysInFirstWeekForTerritory(QLocale::Territory territory)
{
    using T = QLocale::Territory;
    static constexpr std::array isoWeekTerritories{
        T::Andorra,       T::AlandIslands,
        T::Austria,       T::Belgium,
        T::Bulgaria,      T::Czechia,
        T::Denmark,       T::Estonia,
        T::FaroeIslands,  T::Finland,
        T::France,        T::FrenchGuiana,
        T::Germany,       T::Gibraltar,
        T::Greece,        T::Guadeloupe,
        T::Guernsey,      T::Hungary,
        T::Iceland,       T::Ireland,
        T::IsleOfMan,     T::Italy,
        T::Jersey,        T::Liechtenstein,
        T::Lithuania,     T::Luxembourg,
        T::Martinique,    T::Monaco,
        T::Netherlands,   T::Norway,
        T::Poland,        T::Portugal,
        T::Reunion,       T::Russia,
        T::SanMarino,     T::Slovakia,
        T::Spain,         T::SvalbardAndJanMayen,
        T::Sweden,        T::Switzerland,
        T::UnitedKingdom, T::VaticanCity,
        T::Fiji,
    };
    // With 4, a week counts as the first of the year once four of its days lie in it; with 1, the
    // week that holds 1 January does.
    return std::find(isoWeekTerritories.begin(), isoWeekTerritories.end(), territory) !=
                   isoWeekTerritories.end()
               ? 4
               : 1;
}

namespace {

QDateTime onGmtClock(const QDate& date, int hour = 0, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute), QTimeZone::utc());
}

// The date with the given day, keeping the hour and minute of the original date.
QDateTime withDayKeepingTime(const QDateTime& original, const QDate& day)
{
    // Seconds and milliseconds are dropped, so a bound taken from 13:30:45 is at 13:30:00.
    const QTime time = original.toUTC().time();
    return onGmtClock(day, time.hour(), time.minute());
}

QDate gmtDate(const QDateTime& date)
{
    return date.toUTC().date();
}

int firstMonthOfQuarter(int month)
{
    // Integer division drops the place within the quarter: August gives 7 / 3 * 3 + 1 = 7, July.
    return (month - 1) / 3 * 3 + 1;
}

} // namespace

QDateTime KXCalendar::dateByAddingComponents(const QDateTime& date,
                                             const DateComponents& components) const
{
    const QDateTime utc = date.toUTC();
    // The order matters, because addYears and addMonths fall back to the last day of a shorter
    // month before the days are added: 31 January 2023 plus one month and one day goes through 28
    // February to 1 March.
    return utc.addYears(int(components.years))
        .addMonths(int(components.months))
        .addDays(components.days)
        .addSecs(components.hours * 3600 + components.minutes * 60);
}

void KXCalendar::ymdFromDate(const QDateTime& date, int* year, int* month, int* day) const
{
    gmtDate(date).getDate(year, month, day);
}

QDateTime KXCalendar::dateWithYearMonthDay(int year, int month, int day) const
{
    // Fields are not carried over: 30 February gives an invalid date.
    return onGmtClock(QDate(year, month, day));
}

int KXCalendar::yearOfYear(const QDateTime& date) const
{
    return gmtDate(date).year();
}

int KXCalendar::quarterOfYear(const QDateTime& date) const
{
    return (monthOfYear(date) - 1) / 3 + 1;
}

int KXCalendar::monthOfYear(const QDateTime& date) const
{
    return gmtDate(date).month();
}

int KXCalendar::weekOfYear(const QDateTime& date) const
{
    // The week function gets a weekday counted from 0, so Sunday, stored as 1, is passed as 0.
    return int(kx::weekOfYearWithOptions(kx::KXDateTimeFromDate(date), m_firstWeekday - 1,
                                         firstWeekRule()));
}

int KXCalendar::dayOfMonth(const QDateTime& date) const
{
    return gmtDate(date).day();
}

int KXCalendar::dayOfWeek(const QDateTime& date) const
{
    // Qt counts Monday 1 ... Sunday 7.
    return gmtDate(date).dayOfWeek() % 7 + 1;
}

int KXCalendar::hourOfDay(const QDateTime& date) const
{
    return date.toUTC().time().hour();
}

int KXCalendar::minuteOfHour(const QDateTime& date) const
{
    return date.toUTC().time().minute();
}

int KXCalendar::dayOfYear(const QDateTime& date) const
{
    return gmtDate(date).dayOfYear();
}

int KXCalendar::minutesSinceMidnight(const QDateTime& date) const
{
    return hourOfDay(date) * 60 + minuteOfHour(date);
}

QDateTime KXCalendar::dateByStrippingTime(const QDateTime& date) const
{
    return onGmtClock(gmtDate(date));
}

int KXCalendar::numberOfDaysInMonth(const QDateTime& date) const
{
    return gmtDate(date).daysInMonth();
}

int KXCalendar::numberOfDaysInQuarter(const QDateTime& date) const
{
    const QDate first = gmtDate(beginOfQuarter(date));
    // Counts from the first day of the quarter to the first of the next, so a leap year gives 91
    // days for the first quarter instead of 90.
    return int(first.daysTo(first.addMonths(3)));
}

int KXCalendar::numberOfDaysInYear(const QDateTime& date) const
{
    return gmtDate(date).daysInYear();
}

QDateTime KXCalendar::beginOfYear(const QDateTime& date) const
{
    return withDayKeepingTime(date, QDate(yearOfYear(date), 1, 1));
}

QDateTime KXCalendar::beginOfYear2(int year) const
{
    return onGmtClock(QDate(year, 1, 1));
}

QDateTime KXCalendar::endOfYear(const QDateTime& date) const
{
    return withDayKeepingTime(date, QDate(yearOfYear(date), 12, 31));
}

QDateTime KXCalendar::endOfYear2(int year) const
{
    return onGmtClock(QDate(year, 12, 31));
}

QDateTime KXCalendar::beginOfQuarter(const QDateTime& date) const
{
    const QDate day = gmtDate(date);
    return withDayKeepingTime(date, QDate(day.year(), firstMonthOfQuarter(day.month()), 1));
}

QDateTime KXCalendar::endOfQuarter(const QDateTime& date) const
{
    const QDateTime begin = beginOfQuarter(date);
    // The first day of the next quarter, an exclusive bound, unlike endOfMonth and endOfYear,
    // which return the last day itself.
    return begin.addDays(numberOfDaysInQuarter(begin));
}

QDateTime KXCalendar::beginOfMonth(const QDateTime& date) const
{
    const QDate day = gmtDate(date);
    return withDayKeepingTime(date, QDate(day.year(), day.month(), 1));
}

QDateTime KXCalendar::endOfMonth(const QDateTime& date) const
{
    const QDate day = gmtDate(date);
    return withDayKeepingTime(date, QDate(day.year(), day.month(), day.daysInMonth()));
}

QDateTime KXCalendar::beginOfWeek(const QDateTime& date) const
{
    // Adding 7 keeps the difference from going negative: with Monday (2) as first weekday, a
    // Sunday (1) gives (7 + 1 - 2) % 7 = 6 days back.
    const int back = (7 + dayOfWeek(date) - m_firstWeekday) % 7;
    return withDayKeepingTime(date, gmtDate(date).addDays(-back));
}

QDateTime KXCalendar::endOfWeek(const QDateTime& date) const
{
    // Exclusive like endOfQuarter: the first day of the following week.
    return beginOfWeek(date).addDays(7);
}
