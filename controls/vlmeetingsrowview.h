#pragma once

#include <QStyledItemDelegate>

class QTreeView;

// Paints the rows of the meetings outline: an expanded meeting stays highlighted while one of
// its own children is the first selected row, and its show/hide button sits 4 points below the
// row's top, 12 points high.
class VLMeetingsRowView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static bool isRowSelected(const QTreeView& outline, const QModelIndex& index);

    // The show/hide button's place in a row: its own x and width, y 4 and height 12 in the row.
    static QRect showHideButtonRect(const QRect& button, const QRect& row);
    // Draws the show/hide button (the branch indicator) of a meeting row in its place; the
    // meetings outline calls it from its drawBranches.
    static void drawShowHideButton(QPainter* painter, const QTreeView& outline,
                                   const QRect& branchRect, const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
