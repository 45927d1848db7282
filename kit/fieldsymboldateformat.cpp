/*
 * Dates are written by QLocale with a Qt format that setPattern() translates once, but read
 * directly from the field symbols. Reading cuts the pattern into letter runs and the text into
 * parts between separators, pairs the two by position and collects the values in Fields. Which
 * separators stand in the text is therefore not compared with the pattern. The fields then become
 * a UTC date, either checked strictly or with overflow carried on.
 */
#include "kit/fieldsymboldateformat.h"

#include "kit/datepatterntranslator.h"

#include <QList>
#include <QTimeZone>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// One run of a repeated letter: "yyyy" gives the letter y with count 4.
struct Field
{
    QChar letter;
    qsizetype count = 0;
};

// The letter runs of a pattern, quoted text and other characters left out.
QList<Field> fieldsOfPattern(QStringView pattern)
{
    QList<Field> fields;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            i = pattern.indexOf(u'\'', i + 1);
            // A quote that is never closed makes the rest of the pattern literal.
            i = i < 0 ? pattern.size() : i + 1;
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            qsizetype end = i + 1;
            while (end < pattern.size() && pattern[end] == c)
                ++end;
            fields.append({c, end - i});
            i = end;
        } else {
            ++i;
        }
    }
    return fields;
}

// Separators in a row count as one cut, so "3. 5. 2024" gives "3", "5" and "2024". The parts are
// views and must not outlive the text.
QList<QStringView> partsOfText(QStringView text)
{
    QList<QStringView> parts;
    qsizetype start = -1;
    // The loop runs one step past the end to close a part that reaches it; testing the size first
    // keeps text[i] in range.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool separator = i == text.size() || FieldSymbolDateFormat::isSeparator(text[i]);
        if (separator && start >= 0) {
            parts.append(text.mid(start, i - start));
            start = -1;
        } else if (!separator && start < 0) {
            start = i;
        }
    }
    return parts;
}

std::optional<int> numberOf(QStringView part)
{
    // At most six digits keep the value below 1000000, so the int cannot overflow.
    if (part.isEmpty() || part.size() > 6)
        return std::nullopt;
    int value = 0;
    for (const QChar c : part) {
        if (!c.isDigit())
            return std::nullopt;
        value = value * 10 + c.digitValue();
    }
    return value;
}

std::optional<int> monthOfName(QStringView part, const QLocale& locale)
{
    for (int month = 1; month <= 12; ++month) {
        if (part.compare(locale.monthName(month, QLocale::LongFormat), Qt::CaseInsensitive) == 0 ||
            part.compare(locale.monthName(month, QLocale::ShortFormat), Qt::CaseInsensitive) == 0)
            return month;
    }
    return std::nullopt;
}

// The civil fields read from a text, before they are checked or carried.
struct Fields
{
    // A field that the pattern lacks keeps its value from here unless a default date is set:
    // "HH:mm" alone reads as a time on 1 January 2000.
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::optional<bool> pm;
    bool twelveHour = false;
    bool twelveHourOutOfRange = false;
};

bool readField(const Field& field, QStringView part, const QLocale& locale, Fields& fields)
{
    const char16_t letter = field.letter.unicode();
    if (letter == u'a') {
        if (part.compare(locale.amText(), Qt::CaseInsensitive) == 0)
            fields.pm = false;
        else if (part.compare(locale.pmText(), Qt::CaseInsensitive) == 0)
            fields.pm = true;
        else
            return false;
        return true;
    }
    if (letter == u'E' || letter == u'e' || letter == u'c')
        return true; // the weekday follows from the date
    // Three or more letters stand for a month name; "M" and "MM" go on to the numeric case below.
    if ((letter == u'M' || letter == u'L') && field.count >= 3) {
        const auto month = monthOfName(part, locale);
        if (month)
            fields.month = *month;
        return month.has_value();
    }
    const auto number = numberOf(part);
    if (!number)
        return false;
    switch (letter) {
    // Only a count of two with at most two digits pivots: "2024" under "yy" stays 2024, and "24"
    // under "yyyy" is the year 24.
    case u'y':
    case u'Y':
    case u'u':
        // Two-digit years pivot as the kit's own patterns do: 70 is 1970, 69 is 2069.
        fields.year =
            field.count == 2 && part.size() <= 2 ? (*number < 70 ? 2000 : 1900) + *number : *number;
        return true;
    case u'M':
    case u'L':
        fields.month = *number;
        return true;
    case u'd':
        fields.day = *number;
        return true;
    case u'H':
        fields.hour = *number;
        return true;
    case u'k':
        fields.hour = *number == 24 ? 0 : *number;
        return true;
    case u'h':
        // Twelve becomes 0 so that the 12 added later for PM comes out right: 12 AM is hour 0, 12
        // PM is hour 12. A value above 12 is only flagged, since the lenient reading carries it,
        // while 0 fails in both readings.
        fields.hour = *number == 12 ? 0 : *number;
        fields.twelveHour = true;
        fields.twelveHourOutOfRange = *number > 12;
        return *number >= 1;
    case u'K':
        fields.hour = *number;
        fields.twelveHour = true;
        fields.twelveHourOutOfRange = *number > 11;
        return true;
    case u'm':
        fields.minute = *number;
        return true;
    case u's':
        fields.second = *number;
        return true;
    // Any other letter still needs a numeric part, but its value is dropped.
    default:
        return true;
    }
}

QDateTime strictDate(const Fields& f)
{
    const QDate date(f.year, f.month, f.day);
    // The flag is needed besides the hour check: "13" read with "h" and AM gives hour 13, which
    // would pass as a 24-hour value.
    if (!date.isValid() || f.twelveHourOutOfRange || f.hour > 23 || f.minute > 59 || f.second > 59)
        return {};
    return QDateTime(date, QTime(f.hour, f.minute, f.second), QTimeZone::utc());
}

QDateTime lenientDate(const Fields& f)
{
    if (f.month < 1 || f.day < 1)
        return {};
    // Counting on from 1 January carries overflow: month 14, day 31 of 2024 goes to 1 February
    // 2025 and then 30 days on, to 3 March 2025.
    const QDate date = QDate(f.year, 1, 1).addMonths(f.month - 1).addDays(f.day - 1);
    // Computed in 64 bits because an hour field of 999999 times 3600 exceeds an int.
    const qint64 seconds = qint64(f.hour) * 3600 + qint64(f.minute) * 60 + f.second;
    return QDateTime(date, QTime(0, 0), QTimeZone::utc()).addSecs(seconds);
}

} // namespace

void FieldSymbolDateFormat::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    m_qtFormat = DatePatternTranslator::toQt(pattern);
}

QString FieldSymbolDateFormat::stringFromDate(const QDateTime& date) const
{
    if (!date.isValid())
        return {};
    return m_locale.toString(date, m_qtFormat);
}

QDateTime FieldSymbolDateFormat::dateFromString(QStringView text) const
{
    const QList<Field> patternFields = fieldsOfPattern(m_pattern);
    const QList<QStringView> parts = partsOfText(text);
    // Each letter run needs its own part, so "ddMMyyyy" cannot read "01022024": three fields meet
    // one part.
    if (patternFields.isEmpty() || parts.size() != patternFields.size())
        return {};

    Fields fields;
    if (m_defaultDate.isValid()) {
        const QDate date = m_defaultDate.date();
        const QTime time = m_defaultDate.time();
        fields.year = date.year();
        fields.month = date.month();
        fields.day = date.day();
        fields.hour = time.hour();
        fields.minute = time.minute();
        fields.second = time.second();
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!readField(patternFields[i], parts[i], m_locale, fields))
            return {};
    }
    // Done after all parts are read, because the AM/PM part may come before or after the hour.
    // With a 24-hour field the marker has no effect.
    if (fields.twelveHour && fields.pm.value_or(false))
        fields.hour += 12;
    if (fields.year < 1 || fields.year > 9999)
        return {};
    const QDateTime date = m_lenient ? lenientDate(fields) : strictDate(fields);
    // The year is checked again because the lenient carry can leave the range: month 13 of 9999
    // falls in 10000.
    if (!date.isValid() || date.date().year() < 1 || date.date().year() > 9999)
        return {};
    return date;
}

// The hyphen is punctuation and so a separator, which is why numbers are read without a sign.
bool FieldSymbolDateFormat::isSeparator(QChar c)
{
    return c.isPunct() || c.isSpace();
}
