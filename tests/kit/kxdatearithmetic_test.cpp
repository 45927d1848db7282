#include "kit/kxcalendar.h"
#include "kit/kxdatearithmetic.h"

#include "kxdatetesting.h"

#include <gtest/gtest.h>

namespace {

// An independent week number: find the start of week 1 of the date's year by walking days
// with QDate, then count weeks; dates before it belong to the previous year, dates from the
// next year's week 1 on are week 1.
QDate firstWeekStart(int year, int weekStart, int minDays)
{
    QDate start(year, 1, 1);
    while (start.dayOfWeek() % 7 != weekStart)
        start = start.addDays(-1);
    const qint64 daysInNewYear = 7 - start.daysTo(QDate(year, 1, 1));
    return daysInNewYear >= minDays ? start : start.addDays(7);
}

int oracleWeek(const QDate& date, int weekStart, int minDays)
{
    if (date >= firstWeekStart(date.year() + 1, weekStart, minDays))
        return 1;
    QDate start = firstWeekStart(date.year(), weekStart, minDays);
    if (date < start)
        start = firstWeekStart(date.year() - 1, weekStart, minDays);
    return int(start.daysTo(date) / 7) + 1;
}

} // namespace

TEST(KXDateArithmetic, DayNumberIsFlooredAndTimeOfDayNonNegative)
{
    EXPECT_EQ(kx::stripTime(-1), -1440);
    EXPECT_EQ(kx::stripTime(-1440), -1440);
    EXPECT_EQ(kx::stripTime(-1441), -2880);
    EXPECT_EQ(kx::stripTime(1439), 0);
    EXPECT_EQ(kx::stripTime(kx::nullDate), kx::nullDate);
    EXPECT_EQ(kx::minutesSinceMidnight(-1), 1439);
    EXPECT_EQ(kx::hourOfDay(-1), 23);
    EXPECT_EQ(kx::minuteOfHour(-1), 59);
    EXPECT_EQ(kx::minuteOfHour(-61), 59);
    EXPECT_EQ(kx::hourOfDay(-61), 22);

    qint64 year = -1, month = -1, day = -1;
    kx::ymdFromDate(-1, year, month, day);
    EXPECT_EQ(std::tuple(year, month, day), std::tuple(1999, 12, 31));
    kx::ymdFromDate(kx::nullDate, year, month, day);
    EXPECT_EQ(std::tuple(year, month, day), std::tuple(0, 0, 0));
    EXPECT_EQ(kx::makeDate(1970, 1, 1), -kx::refJD);
    EXPECT_EQ(kx::makeDate(2001, 1, 1), kx::differenceToNSDate);
}

// Every day of eight centuries against Qt's Gregorian calendar.
TEST(KXDateArithmetic, FieldsAgreeWithQDateOverCenturies)
{
    const QDate first(1600, 1, 1);
    const QDate last(2400, 12, 31);
    KXDateTime value = kx::makeDate(1600, 1, 1) + 754;
    for (QDate date = first; date <= last; date = date.addDays(1), value += kx::minutesPerDay) {
        qint64 year = 0, month = 0, day = 0;
        kx::ymdFromDate(value, year, month, day);
        const int qtWeekday = date.dayOfWeek() % 7;
        if (year != date.year() || month != date.month() || day != date.day() ||
            kx::dayOfWeek(value) != qtWeekday || kx::gerDayOfWeek(value) != date.dayOfWeek() - 1 ||
            kx::dayOfYear(value) != date.dayOfYear() ||
            kx::numberOfDaysInMonth(value) != date.daysInMonth() ||
            kx::numberOfDaysInYear(value) != date.daysInYear() ||
            kx::weekOfYear(value) != date.weekNumber() ||
            kx::makeDate(year, month, day) != kx::stripTime(value)) {
            ADD_FAILURE() << "disagrees on " << date.toString(Qt::ISODate).toStdString();
            return;
        }
    }
}

TEST(KXDateArithmetic, IsoWeekNumbers)
{
    struct Case
    {
        QDate date;
        qint64 week;
    };
    const Case cases[] = {
        {{2021, 1, 3}, 53},  {{2023, 1, 1}, 52},   {{2019, 12, 30}, 1}, {{2024, 12, 30}, 1},
        {{2025, 12, 29}, 1}, {{2026, 12, 31}, 53}, {{2027, 1, 1}, 53},  {{2024, 3, 5}, 10},
    };
    for (const Case& c : cases) {
        const KXDateTime value = kxDate(c.date.year(), c.date.month(), c.date.day(), 13, 45);
        EXPECT_EQ(kx::weekOfYear(value), c.week) << c.date.toString().toStdString();
        EXPECT_EQ(kx::weekOfYearWithOptions(value, 1, 1), c.week);
        EXPECT_EQ(kx::weekOfYearWithOptions(value, 1, 9), c.week) << "unknown rules act as 1";
    }
    EXPECT_EQ(kx::numberOfWeeksInYear(kxDate(2020, 6, 1)), 53);
    EXPECT_EQ(kx::numberOfWeeksInYear(kxDate(2021, 6, 1)), 52);
    // 31 December 2024 already lies in week 1 of 2025.
    EXPECT_EQ(kx::numberOfWeeksInYear(kxDate(2024, 6, 1)), 1);
}

TEST(KXDateArithmetic, WeekNumbersUnderOtherRules)
{
    struct Case
    {
        QDate date;
        quint32 weekStart;
        qint32 rule;
        qint64 week;
    };
    const Case cases[] = {
        {{2022, 1, 1}, 0, 0, 1}, // Sunday weeks, the week of 1 January is week 1
        {{2022, 12, 31}, 0, 0, 53}, {{2023, 12, 31}, 0, 0, 1}, // that week holds 1 January 2024
        {{2023, 1, 1}, 1, 2, 52}, // Monday weeks, first full week: 2 January starts week 1
        {{2023, 1, 2}, 1, 2, 1},    {{2022, 1, 1}, 0, 2, 52},  {{2023, 1, 1}, 0, 2, 1},
        {{2024, 12, 30}, 6, 1, 53}, // Saturday weeks, 4-day rule: 2025 has 3 days of it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kx::weekOfYearWithOptions(kxDate(c.date.year(), c.date.month(), c.date.day()),
                                            c.weekStart, c.rule),
                  c.week)
            << c.date.toString(Qt::ISODate).toStdString() << " start " << c.weekStart << " rule "
            << c.rule;
    }
    EXPECT_EQ(kx::numberOfWeeksInYearWithOptions(kxDate(2022, 3, 1), 0, 0), 53);
}

TEST(KXDateArithmetic, WeekNumbersAgreeWithADayWalkForEveryStartAndRule)
{
    const std::pair<qint32, int> rules[] = {{0, 1}, {1, 4}, {2, 7}};
    for (quint32 weekStart = 0; weekStart < 7; ++weekStart) {
        for (const auto& [rule, minDays] : rules) {
            for (QDate date(1995, 12, 1); date <= QDate(2030, 1, 31); date = date.addDays(1)) {
                const KXDateTime value = kxDate(date.year(), date.month(), date.day(), 23, 59);
                if (kx::weekOfYearWithOptions(value, weekStart, rule) !=
                    oracleWeek(date, int(weekStart), minDays)) {
                    ADD_FAILURE() << date.toString(Qt::ISODate).toStdString() << " start "
                                  << weekStart << " rule " << rule;
                    return;
                }
            }
        }
    }
}

TEST(KXDateArithmetic, PeriodLengths)
{
    const std::pair<int, qint64> firstQuarters[] = {{2000, 91}, {2024, 91}, {1900, 90}, {2023, 90}};
    for (const auto& [year, days] : firstQuarters)
        EXPECT_EQ(kx::numberOfDaysInQuarter(kxDate(year, 2, 10)), days) << year;
    EXPECT_EQ(kx::numberOfDaysInQuarter(kxDate(2023, 4, 1)), 91);
    EXPECT_EQ(kx::numberOfDaysInQuarter(kxDate(2023, 9, 30)), 92);
    EXPECT_EQ(kx::numberOfDaysInQuarter(kxDate(2023, 12, 31)), 92);
    EXPECT_EQ(kx::numberOfDaysInMonth2(2024, 2), 29);
    EXPECT_EQ(kx::numberOfDaysInMonth2(1900, 2), 28);
    // Months outside 1-12 roll over like makeDate: month 14 of 2023 is February 2024.
    EXPECT_EQ(kx::numberOfDaysInMonth2(2023, 14), 29);
    EXPECT_EQ(kx::numberOfDaysInMonth2(2024, 0), 31);
    EXPECT_EQ(kx::quarterOfYear(kxDate(2024, 3, 31)), 1);
    EXPECT_EQ(kx::quarterOfYear(kxDate(2024, 10, 1)), 4);
}

TEST(KXDateArithmetic, BeginningsAndEndsKeepTheTime)
{
    const KXDateTime value = kxDate(2024, 5, 15, 10, 30);
    EXPECT_EQ(kx::beginOfMonth(value), kxDate(2024, 5, 1, 10, 30));
    EXPECT_EQ(kx::endOfMonth(kxDate(2024, 2, 3, 8, 0)), kxDate(2024, 2, 29, 8, 0));
    EXPECT_EQ(kx::beginOfQuarter(value, 3), kxDate(2024, 7, 1, 10, 30));
    EXPECT_EQ(kx::endOfQuarter(value, 1), kxDate(2024, 3, 31, 10, 30));
    EXPECT_EQ(kx::beginOfQuarter(value, 0), kxDate(2024, 5, 1, 10, 30));
    EXPECT_EQ(kx::endOfQuarter(value, 5), kxDate(2024, 5, 31, 10, 30));
    EXPECT_EQ(kx::beginOfYear(value), kxDate(2024, 1, 1, 10, 30));
    EXPECT_EQ(kx::endOfYear(value), kxDate(2024, 12, 31, 10, 30));
    // 15 May 2024 is a Wednesday.
    EXPECT_EQ(kx::beginOfWeek(value), kxDate(2024, 5, 13, 10, 30));
    EXPECT_EQ(kx::endOfWeek(value), kxDate(2024, 5, 20, 10, 30));
    EXPECT_EQ(kx::beginOfWeek(kxDate(2024, 5, 19, 9, 0)), kxDate(2024, 5, 13, 9, 0));
}

TEST(KXDateArithmetic, BeginOfWeekWithAWeekStartDay)
{
    struct Case
    {
        KXDateTime value;
        qint64 weekStart;
        KXDateTime begin;
    };
    const Case cases[] = {
        {kxDate(2024, 3, 5, 14, 7), 6, kxDate(2024, 3, 2, 14, 7)}, // Tuesday, Saturday weeks
        {kxDate(2024, 3, 10, 8, 0), 1, kxDate(2024, 3, 4, 8, 0)},  // Sunday, Monday weeks
        {kxDate(2024, 3, 4, 8, 0), 1, kxDate(2024, 3, 4, 8, 0)},   // Monday, Monday weeks
        {kxDate(2024, 3, 4, 8, 0), 0, kxDate(2024, 3, 3, 8, 0)},
        {kxDate(1999, 12, 31, 23, 59), 0, kxDate(1999, 12, 26, 23, 59)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kx::beginOfWeek2(c.value, c.weekStart), c.begin) << c.value;
        EXPECT_EQ(kx::endOfWeek2(c.value, c.weekStart), c.begin + kx::minutesPerWeek);
    }
}

TEST(KXDateArithmetic, WeeksOfMonthsAndQuarters)
{
    // March 2024 begins on a Friday and ends on a Sunday.
    EXPECT_EQ(kx::weekOfMonth(kxDate(2024, 3, 3)), 1);
    EXPECT_EQ(kx::weekOfMonth(kxDate(2024, 3, 4)), 2);
    EXPECT_EQ(kx::numberOfWeeksInMonth(kxDate(2024, 3, 15)), 5);
    EXPECT_EQ(kx::weekOfMonthWithOptions(kxDate(2024, 3, 2), 0), 1);
    EXPECT_EQ(kx::weekOfMonthWithOptions(kxDate(2024, 3, 3), 0), 2);
    // Sunday rows of March 2024: 25 Feb, 3, 10, 17, 24 and 31 March.
    EXPECT_EQ(kx::numberOfWeeksInMonthWithOptions(kxDate(2024, 3, 1), 0), 6);
    EXPECT_EQ(kx::numberOfWeeksInMonthWithOptions(kxDate(2024, 3, 1), 1), 5);
    EXPECT_EQ(kx::numberOfWeeksInMonthWithOptions(kxDate(2024, 3, 25), 1), 1);
    EXPECT_EQ(kx::numberOfWeeksInQuarter(kxDate(2024, 2, 10)), 15);
    EXPECT_EQ(kx::numberOfWeeksInQuarterWithOptions(kxDate(2024, 2, 10), 0), 16);
}

TEST(KXDateArithmetic, WeekdayInMonth)
{
    EXPECT_EQ(kx::weekdayInMonth(2024, 2, 1, 1), 5);
    EXPECT_EQ(kx::weekdayInMonth(2024, 2, 1, -1), 26);
    EXPECT_EQ(kx::weekdayInMonth(2024, 2, 1, 0), 1);
    EXPECT_EQ(kx::weekdayInMonth(2024, 2, 4, 5), 29); // the fifth Thursday
    EXPECT_EQ(kx::weekdayInMonth(2024, 2, 4, -2), 22);
}

TEST(KXDateArithmetic, Ranges)
{
    EXPECT_EQ(kx::daysInRange(kxDate(2024, 3, 10, 12), kxDate(2024, 3, 1, 13)), 8);
    EXPECT_EQ(kx::monthsInRange(kxDate(2024, 1, 15), kxDate(2024, 3, 10)), 2);
    EXPECT_EQ(kx::monthsInRange(kxDate(2024, 3, 10), kxDate(2024, 1, 15)), 2);
    EXPECT_EQ(kx::monthsInRange(kxDate(2024, 1, 15), kxDate(2024, 1, 15, 23, 59)), 0);
    EXPECT_EQ(kx::quartersInRange(kxDate(2024, 1, 1), kxDate(2024, 7, 1)), 2);
    EXPECT_EQ(kx::quartersInRange(kxDate(2024, 1, 1), kxDate(2024, 7, 2)), 3);
    EXPECT_EQ(kx::yearsInRange(kxDate(2023, 6, 1), kxDate(2025, 5, 31)), 2);
}

TEST(KXDateArithmetic, IncDateStepsByThePeriodItStartsIn)
{
    struct Case
    {
        KXDateTime value;
        qint64 count;
        KXDatePart part;
        KXDateTime result;
    };
    const Case cases[] = {
        {kxDate(2023, 1, 31, 9, 15), 1, KXDatePart::Months, kxDate(2023, 3, 3, 9, 15)},
        {kxDate(2024, 3, 1), 1, KXDatePart::Years, kxDate(2025, 3, 2)},
        {kxDate(2024, 1, 1), 2, KXDatePart::Quarters, kxDate(2024, 7, 1)},
        {kxDate(2024, 3, 1), -1, KXDatePart::Months, kxDate(2024, 2, 1)},
        {kxDate(2024, 3, 31), -1, KXDatePart::Months, kxDate(2024, 2, 29)},
        {kxDate(2025, 3, 1), -1, KXDatePart::Years, kxDate(2024, 3, 1)},
        {kxDate(2024, 3, 5), -2, KXDatePart::Weeks, kxDate(2024, 2, 20)},
        {kxDate(2024, 3, 5), 3, KXDatePart::Days, kxDate(2024, 3, 8)},
        {kxDate(2024, 3, 5), 25, KXDatePart::Hours, kxDate(2024, 3, 6, 1, 0)},
        {kxDate(2024, 3, 5), -1, KXDatePart::Minutes, kxDate(2024, 3, 4, 23, 59)},
        {kxDate(2024, 3, 5), 0, KXDatePart::Years, kxDate(2024, 3, 5)},
        {kxDate(2024, 3, 5), 4, static_cast<KXDatePart>(9), kxDate(2024, 3, 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::incDate(c.value, c.count, c.part), c.result) << int(c.part) << c.count;
}

TEST(KXDateArithmetic, AddDatePartKeepsTheDayWhereTheMonthHasIt)
{
    struct Case
    {
        qint64 part;
        qint64 count;
        KXDateTime value;
        KXDateTime result;
    };
    const Case cases[] = {
        {1, -13, kxDate(2024, 1, 15, 10, 30), kxDate(2022, 12, 15, 10, 30)},
        {2, 1, kxDate(2024, 2, 29), kxDate(2025, 2, 28)},
        {1, 1, kxDate(2023, 1, 31, 8, 0), kxDate(2023, 2, 28, 8, 0)},
        {1, 1, kxDate(2024, 1, 31), kxDate(2024, 2, 29)},
        {1, 11, kxDate(2024, 1, 31), kxDate(2024, 12, 31)},
        {1, 12, kxDate(2024, 1, 31), kxDate(2025, 1, 31)},
        {1, -1, kxDate(2024, 1, 1), kxDate(2023, 12, 1)},
        {2, -4, kxDate(2024, 2, 29), kxDate(2020, 2, 29)},
        {0, -2, kxDate(2024, 3, 1, 6, 0), kxDate(2024, 2, 28, 6, 0)},
        {3, 5, kxDate(2024, 3, 1), kxDate(2024, 3, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::addDatePart(c.part, c.count, c.value), c.result) << c.part << " " << c.count;
}

TEST(KXDateArithmetic, IncNSDateGoesThroughTheSharedCalendar)
{
    const QDateTime date = utcDate(2024, 1, 31, 10, 30);
    EXPECT_EQ(kx::incNSDate(date, 1, KXDatePart::Months), utcDate(2024, 2, 29, 10, 30));
    EXPECT_EQ(kx::incNSDate(date, 1, KXDatePart::Quarters), utcDate(2024, 4, 30, 10, 30));
    EXPECT_EQ(kx::incNSDate(date, -1, KXDatePart::Years), utcDate(2023, 1, 31, 10, 30));
    EXPECT_EQ(kx::incNSDate(date, 2, KXDatePart::Weeks), utcDate(2024, 2, 14, 10, 30));
    EXPECT_EQ(kx::incNSDate(date, 14, KXDatePart::Hours), utcDate(2024, 2, 1, 0, 30));
    EXPECT_EQ(kx::incNSDate(date, -31, KXDatePart::Minutes), utcDate(2024, 1, 31, 9, 59));
    EXPECT_EQ(kx::incNSDate(date, 0, KXDatePart::Days), date);
    EXPECT_EQ(kx::incNSDate(date, 3, static_cast<KXDatePart>(-1)), date);
}

// Far before year 1 the arithmetic gives odd fields, but never reads outside its day table.
TEST(KXDateArithmetic, ValuesFarBeforeTheCalendarStayInsideItsTables)
{
    for (const KXDateTime value :
         {kx::nullDate / 2, KXDateTime(-1635155404376545207), KXDateTime(-4'000'000'000)}) {
        const qint64 monthDays = kx::numberOfDaysInMonth(value);
        EXPECT_TRUE(monthDays >= 28 && monthDays <= 31) << value;
        const qint64 quarterDays = kx::numberOfDaysInQuarter(value);
        EXPECT_TRUE(quarterDays >= 89 && quarterDays <= 92) << value;
        const qint64 week = kx::weekOfYearWithOptions(value, 1, 1);
        EXPECT_TRUE(week >= -60 && week <= 60) << value;
        EXPECT_NE(kx::dayOfYear(value), 0) << value;
    }
}
