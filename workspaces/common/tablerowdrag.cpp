/*
 * Carries table rows through a drag as text and works out where they land. mimeDataForRows()
 * writes the row numbers when the drag starts; handleDropEvent() passes the later events to the
 * caller's handlers, which can read the rows back with rowsFromMimeData() and find the gap with
 * dropRowAt(). Nothing here moves a row.
 */
#include "workspaces/common/tablerowdrag.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTableView>

#include <algorithm>

namespace {

// Rows closer than this to a row's edge drop between rows.
constexpr int dropEdgeMargin = 4;

} // namespace

namespace TableRowDrag {

QMimeData* mimeDataForRows(const QModelIndexList& indexes, const QString& type)
{
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (int row : rows)
        lines << QString::number(row);
    auto* data = new QMimeData;
    data->setData(type, lines.join(u'\n').toUtf8());
    return data;
}

QList<int> rowsFromMimeData(const QMimeData& data, const QString& type, int count)
{
    QList<int> rows;
    const QString lines = QString::fromUtf8(data.data(type));
    for (const QString& line : lines.split(u'\n', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int row = line.toInt(&ok);
        // toInt() also takes "+3" or "03"; comparing with the number written out again refuses
        // these, and one bad line voids the whole list.
        if (!ok || row < 0 || line != QString::number(row))
            return {};
        if (row < count && !rows.contains(row))
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::optional<int> dropRowAt(const QTableView& table, const QPoint& position)
{
    const int row = table.rowAt(position.y());
    if (row < 0)
        return table.model()->rowCount();
    const QRect rect = table.visualRect(table.model()->index(row, 0));
    // With a row from 40 to 59, a y below 44 lands before it, one above 55 after it, and 44 to 55
    // on its middle.
    if (position.y() < rect.top() + dropEdgeMargin)
        return row;
    if (position.y() > rect.bottom() - dropEdgeMargin)
        return row + 1;
    return std::nullopt;
}

bool handleDropEvent(QEvent& event, const DropHandler& accepts, const DropHandler& drop)
{
    if (event.type() != QEvent::DragEnter && event.type() != QEvent::DragMove &&
        event.type() != QEvent::Drop) {
        return false;
    }
    auto& dropEvent = static_cast<QDropEvent&>(event);
    const DropHandler& handler = event.type() == QEvent::Drop ? drop : accepts;
    if (handler(*dropEvent.mimeData(), dropEvent.position().toPoint(), dropEvent.source())) {
        dropEvent.setDropAction(Qt::MoveAction);
        dropEvent.accept();
    } else {
        dropEvent.ignore();
    }
    // Also true for a refused drag, so that the caller can keep the event from the table's own
    // handling.
    return true;
}

} // namespace TableRowDrag
