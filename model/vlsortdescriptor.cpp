/*
 * Compares record values for sorted lists, and turns two stored sort keys into rules and back.
 * VLSortDescriptor::compare() settles nulls first, then uses either the collator or
 * vl::naturalOrder(), and applies the direction last. Values that naturalOrder() cannot compare
 * count as equal there. VLEntriesSortKeys builds its descriptors on demand, so the plain keys and
 * flags are its only state.
 */
#include "model/vlsortdescriptor.h"

#include <QCollator>
#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace {

int localizedCaseInsensitiveCompare(const QString& left, const QString& right)
{
    // Built on a thread's first call and kept for that thread, so a sort does not set up a
    // collator for each comparison.
    thread_local const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(left, right);
}

int sign(auto value)
{
    return (value > 0) - (value < 0);
}

} // namespace

bool vl::isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool vl::isNullValue(const QVariant& value)
{
    // An invalid QDateTime does not make the QVariant holding it null, so it is tested apart.
    return value.isNull() ||
           (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid());
}

std::optional<int> vl::naturalOrder(const QVariant& left, const QVariant& right)
{
    if (isNullValue(left) || isNullValue(right))
        return std::nullopt;
    if (isNumber(left) && isNumber(right)) {
        const bool integral =
            left.typeId() != QMetaType::Double && left.typeId() != QMetaType::Float &&
            right.typeId() != QMetaType::Double && right.typeId() != QMetaType::Float;
        // One real operand makes both compare as doubles: 1 against 1.5 gives sign(-0.5), which is
        // -1. A NaN on either side gives 0, as if equal.
        if (!integral)
            return sign(left.toDouble() - right.toDouble());
        // Unsigned values such as "not found" exceed the signed range.
        if (left.typeId() == QMetaType::ULongLong || right.typeId() == QMetaType::ULongLong) {
            // toLongLong() can show a large unsigned value as negative, so the type is checked
            // too. For -1 against 18446744073709551615 only the left is negative and the answer is
            // -1; as quint64 the two would be equal.
            const bool leftNegative =
                left.toLongLong() < 0 && left.typeId() != QMetaType::ULongLong;
            const bool rightNegative =
                right.toLongLong() < 0 && right.typeId() != QMetaType::ULongLong;
            if (leftNegative != rightNegative)
                return leftNegative ? -1 : 1;
            const quint64 l = left.toULongLong(), r = right.toULongLong();
            return (l > r) - (l < r);
        }
        const qint64 l = left.toLongLong(), r = right.toLongLong();
        return (l > r) - (l < r);
    }
    if (left.typeId() == QMetaType::QDateTime && right.typeId() == QMetaType::QDateTime) {
        const QDateTime l = left.toDateTime(), r = right.toDateTime();
        return (l > r) - (l < r);
    }
    // Compares by code unit and with case, so "Z" comes before "a".
    if (left.typeId() == QMetaType::QString && right.typeId() == QMetaType::QString)
        return sign(left.toString().compare(right.toString()));
    return std::nullopt;
}

VLSortDescriptor::VLSortDescriptor(const QString& key, bool ascending)
    : m_key(key)
    , m_ascending(ascending)
    , m_localized(key == u"title"_s || key == u"responsibleName"_s)
{}

int VLSortDescriptor::compare(const QVariant& left, const QVariant& right) const
{
    int order = 0;
    const bool leftNull = vl::isNullValue(left);
    const bool rightNull = vl::isNullValue(right);
    // A null on the left alone gives 0 - 1 = -1, two nulls give 0. A descending rule negates this
    // and puts nulls last.
    if (leftNull || rightNull)
        order = int(rightNull) - int(leftNull);
    else if (m_localized)
        order = sign(localizedCaseInsensitiveCompare(left.toString(), right.toString()));
    else
        order = vl::naturalOrder(left, right).value_or(0);
    return m_ascending ? order : -order;
}

bool VLEntriesSortKeys::hasSecondKey() const
{
    return !key2.isEmpty() && key2 != u"-"_s;
}

std::optional<VLSortDescriptor> VLEntriesSortKeys::descriptor2() const
{
    if (!hasSecondKey())
        return std::nullopt;
    return VLSortDescriptor(key2, ascending2);
}

QList<VLSortDescriptor> VLEntriesSortKeys::descriptors() const
{
    QList<VLSortDescriptor> rules{descriptor()};
    if (const auto second = descriptor2())
        rules.append(*second);
    return rules;
}

void VLEntriesSortKeys::setDescriptors(const QList<VLSortDescriptor>& descriptors)
{
    if (descriptors.isEmpty())
        return;
    key = descriptors.first().key();
    ascending = descriptors.first().ascending();
    if (descriptors.size() > 1) {
        key2 = descriptors.at(1).key();
        ascending2 = descriptors.at(1).ascending();
    } else {
        // Makes hasSecondKey() false; otherwise the former second rule would stay in force.
        key2 = QString();
        ascending2 = true;
    }
}
