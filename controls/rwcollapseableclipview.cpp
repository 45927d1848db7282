/*
 * Keeps the content from being squeezed while this view changes width. The will calls record the
 * content's width and edge, each resize then places it from those values, and didExpand() lets it
 * fill the view again.
 */
#include "controls/rwcollapseableclipview.h"

RWCollapseableClipView::RWCollapseableClipView(QWidget* parent)
    : QWidget(parent)
{}

void RWCollapseableClipView::willCollapse(bool right)
{
    pinContent(right);
}

void RWCollapseableClipView::didCollpase()
{
    // The pin stays after a collapse, so the content keeps its full width for the next expansion.
    m_inAnimation = false;
}

void RWCollapseableClipView::willExpand(bool right)
{
    pinContent(right);
}

void RWCollapseableClipView::didExpand()
{
    m_inAnimation = false;
    restoreConstraints();
}

void RWCollapseableClipView::restoreConstraints()
{
    m_pinnedWidth = -1;
    layOutContent();
}

void RWCollapseableClipView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutContent();
}

QWidget* RWCollapseableClipView::contentView() const
{
    return findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void RWCollapseableClipView::pinContent(bool right)
{
    m_right = right;
    m_inAnimation = true;
    if (QWidget* content = contentView())
        m_pinnedWidth = content->width();
    layOutContent();
}

void RWCollapseableClipView::layOutContent()
{
    QWidget* content = contentView();
    if (!content)
        return;
    if (m_pinnedWidth < 0) {
        content->setGeometry(rect());
        return;
    }
    // A negative x clips the left side: a view 120 wide with content pinned at 200 places it at
    // -80.
    const int x = m_right ? 0 : width() - m_pinnedWidth;
    content->setGeometry(x, 0, m_pinnedWidth, height());
}
