#pragma once

#include <QSet>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// The elements of a constant list made ready for IN: texts in a hash set by their form folded
// for the comparison's options, numbers and dates sorted, so that testing a value costs what
// reading the value costs and not what the list holds. A value is in the set when it equals an
// element as the comparisons of predicates take equality: texts folded for the options, any
// other values in their natural order.
class VLValueSet
{
public:
    // The texts among the elements are already without diacritics when the options ask for it.
    VLValueSet(const QVariantList& foldedElements, int options);

    // foldedText, when given, is the value's text already without diacritics as the options ask.
    bool contains(const QVariant& value, const QString* foldedText = nullptr) const;
    // A text already without diacritics as the options ask.
    bool containsFoldedText(const QString& foldedText) const;

private:
    // An integer as the natural order compares integers: signed, except an unsigned 64-bit
    // value beyond the signed range.
    using IntegerKey = std::pair<bool, quint64>;
    static IntegerKey integerKey(const QVariant& number);

    int m_options;
    bool m_caseInsensitive;
    QSet<QString> m_texts;
    std::vector<IntegerKey> m_integers;
    // The values of every number, and of the real numbers alone, as doubles; a real that is not
    // a number equals every number.
    std::vector<double> m_numbers;
    std::vector<double> m_reals;
    bool m_hasNumber = false;
    bool m_hasRealNaN = false;
    // Milliseconds since 1970.
    std::vector<qint64> m_dates;
};
