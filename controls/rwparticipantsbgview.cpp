#include "controls/rwparticipantsbgview.h"

#include <QStackedWidget>
#include <QTabWidget>

void RWParticipantsBgView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A page sits in the stack of a tab widget, or in a stack used as a tabless tab view.
    auto* stack = qobject_cast<QStackedWidget*>(parentWidget());
    if (!stack) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
        tabs->setCurrentIndex(1);
    else
        stack->setCurrentIndex(1);
}
