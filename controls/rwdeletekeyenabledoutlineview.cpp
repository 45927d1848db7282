#include "controls/rwdeletekeyenabledoutlineview.h"

#include <QKeyEvent>

RWDeleteKeyEnabledOutlineView::RWDeleteKeyEnabledOutlineView(QWidget* parent)
    : QTreeView(parent)
{
}

void RWDeleteKeyEnabledOutlineView::setHideOutlineCell(bool hide)
{
    m_hideOutlineCell = hide;
    // Without triangles the user cannot expand or collapse; the owner still can.
    setItemsExpandable(!hide);
    setExpandsOnDoubleClick(!hide);
    viewport()->update();
}

void RWDeleteKeyEnabledOutlineView::keyPressEvent(QKeyEvent* event)
{
    const auto enter = [this] { return kx::performEnterOrEditFirstColumn(*this, m_keyDelegate.get()); };
    if (kx::routeTableKey(*this, m_keyDelegate.get(), *event, enter)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void RWDeleteKeyEnabledOutlineView::drawBranches(QPainter* painter, const QRect& rect,
                                                 const QModelIndex& index) const
{
    if (!m_hideOutlineCell)
        QTreeView::drawBranches(painter, rect, index);
}
