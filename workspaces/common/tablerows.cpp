/*
 * Reads, sets and stores the selection of item views as plain row numbers, and keeps track of a
 * right-clicked row while its menu is up. popUpRowMenu() fills clickedRow, targetRows() can weigh
 * it against the selection while the chosen item runs, and a timer then empties it. Row numbers
 * don't follow the model's changes, so they are read anew after one.
 */
#include "workspaces/common/tablerows.h"

#include "controls/vlwindow.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace tablerows {

QList<int> selectedRows(const QAbstractItemView& table)
{
    QList<int> rows;
    const QModelIndexList selected = table.selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void selectRows(QAbstractItemView& table, const QList<int>& rows)
{
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = table.model()->index(row, 0);
        if (index.isValid())
            selection.select(index, index);
    }
    QItemSelectionModel* selectionModel = table.selectionModel();
    // One call replaces the old selection, so an empty list clears it; Rows widens the column 0
    // indexes to whole rows.
    selectionModel->select(selection,
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!selection.isEmpty())
        selectionModel->setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
}

QVariant stateValue(const QList<int>& rows)
{
    return QVariant::fromValue(QList<qint64>(rows.cbegin(), rows.cend()));
}

QList<int> rowsFromStateValue(const QVariant& value)
{
    QList<int> rows;
    for (qint64 row : value.value<QList<qint64>>())
        rows << int(row);
    return rows;
}

QList<int> targetRows(const QList<int>& selected, std::optional<int> clickedRow)
{
    if (clickedRow && !selected.contains(*clickedRow))
        return {*clickedRow};
    return selected;
}

void popUpRowMenu(QMenu& menu, QAbstractItemView& table, const QPoint& position,
                  std::optional<int>& clickedRow, QObject* context)
{
    const QModelIndex clicked = table.indexAt(position);
    clickedRow = clicked.isValid() ? std::optional<int>(clicked.row()) : std::nullopt;
    // aboutToHide comes before the chosen item's triggered(), so emptying clickedRow at once would
    // lose the row for the command; the zero timer waits for the event loop. clickedRow is held by
    // reference and has to live as long as context.
    QObject::connect(
        &menu, &QMenu::aboutToHide, context,
        [context, &clickedRow] {
            QTimer::singleShot(0, context, [&clickedRow] { clickedRow.reset(); });
        },
        Qt::SingleShotConnection);
    menu.popup(table.viewport()->mapToGlobal(position));
}

void focusTable(QAbstractItemView& table)
{
    if (auto* window = qobject_cast<VLWindow*>(table.window()))
        window->makeFirstResponder(&table);
    else
        table.setFocus(Qt::OtherFocusReason);
}

} // namespace tablerows
