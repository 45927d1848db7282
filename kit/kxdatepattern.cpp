/*
 * Writes date and time values as text, and reads them back, by walking patterns of %-directives
 * from left to right. The formatter and the parser for dates both recurse when a directive stands
 * for another pattern, up to a shared depth limit; the two functions for bare times have simpler
 * loops without expansion. Names, am/pm texts and default patterns come from the caller's table
 * or, when that is null, from the shared locale table. The XML functions handle the usual fixed
 * form directly and fall back on the pattern code, while the log functions use an English table.
 * Values count whole minutes, so seconds are written as zero and dropped when read.
 */
#include "kit/kxdatepattern.h"

#include "kit/kxcalendar.h"
#include "kit/kxdatearithmetic.h"
#include "kit/kxlocaletable.h"

#include <QDateTime>
#include <QLocale>
#include <QtDebug>
#include <QVarLengthArray>

#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

// Patterns that expand to patterns (the table's own entries may hold %x again) stop here.
constexpr int maxExpansionDepth = 8;

// Results under 512 UTF-16 units are collected without touching the heap.
using Buffer = QVarLengthArray<char16_t, 512>;

// The locale table, fetched only when a directive needs it.
class TableAccess
{
public:
    explicit TableAccess(const QVariantMap* table)
        : m_table(table)
    {}

    // A missing key gives an empty string or list, not an error; the callers have a fallback for
    // each case.
    QString string(const QString& key) { return table().value(key).toString(); }
    QStringList names(const QString& key) { return table().value(key).toStringList(); }
    QString designation(bool afternoon)
    {
        const QString symbol = string(afternoon ? KXPMDesignationKey : KXAMDesignationKey);
        // The fallback keeps %p usable with a table that has no such text, in writing as well as
        // in the comparison made when parsing.
        if (!symbol.isEmpty())
            return symbol;
        return afternoon ? u"pm"_s : u"am"_s;
    }

private:
    const QVariantMap& table()
    {
        if (!m_table)
            m_table = &dateTimeFormats();
        return *m_table;
    }

    // Not owned. When the caller gave no table it stays null until the first lookup, so a purely
    // numeric pattern never touches the locale table.
    const QVariantMap* m_table;
};

void appendText(Buffer& out, QStringView text)
{
    out.append(text.utf16(), text.size());
}

// Zero-padded decimal of at least width characters, a minus sign counting as one.
void appendNumber(Buffer& out, qint64 value, int width)
{
    // Enough for the 19 digits a qint64 can have; they are collected lowest first and copied out
    // in reverse.
    char16_t digits[24];
    int count = 0;
    const bool negative = value < 0;
    // Negating as unsigned is defined even for the smallest qint64, whose positive counterpart
    // does not fit the signed type.
    quint64 magnitude = negative ? 0 - quint64(value) : quint64(value);
    // The body runs at least once, so that 0 yields the digit "0".
    do {
        digits[count++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        out.append(u'-');
    // The sign goes out before the padding: -5 at width 3 has one digit and a sign, so one zero is
    // added and the result is "-05". A number wider than the width is written whole.
    for (int pad = count + (negative ? 1 : 0); pad < width; ++pad)
        out.append(u'0');
    while (count > 0)
        out.append(digits[--count]);
}

QString toQString(const Buffer& buffer)
{
    return QString(reinterpret_cast<const QChar*>(buffer.constData()), buffer.size());
}

enum class Use { Formatting, Parsing };

// The pattern that %x, %X, %c, %r or %R stands for. Parsing has patterns of its own for the
// table's date and time patterns when the table lacks them.
QString expansionOf(char16_t directive, TableAccess& table, Use use)
{
    // The result may itself hold directives that expand: %c becomes "%X %x", and each of those
    // becomes a pattern from the table. An empty result in formatting simply writes nothing.
    switch (directive) {
    case u'x': {
        const QString pattern = table.string(KXShortDateFormatStringKey);
        return pattern.isEmpty() && use == Use::Parsing ? u"%y-%M-%d"_s : pattern;
    }
    case u'X': {
        const QString pattern = table.string(KXTimeFormatStringKey);
        return pattern.isEmpty() && use == Use::Parsing ? u"%H-%m-%S"_s : pattern;
    }
    case u'c':
        return u"%X %x"_s;
    case u'r':
        return u"%I:%m:%S %p"_s;
    default:
        return u"%H:%m"_s;
    }
}

// 12 for the hour after noon, otherwise the hour modulo 12 (so 0 just after midnight).
constexpr qint64 twelveHourClock(qint64 hour)
{
    // 13 gives 1 and 23 gives 11.
    return hour == 12 ? 12 : hour % 12;
}

// Splits the value into fields once, then appends to the caller's buffer; nested patterns reuse
// the same fields and buffer. It keeps references to the table access and the buffer, so both must
// outlive it.
class DateFormatter
{
public:
    DateFormatter(KXDateTime value, TableAccess& table, Buffer& out)
        : m_value(value)
        , m_table(table)
        , m_out(out)
    {
        ymdFromDate(value, m_year, m_month, m_day);
        const qint64 time = minutesSinceMidnight(value);
        m_hour = time / 60;
        m_minute = time % 60;
    }

    void format(QStringView pattern, int depth)
    {
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const char16_t c = pattern[i].unicode();
            if (c != u'%') {
                m_out.append(c);
                continue;
            }
            qsizetype d = i + 1;
            // A "1" after the percent sign asks for no padding: at five past nine "%H:%m" writes
            // "09:05" and "%1H:%m" writes "9:05". Just the hour, minute and second directives heed
            // this width.
            const bool noLeadingZero = d < pattern.size() && pattern[d] == u'1';
            if (noLeadingZero)
                ++d;
            if (d >= pattern.size()) {
                // A pattern ending in "%" (or "%1") keeps that text.
                appendText(m_out, pattern.mid(i));
                return;
            }
            formatDirective(pattern[d].unicode(), noLeadingZero ? 1 : 2, depth);
            // Moves to the directive letter; the loop's own increment then steps past it.
            i = d;
        }
    }

private:
    void formatDirective(char16_t directive, int width, int depth)
    {
        // Keeps %Y at four digits and %y free of a sign: a year beyond 9999 is written as 9999.
        const qint64 year = std::clamp<qint64>(m_year, 0, 9999);
        switch (directive) {
        case u'Y':
            return appendNumber(m_out, year, 4);
        case u'y':
            return appendNumber(m_out, year % 100, 2);
        case u'M':
            return appendNumber(m_out, m_month, 2);
        case u'b':
            return appendMonthName(KXShortMonthNameArrayKey);
        case u'B':
            return appendMonthName(KXMonthNameArrayKey);
        case u'd':
        case u'e':
            return appendNumber(m_out, m_day, 2);
        case u'j':
            return appendNumber(m_out, dayOfYear(m_value), 3);
        case u'H':
            return appendNumber(m_out, m_hour, width);
        case u'I':
            return appendNumber(m_out, twelveHourClock(m_hour), width);
        case u'm':
            return appendNumber(m_out, m_minute, width);
        case u'S':
            // There are no seconds in a value, so this is "00", or "0" after "%1".
            return appendNumber(m_out, 0, width);
        case u'F':
            return appendText(m_out, u"000");
        case u'p':
            return appendText(m_out, m_table.designation(m_hour >= 12));
        case u'a':
            return appendWeekdayName(KXShortWeekDayNameArrayKey);
        case u'A':
            return appendWeekdayName(KXWeekDayNameArrayKey);
        case u'w':
            return appendNumber(m_out, dayOfWeek(m_value), 1);
        case u'x':
        case u'X':
        case u'c':
        case u'r':
        case u'R':
            // At the depth limit the directive writes nothing and the rest of the pattern goes on.
            // This ends a table pattern that refers to itself, which would otherwise recurse
            // without end.
            if (depth < maxExpansionDepth)
                format(expansionOf(directive, m_table, Use::Formatting), depth + 1);
            return;
        case u'%':
            m_out.append(u'%');
            return;
        default:
            // An unknown directive is dropped.
            return;
        }
    }

    void appendMonthName(const QString& key)
    {
        const QStringList names = m_table.names(key);
        // Months count from 1 and the list from 0. A list that is missing or too short gives the
        // two-digit month number instead of a name.
        if (m_month >= 1 && m_month <= names.size())
            appendText(m_out, names.at(m_month - 1));
        else
            appendNumber(m_out, m_month, 2);
    }

    void appendWeekdayName(const QString& key)
    {
        const QStringList names = m_table.names(key);
        // Sunday is 0, so the table's weekday names must start with Sunday. Without a name for the
        // day its number is written.
        const qint64 weekday = dayOfWeek(m_value);
        if (weekday < names.size())
            appendText(m_out, names.at(weekday));
        else
            appendNumber(m_out, weekday, 1);
    }

    KXDateTime m_value;
    TableAccess& m_table;
    Buffer& m_out;
    qint64 m_year = 0;
    qint64 m_month = 0;
    qint64 m_day = 0;
    qint64 m_hour = 0;
    qint64 m_minute = 0;
};

// Texts and patterns longer than this are shortened in the log, so that a long text with many
// mismatches is not copied into every message.
constexpr qsizetype maximumLoggedLength = 64;

QString loggedText(QStringView text)
{
    if (text.size() <= maximumLoggedLength)
        return text.toString();
    return text.first(maximumLoggedLength) + u"\u2026"_s;
}

// The reading position in a text being parsed, with the field readers both parsers share.
class TextScanner
{
public:
    // The pattern is kept just for the log messages; reading depends on the text alone. Both are
    // views, so their strings must outlive the scanner.
    TextScanner(QStringView text, QStringView pattern)
        : m_text(text)
        , m_pattern(pattern)
    {}

    void skipWhitespace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // One character is consumed whether it matches or not; a mismatch is only logged.
    void expectLiteral(QChar expected)
    {
        // Past the end of the text this is a null character, which is logged as a mismatch without
        // moving the position. Parsing goes on either way, so "24/03/05" reads the same as
        // "24-03-05" with the pattern "%y-%M-%d".
        const QChar found = m_pos < m_text.size() ? m_text[m_pos] : QChar();
        if (found != expected) {
            qWarning().noquote() << u"Expected literal '%1' but got '%2' parsing'%3' using '%4'"_s
                                        .arg(expected, found.isNull() ? QString() : QString(found),
                                             loggedText(m_text), loggedText(m_pattern));
        }
        if (m_pos < m_text.size())
            ++m_pos;
    }

    // At most width characters: leading whitespace, then digits; no digits read as 0.
    qint64 readNumber(int width)
    {
        qint64 value = 0;
        bool inDigits = false;
        // Spaces use up the width: at width 2, " 5" reads as 5, but with two spaces before the 5
        // the result is 0 and the 5 is left for the next reader. In "7:30" the colon ends the
        // number and stays unread.
        for (int examined = 0; examined < width && m_pos < m_text.size(); ++examined) {
            const QChar c = m_text[m_pos];
            if (c >= u'0' && c <= u'9') {
                value = value * 10 + (c.unicode() - u'0');
                inDigits = true;
            } else if (!inDigits && c.isSpace()) {
                // Skipped, and counted against the width.
            } else {
                break;
            }
            ++m_pos;
        }
        return value;
    }

    QStringView take(qsizetype count)
    {
        // Near the end of the text the part is shorter than asked for, or empty.
        const QStringView part = m_text.mid(m_pos, std::min(count, m_text.size() - m_pos));
        m_pos += part.size();
        return part;
    }

    QStringView takeLetters()
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && m_text[end].isLetter())
            ++end;
        return take(end - m_pos);
    }

    QStringView takeUntilWhitespace(qsizetype maxCount)
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && end - m_pos < maxCount && !m_text[end].isSpace())
            ++end;
        return take(end - m_pos);
    }

private:
    QStringView m_text;
    QStringView m_pattern;
    qsizetype m_pos = 0;
};

// Three characters as names are written: the first upper-cased, the next two lower-cased.
QString capitalizedAbbreviation(QStringView text)
{
    // Names are looked up by exact comparison, so "MAR" and "mar" are both turned into "Mar"
    // first.
    QString result = text.toString().toLower();
    if (!result.isEmpty())
        result[0] = result[0].toUpper();
    return result;
}

qsizetype indexOfName(const QStringList& names, QStringView name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i) == name)
            return i;
    }
    return -1;
}

// nullDate for fields out of range: years 1-9999, the days of the month, a 24-hour clock.
KXDateTime dateFromFields(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute)
{
    // The order matters: year and month are tested before the day, so numberOfDaysInMonth2 is
    // called just for a real month. Hour and minute have no lower test because both callers read
    // them from digits without a sign. 29 February 2023 fails here.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > numberOfDaysInMonth2(year, month) || hour > 23 || minute > 59)
        return nullDate;
    // Values count minutes: 14:07 adds 14 * 60 + 7 = 847 to the start of the day.
    return makeDate(year, month, day) + hour * 60 + minute;
}

// Walks the pattern while the scanner moves through the text, storing each field as it is read.
// Fields are judged together at the end, because the day's range depends on the month and year,
// which may come later in the pattern. One parser serves one text.
class DateParser
{
public:
    DateParser(QStringView text, QStringView pattern, TableAccess& table)
        : m_scanner(text, pattern)
        , m_table(table)
    {}

    KXDateTime parse(QStringView pattern)
    {
        if (!walk(pattern, 0))
            return nullDate;
        // Settled after the walk, since %p may stand before or after %I. 3 with the afternoon text
        // becomes 15, 12 stays 12, and 13 on a twelve-hour clock is refused. A pattern with %H
        // leaves the hour as read, even with %p.
        if (m_twelveHour) {
            if (m_hour > 12)
                return nullDate;
            if (m_afternoon && m_hour != 12)
                m_hour += 12;
        }
        return dateFromFields(m_year, m_month, m_day, m_hour, m_minute);
    }

private:
    bool walk(QStringView pattern, int depth)
    {
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern[i];
            // White space in the pattern matches any run of it in the text, including none.
            if (c.isSpace()) {
                m_scanner.skipWhitespace();
                continue;
            }
            if (c != u'%') {
                m_scanner.expectLiteral(c);
                continue;
            }
            qsizetype d = i + 1;
            // The "1" affects padding alone, so reading skips it.
            if (d < pattern.size() && pattern[d] == u'1')
                ++d;
            if (d >= pattern.size()) {
                // A trailing lone "%" is literal text.
                m_scanner.expectLiteral(u'%');
                return true;
            }
            if (!readDirective(pattern[d].unicode(), depth))
                return false;
            i = d;
        }
        return true;
    }

    bool readDirective(char16_t directive, int depth)
    {
        switch (directive) {
        case u'Y':
            m_year = m_scanner.readNumber(4);
            return true;
        case u'y': {
            const qint64 year = m_scanner.readNumber(2);
            // Two digits fall in 1970-2069: 69 gives 2069 and 70 gives 1970.
            m_year = year > 69 ? 1900 + year : 2000 + year;
            return true;
        }
        case u'M':
            m_month = m_scanner.readNumber(2);
            return true;
        case u'b':
            m_month =
                monthFromName(KXShortMonthNameArrayKey, capitalizedAbbreviation(m_scanner.take(3)));
            return true;
        case u'B':
            // Unlike the short name, the full name is compared as typed, so its case must match
            // the table.
            m_month = monthFromName(KXMonthNameArrayKey, m_scanner.takeLetters());
            return true;
        case u'd':
        case u'e':
            m_day = m_scanner.readNumber(2);
            return true;
        case u'j':
            // Read as the day of the month.
            m_day = m_scanner.readNumber(3);
            return true;
        case u'H':
            m_hour = m_scanner.readNumber(2);
            return true;
        case u'I':
            m_hour = m_scanner.readNumber(2);
            m_twelveHour = true;
            return true;
        case u'm':
            m_minute = m_scanner.readNumber(2);
            return true;
        case u'S':
            // Read to move the position past the digits; the number is dropped.
            m_scanner.readNumber(2);
            return true;
        case u'F':
            m_scanner.readNumber(3);
            return true;
        case u'p':
            // Compared without regard to case; any other text, even an empty one, counts as
            // morning and does not fail the parse.
            m_afternoon = m_scanner.takeUntilWhitespace(19).compare(m_table.designation(true),
                                                                    Qt::CaseInsensitive) == 0;
            return true;
        case u'a':
            // The name must exist in the table, or the whole parse fails, but it is not compared
            // with the weekday of the parsed date.
            return isWeekdayName(KXShortWeekDayNameArrayKey,
                                 capitalizedAbbreviation(m_scanner.take(3)));
        case u'A':
            return isWeekdayName(KXWeekDayNameArrayKey, m_scanner.takeLetters());
        case u'x':
        case u'X':
        case u'c':
        case u'r':
        case u'R':
            // Reaching the depth limit fails the parse, whereas the formatter just writes nothing.
            return depth < maxExpansionDepth &&
                   walk(expansionOf(directive, m_table, Use::Parsing), depth + 1);
        case u'%':
            m_scanner.expectLiteral(u'%');
            return true;
        default:
            return false;
        }
    }

    // 13, an invalid month, for a name the table does not have.
    qint64 monthFromName(const QString& key, QStringView name)
    {
        // The failure is delayed: the walk continues, and the range check in dateFromFields turns
        // month 13 into nullDate.
        const qsizetype index = indexOfName(m_table.names(key), name);
        return index < 0 ? 13 : index + 1;
    }

    bool isWeekdayName(const QString& key, QStringView name)
    {
        return indexOfName(m_table.names(key), name) >= 0;
    }

    TextScanner m_scanner;
    TableAccess& m_table;
    // Fields the pattern does not mention keep these starting values, so a pattern with just a
    // time gives that time on 1 January of year 1, and one with just a date gives midnight.
    qint64 m_year = 1;
    qint64 m_month = 1;
    qint64 m_day = 1;
    qint64 m_hour = 0;
    qint64 m_minute = 0;
    bool m_twelveHour = false;
    bool m_afternoon = false;
};

// The log form's weekday names are always the English ones.
const QVariantMap& logTable()
{
    // Built on first use and then shared by all later log calls.
    static const QVariantMap table =
        getStandardDateTimeFormats(QLocale::c(), KXCalendar(QLocale::c()));
    return table;
}

} // namespace

QString formatDateTime(KXDateTime value, QStringView pattern, const QVariantMap* table)
{
    // Both end markers are written as empty text, before any table is looked up.
    if (value == nullDate || value == lastDate)
        return {};
    TableAccess access(table);
    // Declared outside the branch because the view points into it: the string must live until
    // formatting is done.
    QString defaultPattern;
    // A null view asks for the table's short date pattern; an empty pattern that is not null is
    // used as it is and gives empty text.
    if (pattern.isNull()) {
        defaultPattern = access.string(KXShortDateFormatStringKey);
        pattern = defaultPattern;
    }
    Buffer out;
    DateFormatter(value, access, out).format(pattern, 0);
    return toQString(out);
}

KXDateTime dateTimeFromString(QStringView text, QStringView pattern, const QVariantMap* table)
{
    if (text.isEmpty())
        return nullDate;
    TableAccess access(table);
    QString defaultPattern;
    if (pattern.isNull()) {
        defaultPattern = access.string(KXShortDateFormatStringKey);
        pattern = defaultPattern;
    }
    // The pattern goes in twice: the constructor keeps it for log messages, and parse walks it.
    // Text left over when the pattern ends is ignored.
    return DateParser(text, pattern, access).parse(pattern);
}

QString formatTime(qint64 minutes, QStringView pattern, const QVariantMap* table)
{
    TableAccess access(table);
    const qint64 hour = minutes / 60;
    Buffer out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i].unicode();
        // A percent sign that ends the pattern is ordinary text; testing for it here keeps the
        // read of the next character in range.
        if (c != u'%' || i + 1 == pattern.size()) {
            out.append(c);
            continue;
        }
        const char16_t directive = pattern[++i].unicode();
        switch (directive) {
        case u'H':
            appendNumber(out, hour, 2);
            break;
        case u'I':
            appendNumber(out, twelveHourClock(hour), 2);
            break;
        case u'm':
            appendNumber(out, minutes % 60, 2);
            break;
        case u'S':
            appendText(out, u"00");
            break;
        case u'p':
            // 720 minutes is noon.
            appendText(out, access.designation(minutes >= 720));
            break;
        case u'F':
        case u'Z':
        case u'z':
            // These write nothing, while an unknown directive is copied with its percent sign,
            // unlike in date patterns, where it disappears.
            break;
        case u'%':
            out.append(u'%');
            break;
        default:
            out.append(u'%');
            out.append(directive);
            break;
        }
    }
    return toQString(out);
}

// Has three kinds of result: -1 for an empty text, nullopt for a directive it does not know, and
// otherwise the minutes since midnight. Callers must tell -1 from nullopt, as the former is a
// present value.
std::optional<qint64> timeFromString(QStringView text, QStringView pattern,
                                     const QVariantMap* table, QString* errorMessage)
{
    if (text.isEmpty())
        return -1;
    TableAccess access(table);
    TextScanner scanner(text, pattern);
    qint64 hour = 0;
    qint64 minute = 0;
    bool twelveHour = false;
    bool afternoon = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c.isSpace()) {
            scanner.skipWhitespace();
            continue;
        }
        if (c != u'%' || i + 1 == pattern.size()) {
            scanner.expectLiteral(c);
            continue;
        }
        const QChar directive = pattern[++i];
        switch (directive.unicode()) {
        case u'H':
            hour = scanner.readNumber(2);
            break;
        case u'I':
            hour = scanner.readNumber(2);
            twelveHour = true;
            break;
        case u'm':
            minute = scanner.readNumber(2);
            break;
        case u'S':
            scanner.readNumber(2);
            break;
        case u'p':
            afternoon = scanner.take(2).compare(access.designation(true), Qt::CaseInsensitive) == 0;
            break;
        case u'%':
            scanner.expectLiteral(u'%');
            break;
        default:
            // The message is optional and written just on this path, so on success the caller's
            // string is unchanged.
            if (errorMessage) {
                *errorMessage =
                    u"Invalid NSCalendar date, specifier %1 not recognized in format %2"_s.arg(
                        directive, pattern);
            }
            return std::nullopt;
        }
    }
    // 3:20 with the afternoon text gives 20 + 180 + 720 = 920; hour 12 gets no extra half day. The
    // sum is not checked against the length of a day.
    return minute + hour * 60 + (twelveHour && afternoon && hour != 12 ? 720 : 0);
}

QString formatDateTimeForXML(KXDateTime value)
{
    if (value == nullDate || value == lastDate)
        return {};
    qint64 year = 0;
    qint64 month = 0;
    qint64 day = 0;
    ymdFromDate(value, year, month, day);
    // Years of four digits, which are nearly all, fill a form of fixed width directly.
    if (year < 1000 || year > 9999)
        return formatDateTime(value, xmlDatePattern);
    const qint64 minutes = minutesSinceMidnight(value);
    char16_t text[] = u"0000-00-00T00:00:00";
    // Writes a number so that its last digit lands at end. The template's zeros serve as padding:
    // month 3 changes just text[6], and 0 changes nothing.
    const auto put = [&text](int end, qint64 number) {
        for (int at = end; number != 0; --at, number /= 10)
            text[at] = char16_t(u'0' + number % 10);
    };
    put(3, year);
    put(6, month);
    put(9, day);
    put(12, minutes / 60);
    put(15, minutes % 60);
    // One less than the array size, to leave out the terminating zero.
    return QString(reinterpret_cast<const QChar*>(text), std::size(text) - 1);
}

QString formatNSDateForXML(const QDateTime& date)
{
    return formatDateTimeForXML(KXDateTimeFromDate(date));
}

namespace {

// The XML form as it is written, "2024-03-05T14:07:00", read field by field; nullopt for any
// other text, which the pattern reads.
std::optional<KXDateTime> writtenXMLDate(QStringView text)
{
    // A "0" stands for any digit; every other character must match exactly, and so must the
    // length.
    constexpr QStringView shape = u"0000-00-00T00:00:00";
    if (text.size() != shape.size())
        return std::nullopt;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (shape[i] == u'0' ? c < u'0' || c > u'9' : c != shape[i].unicode())
            return std::nullopt;
    }
    const auto number = [text](qsizetype start, qsizetype length) {
        qint64 value = 0;
        for (qsizetype i = start; i < start + length; ++i)
            value = value * 10 + (text[i].unicode() - u'0');
        return value;
    };
    // The seconds had to be digits but are not used. A text of the right shape with fields out of
    // range yields an optional holding nullDate, not nullopt.
    return dateFromFields(number(0, 4), number(5, 2), number(8, 2), number(11, 2),
                          number(14, 2));
}

} // namespace

KXDateTime dateTimeFromXMLString(QStringView text)
{
    // Tests whether the shape matched, not whether the date is real: "2024-13-01T00:00:00" returns
    // nullDate at once and is not tried again with the pattern.
    if (const auto written = writtenXMLDate(text))
        return *written;
    return dateTimeFromString(text, xmlDatePattern);
}

QDateTime nsDateFromXMLString(QStringView text)
{
    return dateFromKXDateTime(dateTimeFromXMLString(text));
}

QString formatDateTimeForLog(KXDateTime value)
{
    // Passing this table keeps log lines the same whatever the user's locale.
    return formatDateTime(value, logDatePattern, &logTable());
}

QString formatNSDateForLog(const QDateTime& date)
{
    return formatDateTimeForLog(KXDateTimeFromDate(date));
}

} // namespace kx
