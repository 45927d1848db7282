/*
 * Makes undoable edits to meetings and templates and to what they hold: participants, objectives,
 * agenda items, attachments, and the invitation and minutes documents. The record lists share two
 * templates, each steered by a constant that describes one list. An edit that one old value can
 * reverse keeps that value; date changes, documents and block moves keep a snapshot, and the
 * method restoring it takes a fresh snapshot first, so undo and redo can alternate. Archiving
 * differs: its undo works without performChange and discards the redo steps.
 */
#include "document/vldocument.h"

#include "document/changeuserinfo.h"
#include "document/meetingnotifications.h"

#include "undo/dvundomanager.h"
#include "kit/kxcollections.h"
#include "kit/notificationcenter.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingparticipant.h"

using namespace Qt::Literals::StringLiterals;
using namespace changeuserinfo;

namespace {

// Changing one of these keys is undone from a snapshot of the meeting's times, not from a single
// old value.
bool isDateKey(const QString& key)
{
    return key == u"start" || key == u"finish";
}

// The choice follows the meeting's state at the moment of the call. Both branches are named
// strings, so the returned reference does not point to a temporary.
const QString& numberOfMeetingsNotification(const VLMeeting& meeting)
{
    return meeting.state() == VLMeeting::Template ? VLNumberOfTemplatesDidChangedNotification
                                                  : VLNumberOfMeetingsDidChangedNotification;
}

// Raises the meeting's invitation and minutes change counts, or lowers them while an undo
// runs; a redo is a change made again and raises them.
void adjustChangeCounts(VLDocument& document, VLMeeting& meeting)
{
    // Both counts move together and in one direction per call, so an edit that calls this once is
    // balanced by one call during its undo.
    if (document.undoManager().isUndoing()) {
        meeting.decInvitationChangeCount();
        meeting.decMeetingMinutesChangeCount();
    } else {
        meeting.incInvitationChangeCount();
        meeting.incMeetingMinutesChangeCount();
    }
}

// One of a meeting's record lists: where it is, the document operations that add to it and
// remove from it (the inverses of one another), and what else an addition or removal does.
template <class T> struct MeetingList
{
    using Records = QList<std::shared_ptr<T>>;
    using Meeting = std::shared_ptr<VLMeeting>;
    using Record = std::shared_ptr<T>;

    // Returns a reference, so the templates change the meeting's own list and not a copy.
    Records& (*list)(VLMeeting&);
    // The tail of the operation's name: "meetingAdd" and "MeetingParticipant" give
    // "meetingAddMeetingParticipant".
    QString name;
    QString notification;
    // These point to public document methods instead of the templates, so undo and redo enter by
    // the same door as a direct call.
    void (VLDocument::*insertAtIndex)(const Meeting&, const Record&, qsizetype);
    void (VLDocument::*removeRecord)(const Meeting&, const Record&);
    void (VLDocument::*removeAtIndex)(const Meeting&, qsizetype);
    // Optional hook, run once the record is in the list and knows its meeting. The flag tells an
    // append from an insertion at a given place.
    void (*added)(VLDocument&, VLMeeting&, T&, bool appended) = nullptr;
    // Optional hook, run after the record has left the list. The flag is true when the caller
    // named an index and false when it named the record.
    void (*removed)(VLMeeting&, T&, bool byIndex) = nullptr;
};

// Puts a record into one of the meeting's lists. A negative index means append; 0 and above is a
// place in the list and must not exceed its size.
template <class T>
void insertRecord(VLDocument& document, const MeetingList<T>& family,
                  const std::shared_ptr<VLMeeting>& meeting, const std::shared_ptr<T>& record,
                  qsizetype index)
{
    const bool appended = index < 0;
    std::function<void()> inverse;
    // An appended record is removed by identity, because the hook may move it. A participant
    // appended at 4 and sorted to 1 is found at 1. An inserted record keeps its place, so its
    // index is enough.
    if (appended) {
        // The family is captured by reference, which holds because the three descriptors are
        // namespace constants. The document must outlive its undo steps for the same reason.
        inverse = [&document, &family, meeting, record] {
            (document.*family.removeRecord)(meeting, record);
        };
    } else {
        inverse = [&document, &family, meeting, index] {
            (document.*family.removeAtIndex)(meeting, index);
        };
    }
    document.performChange(
        {(appended ? u"meetingAdd"_s : u"meetingInsert"_s) + family.name, std::move(inverse),
         [&document, &family, meeting, record, index, appended] {
             auto& records = family.list(*meeting);
             // The size is read when the change is applied: with four records an append goes in at
             // 4.
             records.insert(appended ? records.size() : index, record);
             // Set before the hook runs, so the hook meets a record that already belongs to its
             // meeting.
             record->setMeeting(meeting.get());
             if (family.added)
                 family.added(document, *meeting, *record, appended);
             meeting->setChanged(true);
             adjustChangeCounts(document, *meeting);
         },
         family.notification, VLDocument::changeUserInfo({{u"item"_s, item(record)}})});
}

// Removes the record at an index and files an insertion at that same index as the inverse.
// Removing index 2 is undone by inserting at 2, and redoing that removes index 2 again. The index
// must be valid.
template <class T>
void removeRecordAtIndex(VLDocument& document, const MeetingList<T>& family,
                         const std::shared_ptr<VLMeeting>& meeting, qsizetype index, bool byIndex)
{
    // This copy keeps the record alive after the list lets go of it, for the hook, the user info
    // and the undo step.
    const std::shared_ptr<T> record = family.list(*meeting).at(index);
    document.performChange({u"meetingRemove"_s + family.name,
                            [&document, &family, meeting, record, index] {
                                (document.*family.insertAtIndex)(meeting, record, index);
                            },
                            [&document, &family, meeting, record, index, byIndex] {
                                family.list(*meeting).removeAt(index);
                                // The hook sees the list without the record, but still gets the
                                // record itself.
                                if (family.removed)
                                    family.removed(*meeting, *record, byIndex);
                                meeting->setChanged(true);
                                adjustChangeCounts(document, *meeting);
                            },
                            family.notification,
                            VLDocument::changeUserInfo({{u"item"_s, item(record)}})});
}

template <class T>
void removeRecord(VLDocument& document, const MeetingList<T>& family,
                  const std::shared_ptr<VLMeeting>& meeting, const std::shared_ptr<T>& record)
{
    // Turns the record into its index and passes false, so the hook knows no index was named. The
    // record must be in the list, since indexOf gives -1 otherwise and at() does not accept that.
    removeRecordAtIndex(document, family, meeting, family.list(*meeting).indexOf(record), false);
}

// Participants are sorted after an addition. Undoing the addition files an insertion at the place
// the sort chose, so a redo returns the participant there without sorting again.
const MeetingList<VLMeetingParticipant> participantList{
    [](VLMeeting & meeting) -> auto& {return meeting.participants();
} // namespace
, u"MeetingParticipant"_s, VLNumberOfMeetingParticipantsDidChangedNotification,
    &VLDocument::meetingInsertMeetingParticipantAtIndex,
    &VLDocument::meetingRemoveMeetingParticipant,
    &VLDocument::meetingRemoveMeetingParticipantAtIndex,
    [](VLDocument& document, VLMeeting& meeting, VLMeetingParticipant&, bool appended) {
        // Only an addition sorts; an insertion keeps the place it was given.
        if (appended)
            document.sortParticipantsOfMeeting(meeting);
    },
}
;

// Objectives need no work beyond the list itself, so both hooks stay null and the templates skip
// them.
const MeetingList<VLMeetingObjective> objectiveList{
    [](VLMeeting & meeting) -> auto& {return meeting.objectives();
}
, u"MeetingObjective"_s, VLNumberOfMeetingObjectivesDidChangedNotification,
    &VLDocument::meetingInsertMeetingObjectiveAtIndex, &VLDocument::meetingRemoveMeetingObjective,
    &VLDocument::meetingRemoveMeetingObjectiveAtIndex,
}
;

// Agenda items are also referred to by entries, so both hooks are filled to keep those links in
// step with the list.
const MeetingList<VLMeetingAgendaItem> agendaItemList{
    [](VLMeeting & meeting) -> auto& {return meeting.agendaItems();
}
, u"MeetingAgendaItem"_s, VLNumberOfMeetingAgendaItemsDidChangedNotification,
    &VLDocument::meetingInsertMeetingAgendaItemAtIndex, &VLDocument::meetingRemoveMeetingAgendaItem,
    &VLDocument::meetingRemoveMeetingAgendaItemAtIndex,
    [](VLDocument& document, VLMeeting&, VLMeetingAgendaItem& agendaItem, bool) {
        // Back after its removal was undone: the entry links it had point to it again.
        if (document.isUndo())
            agendaItem.performPostUndoDelete();
    },
    [](VLMeeting& meeting, VLMeetingAgendaItem& agendaItem, bool byIndex) {
        // Runs for both kinds of removal, ahead of the early return; performPostUndoDelete is its
        // counterpart when the item comes back.
        agendaItem.prepareForDelete();
        if (!byIndex)
            return;
        // Only a removal by index goes on to detach the item from the meeting's entries. A removal
        // by record, which is also how an addition is undone, stops above.
        for (const auto& entry : meeting.entries()) {
            entry->removeAgendaItemOfMeeting(&agendaItem, &meeting);
            entry->setChanged(true);
        }
    },
}
;

} // namespace

// Meetings and templates

void VLDocument::addMeeting(const std::shared_ptr<VLMeeting>& meeting)
{
    // The shared pointer in the inverse keeps the meeting alive while it is out of the project.
    performChange({u"addMeeting"_s, [this, meeting] { removeMeeting(meeting); },
                   [this, meeting] {
                       meeting->setProject(m_project.get());
                       meeting->setChanged(true);
                       // The uid leaves the deleted meetings before the meeting is stored, so it
                       // does not stay in both maps.
                       m_project->deletedMeetings().erase(meeting->uid());
                       m_project->meetings()[meeting->uid()] = meeting;
                       // An undone removal is restored by the meeting itself. Returning here keeps
                       // the event creation and the attachment loop below from running for it.
                       if (isUndo()) {
                           meeting->performPostUndoDelete();
                           return;
                       }
                       // Only an active meeting gets an event; a template, for instance, passes
                       // by.
                       if (meeting->state() == VLMeeting::Active)
                           meeting->createEvent();
                       // A new meeting's attachments (copies, for a meeting made from another
                       // one) come into the project with it.
                       for (const auto& attachment : meeting->attachments())
                           m_project->addAttachment(attachment);
                   },
                   numberOfMeetingsNotification(*meeting),
                   changeUserInfo({{u"item"_s, item(meeting)}})});
}

// Moves a meeting to the deleted ones and cuts it out of its entries. The meeting object stays
// whole in deletedMeetings and in the undo step, ready for addMeeting.
void VLDocument::removeMeeting(const std::shared_ptr<VLMeeting>& meeting)
{
    performChange({u"removeMeeting"_s, [this, meeting] { addMeeting(meeting); },
                   [this, meeting] {
                       // Runs first, while the project still lists the meeting.
                       meeting->prepareForDelete();
                       m_project->deletedMeetings()[meeting->uid()] = meeting;
                       m_project->meetings().erase(meeting->uid());
                       // An archived meeting goes without touching its entries, which keep their
                       // reference to it.
                       if (meeting->state() == VLMeeting::Archived)
                           return;
                       for (const auto& entry : meeting->entries()) {
                           entry->removeMeeting(meeting.get());
                           entry->setChanged(true);
                       }
                   },
                   numberOfMeetingsNotification(*meeting),
                   changeUserInfo({{u"item"_s, item(meeting)}})});
}

// Sets one property of a meeting. The inverse is built before the change, so it holds the state as
// it was.
void VLDocument::changeMeetingValueForKey(const std::shared_ptr<VLMeeting>& meeting,
                                          const QVariant& value, const QString& key)
{
    std::function<void()> inverse;
    if (isDateKey(key)) {
        // A date edit saves the meeting's whole set of times, and the undo restores that set
        // instead of setting one key back.
        inverse = [this, meeting, times = meeting->undoDictionaryForDateChange()] {
            undoMeetingDateChange(meeting, times);
        };
    } else {
        inverse = [this, meeting, old = meeting->valueForKey(key), key] {
            changeMeetingValueForKey(meeting, old, key);
        };
    }
    performChange({u"changeMeetingValueForKey"_s, std::move(inverse),
                   [this, meeting, value, key] {
                       // A name passes through the project's name check, with this meeting named
                       // as the one to leave out. The check runs when the change is applied, and
                       // the user info carries the name as requested, so an observer should read
                       // the final one from the meeting.
                       const QVariant stored = key == u"name"
                                                   ? QVariant(m_project->getValidMeetingNameExclude(
                                                         value.toString(), meeting.get()))
                                                   : value;
                       meeting->setValueForKey(stored, key);
                       meeting->setChanged(true);
                       adjustChangeCounts(*this, *meeting);
                   },
                   VLMeetingPropsDidChangedNotification,
                   changeUserInfo({{u"item"_s, item(meeting)},
                                   {u"value"_s, valueOrNullMarker(value)},
                                   {u"key"_s, key}})});
}

// Restores a set of times and is its own inverse. If an edit moved the times from A to B, the undo
// restores A and saves B, and the redo restores B and saves A.
void VLDocument::undoMeetingDateChange(const std::shared_ptr<VLMeeting>& meeting,
                                       const VLMeeting::DateChangeUndo& times)
{
    // The capture is evaluated while the arguments are built, which is before the work overwrites
    // the times.
    performChange({u"undoMeetingDateChange"_s,
                   [this, meeting, current = meeting->undoDictionaryForDateChange()] {
                       undoMeetingDateChange(meeting, current);
                   },
                   [this, meeting, times] {
                       meeting->setUndoDictionaryForDateChange(times);
                       meeting->setChanged(true);
                       // This runs within the undo of the edit and so lowers the counts; on redo
                       // it raises them.
                       adjustChangeCounts(*this, *meeting);
                   },
                   VLMeetingPropsDidChangedNotification,
                   changeUserInfo({{u"item"_s, item(meeting)}, {u"key"_s, u"start"_s}})});
}

// Archives the meeting. The change counts are left alone, and the inverse is a special method,
// because leaving the archive also affects the redo steps.
void VLDocument::meetingMakeArchive(const std::shared_ptr<VLMeeting>& meeting)
{
    performChange({u"meetingMakeArchive"_s, [this, meeting] { undoMeetingMakeArchive(meeting); },
                   [meeting] {
                       meeting->makeArchive();
                       meeting->setChanged(true);
                   },
                   VLMeetingPropsDidChangedNotification,
                   changeUserInfo({{u"item"_s, item(meeting)},
                                   {u"value"_s, int(VLMeeting::Archived)},
                                   {u"key"_s, u"Archive"_s}})});
}

// Works directly on the meeting without performChange, so it files no inverse of its own and has
// to send the notification itself.
void VLDocument::undoMeetingMakeArchive(const std::shared_ptr<VLMeeting>& meeting)
{
    meeting->removeArchive();
    meeting->setChanged(true);
    // The redo steps were made on the archived meeting and would not fit the live one. They
    // go once the running undo has finished and filed its own redo step.
    DVUndoManager& undo = undoManager();
    if (undo.isUndoing()) {
        // The callback shares the token, which keeps the registration alive after this method
        // returns. The first notification clears the redo steps and resets the token, so the
        // callback serves one undo.
        auto token = std::make_shared<ObserverToken>();
        *token = NotificationCenter::defaultCenter().addObserver(
            NSUndoManagerDidUndoChangeNotification, &undo, [&undo, token](const Notification&) {
                undo.removeAllRedoActions();
                token->reset();
            });
    } else {
        // Called outside an undo there is nothing to wait for, so the redo steps go at once.
        undo.removeAllRedoActions();
    }
    // The same setting that silences notifications is checked here by hand. The value sent is the
    // state after leaving the archive.
    if (!disableNotify())
        NotificationCenter::defaultCenter().post(VLMeetingPropsDidChangedNotification, this,
                                                 changeUserInfo({{u"item"_s, item(meeting)},
                                                                 {u"value"_s, meeting->state()},
                                                                 {u"key"_s, u"Archive"_s}}));
}

// Invitation and minutes documents

bool VLDocument::meetingMakeInvitation(const std::shared_ptr<VLMeeting>& meeting, KXError* error)
{
    // Taken before makeInvitation, which alters the meeting outside performChange.
    const VLMeeting::DocumentUndo before = meeting->undoDictionaryForInvitationChange();
    // Making the document can fail, so it happens before anything is filed: on failure the caller
    // gets false and no undo step or notification arises.
    if (!meeting->makeInvitation(error))
        return false;
    // The invitation already exists at this point, so the work is just to mark the meeting as
    // changed. The inverse restores the earlier state.
    performChange({u"meetingMakeInvitation"_s,
                   [this, meeting, before] { undoInvitationChange(meeting, before); },
                   [meeting] { meeting->setChanged(true); }, VLMeetingPropsDidChangedNotification,
                   changeUserInfo({{u"item"_s, item(meeting)}, {u"key"_s, u"invitation"_s}})});
    return true;
}

void VLDocument::meetingRemoveInvitation(const std::shared_ptr<VLMeeting>& meeting)
{
    // Removing is the same as restoring an empty state. The current invitation is saved on the
    // way, so the removal can be undone.
    undoInvitationChange(meeting, {});
}

// Swaps the meeting's invitation state for the given one and saves the current one for the way
// back, so it serves as undo, redo and removal.
void VLDocument::undoInvitationChange(const std::shared_ptr<VLMeeting>& meeting,
                                      const VLMeeting::DocumentUndo& invitation)
{
    performChange({u"undoInvitationChange"_s,
                   [this, meeting, current = meeting->undoDictionaryForInvitationChange()] {
                       undoInvitationChange(meeting, current);
                   },
                   [meeting, invitation] {
                       // The change counts are not adjusted here; restoring an invitation only
                       // marks the meeting as changed.
                       meeting->setUndoDictionaryForInvitationChange(invitation);
                       meeting->setChanged(true);
                   },
                   VLMeetingPropsDidChangedNotification,
                   changeUserInfo({{u"item"_s, item(meeting)}, {u"key"_s, u"invitation"_s}})});
}

// Follows the same order as meetingMakeInvitation: save the old state, make the document, and file
// an undo step only when that worked.
bool VLDocument::meetingMakeMeetingMinutes(const std::shared_ptr<VLMeeting>& meeting,
                                           KXError* error)
{
    const VLMeeting::DocumentUndo before = meeting->undoDictionaryForMeetingMinutesChange();
    if (!meeting->makeMeetingMinutes(error))
        return false;
    performChange(
        {u"meetingMakeMeetingMinutes"_s,
         [this, meeting, before] { undoMeetingMakeMeetingMinutesChange(meeting, before); },
         [meeting] { meeting->setChanged(true); }, VLMeetingPropsDidChangedNotification,
         changeUserInfo({{u"item"_s, item(meeting)}, {u"key"_s, u"meeting_minutes"_s}})});
    return true;
}

void VLDocument::meetingRemoveMeetingMinutes(const std::shared_ptr<VLMeeting>& meeting)
{
    // The empty state stands for no minutes, as it does for the invitation.
    undoMeetingMakeMeetingMinutesChange(meeting, {});
}

// The minutes' counterpart of undoInvitationChange, likewise its own inverse.
void VLDocument::undoMeetingMakeMeetingMinutesChange(const std::shared_ptr<VLMeeting>& meeting,
                                                     const VLMeeting::DocumentUndo& minutes)
{
    performChange({u"undoMeetingMakeMeetingMinutesChange"_s,
                   [this, meeting, current = meeting->undoDictionaryForMeetingMinutesChange()] {
                       undoMeetingMakeMeetingMinutesChange(meeting, current);
                   },
                   [meeting, minutes] {
                       meeting->setUndoDictionaryForMeetingMinutesChange(minutes);
                       meeting->setChanged(true);
                   },
                   VLMeetingPropsDidChangedNotification,
                   changeUserInfo({{u"item"_s, item(meeting)}, {u"key"_s, u"meeting_minutes"_s}})});
}

// Attachments

void VLDocument::meetingAddAttachment(const std::shared_ptr<VLMeeting>& meeting,
                                      const std::shared_ptr<VLAttachmentItem>& attachment)
{
    performChange({u"meetingAddAttachment"_s,
                   [this, meeting, attachment] { meetingRemoveAttachment(meeting, attachment); },
                   [this, meeting, attachment] {
                       // The attachment goes to the end of the list, also when this undoes a
                       // removal, so a restored attachment may not return to its former place.
                       meeting->attachments().append(attachment);
                       meeting->setChanged(true);
                       // Only files of type UserFile move the change counts. An invitation or
                       // minutes PDF does not put the documents out of date.
                       if (attachment->type() == VLAttachmentItem::UserFile)
                           adjustChangeCounts(*this, *meeting);
                       m_project->addAttachment(attachment);
                   },
                   VLNumberOfMeetingAttachmentItemsDidChangedNotification,
                   changeUserInfo({{u"item"_s, item(attachment)}})});
}

// Removes an attachment, unless it is the meeting's latest invitation or minutes PDF, in which
// case the document's own removal takes over.
void VLDocument::meetingRemoveAttachment(const std::shared_ptr<VLMeeting>& meeting,
                                         const std::shared_ptr<VLAttachmentItem>& attachment)
{
    // The latest invitation is more than a list item, so its whole state is reset. Returning
    // afterwards keeps the removal to a single undo step. An older invitation PDF falls through to
    // the plain removal.
    if (attachment->type() == VLAttachmentItem::InvitationPdf &&
        attachment == meeting->lastInvitation()) {
        meetingRemoveInvitation(meeting);
        return;
    }
    if (attachment->type() == VLAttachmentItem::MinutesPdf &&
        attachment == meeting->lastMeetingMinutes()) {
        meetingRemoveMeetingMinutes(meeting);
        return;
    }
    performChange({u"meetingRemoveAttachment"_s,
                   [this, meeting, attachment] { meetingAddAttachment(meeting, attachment); },
                   [this, meeting, attachment] {
                       meeting->attachments().removeOne(attachment);
                       meeting->setChanged(true);
                       // Uses the same type test as meetingAddAttachment, so that an addition and
                       // its undo balance.
                       if (attachment->type() == VLAttachmentItem::UserFile)
                           adjustChangeCounts(*this, *meeting);
                       m_project->removeAttachment(*attachment);
                   },
                   VLNumberOfMeetingAttachmentItemsDidChangedNotification,
                   changeUserInfo({{u"item"_s, item(attachment)}})});
}

void VLDocument::changeMeetingAttachmentValueForKey(
    const std::shared_ptr<VLAttachmentItem>& attachment, const QVariant& value, const QString& key)
{
    // A title passes through titleWithFileExtension before it is stored. The user info below still
    // carries the value as it was given.
    const QVariant stored =
        key == u"title" ? QVariant(attachment->titleWithFileExtension(value.toString())) : value;
    performChange({u"changeMeetingAttachmentValueForKey"_s,
                   [this, attachment, old = attachment->valueForKey(key), key] {
                       changeMeetingAttachmentValueForKey(attachment, old, key);
                   },
                   [this, attachment, stored, key] {
                       attachment->setValueForKey(stored, key);
                       // The parent is looked up when the change is applied. If it is not a
                       // meeting, the value is set and nothing else happens.
                       auto* const meeting = dynamic_cast<VLMeeting*>(attachment->parent());
                       if (!meeting)
                           return;
                       meeting->setChanged(true);
                       // Notes mark the meeting as changed without moving the invitation and
                       // minutes counts.
                       if (key != u"notes")
                           adjustChangeCounts(*this, *meeting);
                   },
                   VLMeetingAttachmentItemPropsDidChangedNotification,
                   changeUserInfo({{u"item"_s, item(attachment)},
                                   {u"value"_s,
                                    key == u"title" ? valueOrNullMarker(value) : valueOrEnd(value)},
                                   {u"key"_s, key}})});
}

// Meeting participants

void VLDocument::meetingAddMeetingParticipant(
    const std::shared_ptr<VLMeeting>& meeting,
    const std::shared_ptr<VLMeetingParticipant>& participant)
{
    // The -1 asks for an append, which also sorts the participants.
    insertRecord(*this, participantList, meeting, participant, -1);
}

void VLDocument::meetingInsertMeetingParticipantAtIndex(
    const std::shared_ptr<VLMeeting>& meeting,
    const std::shared_ptr<VLMeetingParticipant>& participant, qsizetype index)
{
    // Keeps the given index and does not sort, which is what undoing a removal relies on.
    insertRecord(*this, participantList, meeting, participant, index);
}

void VLDocument::meetingRemoveMeetingParticipant(
    const std::shared_ptr<VLMeeting>& meeting,
    const std::shared_ptr<VLMeetingParticipant>& participant)
{
    removeRecord(*this, participantList, meeting, participant);
}

void VLDocument::meetingRemoveMeetingParticipantAtIndex(const std::shared_ptr<VLMeeting>& meeting,
                                                        qsizetype index)
{
    removeRecordAtIndex(*this, participantList, meeting, index, true);
}

// Sets one property of a participant and passes the change on to its meeting. The list is not
// sorted again here.
void VLDocument::changeMeetingParticipantValueForKey(
    const std::shared_ptr<VLMeetingParticipant>& participant, const QVariant& value,
    const QString& key)
{
    performChange({u"changeMeetingParticipantValueForKey"_s,
                   [this, participant, old = participant->valueForKey(key), key] {
                       changeMeetingParticipantValueForKey(participant, old, key);
                   },
                   [this, participant, value, key] {
                       participant->setValueForKey(value, key);
                       // A participant that has no meeting yet can still be edited; there is just
                       // nothing to mark or count.
                       if (VLMeeting* const meeting = participant->meeting()) {
                           meeting->setChanged(true);
                           adjustChangeCounts(*this, *meeting);
                       }
                   },
                   VLMeetingParticipantPropsDidChangedNotification,
                   changeUserInfo({{u"item"_s, item(participant)},
                                   {u"value"_s, valueOrNullMarker(value)},
                                   {u"key"_s, key}})});
}

// Objectives

void VLDocument::meetingAddMeetingObjective(const std::shared_ptr<VLMeeting>& meeting,
                                            const std::shared_ptr<VLMeetingObjective>& objective)
{
    insertRecord(*this, objectiveList, meeting, objective, -1);
}

void VLDocument::meetingInsertMeetingObjectiveAtIndex(
    const std::shared_ptr<VLMeeting>& meeting, const std::shared_ptr<VLMeetingObjective>& objective,
    qsizetype index)
{
    insertRecord(*this, objectiveList, meeting, objective, index);
}

void VLDocument::meetingRemoveMeetingObjective(const std::shared_ptr<VLMeeting>& meeting,
                                               const std::shared_ptr<VLMeetingObjective>& objective)
{
    removeRecord(*this, objectiveList, meeting, objective);
}

void VLDocument::meetingRemoveMeetingObjectiveAtIndex(const std::shared_ptr<VLMeeting>& meeting,
                                                      qsizetype index)
{
    removeRecordAtIndex(*this, objectiveList, meeting, index, true);
}

// Moves one objective. The inverse swaps the two indexes: moving 0 to 2 turns A, B, C, D into B,
// C, A, D, and moving 2 to 0 restores the first order.
void VLDocument::meetingMoveObjectiveAtIndexToIndex(const std::shared_ptr<VLMeeting>& meeting,
                                                    qsizetype from, qsizetype to)
{
    // The objective for the user info is read at its old index while the arguments are built, so
    // it is the one that moves.
    performChange(
        {u"meetingMoveObjectiveAtIndexToIndex"_s,
         [this, meeting, from, to] { meetingMoveObjectiveAtIndexToIndex(meeting, to, from); },
         [this, meeting, from, to] {
             meeting->objectives().move(from, to);
             meeting->setChanged(true);
             adjustChangeCounts(*this, *meeting);
         },
         VLNumberOfMeetingObjectivesDidChangedNotification,
         changeUserInfo({{u"item"_s, item(meeting->objectives().at(from))}})});
}

// Moves a group of objectives. Scattered indexes have no simple reverse move, so the undo keeps a
// copy of the whole list.
void VLDocument::meetingMoveObjectivesAtIndexesToIndex(const std::shared_ptr<VLMeeting>& meeting,
                                                       const QList<qsizetype>& indexes,
                                                       qsizetype target)
{
    // Collected before the move, while the indexes still point to these objectives.
    const auto moved = kx::subArrayWithObjectsAtIndexes(meeting->objectives(), indexes);
    // The saved list is a copy of the pointers, so later edits to an objective's values are not
    // rolled back with the order.
    performChange({u"meetingMoveObjectivesAtIndexesToIndex"_s,
                   [this, meeting, saved = meeting->objectives()] {
                       meetingUndoMoveObjectives(meeting, saved);
                   },
                   [this, meeting, indexes, target] {
                       kx::moveObjectsAtIndexesToIndex(meeting->objectives(), indexes, target);
                       meeting->setChanged(true);
                       adjustChangeCounts(*this, *meeting);
                   },
                   VLNumberOfMeetingObjectivesDidChangedNotification,
                   changeUserInfo({{u"items"_s, QVariant::fromValue(moved)}})});
}

// Puts back a saved order and saves the current one, which makes it its own inverse. The user info
// names the full list, not just the objectives that moved.
void VLDocument::meetingUndoMoveObjectives(const std::shared_ptr<VLMeeting>& meeting,
                                           const QList<std::shared_ptr<VLMeetingObjective>>& saved)
{
    performChange({u"meetingUndoMoveObjectives"_s,
                   [this, meeting, current = meeting->objectives()] {
                       meetingUndoMoveObjectives(meeting, current);
                   },
                   [this, meeting, saved] {
                       meeting->objectives() = saved;
                       meeting->setChanged(true);
                       adjustChangeCounts(*this, *meeting);
                   },
                   VLNumberOfMeetingObjectivesDidChangedNotification,
                   changeUserInfo({{u"items"_s, QVariant::fromValue(saved)}})});
}

void VLDocument::changeMeetingObjectiveValueForKey(
    const std::shared_ptr<VLMeetingObjective>& objective, const QVariant& value, const QString& key)
{
    performChange({u"changeMeetingObjectiveValueForKey"_s,
                   [this, objective, old = objective->valueForKey(key), key] {
                       changeMeetingObjectiveValueForKey(objective, old, key);
                   },
                   [this, objective, value, key] {
                       objective->setValueForKey(value, key);
                       // As with participants, an objective without a meeting takes the value and
                       // leaves no further trace.
                       if (VLMeeting* const meeting = objective->meeting()) {
                           meeting->setChanged(true);
                           adjustChangeCounts(*this, *meeting);
                       }
                   },
                   VLMeetingObjectivePropsDidChangedNotification,
                   changeUserInfo({{u"item"_s, item(objective)},
                                   {u"value"_s, valueOrNullMarker(value)},
                                   {u"key"_s, key}})});
}

// Agenda items

void VLDocument::meetingAddMeetingAgendaItem(const std::shared_ptr<VLMeeting>& meeting,
                                             const std::shared_ptr<VLMeetingAgendaItem>& item)
{
    insertRecord(*this, agendaItemList, meeting, item, -1);
}

void VLDocument::meetingInsertMeetingAgendaItemAtIndex(
    const std::shared_ptr<VLMeeting>& meeting, const std::shared_ptr<VLMeetingAgendaItem>& item,
    qsizetype index)
{
    // Reached as the inverse of a removal, this also lets the family's hook restore the entry
    // links.
    insertRecord(*this, agendaItemList, meeting, item, index);
}

void VLDocument::meetingRemoveMeetingAgendaItem(const std::shared_ptr<VLMeeting>& meeting,
                                                const std::shared_ptr<VLMeetingAgendaItem>& item)
{
    // Names the item and not an index, so the entries of the meeting are not detached from it.
    removeRecord(*this, agendaItemList, meeting, item);
}

void VLDocument::meetingRemoveMeetingAgendaItemAtIndex(const std::shared_ptr<VLMeeting>& meeting,
                                                       qsizetype index)
{
    // Names an index, so the hook also detaches the item from each of the meeting's entries.
    removeRecordAtIndex(*this, agendaItemList, meeting, index, true);
}

// Moves a group of agenda items. Their order bears on the meeting's times, so the undo step keeps
// both the old order and the old times.
void VLDocument::meetingMoveMeetingAgendaItemsAtIndexesToIndex(
    const std::shared_ptr<VLMeeting>& meeting, const QList<qsizetype>& indexes, qsizetype target)
{
    const auto moved = kx::subArrayWithObjectsAtIndexes(meeting->agendaItems(), indexes);
    performChange(
        {u"meetingMoveMeetingAgendaItemsAtIndexesToIndex"_s,
         [this, meeting, times = meeting->undoDictionaryForDateChange(),
          order = meeting->agendaItems()] { meetingUndoMoveAgendaItems(meeting, times, order); },
         [this, meeting, indexes, target] {
             kx::moveObjectsAtIndexesToIndex(meeting->agendaItems(), indexes, target);
             // Called after the move, so that the times are worked out from the new order.
             meeting->startDidChange();
             meeting->setChanged(true);
             adjustChangeCounts(*this, *meeting);
         },
         VLNumberOfMeetingAgendaItemsDidChangedNotification,
         changeUserInfo({{u"items"_s, QVariant::fromValue(moved)}})});
}

// Restores order and times together and saves the current pair for the way back. Restoring just
// one would leave items with times that belong to another order.
void VLDocument::meetingUndoMoveAgendaItems(
    const std::shared_ptr<VLMeeting>& meeting, const VLMeeting::DateChangeUndo& times,
    const QList<std::shared_ptr<VLMeetingAgendaItem>>& order)
{
    performChange({u"meetingUndoMoveAgendaItems"_s,
                   [this, meeting, current = meeting->undoDictionaryForDateChange(),
                    currentOrder = meeting->agendaItems()] {
                       meetingUndoMoveAgendaItems(meeting, current, currentOrder);
                   },
                   [this, meeting, times, order] {
                       // The order goes back first, so the saved times are applied to the list
                       // they were taken from.
                       meeting->agendaItems() = order;
                       meeting->setUndoDictionaryForDateChange(times);
                       meeting->setChanged(true);
                       adjustChangeCounts(*this, *meeting);
                   },
                   VLNumberOfMeetingAgendaItemsDidChangedNotification,
                   changeUserInfo({{u"items"_s, QVariant::fromValue(order)}})});
}

// Sets one property of an agenda item, choosing its undo by whether the change can affect the
// meeting's times.
void VLDocument::changeMeetingAgendaItemValueForKey(
    const std::shared_ptr<VLMeetingAgendaItem>& item, const QVariant& value, const QString& key)
{
    VLMeeting* const meeting = item->meeting();
    std::function<void()> inverse;
    // For start, finish and delay the times of the whole meeting are saved. Without a meeting
    // there is no such set, and the item's single old value is used instead.
    if ((isDateKey(key) || key == u"delay") && meeting) {
        inverse = [this, item, times = meeting->undoDictionaryForDateChange()] {
            undoMeetingAgendaItemDateChange(item, times);
        };
    } else {
        inverse = [this, item, old = item->valueForKey(key), key] {
            changeMeetingAgendaItemValueForKey(item, old, key);
        };
    }
    // The parameter named item hides the helper function of that name, so the user info has to
    // call it as ::item.
    performChange({u"changeMeetingAgendaItemValueForKey"_s, std::move(inverse),
                   [this, item, meeting, value, key] {
                       item->setValueForKey(value, key);
                       if (meeting) {
                           meeting->setChanged(true);
                           adjustChangeCounts(*this, *meeting);
                       }
                   },
                   VLMeetingAgendaItemPropsDidChangedNotification,
                   changeUserInfo({{u"item"_s, ::item(item)},
                                   {u"value"_s, valueOrNullMarker(value)},
                                   {u"key"_s, key}})});
}

// Restores the meeting's times after an agenda item's date edit. It does what
// undoMeetingDateChange does, but reports the change for the agenda item.
void VLDocument::undoMeetingAgendaItemDateChange(const std::shared_ptr<VLMeetingAgendaItem>& item,
                                                 const VLMeeting::DateChangeUndo& times)
{
    VLMeeting* const meeting = item->meeting();
    // The times live in the meeting, so without one there is nothing to restore, and no undo step
    // is filed.
    if (!meeting)
        return;
    // The inverse holds the item and asks it for its meeting again when it runs, rather than
    // keeping the raw meeting pointer.
    performChange({u"undoMeetingAgendaItemDateChange"_s,
                   [this, item, current = meeting->undoDictionaryForDateChange()] {
                       undoMeetingAgendaItemDateChange(item, current);
                   },
                   [this, meeting, times] {
                       meeting->setUndoDictionaryForDateChange(times);
                       meeting->setChanged(true);
                       adjustChangeCounts(*this, *meeting);
                   },
                   VLMeetingAgendaItemPropsDidChangedNotification,
                   changeUserInfo({{u"item"_s, ::item(item)}, {u"key"_s, u"start"_s}})});
}
