/*
 * Highlights the rows of an outline and draws their show/hide buttons. initStyleOption() adds the
 * selected state wherever isRowSelected() says so, which lets an expanded parent look selected
 * through its child; drawShowHideButton() is separate, because a tree view paints its branches
 * outside the delegate.
 */
#include "controls/vlmeetingsrowview.h"

#include <QItemSelectionModel>
#include <QPainter>
#include <QTreeView>

bool VLMeetingsRowView::isRowSelected(const QTreeView& outline, const QModelIndex& index)
{
    const QItemSelectionModel* selection = outline.selectionModel();
    if (!selection || !index.isValid())
        return false;
    // Selection is judged per row, so any column's index is first brought to column 0.
    const QModelIndex row = index.siblingAtColumn(0);
    if (selection->isRowSelected(row.row(), row.parent()))
        return true;
    QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty() || !outline.isExpanded(row))
        return false;
    // selectedRows() promises no visual order, so the topmost row is found by position on screen.
    // If that row belongs to another parent, this one stays plain even with selected children
    // further down.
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

QRect VLMeetingsRowView::showHideButtonRect(const QRect& button, const QRect& row)
{
    return {button.x(), row.top() + 4, button.width(), 12};
}

void VLMeetingsRowView::drawShowHideButton(QPainter* painter, const QTreeView& outline,
                                           const QRect& branchRect, const QModelIndex& index)
{
    const QAbstractItemModel* model = index.model();
    if (!model || !model->hasChildren(index))
        return;
    QStyleOption option;
    option.initFrom(&outline);
    // The button fills the last indentation step: a branch area from 0 to 39 with an indentation
    // of 20 puts it at x 20.
    const QRect button(branchRect.right() + 1 - outline.indentation(), branchRect.top(),
                       outline.indentation(), branchRect.height());
    option.rect = showHideButtonRect(button, branchRect);
    option.state = QStyle::State_Item | QStyle::State_Children;
    if (outline.isExpanded(index))
        option.state |= QStyle::State_Open;
    outline.style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, &outline);
}
