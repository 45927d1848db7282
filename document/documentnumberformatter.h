#pragma once

#include <QString>

#include <optional>

// Shows and reads numbers in the current locale as the document's number fields do: whole
// numbers, decimals with up to two places, percentages, or lengths with a unit after them.
class DocumentNumberFormatter
{
public:
    enum class Style { Integer, Decimal, Percent, Length };

    // A length formatter shows the unit ("cm" or "in") and refuses negative values.
    explicit DocumentNumberFormatter(Style style, QString unit = QString());

    QString stringFromNumber(double number) const;
    // The number a text shows, with or without the unit or percent sign; nullopt for a text
    // that is no number or is below the minimum.
    std::optional<double> numberFromString(const QString& text) const;
    QString unit() const { return m_unit; }

private:
    int maximumFractionDigits() const;

    Style m_style;
    QString m_unit;
};
