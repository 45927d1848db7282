/*
 * Tests a clock that reports local wall-clock time as a QDateTime labelled UTC, and the conversion
 * from such a reading back to the true instant. The clock's time source and time zone are static
 * and replaceable, so each test first creates a guard that puts both back. The conversion runs as
 * a parameterised test over zones and dates around daylight-saving changes.
 */
#include "kit/kxclock.h"

#include <gtest/gtest.h>

namespace {

// Restores the clock on leaving the test, also when a fatal assertion returns early. Without it, a
// fixed time or zone would leak into later tests.
struct ClockReset
{
    ~ClockReset()
    {
        // An empty function brings back the real time source, and nullopt drops the zone override.
        kx::Clock::setNowProvider({});
        kx::Clock::setSystemTimeZone(std::nullopt);
    }
};

} // namespace

TEST(Clock, NowIsTheLocalWallClockOnTheGmtClock)
{
    ClockReset reset;
    kx::Clock::setSystemTimeZone(QTimeZone(QByteArrayLiteral("America/New_York")));
    // Real time moves on during the test, so the clock is read between two UTC readings.
    const QDateTime utcBefore = QDateTime::currentDateTimeUtc();
    const QDateTime now = kx::Clock::now();
    const QDateTime utcAfter = QDateTime::currentDateTimeUtc();

    EXPECT_EQ(now.offsetFromUtc(), 0);
    // New York is 4 or 5 hours behind UTC; the wall-clock reading is that much earlier.
    const qint64 behindBefore = now.secsTo(utcBefore);
    // The exact offset must lie between the two differences. At 4 hours, the first is at most
    // 14400 seconds and the second at least that, however long the calls took.
    const qint64 behindAfter = now.secsTo(utcAfter);
    EXPECT_TRUE((behindBefore <= 4 * 3600 && behindAfter >= 4 * 3600) ||
                (behindBefore <= 5 * 3600 && behindAfter >= 5 * 3600))
        << behindBefore;
}

TEST(Clock, TestsCanFixNowAndToday)
{
    ClockReset reset;
    const QDateTime fixed(QDate(2024, 2, 29), QTime(23, 59), QTimeZone::utc());
    // today() follows the same provider as now(), so fixing one fixes both.
    kx::Clock::setNowProvider([fixed] { return fixed; });
    EXPECT_EQ(kx::Clock::now(), fixed);
    EXPECT_EQ(kx::Clock::today(), QDate(2024, 2, 29));

    kx::Clock::setNowProvider({});
    EXPECT_NE(kx::Clock::now(), fixed);
}

// The wall clock carries local digits under a UTC label; the instant is the real UTC time expected
// for them. For Berlin in January, 9:00 on the wall is the instant 8:00.
struct WallClockCase
{
    QByteArray zone;
    QDateTime wallClock;
    QDateTime instant;
};

class InstantFromWallClock : public testing::TestWithParam<WallClockCase>
{};

TEST_P(InstantFromWallClock, FollowsTheZoneRulesAtThatTime)
{
    ClockReset reset;
    kx::Clock::setSystemTimeZone(QTimeZone(GetParam().zone));
    // In Berlin on 29 March 2026, 2:30 is skipped; read with the winter offset of one hour it
    // gives 1:30 UTC, which local clocks show as 3:30. On 25 October 2:30 occurs twice, and the
    // summer offset of two hours picks 0:30 UTC. An invalid date comes back invalid.
    const QDateTime instant = kx::Clock::instantFromWallClock(GetParam().wallClock);
    EXPECT_EQ(instant, GetParam().instant) << instant.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(instant.offsetFromUtc(), 0);
}

namespace {

// The year is fixed to 2026, which the transition dates in the cases below depend on.
QDateTime utc(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc());
}

} // namespace

// A time in a skipped hour moves forward by the gap; a time that occurs twice is its first
// occurrence, still on the daylight-saving offset.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstantFromWallClock,
    testing::Values(WallClockCase{"Europe/Berlin", utc(1, 15, 9, 0), utc(1, 15, 8, 0)},
                    WallClockCase{"Europe/Berlin", utc(6, 16, 9, 0), utc(6, 16, 7, 0)},
                    WallClockCase{"Europe/Berlin", utc(3, 29, 1, 59), utc(3, 29, 0, 59)},
                    WallClockCase{"Europe/Berlin", utc(3, 29, 2, 0), utc(3, 29, 1, 0)},
                    WallClockCase{"Europe/Berlin", utc(3, 29, 2, 30), utc(3, 29, 1, 30)},
                    WallClockCase{"Europe/Berlin", utc(3, 29, 3, 0), utc(3, 29, 1, 0)},
                    WallClockCase{"Europe/Berlin", utc(10, 25, 1, 59), utc(10, 24, 23, 59)},
                    WallClockCase{"Europe/Berlin", utc(10, 25, 2, 30), utc(10, 25, 0, 30)},
                    WallClockCase{"Europe/Berlin", utc(10, 25, 3, 0), utc(10, 25, 2, 0)},
                    WallClockCase{"America/New_York", utc(3, 8, 2, 30), utc(3, 8, 7, 30)},
                    WallClockCase{"America/New_York", utc(11, 1, 1, 30), utc(11, 1, 5, 30)},
                    // Half-hour shifts.
                    WallClockCase{"Australia/Lord_Howe", utc(10, 4, 2, 15), utc(10, 3, 15, 45)},
                    WallClockCase{"Australia/Lord_Howe", utc(4, 5, 1, 45), utc(4, 4, 14, 45)},
                    WallClockCase{"Europe/Berlin", QDateTime(), QDateTime()}));
