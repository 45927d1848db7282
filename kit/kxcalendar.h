#pragma once

#include <QLocale>

class QDateTime;

// The process-wide Gregorian calendar on the GMT clock: the locale's week start and the
// minimum number of days of the first week of a year, from which the week rules derive.
// Its date questions read a QDateTime on the GMT clock; results are UTC QDateTimes.
class KXCalendar
{
public:
    // What dateByAddingComponents adds, largest unit first.
    struct DateComponents
    {
        qint64 years = 0;
        qint64 months = 0;
        qint64 days = 0;
        qint64 hours = 0;
        qint64 minutes = 0;
    };

    KXCalendar() = default;
    explicit KXCalendar(const QLocale& locale);

    const QLocale& locale() const { return m_locale; }
    // 1 Sunday, 2 Monday, ... 7 Saturday.
    int firstWeekday() const { return m_firstWeekday; }
    int minimumDaysInFirstWeek() const { return m_minimumDaysInFirstWeek; }
    // The first-week rule of the date arithmetic: 1 day gives 0, 4 days give 1, else 2.
    int firstWeekRule() const { return firstWeekRuleForMinimumDays(m_minimumDaysInFirstWeek); }

    static int firstWeekRuleForMinimumDays(int minimumDays);
    // Qt has no such table: territories that count ISO weeks need 4 days, the rest 1.
    static int minimumDaysInFirstWeekForTerritory(QLocale::Territory territory);

    // Month lengths follow the date: 31 January plus one month is the end of February.
    QDateTime dateByAddingComponents(const QDateTime& date, const DateComponents& components) const;

    void ymdFromDate(const QDateTime& date, int* year, int* month, int* day) const;
    QDateTime dateWithYearMonthDay(int year, int month, int day) const;
    int yearOfYear(const QDateTime& date) const;
    int quarterOfYear(const QDateTime& date) const;
    int monthOfYear(const QDateTime& date) const;
    // Under this calendar's first weekday and minimum days of the first week.
    int weekOfYear(const QDateTime& date) const;
    int dayOfMonth(const QDateTime& date) const;
    // 1 Sunday ... 7 Saturday.
    int dayOfWeek(const QDateTime& date) const;
    int hourOfDay(const QDateTime& date) const;
    int minuteOfHour(const QDateTime& date) const;
    int dayOfYear(const QDateTime& date) const;
    int minutesSinceMidnight(const QDateTime& date) const;
    QDateTime dateByStrippingTime(const QDateTime& date) const;
    int numberOfDaysInMonth(const QDateTime& date) const;
    int numberOfDaysInQuarter(const QDateTime& date) const;
    int numberOfDaysInYear(const QDateTime& date) const;

    // Beginnings and ends keep the date's hour and minute, except those of a given year (00:00).
    QDateTime beginOfYear(const QDateTime& date) const;
    QDateTime beginOfYear2(int year) const;
    QDateTime endOfYear(const QDateTime& date) const;
    QDateTime endOfYear2(int year) const;
    QDateTime beginOfQuarter(const QDateTime& date) const;
    // The first day after the quarter.
    QDateTime endOfQuarter(const QDateTime& date) const;
    QDateTime beginOfMonth(const QDateTime& date) const;
    QDateTime endOfMonth(const QDateTime& date) const;
    // The first weekday on or before the date, and seven days after it.
    QDateTime beginOfWeek(const QDateTime& date) const;
    QDateTime endOfWeek(const QDateTime& date) const;
    // This calendar does not count weeks of a month: both are always 0.
    int weekOfMonthOfDate(const QDateTime&) const { return 0; }
    int numberOfWeeksInMonthOfDate(const QDateTime&) const { return 0; }

private:
    QLocale m_locale = QLocale::c();
    int m_firstWeekday = 2;
    int m_minimumDaysInFirstWeek = 1;
};
