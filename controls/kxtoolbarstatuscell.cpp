/*
 * Has the widget's own style draw a button bevel in the given rectangle, with the widget's state
 * but without its focus, so no focus look appears.
 */
#include "controls/kxtoolbarstatuscell.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

void KXToolbarStatusCell::drawBezel(QPainter& painter, const QRectF& rect,
                                    const QWidget* view) const
{
    QStyleOptionButton option;
    option.initFrom(view);
    option.rect = rect.toRect();
    option.state &= ~QStyle::State_HasFocus;
    view->style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, view);
}
