#include "kit/kxclock.h"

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
    return QTimeZone::systemTimeZone();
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
