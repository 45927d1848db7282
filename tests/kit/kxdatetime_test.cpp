/*
 * Checks the conversions between KXDateTime, a count of minutes from 2000-01-01 00:00 GMT, and
 * QDateTime. Fixed anchors are converted in both directions; rounding, missing values and the
 * QVariant number form follow. The last test replaces the shared clock and has to put it back, or
 * later tests would read its frozen time.
 */
#include "kit/kxclock.h"
#include "kit/kxdatetime.h"

#include "kxdatetesting.h"

#include <QVariant>

#include <gtest/gtest.h>

TEST(KXDateTime, AnchorsOnTheGmtClock)
{
    // Minute 0 is the start of 2000. The leap year 2000 has 366 * 1440 = 527040 minutes, which is
    // where 2001 begins, and 847 is 14 * 60 + 7.
    const std::pair<KXDateTime, QDateTime> anchors[] = {
        {0, utcDate(2000, 1, 1)},
        {kx::differenceToNSDate, utcDate(2001, 1, 1)},
        {-1, utcDate(1999, 12, 31, 23, 59)},
        {-kx::refJD, utcDate(1970, 1, 1)},
        {kx::makeDate(2024, 3, 5) + 847, utcDate(2024, 3, 5, 14, 7)},
    };
    for (const auto& [value, date] : anchors) {
        EXPECT_EQ(kx::dateFromKXDateTime(value), date) << value;
        EXPECT_EQ(kx::KXDateTimeFromDate(date), value) << value;
    }
    EXPECT_EQ(kx::JD_OF_J2000, QDate(2000, 1, 1).toJulianDay());
}

TEST(KXDateTime, ConversionFloorsToTheMinute)
{
    const QDateTime reference = utcDate(2001, 1, 1);
    // Half a second before minute 527040 still belongs to 527039, so rounding to the nearest
    // minute would fail here.
    EXPECT_EQ(kx::KXDateTimeFromDate(reference.addMSecs(-500)), 527039);
    EXPECT_EQ(kx::KXDateTimeFromDate(reference.addMSecs(59'999)), 527040);
    // Before 1970 the milliseconds since the epoch are negative; still floored.
    EXPECT_EQ(kx::KXDateTimeFromDate(utcDate(1970, 1, 1).addMSecs(-1)), -kx::refJD - 1);
    // The instant is read on the GMT clock whatever zone the QDateTime carries.
    const QDateTime inBerlin(QDate(2024, 3, 5), QTime(15, 7), QTimeZone("Europe/Berlin"));
    // Berlin is one hour ahead of GMT in early March, so 15:07 there is 14:07.
    EXPECT_EQ(kx::KXDateTimeFromDate(inBerlin), kxDate(2024, 3, 5, 14, 7));
}

TEST(KXDateTime, MissingAndUnrepresentableDates)
{
    EXPECT_EQ(kx::KXDateTimeFromDate(QDateTime()), kx::nullDate);
    EXPECT_FALSE(kx::dateFromKXDateTime(kx::nullDate).isValid());
    EXPECT_FALSE(kx::dateFromKXDateTime(kx::lastDate).isValid());
    // Minutes whose milliseconds do not fit 64 bits give no date rather than a wrapped one.
    EXPECT_FALSE(kx::dateFromKXDateTime(kx::lastDate - 1).isValid());
    EXPECT_FALSE(kx::dateFromKXDateTime(kx::nullDate + 1).isValid());
}

TEST(KXDateTime, NumberForm)
{
    const QVariant number = kx::NSNumberFromKXDateTime(-1440);
    EXPECT_EQ(number.typeId(), QMetaType::LongLong);
    EXPECT_EQ(kx::KXDateTimeFromNSNumber(number), -1440);
    EXPECT_EQ(kx::KXDateTimeFromNSNumber(QVariant()), kx::nullDate);
    EXPECT_EQ(kx::KXDateTimeFromNSNumber(QVariant::fromValue(nullptr)), kx::nullDate);
}

TEST(KXDateTime, NowAndTodayComeFromTheClock)
{
    kx::Clock::setNowProvider([] { return utcDate(2024, 2, 29, 23, 59, 30); });
    EXPECT_EQ(kx::now(), kxDate(2024, 2, 29, 23, 59));
    // The same clock reading cut down to midnight, without the 23:59.
    EXPECT_EQ(kx::today(), kxDate(2024, 2, 29));
    kx::Clock::setNowProvider([] { return QDateTime(); });
    EXPECT_EQ(kx::now(), kx::nullDate);
    EXPECT_EQ(kx::today(), kx::nullDate);
    kx::Clock::setNowProvider({});
}
