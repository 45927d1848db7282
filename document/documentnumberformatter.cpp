/*
 * Writes numbers as text of the default locale and reads them back, with percentages kept as
 * fractions and lengths carrying their unit.
 */
#include "document/documentnumberformatter.h"

#include <QLocale>

#include <cmath>

DocumentNumberFormatter::DocumentNumberFormatter(Style style, QString unit)
    : m_style(style)
    , m_unit(std::move(unit))
{}

int DocumentNumberFormatter::maximumFractionDigits() const
{
    return m_style == Style::Decimal || m_style == Style::Length ? 2 : 0;
}

QString DocumentNumberFormatter::stringFromNumber(double number) const
{
    const QLocale locale;
    const double shown = m_style == Style::Percent ? number * 100.0 : number;
    const double scale = std::pow(10.0, maximumFractionDigits());
    // Halves go away from zero: as a percentage 0.125 becomes 12.5, then 13.
    const double rounded = std::round(shown * scale) / scale;
    // Up to the maximum places, without trailing zeros.
    QString text = locale.toString(rounded, 'f', maximumFractionDigits());
    // The decimal point stops the loop, so "10.00" shrinks to "10." and then "10", never to "1".
    // Styles without decimal places skip this and keep the zeros of "100".
    if (maximumFractionDigits() > 0) {
        const QString decimalPoint = locale.decimalPoint();
        while (text.endsWith(locale.zeroDigit()) && text.contains(decimalPoint))
            text.chop(locale.zeroDigit().size());
        if (text.endsWith(decimalPoint))
            text.chop(decimalPoint.size());
    }
    switch (m_style) {
    case Style::Percent:
        return text + locale.percent();
    case Style::Length:
        return text + u' ' + m_unit;
    case Style::Integer:
    case Style::Decimal:
        break;
    }
    return text;
}

std::optional<double> DocumentNumberFormatter::numberFromString(const QString& text) const
{
    const QLocale locale;
    QString number = text.trimmed();
    // The unit may be missing: with the unit "cm", both "12 cm" and "12" read as 12.
    if (m_style == Style::Length && number.endsWith(m_unit))
        number.chop(m_unit.size());
    if (m_style == Style::Percent && number.endsWith(locale.percent()))
        number.chop(locale.percent().size());
    bool ok = false;
    double value = locale.toDouble(number.trimmed(), &ok);
    // Empty or unreadable text gives no value, nor does a negative length; the other styles accept
    // negative numbers.
    if (!ok || (m_style == Style::Length && value < 0))
        return std::nullopt;
    // "13%" reads as 0.13, so a value rounded for display does not come back exactly.
    if (m_style == Style::Percent)
        value /= 100.0;
    return value;
}
