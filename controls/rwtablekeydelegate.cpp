/*
 * Decides what a key press in an item view does and reports whether it was used up. routeTableKey
 * weighs key, modifiers and selection, then calls the delegate or the function given for Return. A
 * false from insertAfter, insertBefore or deleteSelection goes back as an unconsumed key, whereas
 * a false from performEnter leads to editing.
 */
#include "controls/rwtablekeydelegate.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>

bool RWTableKeyDelegate::insertAfter(QAbstractItemView*)
{
    return false;
}

bool RWTableKeyDelegate::insertBefore(QAbstractItemView*)
{
    return false;
}

bool RWTableKeyDelegate::performEnter(QAbstractItemView*)
{
    return false;
}

bool RWTableKeyDelegate::deleteSelection(QAbstractItemView*)
{
    return false;
}

bool RWTableKeyDelegate::cancelOperation(QAbstractItemView*)
{
    return false;
}

namespace kx {
namespace {

QModelIndex firstSelectedRow(const QAbstractItemView& view)
{
    const QItemSelectionModel* selection = view.selectionModel();
    if (!selection || !selection->hasSelection())
        return {};
    // selectedIndexes() promises no order. QModelIndex sorts by row and then by column, so the
    // smallest one stands for the first row.
    QModelIndexList rows = selection->selectedIndexes();
    std::sort(rows.begin(), rows.end());
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

bool routeTableKey(QAbstractItemView& view, RWTableKeyDelegate* delegate, const QKeyEvent& event,
                   const std::function<bool()>& enterOnSelectedRow)
{
    const bool hasSelection = firstSelectedRow(view).isValid();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (isEnterKey(event.key())) {
        if (modifiers & Qt::AltModifier) {
            if (!delegate)
                return false;
            // Shift without a selected row falls through to insertAfter, so Alt-Return also works
            // in an empty list.
            if (hasSelection && (modifiers & Qt::ShiftModifier))
                return delegate->insertBefore(&view);
            return delegate->insertAfter(&view);
        }
        // The function has to be set: calling an empty std::function throws.
        return hasSelection && enterOnSelectedRow();
    }
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
        return hasSelection && delegate && delegate->deleteSelection(&view);
    return false;
}

bool performEnterOrEditFirstColumn(QAbstractItemView& view, RWTableKeyDelegate* delegate)
{
    const QModelIndex selected = firstSelectedRow(view);
    if (!selected.isValid())
        return false;
    if (delegate && delegate->performEnter(&view))
        return true;
    // Whichever cell was selected, the edit goes to column 0 of its row.
    const QModelIndex first = selected.siblingAtColumn(0);
    view.setCurrentIndex(first);
    // A row that cannot be edited takes the key and does nothing.
    if (first.flags().testFlag(Qt::ItemIsEditable))
        view.edit(first);
    return true;
}

} // namespace kx
