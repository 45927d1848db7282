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
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    const QDateTime local = utc.toTimeZone(systemTimeZone());
    return QDateTime(local.date(), local.time(), Qt::UTC);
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

void Clock::setNowProvider(std::function<QDateTime()> provider)
{
    nowProvider() = std::move(provider);
}

void Clock::setSystemTimeZone(std::optional<QTimeZone> zone)
{
    zoneOverride() = std::move(zone);
}

} // namespace kx
