#pragma once

#include <QStyledItemDelegate>

// Edits a cell's text in place in a field that wraps and grows with its text: it tells of
// every change while the user types, so the section can make the row as high as the text
// needs, and of the end of the edit, stored or not. Return or leaving the field stores the
// text through the model's setData(); Escape drops it.
class GrowingTextCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

signals:
    void textTyped(const QModelIndex& index, const QString& text) const;
    void editingEnded(const QModelIndex& index) const;
};
