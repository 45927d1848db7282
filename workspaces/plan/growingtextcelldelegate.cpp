/*
 * Opens a wrapping, frameless text field as the cell's editor and ties its signals to those of the
 * delegate, which report typing and the end of the edit.
 */
#include "workspaces/plan/growingtextcelldelegate.h"

#include "controls/rwautosizingtextfield.h"

#include <QPersistentModelIndex>

QWidget* GrowingTextCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                               const QModelIndex& index) const
{
    auto* field = new RWAutosizingTableTextField(parent);
    field->setWraps(true);
    field->setFrameShape(QFrame::NoFrame);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* self = const_cast<GrowingTextCellDelegate*>(this);
    // A persistent index follows its cell when rows are inserted or moved during the edit; a plain
    // one would go stale.
    const QPersistentModelIndex cell(index);
    connect(field, &QPlainTextEdit::textChanged, self, [self, field, cell] {
        // Text that setEditorData() puts in while the field has no focus is not reported as
        // typing.
        if (field->hasFocus())
            emit self->textTyped(cell, field->toPlainText());
    });
    // Return ends the edit and stores the text.
    connect(field, &RWAutosizingTextField::editingFinished, self, [self, field] {
        // Commits before closing, because closing gives up the editor that holds the text.
        emit self->commitData(field);
        emit self->closeEditor(field, QAbstractItemDelegate::NoHint);
    });
    return field;
}

void GrowingTextCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* field = qobject_cast<RWAutosizingTextField*>(editor))
        field->setObjectValue(index.data(Qt::EditRole).toString());
}

void GrowingTextCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                           const QModelIndex& index) const
{
    if (auto* field = qobject_cast<RWAutosizingTextField*>(editor))
        model->setData(index, field->toPlainText(), Qt::EditRole);
}

void GrowingTextCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    QStyledItemDelegate::destroyEditor(editor, index);
    // Sent from here because stored and dropped edits both end in destroying the editor.
    emit editingEnded(index);
}
