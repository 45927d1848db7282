/*
 * Lays a translucent ground under rows whose index answers true for GroupRowRole, then has
 * QStyledItemDelegate draw the content; the fill comes first, or it would tint the text.
 */
#include "controls/rwsimpletablerowview.h"

#include "controls/kitcolors.h"

#include <QPainter>

QColor RWSimpleTableRowView::groupRowBackground()
{
    QColor color = KitColors::controlBackground();
    color.setAlphaF(float(groupRowBackgroundAlpha));
    return color;
}

void RWSimpleTableRowView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    if (index.data(GroupRowRole).toBool())
        painter->fillRect(option.rect, groupRowBackground());
    QStyledItemDelegate::paint(painter, option, index);
}
