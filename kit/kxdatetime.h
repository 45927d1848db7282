#pragma once

#include <QtGlobal>

#include <limits>

class QDateTime;
class QVariant;

// A date and time as a signed count of minutes since 2000-01-01 00:00 on the GMT wall clock;
// values before 2000 are negative.
using KXDateTime = qint64;

namespace kx {

// No date.
inline constexpr KXDateTime nullDate = std::numeric_limits<KXDateTime>::min();
// An open end.
inline constexpr KXDateTime lastDate = std::numeric_limits<KXDateTime>::max();
// Minutes from 2000-01-01 to 2001-01-01, the reference date of platform dates (366 days).
inline constexpr KXDateTime differenceToNSDate = 527040;
// Julian day number of 2000-01-01.
inline constexpr qint64 JD_OF_J2000 = 2451545;
// Minutes from 1970-01-01 00:00 to 2000-01-01 00:00.
inline constexpr KXDateTime refJD = 15778080;

inline constexpr KXDateTime minutesPerDay = 1440;
inline constexpr KXDateTime minutesPerWeek = 10080;

// The platform date is a QDateTime read on the GMT clock; an invalid QDateTime is "no date" and
// gives nullDate. Seconds are floored to the minute.
KXDateTime KXDateTimeFromDate(const QDateTime& date);
// A UTC QDateTime; nullDate, lastDate and values beyond QDateTime's range give an invalid one.
QDateTime dateFromKXDateTime(KXDateTime value);

QVariant NSNumberFromKXDateTime(KXDateTime value);
// A null or invalid QVariant gives nullDate.
KXDateTime KXDateTimeFromNSNumber(const QVariant& number);

// The clock's current wall-clock time, and 00:00 of its day; nullDate when there is none.
KXDateTime now();
KXDateTime today();

} // namespace kx
