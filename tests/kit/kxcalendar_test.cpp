/*
 * Checks calendar arithmetic that depends on a locale's week conventions and does all its
 * reckoning on the GMT clock. Fixed dates go through component getters, period boundaries and date
 * addition, and are compared with hand-computed results. German and American calendars serve as
 * the contrasting pair: weeks start on Monday or Sunday, and the first week of a year needs four
 * days or one.
 */
#include "kit/kxcalendar.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

TEST(KXCalendar, FirstWeekRuleFromMinimumDays)
{
    // Only 1 and 4 have a rule of their own; other values, 0 included, fall to rule 2.
    const std::pair<int, int> cases[] = {{1, 0}, {4, 1}, {2, 2}, {3, 2}, {7, 2}, {0, 2}};
    for (const auto& [minimumDays, rule] : cases)
        EXPECT_EQ(KXCalendar::firstWeekRuleForMinimumDays(minimumDays), rule) << minimumDays;
}

TEST(KXCalendar, WeekConventionsOfLocales)
{
    // Weekdays count from Sunday = 1, so 2 means that the week starts on Monday.
    struct Case
    {
        QLocale locale;
        int firstWeekday;
        int minimumDays;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), 2, 4},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1, 1},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), 2, 4},
        {QLocale(QLocale::French, QLocale::France), 2, 4},
    };
    for (const Case& c : cases) {
        const KXCalendar calendar(c.locale);
        EXPECT_EQ(calendar.firstWeekday(), c.firstWeekday) << c.locale.name().toStdString();
        EXPECT_EQ(calendar.minimumDaysInFirstWeek(), c.minimumDays)
            << c.locale.name().toStdString();
    }
}

namespace {

QDateTime gmt(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

const KXCalendar& american()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const KXCalendar calendar(QLocale(QLocale::English, QLocale::UnitedStates));
    return calendar;
}

const KXCalendar& german()
{
    static const KXCalendar calendar(QLocale(QLocale::German, QLocale::Germany));
    return calendar;
}

} // namespace

TEST(KXCalendar, ComponentsOfADateOnTheGmtClock)
{
    // 15:07 in Berlin is 14:07 on the GMT clock.
    const QDateTime date(QDate(2024, 3, 5), QTime(15, 7), QTimeZone("Europe/Berlin"));
    // Worked values for the lines below: 14 * 60 + 7 = 847 minutes, 31 + 29 + 5 = day 65, and 31 +
    // 29 + 31 = 91 days in the quarter, the last two because 2024 is a leap year.
    int year = 0, month = 0, day = 0;
    german().ymdFromDate(date, &year, &month, &day);
    EXPECT_EQ(std::tuple(year, month, day), std::tuple(2024, 3, 5));
    EXPECT_EQ(german().hourOfDay(date), 14);
    EXPECT_EQ(german().minutesSinceMidnight(date), 847);
    EXPECT_EQ(german().dayOfWeek(date), 3); // Tuesday, counted from Sunday = 1
    EXPECT_EQ(german().dayOfYear(date), 65);
    EXPECT_EQ(german().quarterOfYear(date), 1);
    EXPECT_EQ(german().numberOfDaysInQuarter(date), 91);
    EXPECT_EQ(german().numberOfDaysInYear(date), 366);
    EXPECT_EQ(german().dateByStrippingTime(date), gmt(2024, 3, 5));
    EXPECT_EQ(german().dateWithYearMonthDay(2024, 2, 29), gmt(2024, 2, 29));
}

TEST(KXCalendar, WeeksFollowTheLocale)
{
    // 1 January 2022 is a Saturday.
    EXPECT_EQ(american().weekOfYear(gmt(2022, 1, 1)), 1);
    // The week from Monday 27 December has just two days in 2022, fewer than the four required, so
    // it still counts as week 52 of 2021.
    EXPECT_EQ(german().weekOfYear(gmt(2022, 1, 1)), 52);
    const QDateTime wednesday = gmt(2024, 3, 6, 9, 30);
    EXPECT_EQ(american().beginOfWeek(wednesday), gmt(2024, 3, 3, 9, 30));
    EXPECT_EQ(german().beginOfWeek(wednesday), gmt(2024, 3, 4, 9, 30));
    // The end of a week is the start of the next one, seven days after its beginning, with the
    // time of day kept.
    EXPECT_EQ(german().endOfWeek(wednesday), gmt(2024, 3, 11, 9, 30));
    // A date already on the first weekday stays where it is and does not drop back a week.
    EXPECT_EQ(german().beginOfWeek(gmt(2024, 3, 4)), gmt(2024, 3, 4));
}

TEST(KXCalendar, PeriodsKeepHourAndMinute)
{
    const QDateTime date = gmt(2024, 5, 15, 10, 30);
    EXPECT_EQ(german().beginOfYear(date), gmt(2024, 1, 1, 10, 30));
    // The end of a year or month is its last day, whereas the end of a quarter is the first day of
    // the next quarter. Callers that compare against these bounds must know which kind they hold.
    EXPECT_EQ(german().endOfYear(date), gmt(2024, 12, 31, 10, 30));
    // With only a year number there is no time of day to keep, so the result is midnight.
    EXPECT_EQ(german().beginOfYear2(2023), gmt(2023, 1, 1));
    EXPECT_EQ(german().endOfYear2(2023), gmt(2023, 12, 31));
    EXPECT_EQ(german().beginOfQuarter(date), gmt(2024, 4, 1, 10, 30));
    EXPECT_EQ(german().endOfQuarter(date), gmt(2024, 7, 1, 10, 30));
    EXPECT_EQ(german().beginOfMonth(date), gmt(2024, 5, 1, 10, 30));
    EXPECT_EQ(german().endOfMonth(gmt(2023, 2, 3, 8, 0)), gmt(2023, 2, 28, 8, 0));
}

TEST(KXCalendar, AddingComponentsFollowsMonthLengths)
{
    const QDateTime date = gmt(2024, 1, 31, 22, 0);
    KXCalendar::DateComponents months;
    months.months = 1;
    // 31 February does not exist, so the day is cut to the last one of the month, the 29th in
    // 2024.
    EXPECT_EQ(german().dateByAddingComponents(date, months), gmt(2024, 2, 29, 22, 0));
    KXCalendar::DateComponents mixed;
    mixed.years = 1;
    mixed.days = 1;
    mixed.hours = 2;
    mixed.minutes = -5;
    // One year and one day lead to 1 February 2025, 22:00; two hours more reach midnight, and
    // minus five minutes gives 23:55 on 1 February.
    EXPECT_EQ(german().dateByAddingComponents(date, mixed), gmt(2025, 2, 1, 23, 55));
}
