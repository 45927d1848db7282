/*
 * Measures and strips the time of day in UTC; both helpers share one count of hours and minutes,
 * so stripping leaves a date's seconds and milliseconds as they were. The current moment and day
 * come from kx::Clock.
 */
#include "kit/kxdateextensions.h"

#include "kit/kxclock.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

qint64 secondsOfHoursAndMinutes(const QDateTime& date)
{
    const QTime time = date.toUTC().time();
    return time.hour() * 3600 + time.minute() * 60;
}

} // namespace

QDateTime KXDateExtensions::dateByStrippingTime(const QDateTime& date)
{
    return date.toUTC().addSecs(-secondsOfHoursAndMinutes(date));
}

double KXDateExtensions::timeInvervallSinceMidnight(const QDateTime& date)
{
    return double(secondsOfHoursAndMinutes(date));
}

QDateTime KXDateExtensions::now()
{
    return kx::Clock::now();
}

QDateTime KXDateExtensions::today()
{
    return QDateTime(kx::Clock::today(), QTime(0, 0), QTimeZone::utc());
}

QDateTime KXDateExtensions::todayWithHourMinutesSeconds(int hours, int minutes, int seconds)
{
    // Hours and minutes are widened before multiplying, so large counts do not overflow int.
    return today().addSecs(qint64(hours) * 3600 + qint64(minutes) * 60 + seconds);
}

bool KXDateExtensions::isDateEqualTo(const QDateTime& a, const QDateTime& b)
{
    return a.isValid() && b.isValid() && a == b;
}
