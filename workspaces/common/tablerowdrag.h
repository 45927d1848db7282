#pragma once

#include <QList>
#include <QModelIndexList>
#include <QString>

#include <functional>
#include <optional>

class QEvent;
class QMimeData;
class QObject;
class QPoint;
class QTableView;

// Rows dragged within a table (a Plan section, Initiate's meeting types) to another place in it:
// they travel as their row numbers, one a line, under the table's own type, and land between two
// rows.
namespace TableRowDrag {

// The rows of the indexes, ascending and each once.
QMimeData* mimeDataForRows(const QModelIndexList& indexes, const QString& type);
// The rows named by dragged data, ascending and each once; none when any line is no row number.
// Rows at or beyond count are left out.
QList<int> rowsFromMimeData(const QMimeData& data, const QString& type, int count);
// The row before which a drop at the position in the table's viewport lands: the nearer gap
// close to a row's edge, after the last row below the rows; none on a row's middle.
std::optional<int> dropRowAt(const QTableView& table, const QPoint& position);

// Whether dragged data at the position in the viewport, from the source, is taken; a drop
// handler moves the rows as well.
using DropHandler =
    std::function<bool(const QMimeData& data, const QPoint& position, const QObject* source)>;
// Answers a drag entering or moving over the viewport with accepts and a drop with drop: taken,
// the event is accepted as a move, else ignored. False for any other event, which it leaves.
bool handleDropEvent(QEvent& event, const DropHandler& accepts, const DropHandler& drop);

} // namespace TableRowDrag
