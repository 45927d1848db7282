#pragma once

#include <QStyledItemDelegate>

// The row of the pickers' lists with a plain background: a group row lies on the control
// background at 85 % opacity, every other row is painted as usual.
class RWSimpleTableRowView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Role {
        GroupRowRole = Qt::UserRole + 110, // bool, the row is a group (header) row
    };

    static constexpr qreal groupRowBackgroundAlpha = 0.85;

    using QStyledItemDelegate::QStyledItemDelegate;

    static QColor groupRowBackground();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
