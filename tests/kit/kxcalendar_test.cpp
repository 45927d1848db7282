#include "kit/kxcalendar.h"

#include <gtest/gtest.h>

TEST(KXCalendar, FirstWeekRuleFromMinimumDays)
{
    const std::pair<int, int> cases[] = {{1, 0}, {4, 1}, {2, 2}, {3, 2}, {7, 2}, {0, 2}};
    for (const auto& [minimumDays, rule] : cases)
        EXPECT_EQ(KXCalendar::firstWeekRuleForMinimumDays(minimumDays), rule) << minimumDays;
}

TEST(KXCalendar, WeekConventionsOfLocales)
{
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
