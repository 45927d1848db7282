#include "controls/selectablerowstableview.h"

SelectableRowsTableView::SelectableRowsTableView(QWidget* parent)
    : QTableView(parent)
{}

QModelIndex SelectableRowsTableView::moveCursor(CursorAction cursorAction,
                                                Qt::KeyboardModifiers modifiers)
{
    const QModelIndex moved = QTableView::moveCursor(cursorAction, modifiers);
    const QAbstractItemModel* shown = model();
    // Left and right stay within the row. The first cell the keyboard reaches as the table takes
    // it (the next one after none) passes over a heading too.
    const bool withinRow = cursorAction == MoveLeft || cursorAction == MoveRight;
    const auto canChoose = [shown](const QModelIndex& index) {
        const Qt::ItemFlags flags = shown->flags(index);
        return flags.testFlag(Qt::ItemIsSelectable) && flags.testFlag(Qt::ItemIsEnabled);
    };
    if (withinRow || !moved.isValid() || !shown || canChoose(moved))
        return moved;
    // The next row that can be chosen onwards in the direction of the move, else the nearest
    // one back (a page up landing on the top heading); none leaves the cursor where it was. A
    // heading spanning its row answers with its first column: the cursor keeps its own column
    // where that cell can be chosen.
    const bool upwards = cursorAction == MoveUp || cursorAction == MovePageUp ||
                         cursorAction == MoveEnd || cursorAction == MovePrevious;
    const int keptColumn = currentIndex().isValid() ? currentIndex().column() : moved.column();
    for (const int step : {upwards ? -1 : 1, upwards ? 1 : -1}) {
        for (int row = moved.row() + step; row >= 0 && row < shown->rowCount(rootIndex());
             row += step) {
            if (isRowHidden(row))
                continue;
            for (const int column : {keptColumn, moved.column()}) {
                const QModelIndex candidate = shown->index(row, column, rootIndex());
                if (canChoose(candidate))
                    return candidate;
            }
        }
    }
    return currentIndex();
}
