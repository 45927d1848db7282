/*
 * Filters drags by one configured format and turns a drop into a delayed call on the delegate.
 * Enter and move events go through acceptDrag, which answers the drag source. dropEvent then
 * stores the local URLs and the operation, and postDidPerformDragOperation reads both members when
 * the timer fires.
 */
#include "controls/vlattachmentscontainerview.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

VLAttachmentsContainerView::VLAttachmentsContainerView(QWidget* parent)
    : RWFlippedView(parent)
{}

void VLAttachmentsContainerView::setAcceptedPBoardType(const QString& type)
{
    m_acceptedPBoardType = type;
    // An empty type switches drops off altogether, so no drag events arrive until a type is set.
    setAcceptDrops(!type.isEmpty());
}

void VLAttachmentsContainerView::dragEnterEvent(QDragEnterEvent* event)
{
    acceptDrag(event);
}

void VLAttachmentsContainerView::dragMoveEvent(QDragMoveEvent* event)
{
    acceptDrag(event);
}

// The URLs are copied now: the drop's data is gone when the notice goes out.
void VLAttachmentsContainerView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(m_acceptedPBoardType)) {
        event->ignore();
        return;
    }
    m_draggedUrls.clear();
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            m_draggedUrls << url;
    }
    m_operation = operationFor(event);
    event->setDropAction(m_operation == Link ? Qt::LinkAction : Qt::CopyAction);
    event->accept();
    // The view is the timer's context object, so destroying the view first cancels the call. A
    // drop without local files still leads to a call, with an empty list.
    QTimer::singleShot(dropNoticeDelayMilliseconds, this,
                       &VLAttachmentsContainerView::postDidPerformDragOperation);
}

unsigned VLAttachmentsContainerView::operationFor(const QDropEvent* event) const
{
    // Alt wins over the proposed action: Alt with a proposed copy gives Link, while a proposed
    // move without Alt gives Copy.
    const bool link =
        event->modifiers().testFlag(Qt::AltModifier) || event->proposedAction() == Qt::LinkAction;
    return link ? Link : Copy;
}

void VLAttachmentsContainerView::acceptDrag(QDropEvent* event)
{
    if (!m_isDraggingEnabled || !event->mimeData()->hasFormat(m_acceptedPBoardType)) {
        event->ignore();
        return;
    }
    event->setDropAction(operationFor(event) == Link ? Qt::LinkAction : Qt::CopyAction);
    event->accept();
}

void VLAttachmentsContainerView::postDidPerformDragOperation()
{
    if (m_draggingDelegate)
        m_draggingDelegate->containerViewDidDragUrlsOperation(this, m_draggedUrls, m_operation);
}
