/*
 * Reads typed values out of a stored map without letting QVariant convert them; a missing key
 * gives an invalid value and so nothing.
 */
#include "workspaces/common/viewstatevalues.h"

#include <QVariant>

#include <cmath>

namespace viewstate {

std::optional<double> lengthValue(const QVariantMap& state, const QString& key)
{
    const QVariant value = state.value(key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        break;
    default:
        return std::nullopt;
    }
    const double length = value.toDouble();
    // NaN is neither below 0 nor above the limit, so isfinite() has to catch it.
    if (!std::isfinite(length) || length < 0 || length > largestLength)
        return std::nullopt;
    return length;
}

std::optional<bool> boolValue(const QVariantMap& state, const QString& key)
{
    const QVariant value = state.value(key);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<QList<qint64>> indexesValue(const QVariantMap& state, const QString& key)
{
    const QVariant value = state.value(key);
    if (value.typeId() != qMetaTypeId<QList<qint64>>())
        return std::nullopt;
    return value.value<QList<qint64>>();
}

} // namespace viewstate
