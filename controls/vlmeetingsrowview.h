#pragma once

#include <QStyledItemDelegate>

class QTreeView;

// Paints the rows of the meetings outline: an expanded meeting stays highlighted while one of
// its own children is the first selected row.
class VLMeetingsRowView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static bool isRowSelected(const QTreeView& outline, const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
