#pragma once

#include "workspaces/common/attachmentstaging.h"
#include "workspaces/perform/vlperformentriestable.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

class QMimeData;
class VLDataObject;
class VLMeetingEntry;
class VLPerformController;

// The types of the records dragged between the views of a document window. The data holds a
// line per record, its identifier; the records themselves travel as the document's dragged
// items.
inline const QString VLEntryPBoardType = QStringLiteral("velmora.entryPBoardType");
inline const QString VLMeetingPBoardType = QStringLiteral("velmora.meetingPBoardType");
inline const QString VLMeetingAgendaBoardType = QStringLiteral("velmora.meetingAgendaPBoardType");
inline const QString VLParticipantsPBoardType = QStringLiteral("velmora.participantsPBoardType");

namespace vlentriesdrop {

enum class Action { Refuse, SetAgendaItem, SetResponsible, AddAttachments };

// What a drop of the data on the entry does, decided by the first of these types it carries:
// a meeting is refused; an agenda item is set when the entry is linked to the item's meeting
// with another item; a participant is made responsible when it is not already; exactly one
// file is attached. Agenda items and participants are the first of the dragged records, so
// the types alone, as another program may write them, carry nothing.
Action actionForDrop(const QMimeData& data, const VLMeetingEntry& entry,
                     const QList<std::shared_ptr<VLDataObject>>& dragged);
// The local files among the data's URLs.
QList<QUrl> fileUrls(const QMimeData& data);
// The files a drop onto the project takes: those of a drag out of this application themselves
// under the names it gives them, not waiting for the copies it makes for other programs
// (DraggedFilesMimeData); else the fileUrls() under their own names.
QList<attachmentstaging::FileToAttach> droppedFiles(const QMimeData& data);
// How many of them there are, known without waiting for the copies a drag out of this
// application still makes (DraggedFilesMimeData), so that a drag passing over does not wait.
qsizetype offeredFileCount(const QMimeData& data);

} // namespace vlentriesdrop

// The drags out of the Perform entries table and the drops onto its entry rows: the dragged
// entries are the document's dragged items while the drag lasts, and each taken drop is one
// step of the workspace's bulk commands on the row's entry.
class VLEntriesDragAndDrop : public VLPerformEntriesTable::DragDelegate
{
public:
    explicit VLEntriesDragAndDrop(VLPerformController& controller);

    std::unique_ptr<QMimeData> dragWillBegin(const QList<int>& rows) override;
    void dragEnded() override;
    bool validateDrop(int row, const QMimeData& data) override;
    bool acceptDrop(int row, const QMimeData& data) override;

private:
    VLPerformController& m_controller;
};
