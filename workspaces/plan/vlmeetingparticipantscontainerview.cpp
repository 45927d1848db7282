/*
 * Accepts drags of participants and distribution groups over the container and hands the drop to
 * the controller. The same test guards enter, move and drop, and the controller's drop methods
 * receive no event data.
 */
#include "workspaces/plan/vlmeetingparticipantscontainerview.h"

#include "document/vldocument.h"
#include "model/vldistributiongroup.h"
#include "model/vlparticipant.h"

#include <QDropEvent>
#include <QMimeData>

VLMeetingParticipantsContainerView::VLMeetingParticipantsContainerView(QWidget* parent)
    : RWFlippedView(parent)
{
    setAcceptDrops(true);
}

bool VLMeetingParticipantsContainerView::acceptsDrag(const QDropEvent& event) const
{
    const QMimeData* data = event.mimeData();
    // The format tells only the kind of drag. The document must also hold dragged items, so
    // matching data alone is refused.
    return m_controller && m_controller->document() && data &&
           (data->hasFormat(VLParticipant::pasteboardType) ||
            data->hasFormat(VLDistributionGroup::pasteboardType)) &&
           !m_controller->document()->currentDraggedItems().isEmpty();
}

void VLMeetingParticipantsContainerView::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends move events only after an accepted enter, so both must give the same answer.
    dragMoveEvent(event);
}

void VLMeetingParticipantsContainerView::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrag(*event)) {
        event->setDropAction(Qt::CopyAction);
        // accept() keeps the copy action just set; acceptProposedAction() would put the proposed
        // one back.
        event->accept();
    } else {
        event->ignore();
    }
}

void VLMeetingParticipantsContainerView::dropEvent(QDropEvent* event)
{
    if (!acceptsDrag(*event)) {
        event->ignore();
        return;
    }
    // The drag source empties the dragged items once the drop is done, nothing to move back.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // If both formats are present, the drop counts as participants.
    if (event->mimeData()->hasFormat(VLParticipant::pasteboardType))
        m_controller->performParticipantsDrop();
    else
        m_controller->performDistributionGroupDrop();
}
