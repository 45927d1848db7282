#include "controls/vlmeetingsrowview.h"

#include <QItemSelectionModel>
#include <QTreeView>

bool VLMeetingsRowView::isRowSelected(const QTreeView& outline, const QModelIndex& index)
{
    const QItemSelectionModel* selection = outline.selectionModel();
    if (!selection || !index.isValid())
        return false;
    const QModelIndex row = index.siblingAtColumn(0);
    if (selection->isRowSelected(row.row(), row.parent()))
        return true;
    QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty() || !outline.isExpanded(row))
        return false;
    std::sort(rows.begin(), rows.end(), [&](const QModelIndex& a, const QModelIndex& b) {
        return outline.visualRect(a).top() < outline.visualRect(b).top();
    });
    const QModelIndex first = rows.first();
    return first != row && first.parent() == row;
}

void VLMeetingsRowView::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (const auto* outline = qobject_cast<const QTreeView*>(option->widget);
        outline && isRowSelected(*outline, index))
        option->state |= QStyle::State_Selected;
}
