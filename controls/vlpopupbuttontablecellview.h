#pragma once

#include <QStyledItemDelegate>

// A cell drawn as a pop-up button that chooses one of a list of titles: TitlesRole holds the
// titles (an empty one stands for a separator), the EditRole value is the chosen one's position,
// and an image as DecorationRole shows beside its title. Nothing is edited in place: a press on
// an enabled cell, Space or F4 opens the menu of titles over the cell, the chosen one checked,
// and only an item chosen there (by Return or a click) sets the value. The arrow keys move among
// the cells as in any list, and the keyboard stays in the table throughout.
class VLPopUpButtonTableCellView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int TitlesRole = Qt::UserRole + 120; // QStringList

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // None: an edit trigger of the table opens no field over the cell.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    void showPopUp(QAbstractItemModel& model, const QStyleOptionViewItem& option,
                   const QModelIndex& index);
};
