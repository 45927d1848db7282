#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace kx {

// The one source of "now" and of the system time zone. Stored dates are wall-clock times
// read on the GMT clock, so "now" is the user's local wall-clock time expressed on that
// clock. Tests replace both through the setters.
class Clock
{
public:
    // The current local wall-clock time as a UTC QDateTime whose fields are the local ones.
    static QDateTime now();
    // The date part of now().
    static QDate today();
    // The computer's time zone, used where stored wall-clock times meet real instants.
    static QTimeZone systemTimeZone();
    // The real instant, in UTC, that a stored wall-clock time names in the system time zone,
    // read with the zone's offset at that time. A time in a skipped hour moves forward by
    // the gap; a time that occurs twice is its first occurrence. No date gives no date.
    static QDateTime instantFromWallClock(const QDateTime& wallClock);
    // The wall-clock time in the system time zone of a real instant, as a UTC QDateTime whose
    // fields are the local ones: how the user's clock showed that instant.
    static QDateTime wallClockFromInstant(const QDateTime& instant);

    // Empty functions restore the real clock and zone.
    static void setNowProvider(std::function<QDateTime()> provider);
    static void setSystemTimeZone(std::optional<QTimeZone> zone);
};

} // namespace kx
