/*
 * Applies edits to a project's properties, distribution groups, participants and meeting types so
 * that they can be undone. The editing methods hand performChange a bundle: a name, a closure that
 * reverses the edit, a closure that carries it out, and a notification name with its user info.
 * The reversing closure calls an editing method again, so an undo goes through performChange too
 * and supplies its own inverse for redo. Old values, positions or snapshots must therefore be read
 * before performChange is called, while the model still holds them.
 */
#include "document/vldocument.h"

#include "document/changeuserinfo.h"
#include "undo/dvundomanager.h"
#include "document/vlresource.h"
#include "kit/kxcollections.h"
#include "model/vldistributiongroup.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "reportsettings/kxprintinfo.h"

using namespace Qt::Literals::StringLiterals;
using namespace changeuserinfo;

namespace {

// The names fall into two kinds: the "props" ones accompany value edits, the "number of" ones
// accompany edits to a list. Meeting type moves also use the "number of" name, although the count
// stays the same.
const QString projectPropsDidChange = u"VLProjectPropsDidChanged"_s;
const QString numberOfGroupsDidChange = u"VLNumberOfGroupsDidChanged"_s;
const QString groupPropsDidChange = u"VLGroupPropsDidChanged"_s;
const QString numberOfParticipantsDidChange = u"VLNumberOfParticipantsDidChanged"_s;
const QString participantPropsDidChange = u"VLParticipantPropsDidChanged"_s;
const QString numberOfMeetingTypesDidChange = u"VLNumberOfMeetingTypesDidChanged"_s;
const QString meetingTypesPropsDidChange = u"VLMeetingTypesPropsDidChanged"_s;

} // namespace

// Swaps one keyed value and keeps the previous one for the inverse. With a value going from "A" to
// "B", the undo calls this method with "A", and that call reads "B" as its own old value, which
// gives the redo.
void VLDocument::changeProjectValueForKey(const QVariant& value, const QString& key)
{
    const QVariant old = m_project->valueForKey(key);
    performChange({u"changeProjectValueForKey"_s,
                   [this, old, key] { changeProjectValueForKey(old, key); },
                   [this, value, key] {
                       m_project->setValueForKey(value, key);
                       m_project->setChanged(true);
                   },
                   projectPropsDidChange,
                   {}});
}

// Stores the print settings under their own report name and adjusts a change counter on the
// project's meetings. Only the invitation and meeting minutes reports have such a counter here;
// for other report names just the settings are stored.
void VLDocument::changeProjectPrintInfo(const KXPrintInfo& printInfo)
{
    const QString reportName = printInfo.reportName();
    const std::shared_ptr<KXPrintInfo> old = m_project->printInfoForReport(reportName);
    // A count goes down only while undoing, so that change, undo and redo leave the
    // documents out of date.
    const bool lowering = undoManager().isUndoing();
    // The reversing closure shares ownership of the old settings because it outlives this call.
    // The applying closure only borrows printInfo by reference, so it has to run before this
    // method returns and must not be kept for later.
    performChange({u"changeProjectPrintInfo"_s,
                   [this, old] {
                       if (old)
                           changeProjectPrintInfo(*old);
                   },
                   [this, &printInfo, reportName, lowering] {
                       m_project->setPrintInfoForReport(printInfo, reportName);
                       // A meeting with an invitation count of 0 goes to 1 on the first change,
                       // back to 0 on undo and to 1 again on redo, because redo takes the
                       // incrementing branch.
                       for (const auto& [uid, meeting] : m_project->meetings()) {
                           if (reportName == VLReportInvitation)
                               lowering ? meeting->decInvitationChangeCount()
                                        : meeting->incInvitationChangeCount();
                           else if (reportName == VLReportMeetingMinutes)
                               lowering ? meeting->decMeetingMinutesChangeCount()
                                        : meeting->incMeetingMinutesChangeCount();
                       }
                   },
                   {},
                   {}});
}

// Makes the group a member of the project and is also the inverse of removeDistributionGroup. The
// closures hold shared pointers, so the group stays alive for undo whichever map it is in.
void VLDocument::addDistributionGroup(const std::shared_ptr<VLDistributionGroup>& group)
{
    performChange({u"addDistributionGroup"_s, [this, group] { removeDistributionGroup(group); },
                   [this, group] {
                       group->setProject(m_project.get());
                       group->setChanged(true);
                       // A group coming back from a removal is still listed as deleted; without
                       // this it would sit in both maps at once. For a brand new group the erase
                       // finds nothing and has no effect.
                       m_project->deletedDistributionGroups().erase(group->uid());
                       m_project->distributionGroups()[group->uid()] = group;
                   },
                   numberOfGroupsDidChange, changeUserInfo({{u"item"_s, item(group)}})});
}

// Moves the group from the live map to the deleted map under the same uid, so the project still
// knows which groups were taken out. The group keeps its project pointer and its participants,
// which lets the undo put it back as it was.
void VLDocument::removeDistributionGroup(const std::shared_ptr<VLDistributionGroup>& group)
{
    performChange({u"removeDistributionGroup"_s, [this, group] { addDistributionGroup(group); },
                   [this, group] {
                       m_project->distributionGroups().erase(group->uid());
                       m_project->deletedDistributionGroups()[group->uid()] = group;
                   },
                   numberOfGroupsDidChange, changeUserInfo({{u"item"_s, item(group)}})});
}

// Works like changeProjectValueForKey, but marks the group as changed instead of the project.
void VLDocument::changeDistributionGroupValueForKey(
    const std::shared_ptr<VLDistributionGroup>& group, const QVariant& value, const QString& key)
{
    const QVariant old = group->valueForKey(key);
    performChange(
        {u"changeDistributionGroupValueForKey"_s,
         [this, group, old, key] { changeDistributionGroupValueForKey(group, old, key); },
         [group, value, key] {
             group->setValueForKey(value, key);
             group->setChanged(true);
         },
         groupPropsDidChange,
         changeUserInfo(
             {{u"item"_s, item(group)}, {u"value"_s, valueOrEnd(value)}, {u"key"_s, key}})});
}

// Appends the participants in the given order without checking whether they are already members,
// so callers have to avoid duplicates themselves.
void VLDocument::addParticipantsToDistributionGroup(
    const QList<std::shared_ptr<VLParticipant>>& participants,
    const std::shared_ptr<VLDistributionGroup>& group)
{
    performChange({u"addParticipantsToDistributionGroup"_s,
                   [this, participants, group] {
                       removeParticipantsFromDistributionGroup(participants, group);
                   },
                   [participants, group] {
                       group->participants().append(participants);
                       group->setChanged(true);
                   },
                   groupPropsDidChange,
                   changeUserInfo({{u"item"_s, item(group)}, {u"key"_s, u"participants"_s}})});
}

void VLDocument::removeParticipantsFromDistributionGroup(
    const QList<std::shared_ptr<VLParticipant>>& participants,
    const std::shared_ptr<VLDistributionGroup>& group)
{
    performChange(
        {u"removeParticipantsFromDistributionGroup"_s,
         [this, participants, group] { addParticipantsToDistributionGroup(participants, group); },
         [participants, group] {
             // Matches by isEqual, not by pointer, and drops every member that equals one of the
             // given participants. If A1 and A2 are equal objects, removing A1 from [A1, B, A2]
             // leaves [B].
             group->participants().removeIf([&participants](const auto& member) {
                 return std::any_of(
                     participants.cbegin(), participants.cend(),
                     [&member](const auto& participant) { return member->isEqual(*participant); });
             });
             group->setChanged(true);
         },
         groupPropsDidChange,
         changeUserInfo({{u"item"_s, item(group)}, {u"key"_s, u"participants"_s}})});
}

// Adds the participant to the project and takes it off the deleted list. It restores neither group
// memberships nor the author; those edits carry their own inverses from removeParticipant.
void VLDocument::addParticipant(const std::shared_ptr<VLParticipant>& participant)
{
    performChange({u"addParticipant"_s, [this, participant] { removeParticipant(participant); },
                   [this, participant] {
                       participant->setProject(m_project.get());
                       participant->setChanged(true);
                       m_project->deletedParticipants().erase(participant->uid());
                       m_project->insertParticipant(participant);
                   },
                   numberOfParticipantsDidChange,
                   changeUserInfo({{u"item"_s, item(participant)}})});
}

// Clears the references that the project's author and its groups hold to the participant, then
// moves it to the deleted participants. Removing it from the project alone would leave the author
// or a group pointing at someone who is no longer in the project.
void VLDocument::removeParticipant(const std::shared_ptr<VLParticipant>& participant)
{
    // Clearing the author is a separate change made before the removal, so it records its own
    // inverse with the old author in it. An empty shared pointer of the exact type is passed, not
    // an invalid QVariant.
    if (m_project->author() == participant)
        changeProjectValueForKey(QVariant::fromValue(std::shared_ptr<VLParticipant>()),
                                 u"author"_s);
    performChange({u"removeParticipant"_s, [this, participant] { addParticipant(participant); },
                   [this, participant] {
                       for (const auto& [uid, group] : m_project->distributionGroups()) {
                           // The nested call alters only this group's participant list, not the
                           // map being iterated, so the loop stays valid. Groups without the
                           // participant are skipped and get no change of their own. The test here
                           // compares pointers.
                           if (group->participants().contains(participant))
                               removeParticipantsFromDistributionGroup({participant}, group);
                       }
                       m_project->deletedParticipants()[participant->uid()] = participant;
                       m_project->eraseParticipant(*participant);
                   },
                   numberOfParticipantsDidChange,
                   changeUserInfo({{u"item"_s, item(participant)}})});
}

// Sets one keyed value on the participant; the undo takes the same path with the old value, so the
// flags below are set in both directions.
void VLDocument::changeParticipantValueForKey(const std::shared_ptr<VLParticipant>& participant,
                                              const QVariant& value, const QString& key)
{
    const QVariant old = participant->valueForKey(key);
    performChange(
        {u"changeParticipantValueForKey"_s,
         [this, participant, old, key] { changeParticipantValueForKey(participant, old, key); },
         [participant, value, key] {
             participant->setValueForKey(value, key);
             participant->setChanged(true);
             // Images have a separate flag in addition to the general one, so an edit to another
             // key does not mark the image as changed.
             if (key == u"image"_s)
                 participant->setImageChanged(true);
         },
         participantPropsDidChange,
         changeUserInfo({{u"item"_s, item(participant)},
                         {u"value"_s, valueOrNullMarker(value)},
                         {u"key"_s, key}})});
}

// Overwrites the participant with the data of a resource. Since this can touch many values at
// once, the inverse restores a whole snapshot instead of a single key. The resource is borrowed by
// reference and is needed only while the change is applied; redo works from a snapshot as well.
void VLDocument::updateParticipantWithResource(const std::shared_ptr<VLParticipant>& participant,
                                               const VLResource& resource)
{
    // This has to be a real copy. Another pointer to the same object would take on the new values
    // along with it, leaving nothing to restore.
    const std::shared_ptr<VLParticipant> saved = participant->copy();
    performChange(
        {u"updateParticipantWithResource"_s,
         [this, participant, saved] { undoUpdateParticipantWithParticipant(participant, saved); },
         [participant, &resource] {
             resource.copyToParticipant(*participant);
             // Comes after the copy so that the display name is made from the new values.
             participant->makeDisplayName();
             participant->setChanged(true);
         },
         participantPropsDidChange, changeUserInfo({{u"item"_s, item(participant)}})});
}

// Writes a snapshot back into the existing participant, so pointers held by groups or the project
// stay valid. It serves both undo and redo: each call first copies the current state, and that
// copy becomes the snapshot for the opposite direction.
void VLDocument::undoUpdateParticipantWithParticipant(
    const std::shared_ptr<VLParticipant>& participant, const std::shared_ptr<VLParticipant>& saved)
{
    const std::shared_ptr<VLParticipant> current = participant->copy();
    performChange({u"undoUpdateParticipantWithParticipant"_s,
                   [this, participant, current] {
                       undoUpdateParticipantWithParticipant(participant, current);
                   },
                   [participant, saved] {
                       participant->updateValues(*saved);
                       // A snapshot carries no key that would tell whether the image differs, so
                       // the image is always marked as changed here.
                       participant->setImageChanged(true);
                       participant->setChanged(true);
                   },
                   participantPropsDidChange, changeUserInfo({{u"item"_s, item(participant)}})});
}

// Appends the meeting type at the end. Its undo looks up the position and removes it there, so
// redo is an insert at that index: C added to [A, B] is removed from index 2 and later inserted at
// 2.
void VLDocument::addMeetingType(const std::shared_ptr<VLMeetingType>& meetingType)
{
    performChange({u"addMeetingType"_s, [this, meetingType] { removeMeetingType(meetingType); },
                   [this, meetingType] {
                       meetingType->setProject(m_project.get());
                       m_project->meetingTypes().append(meetingType);
                       m_project->setChanged(true);
                   },
                   numberOfMeetingTypesDidChange,
                   changeUserInfo({{u"item"_s, item(meetingType)}})});
}

// Puts the type at a given position, chiefly as the inverse of removeMeetingTypeAtIndex. The index
// must lie between 0 and the list size. The undo searches for the type by pointer and does not
// rely on the index.
void VLDocument::insertMeetingTypeAtIndex(const std::shared_ptr<VLMeetingType>& meetingType,
                                          qsizetype index)
{
    performChange({u"insertMeetingTypeAtIndex"_s,
                   [this, meetingType] { removeMeetingType(meetingType); },
                   [this, meetingType, index] {
                       meetingType->setProject(m_project.get());
                       m_project->meetingTypes().insert(index, meetingType);
                       m_project->setChanged(true);
                   },
                   numberOfMeetingTypesDidChange,
                   changeUserInfo({{u"item"_s, item(meetingType)}, {u"index"_s, index}})});
}

// Finds the position and leaves the recorded change to removeMeetingTypeAtIndex. The type must be
// in the list, because the assertion is compiled out of release builds and an index of -1 is not
// handled further on.
void VLDocument::removeMeetingType(const std::shared_ptr<VLMeetingType>& meetingType)
{
    const qsizetype index = m_project->meetingTypes().indexOf(meetingType);
    Q_ASSERT(index >= 0);
    removeMeetingTypeAtIndex(index);
}

void VLDocument::removeMeetingTypeAtIndex(qsizetype index)
{
    // Fetched before the removal, since afterwards the index refers to the next type or to none.
    // The closure's copy keeps the type alive while it is out of the list.
    const std::shared_ptr<VLMeetingType> meetingType = m_project->meetingTypes().at(index);
    performChange({u"removeMeetingTypeAtIndex"_s,
                   [this, meetingType, index] { insertMeetingTypeAtIndex(meetingType, index); },
                   [this, index] {
                       m_project->meetingTypes().removeAt(index);
                       m_project->setChanged(true);
                   },
                   numberOfMeetingTypesDidChange,
                   changeUserInfo({{u"item"_s, item(meetingType)}, {u"index"_s, index}})});
}

// Moves one type so that it ends up at index "to"; swapping the two indexes is the exact inverse.
// Moving 0 to 2 turns [A, B, C] into [B, C, A], and moving 2 to 0 restores [A, B, C]. Both indexes
// must be valid positions in the list.
void VLDocument::moveMeetingTypeAtIndexToIndex(qsizetype from, qsizetype to)
{
    const std::shared_ptr<VLMeetingType> meetingType = m_project->meetingTypes().at(from);
    performChange({u"moveMeetingTypeAtIndexToIndex"_s,
                   [this, from, to] { moveMeetingTypeAtIndexToIndex(to, from); },
                   [this, from, to] {
                       m_project->meetingTypes().move(from, to);
                       m_project->setChanged(true);
                   },
                   numberOfMeetingTypesDidChange,
                   changeUserInfo({{u"item"_s, item(meetingType)}, {u"index"_s, from}})});
}

void VLDocument::moveMeetingTypesAtIndexesToIndex(const QList<qsizetype>& indexes, qsizetype target)
{
    // A move of several types has no simple inverse in terms of indexes, so the whole order is
    // saved. The copy holds the same type objects and only the order is preserved, not their
    // values.
    const QList<std::shared_ptr<VLMeetingType>> saved = m_project->meetingTypes();
    // Collected before the move, because the indexes refer to the old order.
    const QList<std::shared_ptr<VLMeetingType>> moved = m_project->meetingTypesAtIndexes(indexes);
    performChange({u"moveMeetingTypesAtIndexesToIndex"_s,
                   [this, saved] { undoMoveMeetingTypes(saved); },
                   [this, indexes, target] {
                       kx::moveObjectsAtIndexesToIndex(m_project->meetingTypes(), indexes, target);
                       m_project->setChanged(true);
                   },
                   numberOfMeetingTypesDidChange,
                   changeUserInfo({{u"items"_s, QVariant::fromValue(moved)}})});
}

// Replaces the whole list with a saved order and keeps the current one for the opposite direction.
// It relies on undo running in sequence: types added after the snapshot would be lost if their own
// changes had not been undone first.
void VLDocument::undoMoveMeetingTypes(const QList<std::shared_ptr<VLMeetingType>>& saved)
{
    const QList<std::shared_ptr<VLMeetingType>> current = m_project->meetingTypes();
    performChange({u"undoMoveMeetingTypes"_s, [this, current] { undoMoveMeetingTypes(current); },
                   [this, saved] {
                       m_project->meetingTypes() = saved;
                       m_project->setChanged(true);
                   },
                   numberOfMeetingTypesDidChange,
                   changeUserInfo({{u"items"_s, QVariant::fromValue(saved)}})});
}

// Sets one keyed value on a meeting type, with the old value kept for undo.
void VLDocument::changeMeetingTypeValueForKey(const std::shared_ptr<VLMeetingType>& meetingType,
                                              const QVariant& value, const QString& key)
{
    const QVariant old = meetingType->valueForKey(key);
    performChange(
        {u"changeMeetingTypeValueForKey"_s,
         [this, meetingType, old, key] { changeMeetingTypeValueForKey(meetingType, old, key); },
         [this, meetingType, value, key] {
             meetingType->setValueForKey(value, key);
             // The project is marked as changed, not the meeting type, as in the other meeting
             // type edits; groups and participants carry the mark themselves.
             m_project->setChanged(true);
         },
         meetingTypesPropsDidChange,
         changeUserInfo({{u"item"_s, item(meetingType)},
                         {u"value"_s, valueOrNullMarker(value)},
                         {u"key"_s, key}})});
}
