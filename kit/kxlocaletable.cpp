/*
 * Derives a table of date and time settings from a locale and a calendar. The locale's short Qt
 * patterns are translated to field symbols and scanned for field order, separators and the 12 or
 * 24 hour clock; new patterns and placeholders are then composed from these findings instead of
 * reusing the locale's own. One table is kept for the process and handed out by reference, and it
 * follows a change of locale only when it is updated explicitly. The locale dictionary lays a copy
 * of that table over the defaults.
 */
#include "kit/kxlocaletable.h"

#include "kit/datepatterntranslator.h"
#include "kit/defaults.h"
#include "kit/kxcalendar.h"
#include "kit/processglobals.h"
#include "kit/strings.h"

#include <QLocale>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

const QString stringsTable = u"LocalizeableStrings"_s;

struct DatePatternScan
{
    QString order;
    QString separator;
};

struct TimePatternScan
{
    // Stands when the pattern holds no hour field at all.
    bool twentyFourHour = true;
    QString separator;
};

bool isSeparator(QChar c)
{
    return c.isPunct() || c.isSpace();
}

// The order in which day, month and year fields first occur, and the first separator.
DatePatternScan scanDatePattern(QStringView fieldSymbols)
{
    DatePatternScan scan;
    for (const QChar c : fieldSymbols) {
        // The quote mark counts as punctuation and would otherwise be taken for the separator.
        if (c == u'\'')
            continue;
        QChar kind;
        if (c == u'D' || c == u'F' || c == u'd' || c == u'g')
            kind = u'D';
        else if (c == u'L' || c == u'M')
            kind = u'M';
        else if (c == u'Y' || c == u'u' || c == u'y')
            kind = u'Y';
        // A kind is added once however often its letter repeats, and only the first separator is
        // kept: "M/d/yy" gives the order "MDY" and the separator "/".
        if (!kind.isNull()) {
            if (!scan.order.contains(kind))
                scan.order += kind;
        } else if (scan.separator.isEmpty() && isSeparator(c)) {
            scan.separator = c;
        }
    }
    return scan;
}

TimePatternScan scanTimePattern(QStringView fieldSymbols)
{
    TimePatternScan scan;
    for (const QChar c : fieldSymbols) {
        if (c == u'\'')
            continue;
        // H and k are the 24 hour symbols, h and K the 12 hour ones. "h:mm a" gives a 12 hour
        // clock with ":", since the blank before the day period comes after a separator has been
        // found.
        if (c == u'H' || c == u'k')
            scan.twentyFourHour = true;
        else if (c == u'h' || c == u'K')
            scan.twentyFourHour = false;
        else if (scan.separator.isEmpty() && isSeparator(c))
            scan.separator = c;
    }
    return scan;
}

struct QuarterNames
{
    QLocale::Language language;
    std::array<QStringView, 4> names;
    std::array<QStringView, 4> shortNames;
};

// Qt has no quarter names; English serves every other language.
constexpr std::array quarterNameTable{
    QuarterNames{QLocale::English,
                 {u"1st quarter", u"2nd quarter", u"3rd quarter", u"4th quarter"},
                 {u"Q1", u"Q2", u"Q3", u"Q4"}},
    QuarterNames{QLocale::German,
                 {u"1. Quartal", u"2. Quartal", u"3. Quartal", u"4. Quartal"},
                 {u"Q1", u"Q2", u"Q3", u"Q4"}},
    QuarterNames{QLocale::French,
                 {u"1er trimestre", u"2e trimestre", u"3e trimestre", u"4e trimestre"},
                 {u"T1", u"T2", u"T3", u"T4"}},
    QuarterNames{QLocale::Spanish,
                 {u"1.er trimestre", u"2.º trimestre", u"3.er trimestre", u"4.º trimestre"},
                 {u"T1", u"T2", u"T3", u"T4"}},
    QuarterNames{QLocale::Italian,
                 {u"1º trimestre", u"2º trimestre", u"3º trimestre", u"4º trimestre"},
                 {u"T1", u"T2", u"T3", u"T4"}},
};

const QuarterNames& quarterNames(QLocale::Language language)
{
    for (const QuarterNames& names : quarterNameTable) {
        if (names.language == language)
            return names;
    }
    // The fallback is the first entry, so English has to stay at the front of the table.
    return quarterNameTable.front();
}

QStringList toList(const std::array<QStringView, 4>& names)
{
    QStringList list;
    for (QStringView name : names)
        list.append(name.toString());
    return list;
}

// Sunday first, as the table keeps weekdays; Qt counts Monday 1 ... Sunday 7.
QStringList weekdayNames(const QLocale& locale, QLocale::FormatType format)
{
    QStringList names{locale.dayName(7, format)};
    for (int day = 1; day <= 6; ++day)
        names.append(locale.dayName(day, format));
    return names;
}

QStringList monthNames(const QLocale& locale, QLocale::FormatType format)
{
    QStringList names;
    for (int month = 1; month <= 12; ++month)
        names.append(locale.monthName(month, format));
    return names;
}

// Two-digit day and month and a four-digit year in the date order.
QString shortDatePattern(int dateOrder, const QString& separator)
{
    // Order 0 with "/" becomes "MM/dd/yyyy". The conversion below yields three letters for any
    // number, so the pattern has three fields in every case.
    QStringList fields;
    for (const QChar field : KXConvertFromDateOrderings(dateOrder))
        fields.append(field == u'D' ? u"dd"_s : field == u'M' ? u"MM"_s : u"yyyy"_s);
    return fields.join(separator);
}

// The string table holds one mask per field order; order 2 looks up "KXDateEditMaskYMD".
QString dateEditMaskKey(int dateOrder)
{
    return u"KXDateEditMask"_s + KXConvertFromDateOrderings(dateOrder);
}

// Returned as a mutable reference so that an update can replace the contents. The language guards
// only the first construction against concurrent callers; a later update takes no lock.
QVariantMap& cachedTable()
{
    // Built once, even when the first callers come from two threads.
    static QVariantMap table = getStandardDateTimeFormats();
    return table;
}

} // namespace

const QVariantMap& dateTimeFormats()
{
    return cachedTable();
}

const QVariantMap& updateDateTimeFormats()
{
    // Assigns into the same object, so references handed out earlier stay valid and show the new
    // contents. If this is the first use, cachedTable() builds the table and the next line builds
    // it once more.
    QVariantMap& table = cachedTable();
    table = getStandardDateTimeFormats();
    return table;
}

QVariantMap getStandardDateTimeFormats()
{
    // A default-constructed QLocale is the application's default locale, so QLocale::setDefault
    // has to come before the table is built or updated to have an effect on it.
    return getStandardDateTimeFormats(QLocale(), sharedCalendar());
}

QVariantMap getStandardDateTimeFormats(const QLocale& locale, const KXCalendar& calendar)
{
    // The scanners know field symbols, not Qt's pattern letters, hence the translation before each
    // scan.
    const DatePatternScan date =
        scanDatePattern(DatePatternTranslator::fromQt(locale.dateFormat(QLocale::ShortFormat)));
    const TimePatternScan time =
        scanTimePattern(DatePatternTranslator::fromQt(locale.timeFormat(QLocale::ShortFormat)));
    const int dateOrder = KXConvertToDateOrderings(date.order);
    // A pattern without any separator still needs one, as the composed patterns and placeholders
    // join their fields with it.
    const QString dateSeparator = date.separator.isEmpty() ? u"."_s : date.separator;
    const QString timeSeparator = time.separator.isEmpty() ? u":"_s : time.separator;
    const QString am = locale.amText();
    const QString pm = locale.pmText();

    const QString datePattern = shortDatePattern(dateOrder, dateSeparator);
    // Hours always get two digits here, so a locale's "h:mm a" turns into "hh:mm a".
    const QString timePattern =
        (time.twentyFourHour ? u"HH%1mm"_s : u"hh%1mm a"_s).arg(timeSeparator);
    // A date has three fields and two gaps, so the same separator is passed once for each gap.
    const QString datePlaceholder =
        Strings::text(stringsTable, dateEditMaskKey(dateOrder)).arg(dateSeparator, dateSeparator);
    QString timePlaceholder = Strings::text(stringsTable, u"KXTimeEditMask"_s).arg(timeSeparator);
    // The 12 hour placeholder also shows both day period texts, for example " AM/PM" after the
    // mask.
    if (!time.twentyFourHour)
        timePlaceholder += u" %1/%2"_s.arg(am, pm);
    timePlaceholder = timePlaceholder.trimmed();
    const QuarterNames& quarters = quarterNames(locale.language());

    // The long forms are the short date, a blank and the time, for example "dd.MM.yyyy HH:mm". The
    // week start is stored one below the calendar's first weekday, so 1 is kept as 0.
    return {
        {KXDateOrderKey, QVariant(dateOrder)},
        {KXTimeFormatKey, QVariant(time.twentyFourHour ? 1 : 0)},
        {KXDateSeparatorKey, QVariant(dateSeparator)},
        {KXTimeSeparatorKey, QVariant(timeSeparator)},
        {KXAMDesignationKey, QVariant(am)},
        {KXPMDesignationKey, QVariant(pm)},
        {KXShortDateFormatStringKey, QVariant(datePattern)},
        {KXTimeFormatStringKey, QVariant(timePattern)},
        {KXLongDateFormatStringKey, QVariant(QString(datePattern + u' ' + timePattern))},
        {KXShortDatePlaceholderStringKey, QVariant(datePlaceholder)},
        {KXTimePlaceholderStringKey, QVariant(timePlaceholder)},
        {KXLongDatePlaceholderStringKey,
         QVariant(QString(datePlaceholder + u' ' + timePlaceholder))},
        {KXWeekStartDayKey, QVariant(calendar.firstWeekday() - 1)},
        {KXFirstWeekStartKey, QVariant(calendar.firstWeekRule())},
        {KXDatesHaveTimeKey, QVariant(false)},
        {KXWeekDayNameArrayKey, QVariant(weekdayNames(locale, QLocale::LongFormat))},
        {KXShortWeekDayNameArrayKey, QVariant(weekdayNames(locale, QLocale::ShortFormat))},
        {KXVeryShortWeekDayNameArrayKey, QVariant(weekdayNames(locale, QLocale::NarrowFormat))},
        {KXMonthNameArrayKey, QVariant(monthNames(locale, QLocale::LongFormat))},
        {KXShortMonthNameArrayKey, QVariant(monthNames(locale, QLocale::ShortFormat))},
        {KXQuarterNameArrayKey, QVariant(toList(quarters.names))},
        {KXShortQuarterNameArrayKey, QVariant(toList(quarters.shortNames))},
    };
}

QVariantMap localeDictionary()
{
    QVariantMap dictionary = Defaults::shared().dictionaryRepresentation();
    // Inserting a map replaces values under equal keys, so the date and time entries win over
    // defaults of the same name. The order of these steps decides which value survives.
    dictionary.insert(dateTimeFormats());
    // The currency and number symbols are read anew from the default locale on each call, while
    // the date and time entries come from the kept table.
    const QLocale locale;
    dictionary.insert(KXCurrencySymbolKey, locale.currencySymbol());
    dictionary.insert(KXDecimalSeparatorKey, locale.decimalPoint());
    dictionary.insert(KXThousandsSeparatorKey, locale.groupSeparator());
    return dictionary;
}

// Maps 0 to "MDY" and 2 to "YMD"; 1 and any other number give "DMY". KXConvertToDateOrderings is
// its counterpart, and the two have to change together.
QString KXConvertFromDateOrderings(int dateOrder)
{
    switch (dateOrder) {
    case 0:
        return u"MDY"_s;
    case 2:
        return u"YMD"_s;
    default:
        return u"DMY"_s;
    }
}

int KXConvertToDateOrderings(QStringView text)
{
    if (text == u"MDY")
        return 0;
    if (text == u"YMD")
        return 2;
    // An order with no number of its own, such as "YDM", or one lacking a field counts as "DMY".
    return 1;
}

} // namespace kx
