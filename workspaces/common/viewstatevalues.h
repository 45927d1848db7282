#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// Reading a workspace's view state, which may come from an older or damaged file: each value
// is taken only when it has the type and range it was stored with.
namespace viewstate {

// No pane or list of a workspace comes near this many points.
constexpr double largestLength = 1e6;

// A length: a finite number from 0 up to largestLength, else nothing.
std::optional<double> lengthValue(const QVariantMap& state, const QString& key);
// A flag stored as a boolean, else nothing.
std::optional<bool> boolValue(const QVariantMap& state, const QString& key);
// A list of indexes as stored (QList<qint64>), else nothing; the indexes are not checked.
std::optional<QList<qint64>> indexesValue(const QVariantMap& state, const QString& key);

} // namespace viewstate
