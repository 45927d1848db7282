#include "kit/kxclock.h"

#include <chrono>

namespace kx {
namespace {

std::function<QDateTime()>& nowProvider()
{
    static std::function<QDateTime()> provider;
    return provider;
}

std::optional<QTimeZone>& zoneOverride()
{
    static std::optional<QTimeZone> zone;
    return zone;
}

} // namespace

QDateTime Clock::now()
{
    if (const auto& provider = nowProvider())
        return provider().toUTC();
    return wallClockFromInstant(QDateTime::currentDateTimeUtc());
}

QDate Clock::today()
{
    return now().date();
}

QTimeZone Clock::systemTimeZone()
{
    if (const auto& zone = zoneOverride())
        return *zone;
    // Asking for the zone reads the system's zone file; reading a large project asks for it
    // once a record, and a zone a second old is as good.
    struct CachedZone
    {
        QTimeZone zone;
        std::chrono::steady_clock::time_point readAt;
    };
    thread_local std::optional<CachedZone> cached;
    const auto now = std::chrono::steady_clock::now();
    if (!cached || now - cached->readAt >= std::chrono::seconds(1))
        cached = CachedZone{QTimeZone::systemTimeZone(), now};
    return cached->zone;
}

QDateTime Clock::instantFromWallClock(const QDateTime& wallClock)
{
    if (!wallClock.isValid())
        return {};
    const QTimeZone zone = systemTimeZone();
    const QDateTime fields(wallClock.date(), wallClock.time(), QTimeZone::utc());
    // A zone shifts its offset at most once within two days, so the offsets a day before and
    // a day after are the only ones the time can be read with.
    const int offsetBefore = zone.offsetFromUtc(fields.addDays(-1));
    const int offsetAfter = zone.offsetFromUtc(fields.addDays(1));
    const QDateTime early = fields.addSecs(-offsetBefore);
    const QDateTime late = fields.addSecs(-offsetAfter);
    // Where the zone confirms neither reading, the time lies in a gap and the earlier offset
    // carries it forward; where it confirms both, the early one is the first occurrence.
    if (zone.offsetFromUtc(early) != offsetBefore && zone.offsetFromUtc(late) == offsetAfter)
        return late;
    return early;
}

QDateTime Clock::wallClockFromInstant(const QDateTime& instant)
{
    if (!instant.isValid())
        return {};
    const QDateTime local = instant.toTimeZone(systemTimeZone());
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

void Clock::setNowProvider(std::function<QDateTime()> provider)
{
    nowProvider() = std::move(provider);
}

void Clock::setSystemTimeZone(std::optional<QTimeZone> zone)
{
    zoneOverride() = std::move(zone);
}

} // namespace kx
