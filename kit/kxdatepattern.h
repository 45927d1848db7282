#pragma once

#include "kit/kxdatetime.h"

#include <QString>
#include <QVariantMap>

#include <optional>

class QDateTime;

// Formatting and parsing of KXDateTime values with the kit's %-patterns: %Y %y year, %M month
// (%b %B names), %d %e day, %j day of year, %H %I hour, %m minute, %S %F seconds and fraction
// (always zero), %p AM/PM, %a %A %w weekday, %x %X %c %r %R expanding, %% a percent sign; "%1H"
// drops the leading zero. Names and symbols come from a locale table (kit/kxlocaletable.h);
// a null table means the process-wide one.
namespace kx {

// Every date in project data.
inline constexpr QStringView xmlDatePattern = u"%Y-%M-%dT%H:%m:%S";
// Diagnostics.
inline constexpr QStringView logDatePattern = u"%a %d-%M-%Y %H:%m:%S";
inline constexpr QStringView defaultTimePattern = u"%H:%m:%S";

// "" for nullDate and lastDate. A null pattern means the table's "KXShortDateFormatString".
QString formatDateTime(KXDateTime value, QStringView pattern = {},
                       const QVariantMap* table = nullptr);
// nullDate for an empty or invalid text; literal mismatches are only logged. Years 1-9999.
KXDateTime dateTimeFromString(QStringView text, QStringView pattern = {},
                              const QVariantMap* table = nullptr);

// A time of day given in minutes since midnight.
QString formatTime(qint64 minutes, QStringView pattern = defaultTimePattern,
                   const QVariantMap* table = nullptr);
// Minutes since midnight, not range-checked; -1 for an empty text, 0 for an empty pattern.
// A directive other than %H %I %m %S %p %% gives nothing and the reason in errorMessage.
std::optional<qint64> timeFromString(QStringView text, QStringView pattern = defaultTimePattern,
                                     const QVariantMap* table = nullptr,
                                     QString* errorMessage = nullptr);

// The XML and log forms read no locale.
QString formatDateTimeForXML(KXDateTime value);
QString formatNSDateForXML(const QDateTime& date);
KXDateTime dateTimeFromXMLString(QStringView text);
// Invalid for an invalid text.
QDateTime nsDateFromXMLString(QStringView text);
QString formatDateTimeForLog(KXDateTime value);
QString formatNSDateForLog(const QDateTime& date);

} // namespace kx
