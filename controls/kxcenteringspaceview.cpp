/*
 * Starts as a 1 by 1 widget and asks its item for a new width whenever it is shown or reparented
 * or its window is resized.
 */
#include "controls/kxcenteringspaceview.h"

#include "controls/kxcenteringspaceitem.h"

#include <QEvent>

KXCenteringSpaceView::KXCenteringSpaceView(KXCenteringSpaceItem* item)
    : m_item(item)
{
    setFixedSize(1, 1);
}

// Each time it comes into a window, the view follows that window's resizing.
bool KXCenteringSpaceView::event(QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        // Leaving the filter on the old window would keep delivering its events here.
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window();
        m_window->installEventFilter(this);
        if (m_item)
            m_item->updateWidth();
    }
    return QWidget::event(event);
}

bool KXCenteringSpaceView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize && m_item)
        m_item->updateWidth();
    // False lets the window handle the event as usual.
    return false;
}
