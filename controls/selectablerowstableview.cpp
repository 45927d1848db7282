#include "controls/selectablerowstableview.h"

SelectableRowsTableView::SelectableRowsTableView(QWidget* parent)
    : QTableView(parent)
{}

QModelIndex SelectableRowsTableView::moveCursor(CursorAction cursorAction,
                                                Qt::KeyboardModifiers modifiers)
{
    const QModelIndex moved = QTableView::moveCursor(cursorAction, modifiers);
    const QAbstractItemModel* shown = model();
    const bool vertical = cursorAction == MoveUp || cursorAction == MoveDown ||
                          cursorAction == MovePageUp || cursorAction == MovePageDown ||
                          cursorAction == MoveHome || cursorAction == MoveEnd;
    if (!vertical || !moved.isValid() || !shown || (shown->flags(moved) & Qt::ItemIsSelectable))
        return moved;
    // The next row that can be chosen onwards in the direction of the move, else the nearest
    // one back (a page up landing on the top heading); none leaves the cursor where it was.
    const bool upwards =
        cursorAction == MoveUp || cursorAction == MovePageUp || cursorAction == MoveEnd;
    for (const int step : {upwards ? -1 : 1, upwards ? 1 : -1}) {
        for (int row = moved.row() + step; row >= 0 && row < shown->rowCount(rootIndex());
             row += step) {
            const QModelIndex candidate = moved.siblingAtRow(row);
            if (!isRowHidden(row) && (shown->flags(candidate) & Qt::ItemIsSelectable))
                return candidate;
        }
    }
    return currentIndex();
}
