#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

class QDateTime;

// Shows a date in one of the document's styles (date and time each full, medium, short or
// left out) on a fixed clock: the GMT clock for stored wall-clock times, or the system zone.
class DocumentDateFormatter
{
public:
    enum class Style { None, Short, Medium, Full };

    DocumentDateFormatter(Style dateStyle, Style timeStyle, QTimeZone timeZone);

    QString stringFromDate(const QDateTime& date) const;
    // The pattern in Qt's field symbols for the current locale.
    QString pattern() const;
    const QTimeZone& timeZone() const { return m_timeZone; }

private:
    static QString datePattern(const QLocale& locale, Style style);
    static QString timePattern(const QLocale& locale, Style style);

    Style m_dateStyle;
    Style m_timeStyle;
    QTimeZone m_timeZone;
};
