#pragma once

#include <QLocale>

// The process-wide Gregorian calendar on the GMT clock: the locale's week start and the
// minimum number of days of the first week of a year, from which the week rules derive.
class KXCalendar
{
public:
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

private:
    QLocale m_locale = QLocale::c();
    int m_firstWeekday = 2;
    int m_minimumDaysInFirstWeek = 1;
};
