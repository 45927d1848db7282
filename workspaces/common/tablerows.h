#pragma once

#include <QList>
#include <QVariant>

#include <optional>

class QAbstractItemView;
class QMenu;
class QObject;
class QPoint;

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
// What a command acts on: the right-clicked row alone while it lies outside the selection,
// else the selected rows.
QList<int> targetRows(const QList<int>& selected, std::optional<int> clickedRow);
// Pops the menu up at the position in the table's viewport; clickedRow holds the row there
// (none between rows) until the chosen item has run, right after the menu hid, unless the
// context object is gone by then.
void popUpRowMenu(QMenu& menu, QAbstractItemView& table, const QPoint& position,
                  std::optional<int>& clickedRow, QObject* context);
// The table takes the keyboard focus, as its window's first responder where it has one.
void focusTable(QAbstractItemView& table);

} // namespace tablerows
