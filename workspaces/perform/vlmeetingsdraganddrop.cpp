/*
 * Turns dragged detail rows of the meetings outline into MIME data and applies entries dropped
 * onto its rows. A drag travels twice: as text lines in the MIME data and as the records
 * themselves in the document's list of dragged items. Drops work from that list, with the MIME
 * format only telling which sort of drag it is. dragWillBegin fills the list and dragEnded empties
 * it.
 */
#include "workspaces/perform/vlmeetingsdraganddrop.h"

#include "document/vldocument.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"
#include "workspaces/common/attachmentfiles.h"
#include "workspaces/common/draggedfilesmimedata.h"
#include "workspaces/perform/vlentriesdraganddrop.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlmeetingsoutlinemodel.h"
#include "workspaces/perform/vlperformcontroller.h"

#include <QMimeData>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Compares addresses, so an equal but separate record doesn't match; -1 means the record isn't in
// the list.
template <class Record>
qsizetype positionOf(const QList<std::shared_ptr<Record>>& list, const Record* record)
{
    for (qsizetype position = 0; position < list.size(); ++position) {
        if (list[position].get() == record)
            return position;
    }
    return -1;
}

} // namespace

VLMeetingsDragAndDrop::VLMeetingsDragAndDrop(VLPerformController& controller)
    : m_controller(controller)
{}

std::unique_ptr<QMimeData> VLMeetingsDragAndDrop::dragWillBegin(const QModelIndexList& rows)
{
    const VLMeetingsOutlineModel& model = m_controller.meetingsModel();
    // A meeting row has no detail item, so a drag that starts with one yields nothing.
    if (rows.isEmpty() || !model.detailAt(rows.first()))
        return nullptr;
    const qint32 kind = model.kindAt(rows.first());
    QString type;
    switch (kind) {
    case VLMeetingTableDataItem::MeetingParticipant:
        type = VLParticipantsPBoardType;
        break;
    case VLMeetingTableDataItem::AgendaItem:
        type = VLMeetingAgendaBoardType;
        break;
    case VLMeetingTableDataItem::Attachment:
        type = VLAttachmentsPBoardType;
        break;
    // Section captions and objectives end here, before the document's list is touched.
    default:
        return nullptr;
    }
    auto& dragged = m_controller.document().currentDraggedItems();
    dragged.clear();
    QStringList lines;
    QList<std::shared_ptr<VLAttachmentItem>> files;
    for (const QModelIndex& row : rows) {
        const VLMeetingTableDataItem* item = model.detailAt(row);
        // The first row sets the kind for the whole drag. If it is a participant, agenda items and
        // attachments selected along with it are left out.
        if (!item || item->dataType != kind)
            continue;
        if (kind == VLMeetingTableDataItem::MeetingParticipant) {
            const auto participant = item->represented<VLMeetingParticipant>();
            if (!participant || !participant->participant())
                continue;
            // The participant behind the meeting's own participant record travels, and the line
            // carries that same participant's uid.
            dragged.append(participant->participant());
            lines.append(QString::number(participant->participant()->uid()));
        } else if (kind == VLMeetingTableDataItem::AgendaItem) {
            const auto agendaItem = item->represented<VLMeetingAgendaItem>();
            // The item holds its meeting weakly; a row whose meeting is gone is skipped, as its
            // line would have no uid.
            const auto meeting = std::static_pointer_cast<VLMeeting>(item->meeting.lock());
            if (!agendaItem || !meeting)
                continue;
            dragged.append(agendaItem);
            // Positions count from 0: the third agenda item of the meeting with uid 12 becomes
            // "12|2".
            lines.append(u"%1|%2"_s.arg(meeting->uid())
                             .arg(positionOf(meeting->agendaItems(), agendaItem.get())));
        } else {
            const auto attachment = item->represented<VLAttachmentItem>();
            if (!attachment || !attachment->parent())
                continue;
            dragged.append(attachment);
            lines.append(
                u"%1|%2"_s.arg(attachment->parent()->uid())
                    .arg(positionOf(attachment->parent()->attachments(), attachment.get())));
            files.append(attachment);
        }
    }
    // Every row may have been skipped. Records and lines are added in pairs, so the document's
    // list is empty then too.
    if (lines.isEmpty())
        return nullptr;
    // The files travel as copies of their own, made while the drag runs.
    std::unique_ptr<QMimeData> data =
        attachmentfiles::dragData(files, attachmentfiles::DraggedFileName::StoredName);
    // Where there are no file copies to offer, as with participants and agenda items, a plain
    // object carries the text lines.
    if (!data)
        data = std::make_unique<QMimeData>();
    data->setData(type, lines.join(u'\n').toUtf8());
    return data;
}

void VLMeetingsDragAndDrop::dragEnded()
{
    m_controller.document().currentDraggedItems().clear();
}

QList<qint64> VLMeetingsDragAndDrop::draggedEntryRows() const
{
    QList<qint64> rows;
    const VLEntriesListModel& entries = m_controller.entriesModel();
    for (const auto& record : m_controller.document().currentDraggedItems()) {
        // The list can hold records of other types as well; only entries count here.
        if (const auto* entry = dynamic_cast<const VLMeetingEntry*>(record.get())) {
            // An entry the list doesn't show at present has no row and is left out.
            if (const int row = entries.rowOfEntry(entry); row >= 0)
                rows.append(row);
        }
    }
    // Put in ascending order, since the records come in the order they were dragged.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool VLMeetingsDragAndDrop::validateDrop(const QModelIndex& row, const QMimeData& data)
{
    // The format alone isn't enough: at least one dragged entry must also have a row in this
    // controller's entries list.
    if (!data.hasFormat(VLEntryPBoardType) || draggedEntryRows().isEmpty())
        return false;
    const qint32 kind = m_controller.meetingsModel().kindAt(row);
    return kind == vlmeetingsoutline::meetingRow ||
           kind == VLMeetingTableDataItem::MeetingParticipant ||
           kind == VLMeetingTableDataItem::AgendaItem;
}

bool VLMeetingsDragAndDrop::acceptDrop(const QModelIndex& row, const QMimeData& data)
{
    if (!validateDrop(row, data))
        return false;
    // Can't be empty here, as validateDrop has just checked the same list.
    const QList<qint64> entryRows = draggedEntryRows();
    const VLMeetingsOutlineModel& model = m_controller.meetingsModel();
    const VLMeetingTableDataItem* item = model.detailAt(row);
    // Of the kinds validateDrop lets through, only a meeting row has no detail item.
    if (!item) {
        m_controller.setMeetingForEntriesAtIndexes(model.meetingAt(row), entryRows);
        return true;
    }
    // If the record behind the row is gone, neither branch changes anything.
    if (item->dataType == VLMeetingTableDataItem::MeetingParticipant) {
        if (const auto participant = item->represented<VLMeetingParticipant>())
            m_controller.setResponsibleForEntriesAtIndexes(participant->participant(), entryRows);
    } else if (const auto agendaItem = item->represented<VLMeetingAgendaItem>()) {
        m_controller.setAgendaItemForEntriesAtIndexes(agendaItem.get(), entryRows);
    }
    // The change stays made; only a meeting reports the drop as taken.
    return false;
}
