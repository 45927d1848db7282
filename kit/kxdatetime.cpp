/*
 * Converts between minute counts from 2000 and QDateTime by way of minutes since 1970, shifted by
 * refJD, and wraps the counts in QVariants. The current time passes through the same conversion,
 * so an invalid clock reading makes now() return nullDate.
 */
#include "kit/kxdatetime.h"

#include "kit/kxclock.h"
#include "kit/kxdatearithmetic.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariant>

namespace kx {
namespace {

constexpr qint64 msecsPerMinute = 60'000;

} // namespace

KXDateTime KXDateTimeFromDate(const QDateTime& date)
{
    if (!date.isValid())
        return nullDate;
    // Floored, not truncated, before 1970. Whole minutes since 1970 stay in range minus refJD.
    const qint64 msecs = date.toMSecsSinceEpoch();
    const qint64 minutes = msecs / msecsPerMinute - (msecs % msecsPerMinute < 0 ? 1 : 0);
    return minutes - refJD;
}

QDateTime dateFromKXDateTime(KXDateTime value)
{
    if (value == nullDate || value == lastDate)
        return {};
    qint64 minutesSince1970 = 0;
    qint64 msecs = 0;
    // Both steps are checked because counts far from zero overflow qint64, and signed overflow in
    // plain arithmetic would be undefined.
    if (__builtin_add_overflow(value, refJD, &minutesSince1970) ||
        __builtin_mul_overflow(minutesSince1970, msecsPerMinute, &msecs))
        return {};
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    return date.isValid() ? date : QDateTime();
}

QVariant NSNumberFromKXDateTime(KXDateTime value)
{
    return QVariant::fromValue<qlonglong>(value);
}

KXDateTime KXDateTimeFromNSNumber(const QVariant& number)
{
    if (number.isNull() || !number.isValid())
        return nullDate;
    return number.toLongLong();
}

KXDateTime now()
{
    return KXDateTimeFromDate(Clock::now());
}

KXDateTime today()
{
    return stripTime(now());
}

} // namespace kx
