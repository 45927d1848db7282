#pragma once

#include <QString>
#include <QVariantMap>

class KXCalendar;
class QLocale;

// The kit's locale table: the locale-dependent date settings (date order, separators, AM and
// PM symbols, field-symbol patterns for the editing formatters, edit-mask placeholders, week
// rules and name arrays) under keys that begin with KX, built once per process on first use.
namespace kx {

// NSNumber int: 0 month-day-year, 1 day-month-year, 2 year-month-day.
inline const QString KXDateOrderKey = QStringLiteral("KXDateOrder");
// NSNumber int: 1 the 24-hour clock, 0 the 12-hour clock.
inline const QString KXTimeFormatKey = QStringLiteral("KXTimeFormat");
inline const QString KXDateSeparatorKey = QStringLiteral("KXDateSeparator");
inline const QString KXTimeSeparatorKey = QStringLiteral("KXTimeSeparator");
inline const QString KXAMDesignationKey = QStringLiteral("KXAMDesignation");
inline const QString KXPMDesignationKey = QStringLiteral("KXPMDesignation");
// Field-symbol patterns ("dd.MM.yyyy", "hh:mm a") for the platform formatter.
inline const QString KXShortDateFormatStringKey = QStringLiteral("KXShortDateFormatString");
inline const QString KXTimeFormatStringKey = QStringLiteral("KXTimeFormatString");
inline const QString KXLongDateFormatStringKey = QStringLiteral("KXLongDateFormatString");
inline const QString KXShortDatePlaceholderStringKey =
    QStringLiteral("KXShortDatePlaceholderString");
inline const QString KXTimePlaceholderStringKey = QStringLiteral("KXTimePlaceholderString");
inline const QString KXLongDatePlaceholderStringKey = QStringLiteral("KXLongDatePlaceholderString");
// NSNumber: the weekday code on which weeks begin (0 Sunday).
inline const QString KXWeekStartDayKey = QStringLiteral("KXWeekStartDay");
// NSNumber int: the first-week rule of the date arithmetic.
inline const QString KXFirstWeekStartKey = QStringLiteral("KXFirstWeekStart");
inline const QString KXDatesHaveTimeKey = QStringLiteral("KXDatesHaveTime");
// Name arrays; weekdays begin with Sunday.
inline const QString KXWeekDayNameArrayKey = QStringLiteral("KXWeekDayNameArray");
inline const QString KXShortWeekDayNameArrayKey = QStringLiteral("KXShortWeekDayNameArray");
inline const QString KXVeryShortWeekDayNameArrayKey = QStringLiteral("KXVeryShortWeekDayNameArray");
inline const QString KXMonthNameArrayKey = QStringLiteral("KXMonthNameArray");
inline const QString KXShortMonthNameArrayKey = QStringLiteral("KXShortMonthNameArray");
inline const QString KXQuarterNameArrayKey = QStringLiteral("KXQuarterNameArray");
inline const QString KXShortQuarterNameArrayKey = QStringLiteral("KXShortQuarterNameArray");
// Defined for callers; the table does not fill them.
inline const QString KXWeekSymbolKey = QStringLiteral("KXWeekSymbol");
inline const QString KXShortWeekSymbolKey = QStringLiteral("KXShortWeekSymbol");
// Added by localeDictionary().
inline const QString KXCurrencySymbolKey = QStringLiteral("KXCurrencySymbol");
inline const QString KXDecimalSeparatorKey = QStringLiteral("KXDecimalSeparator");
inline const QString KXThousandsSeparatorKey = QStringLiteral("KXThousandsSeparator");

// Observed by the picker cells; nothing posts it.
inline const QString KXCurrentLocaleDidChangedNotification =
    QStringLiteral("KXCurrentLocaleDidChanged");

// The process-wide table, built once on first use (from any thread).
const QVariantMap& dateTimeFormats();
// Rebuilds the cached table from the current locale; not safe while other threads read it.
const QVariantMap& updateDateTimeFormats();
// A new table of the current locale and the shared calendar, or of the given ones.
QVariantMap getStandardDateTimeFormats();
QVariantMap getStandardDateTimeFormats(const QLocale& locale, const KXCalendar& calendar);
// Every per-user default, the locale table over them, and the current locale's currency
// symbol, decimal separator and grouping separator.
QVariantMap localeDictionary();

// "MDY" for 0, "YMD" for 2, "DMY" for any other code.
QString KXConvertFromDateOrderings(int dateOrder);
// 1 for "DMY", 0 for "MDY", 2 for "YMD", 1 for anything else (compared exactly).
int KXConvertToDateOrderings(QStringView text);

} // namespace kx
