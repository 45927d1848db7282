/*
 * Sorts the elements of a list by kind once, so that many values can be tested for membership
 * without walking the list. The constructor fills and sorts the vectors, which contains() then
 * searches by the kind of the value. Numbers are equal here when vl::naturalOrder() gives 0 for
 * them, so the two must change together.
 */
#include "model/vlvalueset.h"

#include "kit/textsearch.h"
#include "model/vlpredicate.h"
#include "model/vlsortdescriptor.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool isReal(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

bool isValidDate(const QVariant& value)
{
    return value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid();
}

template <class T> void sortAndKeepOnce(std::vector<T>& values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The vector must have been through sortAndKeepOnce(), as a binary search needs it in order.
template <class T> bool holds(const std::vector<T>& sorted, const T& value)
{
    return std::binary_search(sorted.cbegin(), sorted.cend(), value);
}

} // namespace

VLValueSet::VLValueSet(const QVariantList& foldedElements, int options)
    : m_options(options)
    , m_caseInsensitive(options & VLPredicate::CaseInsensitive)
{
    for (const QVariant& element : foldedElements) {
        if (element.isNull()) {
            // A null element equals nothing.
        } else if (element.typeId() == QMetaType::QString) {
            m_texts.insert(m_caseInsensitive ? caseFoldedText(element.toString())
                                             : element.toString());
        } else if (vl::isNumber(element)) {
            m_hasNumber = true;
            const double number = element.toDouble();
            if (std::isnan(number)) {
                // Kept out of the vectors, because a NaN has no place in the order std::sort
                // needs.
                m_hasRealNaN = true;
                continue;
            }
            // Each number is stored as a double for real values to search, and again by kind.
            // Integers thus compare exactly with integers: 9007199254740993 does not match
            // 9007199254740992, though both round to the same double.
            m_numbers.push_back(number);
            if (isReal(element))
                m_reals.push_back(number);
            else
                m_integers.push_back(integerKey(element));
        } else if (isValidDate(element)) {
            m_dates.push_back(element.toDateTime().toMSecsSinceEpoch());
        }
    }
    sortAndKeepOnce(m_integers);
    sortAndKeepOnce(m_numbers);
    sortAndKeepOnce(m_reals);
    sortAndKeepOnce(m_dates);
}

VLValueSet::IntegerKey VLValueSet::integerKey(const QVariant& number)
{
    // The flag keeps apart values with the same 64 bits: -1 gives {false, 18446744073709551615},
    // the unsigned maximum {true, 18446744073709551615}.
    if (number.typeId() == QMetaType::ULongLong &&
        number.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
        return {true, number.toULongLong()};
    return {false, quint64(number.toLongLong())};
}

bool VLValueSet::containsFoldedText(const QString& foldedText) const
{
    return m_texts.contains(m_caseInsensitive ? caseFoldedText(foldedText) : foldedText);
}

bool VLValueSet::contains(const QVariant& value, const QString* foldedText) const
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString) {
        return containsFoldedText(
            foldedText ? *foldedText : VLPredicate::foldedText(value.toString(), m_options));
    }
    if (vl::isNumber(value)) {
        // naturalOrder() gives 0 for a NaN against any number, so a NaN element matches every
        // number.
        if (m_hasRealNaN)
            return true;
        const double number = value.toDouble();
        if (!isReal(value))
            return holds(m_integers, integerKey(value)) || holds(m_reals, number);
        return std::isnan(number) ? m_hasNumber : holds(m_numbers, number);
    }
    if (isValidDate(value))
        return holds(m_dates, value.toDateTime().toMSecsSinceEpoch());
    return false;
}
