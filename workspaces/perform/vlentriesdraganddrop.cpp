/*
 * Decides what a drop on an entry would do and carries out both ends of a drag. dragWillBegin()
 * puts the dragged entries into the document's shared list and dragEnded() empties it; in between,
 * targets read the records from there, as the mime data holds only identifiers. validateDrop() and
 * acceptDrop() both ask actionForDrop(), so a drop is taken under the same rules by which it was
 * offered.
 */
#include "workspaces/perform/vlentriesdraganddrop.h"

#include "document/vldocument.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlparticipant.h"
#include "workspaces/common/draggedfilesmimedata.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlperformcontroller.h"

#include <QMimeData>

namespace vlentriesdrop {

QList<QUrl> fileUrls(const QMimeData& data)
{
    QList<QUrl> files;
    const QList<QUrl> urls = data.urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

QList<attachmentstaging::FileToAttach> droppedFiles(const QMimeData& data)
{
    // The cast succeeds only for a drag that started in this application; data from elsewhere
    // falls back to its URLs.
    const auto* dragged = qobject_cast<const DraggedFilesMimeData*>(&data);
    if (!dragged)
        return attachmentstaging::underTheirNames(fileUrls(data));
    QList<attachmentstaging::FileToAttach> files;
    for (const DraggedFilesMimeData::File& file : dragged->files())
        files.append({QUrl::fromLocalFile(file.source), file.name});
    return files;
}

qsizetype offeredFileCount(const QMimeData& data)
{
    if (const auto* dragged = qobject_cast<const DraggedFilesMimeData*>(&data))
        return dragged->fileCount();
    return fileUrls(data).size();
}

Action actionForDrop(const QMimeData& data, const VLMeetingEntry& entry,
                     const QList<std::shared_ptr<VLDataObject>>& dragged)
{
    // value(0) is null for an empty list, which the casts below turn into a refusal.
    const std::shared_ptr<VLDataObject> first = dragged.value(0);
    if (data.hasFormat(VLMeetingPBoardType))
        return Action::Refuse;
    if (data.hasFormat(VLMeetingAgendaBoardType)) {
        const auto agendaItem = std::dynamic_pointer_cast<VLMeetingAgendaItem>(first);
        if (!agendaItem)
            return Action::Refuse;
        const auto link = entry.meetingLinkWithMeeting(agendaItem->meeting());
        // The link must exist and point to another agenda item; setting the one it already has
        // would change nothing.
        return link && link->agendaItem() != agendaItem.get() ? Action::SetAgendaItem
                                                              : Action::Refuse;
    }
    if (data.hasFormat(VLParticipantsPBoardType)) {
        const auto participant = std::dynamic_pointer_cast<VLParticipant>(first);
        return participant && participant != entry.responsible() ? Action::SetResponsible
                                                                 : Action::Refuse;
    }
    // Two files are refused, and so are plain URLs without a local file among them, where the
    // count is 0.
    if (data.hasUrls())
        return offeredFileCount(data) == 1 ? Action::AddAttachments : Action::Refuse;
    return Action::Refuse;
}

} // namespace vlentriesdrop

VLEntriesDragAndDrop::VLEntriesDragAndDrop(VLPerformController& controller)
    : m_controller(controller)
{}

std::unique_ptr<QMimeData> VLEntriesDragAndDrop::dragWillBegin(const QList<int>& rows)
{
    // A reference to the document's own list, cleared first so that no record of an earlier drag
    // remains.
    QList<std::shared_ptr<VLDataObject>>& dragged = m_controller.document().currentDraggedItems();
    dragged.clear();
    QStringList uids;
    for (const int row : rows) {
        // Rows without an entry are left out of the drag.
        if (const auto entry = m_controller.entriesModel().entryAt(row)) {
            dragged.append(entry);
            uids.append(QString::number(entry->uid()));
        }
    }
    // Null means that there is nothing to drag.
    if (uids.isEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    // One identifier per line: entries 4 and 9 give "4", a line feed and "9". The same text is
    // offered as plain text.
    data->setData(VLEntryPBoardType, uids.join(u'\n').toUtf8());
    data->setText(uids.join(u'\n'));
    return data;
}

void VLEntriesDragAndDrop::dragEnded()
{
    m_controller.document().currentDraggedItems().clear();
}

bool VLEntriesDragAndDrop::validateDrop(int row, const QMimeData& data)
{
    const auto entry = m_controller.entriesModel().entryAt(row);
    // Runs while the drag is still moving, so it only asks for the action and changes nothing.
    return entry && vlentriesdrop::actionForDrop(data, *entry,
                                                 m_controller.document().currentDraggedItems()) !=
                        vlentriesdrop::Action::Refuse;
}

bool VLEntriesDragAndDrop::acceptDrop(int row, const QMimeData& data)
{
    const auto entry = m_controller.entriesModel().entryAt(row);
    if (!entry)
        return false;
    // What the drop carries is taken now: the drag's records go when the drag ends.
    const QList<std::shared_ptr<VLDataObject>> dragged =
        m_controller.document().currentDraggedItems();
    const QList<qint64> rows{row};
    switch (vlentriesdrop::actionForDrop(data, *entry, dragged)) {
    case vlentriesdrop::Action::SetAgendaItem:
        // SetAgendaItem is returned only when the first record is an agenda item, so first()
        // exists and the cast holds. The local list keeps the item alive behind the raw pointer.
        m_controller.setAgendaItemForEntriesAtIndexes(
            std::dynamic_pointer_cast<VLMeetingAgendaItem>(dragged.first()).get(), rows);
        return true;
    case vlentriesdrop::Action::SetResponsible:
        m_controller.setResponsibleForEntriesAtIndexes(
            std::dynamic_pointer_cast<VLParticipant>(dragged.first()), rows);
        return true;
    case vlentriesdrop::Action::AddAttachments:
        m_controller.dropAttachmentsOnEntryAtRow(vlentriesdrop::droppedFiles(data), row);
        return true;
    case vlentriesdrop::Action::Refuse:
        break;
    }
    return false;
}
