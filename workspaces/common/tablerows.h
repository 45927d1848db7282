#pragma once

#include <QList>
#include <QVariant>

class QAbstractItemView;

// The selected rows of a table that selects whole rows, read, replaced and kept in a view
// state, for the workspaces' tables alike.
namespace tablerows {

// Ascending.
QList<int> selectedRows(const QAbstractItemView& table);
// Replaces the selection; rows that do not exist are left out. The first selected row
// becomes the current one, the selection unchanged.
void selectRows(QAbstractItemView& table, const QList<int>& rows);
// The rows as a view state keeps them (QList<qint64>), and back; a value of another type
// reads as no rows.
QVariant stateValue(const QList<int>& rows);
QList<int> rowsFromStateValue(const QVariant& value);
// The table takes the keyboard focus, as its window's first responder where it has one.
void focusTable(QAbstractItemView& table);

} // namespace tablerows
