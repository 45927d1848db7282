#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Formats and parses platform dates (UTC QDateTimes whose fields are the wall-clock time) with
// a field-symbol pattern such as "dd.MM.yyyy HH:mm" or "hh:mm a". Formatting goes through the
// kit's pattern translator and QLocale; parsing matches the pattern's fields to the runs of
// non-separator characters of the text. A lenient parse carries overflowing fields into the
// next unit (31.02. is 2 March); a strict one refuses them. Fields the pattern lacks come from
// the default date, else from 2000-01-01 00:00.
class FieldSymbolDateFormat
{
public:
    QString pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    QLocale locale() const { return m_locale; }
    void setLocale(const QLocale& locale) { m_locale = locale; }
    bool isLenient() const { return m_lenient; }
    void setLenient(bool lenient) { m_lenient = lenient; }
    QDateTime defaultDate() const { return m_defaultDate; }
    void setDefaultDate(const QDateTime& date) { m_defaultDate = date; }

    // "" for an invalid date.
    QString stringFromDate(const QDateTime& date) const;
    // Invalid when the text does not match the pattern or leaves years 1 to 9999.
    QDateTime dateFromString(QStringView text) const;

    // Punctuation and white space end the parts of patterns and texts.
    static bool isSeparator(QChar c);

private:
    QString m_pattern;
    QString m_qtFormat;
    QLocale m_locale;
    bool m_lenient = true;
    QDateTime m_defaultDate;
};
