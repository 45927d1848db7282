#include "kit/kxclock.h"

#include <gtest/gtest.h>

namespace {

struct ClockReset
{
    ~ClockReset()
    {
        kx::Clock::setNowProvider({});
        kx::Clock::setSystemTimeZone(std::nullopt);
    }
};

} // namespace

TEST(Clock, NowIsTheLocalWallClockOnTheGmtClock)
{
    ClockReset reset;
    kx::Clock::setSystemTimeZone(QTimeZone(QByteArrayLiteral("America/New_York")));
    const QDateTime utcBefore = QDateTime::currentDateTimeUtc();
    const QDateTime now = kx::Clock::now();
    const QDateTime utcAfter = QDateTime::currentDateTimeUtc();

    EXPECT_EQ(now.offsetFromUtc(), 0);
    // New York is 4 or 5 hours behind UTC; the wall-clock reading is that much earlier.
    const qint64 behindBefore = now.secsTo(utcBefore);
    const qint64 behindAfter = now.secsTo(utcAfter);
    EXPECT_TRUE((behindBefore <= 4 * 3600 && behindAfter >= 4 * 3600) ||
                (behindBefore <= 5 * 3600 && behindAfter >= 5 * 3600))
        << behindBefore;
}

TEST(Clock, TestsCanFixNowAndToday)
{
    ClockReset reset;
    const QDateTime fixed(QDate(2024, 2, 29), QTime(23, 59), QTimeZone::utc());
    kx::Clock::setNowProvider([fixed] { return fixed; });
    EXPECT_EQ(kx::Clock::now(), fixed);
    EXPECT_EQ(kx::Clock::today(), QDate(2024, 2, 29));

    kx::Clock::setNowProvider({});
    EXPECT_NE(kx::Clock::now(), fixed);
}
