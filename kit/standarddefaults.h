#pragma once

#include <QString>
#include <QVariant>

#include <utility>

namespace kx {

using DefaultsTable = QList<std::pair<QString, QVariant>>;

// The registered defaults, in their registration order; a new table on every call.
DefaultsTable standardDefaultsTable();
QVariantMap standardDefaults();

} // namespace kx
