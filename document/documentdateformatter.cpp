/*
 * Converts a date to the fixed time zone and writes it with a pattern rebuilt at each call from
 * the default locale, so a changed default locale shows in the next string.
 */
#include "document/documentdateformatter.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

DocumentDateFormatter::DocumentDateFormatter(Style dateStyle, Style timeStyle, QTimeZone timeZone)
    : m_dateStyle(dateStyle)
    , m_timeStyle(timeStyle)
    , m_timeZone(std::move(timeZone))
{}

QString DocumentDateFormatter::stringFromDate(const QDateTime& date) const
{
    if (!date.isValid())
        return {};
    return QLocale().toString(date.toTimeZone(m_timeZone), pattern());
}

QString DocumentDateFormatter::pattern() const
{
    const QLocale locale;
    const QString date = datePattern(locale, m_dateStyle);
    const QString time = timePattern(locale, m_timeStyle);
    // With one part left out, the other stands alone without the joining space.
    if (date.isEmpty() || time.isEmpty())
        return date + time;
    return date + u' ' + time;
}

QString DocumentDateFormatter::datePattern(const QLocale& locale, Style style)
{
    switch (style) {
    case Style::None:
        return {};
    case Style::Short:
        return locale.dateFormat(QLocale::ShortFormat);
    case Style::Medium: {
        // Qt has no medium style: the long date without the weekday and with the short month.
        static const QRegularExpression weekday(u"d{4}[,.]?\\s*"_s);
        // In US English "dddd, MMMM d, yyyy" loses "dddd, " here, and the next step leaves "MMM d,
        // yyyy". The pattern also takes the comma or full stop after the weekday, which would
        // otherwise lead the text.
        QString pattern = locale.dateFormat(QLocale::LongFormat).remove(weekday);
        return pattern.replace(u"MMMM"_s, u"MMM"_s).trimmed();
    }
    case Style::Full:
        return locale.dateFormat(QLocale::LongFormat);
    }
    return {};
}

QString DocumentDateFormatter::timePattern(const QLocale& locale, Style style)
{
    switch (style) {
    case Style::None:
        return {};
    case Style::Short:
        return locale.timeFormat(QLocale::ShortFormat);
    case Style::Medium:
    // Qt has only short and long times, so Medium and Full give the same text.
    case Style::Full:
        return locale.timeFormat(QLocale::LongFormat);
    }
    return {};
}
