#include "kit/kxclock.h"
#include "kit/kxdateextensions.h"

#include "kxdatetesting.h"

#include <gtest/gtest.h>

TEST(KXDateExtensions, StrippingTimeKeepsSeconds)
{
    const QDateTime date = utcDate(2024, 3, 5, 14, 7, 30);
    EXPECT_EQ(KXDateExtensions::dateByStrippingTime(date), utcDate(2024, 3, 5, 0, 0, 30));
    EXPECT_EQ(KXDateExtensions::dateByStrippingTime(utcDate(2024, 3, 5, 14, 7)),
              utcDate(2024, 3, 5));
    EXPECT_EQ(KXDateExtensions::timeInvervallSinceMidnight(date), 14 * 3600 + 7 * 60);
}

// Today starts at midnight sharp: the seconds of the moment do not carry into the times made
// from it.
TEST(KXDateExtensions, TodayComesFromTheClockWithoutItsSeconds)
{
    const QDateTime now = utcDate(2024, 3, 5, 23, 30, 3).addMSecs(250);
    kx::Clock::setNowProvider([now] { return now; });
    EXPECT_EQ(KXDateExtensions::now(), now);
    EXPECT_EQ(KXDateExtensions::today(), utcDate(2024, 3, 5));
    EXPECT_EQ(KXDateExtensions::todayWithHourMinutesSeconds(8, 15, 20),
              utcDate(2024, 3, 5, 8, 15, 20));
    kx::Clock::setNowProvider({});
}

TEST(KXDateExtensions, MissingDatesAreNeverEqual)
{
    const QDateTime date = utcDate(2024, 3, 5);
    EXPECT_TRUE(KXDateExtensions::isDateEqualTo(date, utcDate(2024, 3, 5)));
    EXPECT_FALSE(KXDateExtensions::isDateEqualTo(date, date.addSecs(1)));
    EXPECT_FALSE(KXDateExtensions::isDateEqualTo(date, QDateTime()));
    EXPECT_FALSE(KXDateExtensions::isDateEqualTo(QDateTime(), QDateTime()));
}
