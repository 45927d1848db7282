/*
 * Covers the life of a meeting: texts, copies, templates, archiving, deletion with undo, and the
 * PDF documents made for it. The helpers build entries and attachments that are known to both the
 * meeting and the project, because archiving and deletion change both sides. Several tests perform
 * a step and then its reversal, and compare object identity as well as values. The base fixture
 * supplies the project, a replaceable renderer and a fixed clock, which explains the exact dates
 * expected.
 */
#include "meetingfixture.h"

#include "model/filesystem.h"
#include "model/vlattachmentitem.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeetingentry.h"

#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

// Adds helpers for linked entries and for attachments backed by real files to the common meeting
// fixture.
class VLMeetingTest : public MeetingTest
{
protected:
    // A live entry of the project linked to the meeting's agenda item.
    std::shared_ptr<VLMeetingEntry> addEntry(VLMeeting& meeting, quint64 uid,
                                             VLMeetingAgendaItem* agendaItem = nullptr)
    {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setProject(&project);
        entry->setUid(uid);
        // Participant 2 is responsible for the entry, which matters when archiving counts the
        // people it has to keep.
        entry->setResponsible(project.participantWithUID(2));
        // The connection is held in several places: the entry owns the link, the link knows its
        // entry, and both meeting and project list the entry. Leaving one out would give archiving
        // or deletion a half-connected entry.
        auto link = std::make_shared<VLEntryMeetingLink>(&meeting, agendaItem);
        link->setEntry(entry.get());
        entry->addMeetingLink(link);
        meeting.entries().append(entry);
        project.entries.append(entry);
        return entry;
    }
    // Writes a small file, makes an attachment from it and registers that with the meeting and the
    // project. The title doubles as the file name, so it must be unique within a test.
    std::shared_ptr<VLAttachmentItem> attachFile(VLMeeting& meeting, const QString& title)
    {
        const QString path = m_files.filePath(title);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
        // Closing flushes the buffered text, so the file is complete on disk before the attachment
        // is made from it.
        file.close();
        auto attachment = VLAttachmentItem::create(&meeting, project.nextAttachmentId(),
                                                   QUrl::fromLocalFile(path));
        EXPECT_TRUE(attachment);
        meeting.attachments().append(attachment);
        project.addAttachment(attachment);
        return attachment;
    }

private:
    // Holds the source files and deletes them together with the fixture.
    QTemporaryDir m_files;
};

TEST_F(VLMeetingTest, DisplayNameJoinsNameAndShortStartDate)
{
    auto meeting = newMeeting();
    // A name made of blanks counts as no name, which leaves the date alone without a leading
    // space.
    meeting->setName(u"   "_s);
    EXPECT_EQ(meeting->generatedDisplayName(), u"16/06/2026"_s);
    // Setting the name by key brings displayName up to date and marks the meeting changed. The
    // checks after plain setters ask generatedDisplayName, which works from the current fields.
    meeting->setValueForKey(u"Kick-off"_s, u"name"_s);
    EXPECT_EQ(meeting->displayName(), u"Kick-off 16/06/2026"_s);
    EXPECT_TRUE(meeting->changed());
    meeting->setStart(QDateTime());
    EXPECT_EQ(meeting->generatedDisplayName(), u"Kick-off"_s);
    meeting->setName(QString());
    EXPECT_EQ(meeting->generatedDisplayName(), u""_s);
}

TEST_F(VLMeetingTest, DurationTexts)
{
    // Seconds are cut down to whole minutes, not rounded: 30 seconds give 0 and 89.5 give 1. Full
    // hours drop the minutes part, 7260 seconds give 2 hours and 1 minute, and a negative span
    // counts as zero.
    const std::pair<double, QString> cases[] = {
        {0, u"0 Minutes"_s},
        {30, u"0 Minutes"_s},
        {89.5, u"1 Minute"_s},
        {3600, u"1 Hour"_s},
        {61 * 60, u"1 Hour 1 Minute"_s},
        {7260, u"2 Hours 1 Minute"_s},
        {125 * 60, u"2 Hours 5 Minutes"_s},
        {120 * 60, u"2 Hours"_s},
        {-600, u"0 Minutes"_s},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(VLMeeting::durationStringForSeconds(seconds), text) << seconds;
    auto meeting = newMeeting();
    EXPECT_EQ(meeting->durationString(), u"1 Hour"_s);
}

TEST_F(VLMeetingTest, StateTextsAndLookups)
{
    auto meeting = newMeeting(VLMeeting::Template);
    EXPECT_EQ(meeting->localizedStateString(), u"Template"_s);
    EXPECT_EQ(meeting->stateImageName(), u"VLMeetingTemplateTemplate"_s);
    meeting->setState(VLMeeting::Archived);
    EXPECT_EQ(meeting->stateImageName(), u"VLMeetingSendTemplate"_s);
    EXPECT_EQ(meeting->folderName(), u"Meeting_1"_s);

    meeting->setState(VLMeeting::Active);
    addAgenda(*meeting, {10, 20, 30});
    invite(*meeting, 1);
    // Participant 2 is not invited but is responsible for an item. That is enough for
    // hasParticipant, while the lookup among the invited participants finds nothing.
    item(*meeting, 2).setResponsible(project.participantWithUID(2));
    EXPECT_TRUE(meeting->hasParticipant(project.participantWithUID(1).get()));
    EXPECT_TRUE(meeting->hasParticipant(project.participantWithUID(2).get()));
    EXPECT_FALSE(meeting->meetingParticipantWithParticipant(project.participantWithUID(2).get()));
    EXPECT_EQ(meeting->meetingAgendaItemWithUid(2), meeting->agendaItems().at(2));
    // Index 7 lies beyond the three items and is skipped. The result follows the agenda, items 0
    // and 2, not the order in which the indexes were given.
    EXPECT_EQ(meeting->meetingAgendaItemsAtIndexes({2, 0, 7}),
              (QList{meeting->agendaItems().at(0), meeting->agendaItems().at(2)}));
    // The items have uids 0 to 2, so 3 is the next free one. Asking for it uses it up, which is
    // why lastAgendaItemId reads 4 afterwards.
    EXPECT_EQ(meeting->nextAgendaItemId(), 3u);
    EXPECT_EQ(meeting->lastAgendaItemId(), 4u);
}

TEST_F(VLMeetingTest, ParticipantsSortInTheUsersOrder)
{
    auto meeting = newMeeting();
    invite(*meeting, 1);
    invite(*meeting, 2);
    // Participant 1 is Berger and 2 is Adler, so the order of invitation is the wrong one until
    // this call.
    meeting->sortParticipants();
    EXPECT_EQ(meeting->participants().first()->displayName(), u"Adler"_s);
}

TEST_F(VLMeetingTest, CopyHasNewUidCopiedRecordsAndDocuments)
{
    auto meeting = newMeeting();
    invite(*meeting, 1)->setNotes(u"Brings slides"_s);
    addAgenda(*meeting, {30});
    // The identifier ties this meeting to one calendar event. A copy must start without it, or
    // both would refer to the same event.
    meeting->setIcalCalendarIdentifier(u"event-1"_s);
    ASSERT_TRUE(meeting->makeInvitation(nullptr));
    attachFile(*meeting, u"agenda.txt"_s);

    const auto copy = meeting->makeCopy();
    EXPECT_NE(copy->uid(), meeting->uid());
    EXPECT_EQ(copy->state(), int(VLMeeting::Active));
    EXPECT_EQ(copy->displayName(), u"Review 16/06/2026"_s);
    EXPECT_TRUE(copy->icalCalendarIdentifier().isEmpty());
    ASSERT_EQ(copy->participants().size(), 1);
    EXPECT_NE(copy->participants().first(), meeting->participants().first());
    // Copied records must point back to the copy. A pointer left on the original would tie the two
    // meetings together.
    EXPECT_EQ(copy->participants().first()->meeting(), copy.get());
    EXPECT_EQ(copy->participants().first()->notes(), u"Brings slides"_s);
    EXPECT_EQ(copy->agendaItems().first()->meeting(), copy.get());
    // The two are the invitation, made first, and the attached file. Both get uids of their own.
    ASSERT_EQ(copy->attachments().size(), 2);
    EXPECT_NE(copy->attachments().first()->uid(), meeting->attachments().first()->uid());
    // The reference to the last invitation must move to the copied attachment and not stay with
    // the one of the original.
    EXPECT_EQ(copy->lastInvitation(), copy->attachments().first());
    EXPECT_TRUE(FileSystem::fileExists(copy->attachments().last()->filePath()));
}

// Archiving replaces people by snapshots. A template made afterwards has to go back to the
// project's participants, and must leave behind the documents and dates of the archived meeting.
TEST_F(VLMeetingTest, TemplateOfAnArchivedMeetingHasLiveParticipants)
{
    auto meeting = newMeeting();
    auto invited = invite(*meeting, 1);
    addAgenda(*meeting, {30});
    item(*meeting, 0).setResponsible(project.participantWithUID(2));
    meeting->makeArchive();
    ASSERT_NE(invited->participant(), project.participantWithUID(1));
    // Renames the archived record alone, so the name Berger below can only have come from the live
    // participant.
    invited->setDisplayName(u"Old"_s);

    const auto made = meeting->makeTemplate();
    EXPECT_EQ(made->state(), int(VLMeeting::Template));
    EXPECT_FALSE(made->archivationDate().isValid());
    EXPECT_FALSE(made->minutedDate().isValid());
    EXPECT_FALSE(made->lastMeetingMinutes());
    EXPECT_TRUE(made->attachments().isEmpty());
    EXPECT_TRUE(made->archivedParticipants().empty());
    EXPECT_EQ(made->name(), u"Review Template"_s);
    EXPECT_EQ(made->participants().first()->participant(), project.participantWithUID(1));
    EXPECT_EQ(made->participants().first()->displayName(), u"Berger"_s);
    EXPECT_EQ(made->agendaItems().first()->responsible(), project.participantWithUID(2));

    const auto fromTemplate = made->makeMeeting();
    EXPECT_EQ(fromTemplate->state(), int(VLMeeting::Active));
    // The suffix added for the template is taken off again when a meeting is made from it.
    EXPECT_EQ(fromTemplate->name(), u"Review"_s);
    // The new meeting falls on 15 June, the day of the fixture's clock, not on the original's 16
    // June. Its single item of 30 minutes sets the finish.
    EXPECT_EQ(fromTemplate->start(), wallClock(2026, 6, 15, 8, 0));
    EXPECT_EQ(fromTemplate->finish(), wallClock(2026, 6, 15, 8, 30));
}

TEST_F(VLMeetingTest, ArchiveKeepsOneSnapshotPerPersonAndArchivesEntries)
{
    auto meeting = newMeeting();
    auto first = invite(*meeting, 1);
    // The same person is invited twice and is also responsible for the item, to show that one
    // snapshot serves all three places.
    auto second = invite(*meeting, 1);
    addAgenda(*meeting, {30});
    item(*meeting, 0).setResponsible(project.participantWithUID(1));
    auto live = addEntry(*meeting, 5, &item(*meeting, 0));

    meeting->makeArchive();
    EXPECT_EQ(meeting->state(), int(VLMeeting::Archived));
    EXPECT_EQ(meeting->lastState(), int(VLMeeting::Active));
    EXPECT_EQ(meeting->archivationDate(), wallClock(2026, 6, 15, 14, 30));
    // One snapshot is for participant 1 and the other for participant 2, who appears only as the
    // person responsible for the entry.
    EXPECT_EQ(meeting->archivedParticipants().size(), 2u);
    EXPECT_EQ(first->participant(), second->participant());
    EXPECT_EQ(first->participant(), item(*meeting, 0).responsible());
    EXPECT_NE(first->participant(), project.participantWithUID(1));
    EXPECT_FALSE(meeting->participantWithUID(7));
    ASSERT_TRUE(meeting->lastMeetingMinutes());

    const auto archived = meeting->entries().first();
    EXPECT_TRUE(archived->archived());
    // The meeting now lists an archived copy of the entry. The live entry goes on without a link
    // to this meeting, so later edits to it don't alter the archive.
    EXPECT_NE(archived, live);
    EXPECT_EQ(archived->responsible(), meeting->participantWithUID(2));
    EXPECT_TRUE(archived->meetingLinkWithMeeting(meeting.get()));
    EXPECT_FALSE(live->meetingLinkWithMeeting(meeting.get()));

    // Taking the archive back puts the live participants and the same live entry in place again,
    // including its link to the agenda item.
    meeting->removeArchive();
    EXPECT_EQ(meeting->state(), int(VLMeeting::Active));
    EXPECT_EQ(first->participant(), project.participantWithUID(1));
    EXPECT_EQ(item(*meeting, 0).responsible(), project.participantWithUID(1));
    EXPECT_EQ(meeting->entries(), (QList{live}));
    const auto link = live->meetingLinkWithMeeting(meeting.get());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->entry(), live.get());
    EXPECT_EQ(link->agendaItem(), &item(*meeting, 0));
}

TEST_F(VLMeetingTest, DeleteAndItsUndoRestoreLinksAndAttachments)
{
    auto meeting = newMeeting();
    addAgenda(*meeting, {30});
    auto entry = addEntry(*meeting, 3, &item(*meeting, 0));
    auto attachment = attachFile(*meeting, u"notes.txt"_s);

    // Takes the attachments out of the project's register, while the meeting keeps its own list
    // for a possible undo.
    meeting->prepareForDelete();
    EXPECT_TRUE(project.registeredAttachments.isEmpty());
    // The document's removal takes the links from the entries.
    entry->removeMeeting(meeting.get());

    // The entry has lost its link by now, so undo must create the connection anew, with the agenda
    // item, and mark the entry changed.
    meeting->performPostUndoDelete();
    const auto link = entry->meetingLinkWithMeeting(meeting.get());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->agendaItem(), &item(*meeting, 0));
    EXPECT_TRUE(entry->changed());
    EXPECT_EQ(project.registeredAttachments, (QList{attachment}));
}

TEST_F(VLMeetingTest, InvitationIsAnAttachmentOfItsOwnKind)
{
    auto meeting = newMeeting();
    // The count is copied to the invitation, which records the state of the meeting it was made
    // from.
    meeting->setInvitationChangeCount(4);
    const QDateTime date = wallClock(2026, 6, 14, 23, 0);
    ASSERT_TRUE(meeting->makeInvitation(date, nullptr));

    const auto invitation = meeting->lastInvitation();
    ASSERT_TRUE(invitation);
    EXPECT_EQ(invitation->type(), int(VLAttachmentItem::InvitationPdf));
    EXPECT_FALSE(invitation->includeInEmails());
    EXPECT_EQ(invitation->changeCount(), 4u);
    // The title joins the meeting's name, the kind of document and the given date as day, month
    // and year: 14 June 2026 becomes 14062026.
    EXPECT_EQ(invitation->title(), u"Review, Invitation 14062026.pdf"_s);
    EXPECT_EQ(meeting->invitationDate(), date);
    EXPECT_EQ(meeting->attachments(), (QList{invitation}));
    EXPECT_EQ(project.registeredAttachments, (QList{invitation}));
    EXPECT_TRUE(FileSystem::fileExists(invitation->filePath()));

    // Taken before the next invitation replaces this one, so the record keeps the old attachment
    // and its date.
    const auto undo = meeting->undoDictionaryForInvitationChange();
    ASSERT_TRUE(meeting->makeInvitation(nullptr));
    // A new invitation takes the place of the old one, so the list doesn't grow.
    EXPECT_EQ(meeting->attachments().size(), 1);
    meeting->setUndoDictionaryForInvitationChange(undo);
    EXPECT_EQ(meeting->lastInvitation(), invitation);
    EXPECT_EQ(meeting->invitationDate(), date);
    EXPECT_EQ(project.registeredAttachments, (QList{invitation}));

    // An empty record describes a meeting that was never invited to, so the attachment and the
    // date both go.
    meeting->setUndoDictionaryForInvitationChange({});
    EXPECT_FALSE(meeting->lastInvitation());
    EXPECT_FALSE(meeting->invitationDate().isValid());
    EXPECT_TRUE(meeting->attachments().isEmpty());
}

TEST_F(VLMeetingTest, FailedRenderingKeepsTheOldDocuments)
{
    auto meeting = newMeeting();
    ASSERT_TRUE(meeting->makeInvitation(nullptr));
    ASSERT_TRUE(meeting->makeMeetingMinutes(nullptr));
    const auto invitation = meeting->lastInvitation();
    const auto minutes = meeting->lastMeetingMinutes();
    EXPECT_EQ(minutes->type(), int(VLAttachmentItem::MinutesPdf));
    EXPECT_EQ(meeting->minutedDate(), wallClock(2026, 6, 15, 14, 30));

    // From here the renderer reports an error. The old documents may be given up only after a new
    // one exists, so both must survive the failed attempts.
    renderer.fails = true;
    KXError error;
    EXPECT_FALSE(meeting->makeInvitation(&error));
    EXPECT_EQ(error.code(), 7);
    EXPECT_FALSE(meeting->makeMeetingMinutes(&error));
    EXPECT_EQ(meeting->lastInvitation(), invitation);
    EXPECT_EQ(meeting->lastMeetingMinutes(), minutes);
    EXPECT_TRUE(meeting->minutedDate().isValid());
    EXPECT_EQ(meeting->attachments().size(), 2);

    // With no renderer at all the call still fails in an orderly way, with an error from the
    // renderer's own domain.
    VLMeetingReportRenderer::setShared(nullptr);
    EXPECT_FALSE(meeting->makeMeetingMinutes(&error));
    EXPECT_EQ(error.domain(), VLMeetingReportRenderer::errorDomain);
    EXPECT_EQ(meeting->lastMeetingMinutes(), minutes);
}

TEST_F(VLMeetingTest, DocumentsAreNeededUntilMadeAndAgainOnceTheMeetingChanged)
{
    auto meeting = newMeeting();
    meeting->incInvitationChangeCount();
    EXPECT_TRUE(meeting->needNewInvitation());
    EXPECT_TRUE(meeting->needNewMeetingMinutes());
    ASSERT_TRUE(meeting->makeInvitation(nullptr));
    ASSERT_TRUE(meeting->makeMeetingMinutes(nullptr));
    EXPECT_FALSE(meeting->needNewInvitation());
    EXPECT_FALSE(meeting->needNewMeetingMinutes());
    // The two counts are independent: a change that concerns the minutes doesn't make the
    // invitation outdated.
    meeting->incMeetingMinutesChangeCount();
    EXPECT_FALSE(meeting->needNewInvitation());
    EXPECT_TRUE(meeting->needNewMeetingMinutes());
}

TEST_F(VLMeetingTest, ArchivedMeetingsKeepTheirChangeCounts)
{
    auto meeting = newMeeting();
    meeting->incInvitationChangeCount();
    meeting->incMeetingMinutesChangeCount();
    meeting->incMeetingMinutesChangeCount();
    // Two up and one down leave 1, the value that must then stay.
    meeting->decMeetingMinutesChangeCount();
    EXPECT_EQ(meeting->invitationChangeCount(), 1u);
    EXPECT_EQ(meeting->meetingMinutesChangeCount(), 1u);
    // Once archived, both directions are ignored, so the counts go on describing the meeting as it
    // was archived.
    meeting->setState(VLMeeting::Archived);
    meeting->incInvitationChangeCount();
    meeting->decMeetingMinutesChangeCount();
    EXPECT_EQ(meeting->invitationChangeCount(), 1u);
    EXPECT_EQ(meeting->meetingMinutesChangeCount(), 1u);
}
