/*
 * Checks the changes VLDocument makes to meetings and to what they hold: attachments, invitations,
 * participants, objectives and agenda items. The fixture's observer records whatever the document
 * posts, from construction on, so tests empty the list after their set-up and before the change
 * they examine. Helpers build meetings with known times and link entries to them without going
 * through the document. A test then changes something through the document, ends the undo step,
 * and compares model, change counts and notifications, often again after undo and redo. Without
 * the ended steps, one undo would revert the set-up along with the change.
 */
#include "stubreportrenderer.h"
#include "undotestsupport.h"

#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "kit/kxerror.h"
#include "model/vlattachmentitem.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlmeetingreportrenderer.h"
#include "model/vlparticipant.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

// A fixed moment in UTC, so that adding seconds and comparing times does not depend on the time
// zone or clock changes of the machine.
const QDateTime nineOClock(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());

struct PostedNote
{
    QString name;
    QVariantMap userInfo;
};

class VLDocumentMeetingChangesTest : public ::testing::Test
{
protected:
    // The empty name subscribes to all notifications of this document. Comparing the recorded
    // names with an expected list therefore also shows that nothing else was posted.
    VLDocumentMeetingChangesTest()
        : observer(NotificationCenter::defaultCenter().addObserver(
              {}, &document, [this](const Notification& note) {
                  posted.append({note.name, note.userInfo});
              }))
    {}

    // Takes the uid from the project and points the meeting to it, but does not add the meeting;
    // the caller does that, and for some states the result differs, as with templates and archived
    // meetings.
    std::shared_ptr<VLMeeting> newMeeting(const QString& name, int state = VLMeeting::Active)
    {
        auto meeting = std::make_shared<VLMeeting>();
        meeting->setUid(document.project()->nextMeetingId());
        meeting->setState(state);
        meeting->setName(name);
        meeting->setStart(nineOClock);
        meeting->setProject(document.project());
        return meeting;
    }

    // A meeting of the project with three half-hour agenda items chained from nine o'clock.
    std::shared_ptr<VLMeeting> meetingWithAgenda()
    {
        auto meeting = newMeeting(u"Review"_s);
        document.addMeeting(meeting);
        for (const QString& title : {u"One"_s, u"Two"_s, u"Three"_s}) {
            auto item = std::make_shared<VLMeetingAgendaItem>();
            item->setTitle(title);
            item->setDuration(1800);
            document.meetingAddMeetingAgendaItem(meeting, item);
        }
        // Runs after the last item is in place, so the chain covers all of them: 9:00 to 9:30,
        // 9:30 to 10:00 and 10:00 to 10:30.
        meeting->startDidChange();
        finishStep();
        return meeting;
    }

    // An entry of the meeting whose link points to it (and to the agenda item when given).
    static std::pair<std::shared_ptr<VLMeetingEntry>, std::shared_ptr<VLEntryMeetingLink>>
    linkedEntry(VLMeeting& meeting, VLMeetingAgendaItem* agendaItem = nullptr)
    {
        // Sets the three connections by hand: link to entry, entry to link, and meeting to entry.
        // No document method takes part, so this adds no undo step. The link holds a raw pointer
        // to the entry; the meeting's list keeps the entry alive when a test takes just the link
        // from the pair.
        auto entry = std::make_shared<VLMeetingEntry>();
        auto link = std::make_shared<VLEntryMeetingLink>(&meeting, agendaItem);
        link->setEntry(entry.get());
        entry->addMeetingLink(link);
        meeting.entries().append(entry);
        return {entry, link};
    }

    // Closes the event group, so that the next change is an undo step of its own.
    void finishStep() { ASSERT_TRUE(closeEventGroup(document.undoManager())); }

    // Leaves out the maps but keeps order and repeats, so one comparison checks which
    // notifications came, how many and in what sequence.
    QStringList postedNames() const
    {
        QStringList names;
        for (const PostedNote& note : posted)
            names << note.name;
        return names;
    }

    // Takes a flat snapshot of the meeting's start and finish followed by those of each agenda
    // item, eight values for three items. Because the order of items is part of it, equal
    // snapshots mean that no time moved.
    static QList<QDateTime> agendaTimes(const VLMeeting& meeting)
    {
        QList<QDateTime> times{meeting.start(), meeting.finish()};
        for (const auto& item : meeting.agendaItems())
            times << item->start() << item->finish();
        return times;
    }

    // The first number belongs to the invitation and the second to the minutes; the tests compare
    // both at once or take the first alone.
    static std::pair<quint64, quint64> counts(const VLMeeting& meeting)
    {
        return {meeting.invitationChangeCount(), meeting.meetingMinutesChangeCount()};
    }

    VLDocument document;
    QList<PostedNote> posted;
    // Has to stay the last member: its callback uses the document and the list, so it is created
    // after them and destroyed before them.
    ObserverToken observer;
};

// A removal reaches beyond the meeting itself, to the entry's link and the registered attachment,
// and undo has to bring back all of it.
TEST_F(VLDocumentMeetingChangesTest, RemovingAMeetingAndUndoingRestoresEntryLinksAndAttachments)
{
    auto meeting = newMeeting(u"Weekly"_s);
    document.addMeeting(meeting);
    const auto [entry, link] = linkedEntry(*meeting);
    auto attachment = std::make_shared<VLAttachmentItem>(meeting.get());
    attachment->setUid(document.project()->nextAttachmentId());
    document.meetingAddAttachment(meeting, attachment);
    finishStep();
    posted.clear();

    document.removeMeeting(meeting);
    finishStep();
    // One notification covers the whole removal; the lost link and attachment are not announced
    // separately.
    EXPECT_EQ(postedNames(), QStringList{u"VLNumberOfMeetingsDidChanged"_s});
    EXPECT_EQ(posted.first().userInfo.value(u"item"_s).value<std::shared_ptr<VLMeeting>>(),
              meeting);
    EXPECT_FALSE(document.project()->meetingWithUID(meeting->uid()));
    EXPECT_EQ(document.project()->deletedMeetings().count(meeting->uid()), 1u);
    EXPECT_FALSE(entry->meetingLinkWithMeeting(meeting.get()));
    EXPECT_FALSE(document.project()->attachmentWithUid(attachment->uid()));

    document.undoManager().undo();
    EXPECT_EQ(document.project()->meetingWithUID(meeting->uid()), meeting);
    EXPECT_EQ(document.project()->deletedMeetings().count(meeting->uid()), 0u);
    EXPECT_TRUE(entry->meetingLinkWithMeeting(meeting.get()));
    EXPECT_EQ(document.project()->attachmentWithUid(attachment->uid()), attachment);

    // A redo must repeat the side effects too, so the link that the undo restored has to disappear
    // again.
    document.undoManager().redo();
    EXPECT_FALSE(entry->meetingLinkWithMeeting(meeting.get()));
}

// Removal depends on the state: a template is announced under a name of its own, and an archived
// meeting leaves the links of its entries in place, where an active one takes them away.
TEST_F(VLDocumentMeetingChangesTest, TemplatesAndArchivedMeetingsOnRemoval)
{
    auto meetingTemplate = newMeeting(u"Template"_s, VLMeeting::Template);
    document.addMeeting(meetingTemplate);
    auto archived = newMeeting(u"Old"_s, VLMeeting::Archived);
    document.addMeeting(archived);
    const auto entry = linkedEntry(*archived).first;
    finishStep();
    posted.clear();

    document.removeMeeting(meetingTemplate);
    document.removeMeeting(archived);
    EXPECT_EQ(postedNames(),
              (QStringList{u"VLNumberOfTemplatesDidChanged"_s, u"VLNumberOfMeetingsDidChanged"_s}));
    EXPECT_TRUE(entry->meetingLinkWithMeeting(archived.get()))
        << "an archived meeting's entries keep their links";
}

TEST_F(VLDocumentMeetingChangesTest, RenameMakesTheNameUniqueButPostsItAsGiven)
{
    document.addMeeting(newMeeting(u"Budget"_s));
    auto meeting = newMeeting(u"Plan"_s);
    document.addMeeting(meeting);
    finishStep();
    posted.clear();

    // The name is already taken, so the meeting is stored as "Budget 2", while the notification
    // carries "Budget", the text that was asked for. Observers that need the real name have to
    // read it from the meeting.
    document.changeMeetingValueForKey(meeting, u"Budget"_s, u"name"_s);
    EXPECT_EQ(meeting->name(), u"Budget 2");
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().name, u"VLMeetingPropsDidChanged");
    EXPECT_EQ(posted.first().userInfo.value(u"value"_s).toString(), u"Budget");
    EXPECT_EQ(posted.first().userInfo.value(u"key"_s).toString(), u"name");
    finishStep();

    document.undoManager().undo();
    EXPECT_EQ(meeting->name(), u"Plan");

    posted.clear();
    document.changeMeetingValueForKey(meeting, QVariant(), u"location"_s);
    ASSERT_EQ(posted.size(), 1);
    // For a meeting, the map keeps item, value and key even when the value is null. An attachment
    // change with a null value posts the item alone.
    EXPECT_EQ(posted.first().userInfo.size(), 3) << "a null value is reported as present";
    EXPECT_TRUE(posted.first().userInfo.value(u"value"_s).isNull());
}

// Moving the start also moves the agenda, so undo and redo are measured against whole snapshots
// and not just against the start time.
TEST_F(VLDocumentMeetingChangesTest, StartChangeUndoAndRedoRestoreEveryTimeAndTheCounts)
{
    auto meeting = meetingWithAgenda();
    const QList<QDateTime> before = agendaTimes(*meeting);
    const auto countsBefore = counts(*meeting);

    document.changeMeetingValueForKey(meeting, nineOClock.addSecs(3600), u"start"_s);
    finishStep();
    // Kept as the target for the redo, which must reproduce these times exactly.
    const QList<QDateTime> after = agendaTimes(*meeting);
    EXPECT_EQ(meeting->agendaItems().first()->start(), nineOClock.addSecs(3600));
    // A new start makes both the invitation and the minutes outdated, so each count goes up by
    // one.
    EXPECT_EQ(counts(*meeting), std::pair(countsBefore.first + 1, countsBefore.second + 1));

    posted.clear();
    document.undoManager().undo();
    EXPECT_EQ(agendaTimes(*meeting), before);
    EXPECT_EQ(counts(*meeting), countsBefore);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().userInfo.value(u"key"_s).toString(), u"start");
    // An undone start change names the key but carries no value, so observers have to ask the
    // meeting for its times.
    EXPECT_FALSE(posted.first().userInfo.contains(u"value"_s));

    document.undoManager().redo();
    EXPECT_EQ(agendaTimes(*meeting), after);
    EXPECT_EQ(counts(*meeting), std::pair(countsBefore.first + 1, countsBefore.second + 1))
        << "a redo makes the change again, so the documents are out of date again";
}

TEST_F(VLDocumentMeetingChangesTest, CountsNeverGoBelowZero)
{
    auto meeting = newMeeting(u"Fresh"_s);
    document.addMeeting(meeting);
    finishStep();
    meeting->setInvitationChangeCount(0);
    meeting->setMeetingMinutesChangeCount(0);

    document.changeMeetingValueForKey(meeting, u"Room 4"_s, u"location"_s);
    finishStep();
    // Sets the counts back to zero after the change has raised them, so that undo would have to
    // lower a zero. The type is unsigned: 0 minus 1 would wrap round to the largest 64-bit number.
    meeting->setInvitationChangeCount(0);
    meeting->setMeetingMinutesChangeCount(0);
    document.undoManager().undo();
    EXPECT_EQ(counts(*meeting), std::pair(quint64(0), quint64(0)));
}

// Undoing the archive step has to drop the redo steps, including one that was there before, but
// must keep the older undo steps.
TEST_F(VLDocumentMeetingChangesTest, UndoingAnArchiveLeavesNothingToRedo)
{
    auto meeting = newMeeting(u"Closing"_s);
    document.addMeeting(meeting);
    finishStep();
    document.meetingMakeArchive(meeting);
    finishStep();
    EXPECT_EQ(meeting->state(), VLMeeting::Archived);
    document.changeMeetingValueForKey(meeting, u"Hall"_s, u"location"_s);
    finishStep();
    // Takes back the location change to put a step on the redo side; without it, the later check
    // that nothing can be redone would prove little.
    document.undoManager().undo();
    ASSERT_TRUE(document.undoManager().canRedo());

    posted.clear();
    document.undoManager().undo();
    EXPECT_EQ(meeting->state(), VLMeeting::Active);
    EXPECT_FALSE(document.undoManager().canRedo());
    EXPECT_TRUE(document.undoManager().canUndo()) << "older steps stay";
    ASSERT_EQ(posted.size(), 1);
    // The key is spelt with a capital letter here, unlike the property keys, and the value is the
    // state the meeting has returned to.
    EXPECT_EQ(posted.first().userInfo.value(u"key"_s).toString(), u"Archive");
    EXPECT_EQ(posted.first().userInfo.value(u"value"_s).toInt(), VLMeeting::Active);
}

// Removing the current invitation changes the meeting's own record of it, while removing an older
// one is an ordinary change to the attachment list. The two cases are told apart by the
// notification they post.
TEST_F(VLDocumentMeetingChangesTest, RemovingTheLatestInvitationVersusAnOlderOne)
{
    auto meeting = newMeeting(u"Kick-off"_s);
    document.addMeeting(meeting);
    const auto invitation = [&] {
        auto pdf = std::make_shared<VLAttachmentItem>(meeting.get());
        pdf->setUid(document.project()->nextAttachmentId());
        pdf->setType(VLAttachmentItem::InvitationPdf);
        return pdf;
    };
    auto older = invitation();
    document.meetingAddAttachment(meeting, older);
    auto latest = invitation();
    // Put in place directly, not through the document, to imitate an invitation already sent: it
    // is in the list, is the last one, and has a date.
    meeting->attachments().append(latest);
    meeting->setLastInvitation(latest);
    meeting->setInvitationDate(nineOClock);
    finishStep();
    const auto countsBefore = counts(*meeting);
    posted.clear();

    document.meetingRemoveAttachment(meeting, latest);
    finishStep();
    // The removal is reported as a change of the meeting's invitation, and not also as a change in
    // the number of attachments.
    EXPECT_EQ(postedNames(), QStringList{u"VLMeetingPropsDidChanged"_s});
    EXPECT_EQ(posted.first().userInfo.value(u"key"_s).toString(), u"invitation");
    EXPECT_FALSE(meeting->lastInvitation());
    EXPECT_FALSE(meeting->attachments().contains(latest));

    document.undoManager().undo();
    // Undo has three things to restore together: the pointer to the last invitation, its date, and
    // its place among the attachments.
    EXPECT_EQ(meeting->lastInvitation(), latest);
    EXPECT_EQ(meeting->invitationDate(), nineOClock);
    EXPECT_TRUE(meeting->attachments().contains(latest));

    posted.clear();
    document.meetingRemoveAttachment(meeting, older);
    EXPECT_EQ(postedNames(), QStringList{u"VLNumberOfMeetingAttachmentItemsDidChanged"_s});
    EXPECT_FALSE(meeting->attachments().contains(older));
    EXPECT_EQ(counts(*meeting), countsBefore) << "only user files change the counts";
}

TEST_F(VLDocumentMeetingChangesTest, MadeInvitationIsUndoneAndRedoneAsTheSameDocument)
{
    StubRenderer renderer;
    VLMeetingReportRenderer::setShared(&renderer);
    // Runs on each way out of the test, including the early return of a failed assertion. It is
    // declared after the renderer and so runs before that is destroyed, which keeps the shared
    // pointer from outliving the object.
    const auto uninstall = qScopeGuard([] { VLMeetingReportRenderer::setShared(nullptr); });
    auto meeting = newMeeting(u"Launch"_s);
    document.addMeeting(meeting);
    finishStep();
    posted.clear();

    KXError error;
    ASSERT_TRUE(document.meetingMakeInvitation(meeting, &error));
    finishStep();
    const auto invitation = meeting->lastInvitation();
    ASSERT_TRUE(invitation);
    // The invitation carries the meeting's count from when it was made. The two are equal now, and
    // a later change that raises the meeting's count would set them apart.
    EXPECT_EQ(invitation->changeCount(), meeting->invitationChangeCount());
    EXPECT_EQ(postedNames(), QStringList{u"VLMeetingPropsDidChanged"_s});
    EXPECT_EQ(posted.first().userInfo.value(u"key"_s).toString(), u"invitation");

    document.undoManager().undo();
    EXPECT_FALSE(meeting->lastInvitation());
    EXPECT_FALSE(meeting->attachments().contains(invitation));
    document.undoManager().redo();
    // Redo brings back the same object under the same uid; a newly made invitation would fail this
    // comparison of pointers.
    EXPECT_EQ(meeting->lastInvitation(), invitation);
    EXPECT_EQ(document.project()->attachmentWithUid(invitation->uid()), invitation);
}

TEST_F(VLDocumentMeetingChangesTest, InvitationThatCannotBeMadeRegistersNothing)
{
    // Cleared explicitly, so the failure does not depend on what another test left installed.
    VLMeetingReportRenderer::setShared(nullptr);
    auto meeting = newMeeting(u"Offline"_s);
    document.addMeeting(meeting);
    finishStep();
    const qsizetype steps = document.undoManager().numberOfUndoActions();
    posted.clear();

    KXError error;
    EXPECT_FALSE(document.meetingMakeInvitation(meeting, &error));
    // Lets the event loop run before comparing, so that a step or notification arriving late would
    // still be noticed.
    spinEventLoop();
    EXPECT_EQ(document.undoManager().numberOfUndoActions(), steps);
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(meeting->lastInvitation());
}

TEST_F(VLDocumentMeetingChangesTest, AttachmentTitlesAndWhichKeysCount)
{
    auto meeting = newMeeting(u"Design"_s);
    document.addMeeting(meeting);
    auto attachment = std::make_shared<VLAttachmentItem>(meeting.get());
    attachment->setFileExtension(u"pdf"_s);
    document.meetingAddAttachment(meeting, attachment);
    finishStep();

    // One row of the table: the value passed in, the value expected to be stored, and how far the
    // invitation count should rise.
    struct Case
    {
        QString key;
        QVariant value;
        QVariant stored;
        quint64 countRise;
    };
    // The attachment's file has the extension pdf. "Agenda draft" has none and gets it appended,
    // while "Sketch.png" keeps its own. Notes stay internal to the count, which does not move for
    // them, whereas the title and the e-mail flag raise it by 1.
    const QList<Case> cases{
        {u"title"_s, u"Agenda draft"_s, u"Agenda draft.pdf"_s, 1},
        {u"title"_s, u"Sketch.png"_s, u"Sketch.png"_s, 1},
        {u"notes"_s, u"Read first"_s, u"Read first"_s, 0},
        {u"includeInEmails"_s, true, true, 1},
    };
    for (const Case& change : cases) {
        // Read again in each round because the rises add up: over the four rows the count grows by
        // 1, 1, 0 and 1.
        const auto countsBefore = counts(*meeting);
        posted.clear();
        document.changeMeetingAttachmentValueForKey(attachment, change.value, change.key);
        EXPECT_EQ(attachment->valueForKey(change.key), change.stored) << change.key.toStdString();
        EXPECT_EQ(meeting->invitationChangeCount(), countsBefore.first + change.countRise)
            << change.key.toStdString();
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted.first().name, u"VLMeetingAttachmentItemPropsDidChanged");
        EXPECT_EQ(posted.first().userInfo.value(u"value"_s), change.value) << "the value as given";
    }

    posted.clear();
    document.changeMeetingAttachmentValueForKey(attachment, QVariant(), u"notes"_s);
    // With a null value both the value and the key are left out, so an observer learns which
    // attachment changed but not what.
    EXPECT_EQ(posted.first().userInfo.keys(), QStringList{u"item"_s});
}

TEST_F(VLDocumentMeetingChangesTest, AddingAParticipantSortsAndInsertingKeepsThePlace)
{
    auto meeting = newMeeting(u"Team"_s);
    document.addMeeting(meeting);
    // The last name sits on the person, and the meeting participant merely refers to that person;
    // the sorting has to look through this reference.
    const auto participantNamed = [](const QString& lastName) {
        auto person = std::make_shared<VLParticipant>();
        person->setLastName(lastName);
        auto meetingParticipant = std::make_shared<VLMeetingParticipant>();
        meetingParticipant->setParticipant(person);
        return meetingParticipant;
    };
    const auto lastNames = [&meeting] {
        QStringList names;
        for (const auto& participant : meeting->participants())
            names << participant->participant()->lastName();
        return names;
    };
    document.meetingAddMeetingParticipant(meeting, participantNamed(u"Moreau"_s));
    // Added second but listed first, because adding sorts by last name.
    document.meetingAddMeetingParticipant(meeting, participantNamed(u"Adler"_s));
    EXPECT_EQ(lastNames(), (QStringList{u"Adler"_s, u"Moreau"_s}));

    auto zimmer = participantNamed(u"Zimmer"_s);
    // Zimmer would sort to the end, so finding it at index 0 shows that inserting respects the
    // index and does not sort.
    document.meetingInsertMeetingParticipantAtIndex(meeting, zimmer, 0);
    EXPECT_EQ(lastNames(), (QStringList{u"Zimmer"_s, u"Adler"_s, u"Moreau"_s}));
    EXPECT_EQ(zimmer->meeting(), meeting.get());
    finishStep();

    document.meetingRemoveMeetingParticipant(meeting, zimmer);
    finishStep();
    EXPECT_EQ(lastNames(), (QStringList{u"Adler"_s, u"Moreau"_s}));
    // Undo has to insert at the remembered index. Had it used the sorting addition, the order
    // would be Adler, Moreau, Zimmer.
    document.undoManager().undo();
    EXPECT_EQ(lastNames(), (QStringList{u"Zimmer"_s, u"Adler"_s, u"Moreau"_s}));

    posted.clear();
    document.changeMeetingParticipantValueForKey(zimmer, VLMeetingParticipant::AbsentExcused,
                                                 u"state"_s);
    EXPECT_EQ(zimmer->state(), VLMeetingParticipant::AbsentExcused);
    EXPECT_EQ(postedNames(), QStringList{u"VLMeetingParticipantPropsDidChanged"_s});
}

TEST_F(VLDocumentMeetingChangesTest, ObjectiveMovesAndUndoRestoreTheExactOrder)
{
    auto meeting = newMeeting(u"Goals"_s);
    document.addMeeting(meeting);
    // Remembers the objects in their first order, A to D, so that positions 0 and 2 still mean A
    // and C after the moves.
    QList<std::shared_ptr<VLMeetingObjective>> objectives;
    for (const QString& title : {u"A"_s, u"B"_s, u"C"_s, u"D"_s}) {
        objectives << std::make_shared<VLMeetingObjective>();
        objectives.last()->setTitle(title);
        document.meetingAddMeetingObjective(meeting, objectives.last());
    }
    finishStep();
    const auto titles = [&meeting] {
        QString order;
        for (const auto& objective : meeting->objectives())
            order += objective->title();
        return order;
    };

    posted.clear();
    // The target index refers to the list before anything is taken out: 4 lies behind D. Taking
    // out A and C leaves B and D, and the two then go behind them in their old order, giving BDAC.
    document.meetingMoveObjectivesAtIndexesToIndex(meeting, {0, 2}, 4);
    finishStep();
    EXPECT_EQ(titles(), u"BDAC");
    EXPECT_EQ(posted.first()
                  .userInfo.value(u"items"_s)
                  .value<QList<std::shared_ptr<VLMeetingObjective>>>(),
              (QList{objectives[0], objectives[2]}));
    // Moves C, the last of BDAC, to the front.
    document.meetingMoveObjectiveAtIndexToIndex(meeting, 3, 0);
    finishStep();
    EXPECT_EQ(titles(), u"CBDA");

    // The two moves are separate steps, so the order goes back from CBDA to BDAC and then to ABCD.
    document.undoManager().undo();
    EXPECT_EQ(titles(), u"BDAC");
    document.undoManager().undo();
    EXPECT_EQ(titles(), u"ABCD");
    document.undoManager().redo();
    EXPECT_EQ(titles(), u"BDAC");

    // Index 1 of BDAC is D. Undo must return it to that index; appending it would give BACD.
    document.meetingRemoveMeetingObjectiveAtIndex(meeting, 1);
    finishStep();
    EXPECT_EQ(titles(), u"BAC");
    document.undoManager().undo();
    EXPECT_EQ(titles(), u"BDAC");
}

TEST_F(VLDocumentMeetingChangesTest, AgendaBlockMoveRechainsAndUndoRestoresOrderAndTimes)
{
    auto meeting = meetingWithAgenda();
    // A copy of the list in its first order, which later moves and removals in the meeting do not
    // touch.
    const auto items = meeting->agendaItems();
    const QList<QDateTime> before = agendaTimes(*meeting);

    // Takes the third item to the front, so the order becomes Three, One, Two, and the times have
    // to be chained again from the meeting's start.
    document.meetingMoveMeetingAgendaItemsAtIndexesToIndex(meeting, {2}, 0);
    finishStep();
    EXPECT_EQ(meeting->agendaItems(), (QList{items[2], items[0], items[1]}));
    EXPECT_EQ(items[2]->start(), nineOClock) << "the moved item now opens the meeting";

    document.undoManager().undo();
    EXPECT_EQ(meeting->agendaItems(), items);
    EXPECT_EQ(agendaTimes(*meeting), before);

    // An edit followed by the removal of the same item, as two steps. The first undo must put this
    // very object back, since the second then restores the title on it.
    document.changeMeetingAgendaItemValueForKey(items[1], u"Two, revised"_s, u"title"_s);
    finishStep();
    document.meetingRemoveMeetingAgendaItem(meeting, items[1]);
    finishStep();
    EXPECT_EQ(meeting->agendaItems().size(), 2);
    document.undoManager().undo();
    document.undoManager().undo();
    EXPECT_EQ(meeting->agendaItems(), items);
    EXPECT_EQ(items[1]->title(), u"Two");
}

TEST_F(VLDocumentMeetingChangesTest, RemovedAgendaItemGetsItsEntryLinkBackOnUndo)
{
    auto meeting = meetingWithAgenda();
    // Holds its own reference to the item, which keeps the pointer valid while the item is out of
    // the meeting.
    auto item = meeting->agendaItems().at(1);
    const auto link = linkedEntry(*meeting, item.get()).second;

    document.meetingRemoveMeetingAgendaItemAtIndex(meeting, 1);
    finishStep();
    // The link itself survives the removal and still belongs to the meeting's entry; its pointer
    // to the agenda item is what gets cleared, and undo sets it again.
    EXPECT_EQ(link->agendaItem(), nullptr);
    document.undoManager().undo();
    EXPECT_EQ(link->agendaItem(), item.get());
}

TEST_F(VLDocumentMeetingChangesTest, BatchPostsNothingAndUndoesAsOneStep)
{
    auto meeting = newMeeting(u"Batch"_s);
    document.addMeeting(meeting);
    // Closes the step that added the meeting, so the single undo below reverts the batch and
    // leaves the meeting in place.
    finishStep();
    posted.clear();
    {
        VLChangeBatch batch(document, u"UndoMeetingLocationChange"_s);
        document.changeMeetingValueForKey(meeting, u"North"_s, u"location"_s);
        document.changeMeetingValueForKey(meeting, u"Notes"_s, u"agendaNotes"_s);
    }
    EXPECT_TRUE(posted.isEmpty());

    document.undoManager().undo();
    EXPECT_TRUE(meeting->location().isEmpty());
    EXPECT_TRUE(meeting->agendaNotes().isEmpty());
    // The batch is over by the time of the undo, so silence no longer applies, and each of the two
    // reverted values posts its own notification.
    EXPECT_EQ(posted.size(), 2);
}

} // namespace
