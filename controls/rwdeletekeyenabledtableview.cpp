#include "controls/rwdeletekeyenabledtableview.h"

#include <QKeyEvent>

RWDeleteKeyEnabledTableView::RWDeleteKeyEnabledTableView(QWidget* parent)
    : QTableView(parent)
{
}

void RWDeleteKeyEnabledTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape belongs to the owner alone: without its cancel action nothing happens.
        if (m_keyDelegate)
            m_keyDelegate->cancelOperation(this);
        event->accept();
        return;
    }
    const auto enter = [this] { return kx::performEnterOrEditFirstColumn(*this, m_keyDelegate.get()); };
    if (kx::routeTableKey(*this, m_keyDelegate.get(), *event, enter)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

VLSidebarTableView::VLSidebarTableView(QWidget* parent)
    : RWDeleteKeyEnabledTableView(parent)
{
    setFocusPolicy(Qt::NoFocus);
}
