#include "controls/kxpopoverwindow.h"

#include <QResizeEvent>

KXPopoverWindow::KXPopoverWindow(bool canBeKey)
    : QWidget(nullptr, Qt::FramelessWindowHint | (canBeKey ? Qt::Tool : Qt::ToolTip))
    , m_canBeKey(canBeKey)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (!canBeKey)
        setAttribute(Qt::WA_ShowWithoutActivating);
}

void KXPopoverWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (QWidget* background = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        background->setGeometry(rect());
}
