/*
 * Checks what VLDocument does when meeting entries, their links, attachments, filters and layout
 * values are changed through it. A fixture supplies a fresh document, two meetings and one entry,
 * which each test wires together as it needs. The usual path is to make a change through the
 * document, close the event group, compare the model and the recorded notifications, then undo and
 * compare again. A recorder sees notifications from the moment it is created, so its place in a
 * test decides which changes it covers. Closing the group between changes matters, because changes
 * in one group are undone together.
 */
#include "undotestsupport.h"

#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "model/vlattachmentitem.h"
#include "model/vldisplayconfig.h"
#include "model/vlentryfilterviewsettings.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentrychangelogentry.h"
#include "model/vlmeetingentryfilter.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every notification the document posts under the watched names, in order.
struct PostedNotes
{
    // Holds copies of the name and the map, so a test can examine a notification long after the
    // callback has returned.
    struct Note
    {
        QString name;
        QVariantMap userInfo;
    };

    // Registers one observer per name, with the document as the sender to watch. The callbacks
    // capture this, so the recorder has to stay where it was built: a copied or moved one would
    // leave them appending to the old object.
    PostedNotes(const VLDocument& document, const QStringList& names)
    {
        for (const QString& name : names)
            tokens.push_back(NotificationCenter::defaultCenter().addObserver(
                name, &document, [this](const Notification& note) {
                    notes.push_back({note.name, note.userInfo});
                }));
    }

    std::vector<Note> notes;
    // Declared after the notes and therefore destroyed before them, so the vector the callbacks
    // append to outlives the tokens.
    std::vector<ObserverToken> tokens;
};

class VLDocumentEntryChangesTest : public ::testing::Test
{
protected:
    // Gives the meetings uids 1 and 2 and the entry uid 7, the key the tests later look up in the
    // project. Nothing is added to the document yet: a test adds the entry itself, and the
    // meetings are reached through the entry's links.
    VLDocumentEntryChangesTest()
    {
        document.setShouldRegisterViewState(false);
        for (quint64 uid : {1, 2}) {
            auto meeting = std::make_shared<VLMeeting>();
            meeting->setUid(uid);
            meeting->setDisplayName(u"Meeting %1"_s.arg(uid));
            meetings.push_back(meeting);
        }
        entry->setUid(7);
        entry->setTitle(u"Budget"_s);
    }

    // Builds an attachment that names the entry as its owner but is in neither the entry's list
    // nor the project; the caller decides how it gets there. The pdf extension is what the title
    // tests expect to see appended.
    std::shared_ptr<VLAttachmentItem> newAttachment(quint64 uid, const QString& title)
    {
        auto attachment = std::make_shared<VLAttachmentItem>(entry.get());
        attachment->setUid(uid);
        attachment->setTitle(title);
        attachment->setFileExtension(u"pdf"_s);
        return attachment;
    }

    // Closes the event group, so that the next change is its own undo step.
    void endStep() { ASSERT_TRUE(closeEventGroup(document.undoManager())); }

    VLDocument document;
    // Keeps the meetings alive for the whole test, since the links are built from raw pointers to
    // them.
    std::vector<std::shared_ptr<VLMeeting>> meetings;
    std::shared_ptr<VLMeetingEntry> entry = std::make_shared<VLMeetingEntry>();
};

// Compares addresses, not uids, and counts instead of searching, so an entry listed twice shows up
// as 2 and does not pass as merely present.
qsizetype timesListed(const VLMeeting& meeting, const VLMeetingEntry& entry)
{
    return std::ranges::count_if(meeting.entries(),
                                 [&](const auto& listed) { return listed.get() == &entry; });
}

// The links and the file are put into the entry before the document knows it, so listing it in
// both meetings has to come from the addition itself.
TEST_F(VLDocumentEntryChangesTest, AnEntryLinkedToTwoMeetingsIsListedOnceInEachAndKeepsItsFiles)
{
    for (const auto& meeting : meetings)
        entry->addMeetingLink(std::make_shared<VLEntryMeetingLink>(meeting.get()));
    const auto attachment = newAttachment(3, u"Plan.pdf"_s);
    entry->attachments().append(attachment);
    PostedNotes posted(document, {u"VLNumberOfEntriesDidChanged"_s});
    VLProject& project = *document.project();

    document.addMeetingEntry(entry);
    // The repeated call must not list the entry again, yet it still counts and posts: after two
    // calls each meeting lists the entry once, has a change count of 2, and two notifications are
    // recorded. Both calls share one undo step.
    document.addMeetingEntry(entry);
    endStep();
    for (const auto& meeting : meetings) {
        EXPECT_EQ(timesListed(*meeting, *entry), 1);
        EXPECT_EQ(meeting->meetingMinutesChangeCount(), 2u);
    }
    EXPECT_EQ(project.entries().at(7), entry);
    ASSERT_EQ(posted.notes.size(), 2u);
    EXPECT_EQ(posted.notes[0].userInfo, (QVariantMap{{u"item"_s, QVariant::fromValue(entry)}}));

    // Registers the file directly, so key 3 is certain to be in the project before the removal and
    // its absence afterwards means something.
    project.addAttachment(attachment);
    document.removeMeetingEntry(entry);
    endStep();
    for (const auto& meeting : meetings)
        EXPECT_EQ(timesListed(*meeting, *entry), 0);
    EXPECT_FALSE(project.entries().contains(7));
    // Removal moves the same object from one map to the other under its uid; the undo has to empty
    // the second map again as well as refill the first.
    EXPECT_EQ(project.deletedEntries().at(7), entry);
    EXPECT_FALSE(project.attachments().contains(3));
    EXPECT_EQ(entry->meetingLinks().size(), 2) << "the entry keeps its links";

    document.undoManager().undo();
    for (const auto& meeting : meetings)
        EXPECT_EQ(timesListed(*meeting, *entry), 1);
    EXPECT_EQ(project.entries().at(7), entry);
    EXPECT_FALSE(project.deletedEntries().contains(7));
    EXPECT_EQ(project.attachments().at(3), attachment) << "undoing the removal re-registers";
}

// The change log is a history that undo extends instead of shortening: it holds 1 record after the
// change, 2 after the undo and 3 after the redo.
TEST_F(VLDocumentEntryChangesTest, ChangesWriteTheLogFirstAndUndoWritesASwappedRecord)
{
    document.addMeetingEntry(entry);
    endStep();
    // Created after the entry was added, so the first recorded note belongs to the state change
    // below.
    PostedNotes posted(document, {u"VLEntryPropsDidChanged"_s});

    // The state travels as an int, both into the call and into the posted map, while the log
    // stores the readable names Waiting and Done.
    document.changeMeetingEntryValueForKey(entry, int(VLMeetingEntry::Done), u"state"_s);
    endStep();
    EXPECT_EQ(entry->state(), VLMeetingEntry::Done);
    ASSERT_EQ(entry->changeLog().size(), 1);
    EXPECT_EQ(entry->changeLog()[0]->valueOld(), u"Waiting");
    EXPECT_EQ(entry->changeLog()[0]->valueNew(), u"Done");
    ASSERT_EQ(posted.notes.size(), 1u);
    EXPECT_EQ(posted.notes[0].userInfo, (QVariantMap{{u"item"_s, QVariant::fromValue(entry)},
                                                     {u"value"_s, int(VLMeetingEntry::Done)},
                                                     {u"key"_s, u"state"_s}}));

    document.undoManager().undo();
    EXPECT_EQ(entry->state(), VLMeetingEntry::Waiting);
    ASSERT_EQ(entry->changeLog().size(), 2);
    // The undo's record has the two values of the first one exchanged, so reading the log forwards
    // still gives the true sequence of states.
    EXPECT_EQ(entry->changeLog()[1]->valueOld(), u"Done");
    EXPECT_EQ(entry->changeLog()[1]->valueNew(), u"Waiting");

    document.undoManager().redo();
    EXPECT_EQ(entry->state(), VLMeetingEntry::Done);
    EXPECT_EQ(entry->changeLog().size(), 3);

    // A null value is posted as the document's null marker, which leaves the value and key fields
    // in the map. Attachment changes treat null differently, as a later test shows.
    document.changeMeetingEntryValueForKey(entry, QVariant(), u"notes"_s);
    EXPECT_EQ(posted.notes.back().userInfo.value(u"value"_s), VLDocument::nullMarker());
    EXPECT_EQ(posted.notes.back().userInfo.value(u"key"_s).toString(), u"notes");
}

// A meeting's count should rise when the entry becomes newly listed there, not merely because
// another link was added.
TEST_F(VLDocumentEntryChangesTest, LinksListTheEntryAndCountOnlyWhereTheyChangeTheMeeting)
{
    VLMeeting& first = *meetings[0];
    VLMeeting& second = *meetings[1];
    entry->addMeetingLink(std::make_shared<VLEntryMeetingLink>(&first));
    document.addMeetingEntry(entry);
    endStep();
    // Adding the entry has already raised this count, so it is set back to zero to let the checks
    // below use plain numbers.
    first.setMeetingMinutesChangeCount(0);
    PostedNotes posted(document, {u"VLNumberOfEntryMeetingLinksItemsDidChanged"_s});

    // The first meeting lists the entry already: its count stays.
    document.entryAddMeetingLink(entry, std::make_shared<VLEntryMeetingLink>(&first));
    endStep();
    EXPECT_EQ(first.meetingMinutesChangeCount(), 0u);
    EXPECT_EQ(timesListed(first, *entry), 1);

    // The link is built with a meeting but no entry; adding it through the document is what fills
    // in the pointer back to the entry.
    const auto link = std::make_shared<VLEntryMeetingLink>(&second);
    document.entryAddMeetingLink(entry, link);
    endStep();
    EXPECT_EQ(link->entry(), entry.get());
    EXPECT_TRUE(entry->hasMeeting(&second));
    EXPECT_EQ(timesListed(second, *entry), 1);
    EXPECT_EQ(second.meetingMinutesChangeCount(), 1u);
    EXPECT_EQ(entry->changeLog().back()->identifier(),
              VLMeetingEntryChangeLogEntry::addMeetingLink);
    EXPECT_EQ(posted.notes.back().userInfo, (QVariantMap{{u"item"_s, QVariant::fromValue(entry)},
                                                         {u"value"_s, QVariant::fromValue(link)},
                                                         {u"key"_s, u"addMeetingLink"_s}}));

    // The undo removes the link and lowers the count; the redo raises it again.
    document.undoManager().undo();
    EXPECT_FALSE(entry->hasMeeting(&second));
    EXPECT_EQ(timesListed(second, *entry), 0);
    EXPECT_EQ(second.meetingMinutesChangeCount(), 0u);
    // Undo posts under the same notification name as the addition, and the key alone tells an
    // observer which direction the change went.
    EXPECT_EQ(posted.notes.back().userInfo.value(u"key"_s).toString(), u"removeMeetingLink");
    document.undoManager().redo();
    EXPECT_EQ(timesListed(second, *entry), 1);
    EXPECT_EQ(second.meetingMinutesChangeCount(), 1u);
}

// The entry is not added to the document here. The link's own pointers are enough to find the
// entry for the posted item and the meeting whose count rises.
TEST_F(VLDocumentEntryChangesTest, ALinkChangePostsTheLinkItselfAndUndoesToTheOldItem)
{
    const auto link = std::make_shared<VLEntryMeetingLink>(meetings[0].get());
    link->setEntry(entry.get());
    // The change carries a raw pointer to this local object, so it has to live until the checks
    // and the undo are done.
    VLMeetingAgendaItem agendaItem;
    PostedNotes posted(document, {u"VLEntryMeetingLinkPropsDidChanged"_s});

    document.changeEntryMeetingLinkValueForKey(link, QVariant::fromValue(&agendaItem),
                                               u"agendaItem"_s);
    endStep();
    EXPECT_EQ(link->agendaItem(), &agendaItem);
    EXPECT_EQ(meetings[0]->meetingMinutesChangeCount(), 1u);
    ASSERT_EQ(posted.notes.size(), 1u);
    // The value field holds the link, not the new agenda item; an observer reads the new item from
    // the link.
    EXPECT_EQ(posted.notes[0].userInfo, (QVariantMap{{u"item"_s, QVariant::fromValue(entry)},
                                                     {u"value"_s, QVariant::fromValue(link)},
                                                     {u"key"_s, u"agendaItem"_s}}));

    document.undoManager().undo();
    // The old value was no agenda item at all, so undo has to write a null pointer back and lower
    // the count from 1 to 0.
    EXPECT_EQ(link->agendaItem(), nullptr);
    EXPECT_EQ(meetings[0]->meetingMinutesChangeCount(), 0u);
}

// The entry and both attachments are added in one step, which the undo calls further down do not
// reach.
TEST_F(VLDocumentEntryChangesTest, AttachmentsAreRegisteredAndTitlesMadeUniqueWithTheExtension)
{
    document.addMeetingEntry(entry);
    const auto plan = newAttachment(3, u"Plan.pdf"_s);
    const auto notes = newAttachment(4, u"Notes.pdf"_s);
    PostedNotes posted(document, {u"VLNumberOfEntryAttachmentItemsDidChanged"_s,
                                  u"VLEntryAttachmentItemPropsDidChanged"_s});
    document.entryAddAttachment(entry, plan);
    document.entryAddAttachment(entry, notes);
    endStep();
    VLProject& project = *document.project();
    EXPECT_EQ(project.attachments().at(3), plan);
    EXPECT_EQ(entry->attachments(), (QList{plan, notes}));
    EXPECT_EQ(entry->changeLog().back()->identifier(), VLMeetingEntryChangeLogEntry::addAttachment);
    EXPECT_EQ(posted.notes.back().userInfo, (QVariantMap{{u"item"_s, QVariant::fromValue(notes)}}));

    // A title without extension gets the file's; a name a sibling's file has is made unique.
    const QString siblingName = QFileInfo(plan->fileName()).completeBaseName();
    document.changeEntryAttachmentValueForKey(notes, siblingName, u"title"_s);
    endStep();
    // The number goes before the extension: a given name X that the sibling's file already has
    // becomes "X (2).pdf".
    EXPECT_EQ(notes->title(), siblingName + u" (2).pdf");
    EXPECT_EQ(posted.notes.back().userInfo.value(u"value"_s).toString(), siblingName)
        << "the title as given";

    document.changeEntryAttachmentValueForKey(notes, QVariant(), u"notes"_s);
    EXPECT_EQ(posted.notes.back().userInfo, (QVariantMap{{u"item"_s, QVariant::fromValue(notes)}}))
        << "a null value of another key ends the user information";
    endStep();

    // The first undo takes back the notes change and the second the title change, since each was
    // closed as a step of its own.
    document.undoManager().undo();
    document.undoManager().undo();
    EXPECT_EQ(notes->title(), u"Notes.pdf");

    document.entryRemoveAttachment(entry, plan);
    endStep();
    EXPECT_EQ(entry->attachments(), (QList{notes}));
    EXPECT_FALSE(project.attachments().contains(3));
    document.undoManager().undo();
    // Undoing the removal appends the attachment instead of restoring its place: the list was
    // plan, notes before the removal and is notes, plan now.
    EXPECT_EQ(entry->attachments(), (QList{notes, plan}));
    EXPECT_EQ(project.attachments().at(3), plan);
}

TEST_F(VLDocumentEntryChangesTest, RenamingAnAttachmentWithoutExtensionAddsNoFullStop)
{
    document.addMeetingEntry(entry);
    const auto readme = newAttachment(5, u"README"_s);
    // The helper sets pdf, so the extension is cleared to reach the case where there is nothing to
    // append; the title must then be "Notes" and not "Notes." with a trailing dot.
    readme->setFileExtension(QString());
    document.entryAddAttachment(entry, readme);
    endStep();

    document.changeEntryAttachmentValueForKey(readme, u"Notes"_s, u"title"_s);
    EXPECT_EQ(readme->title(), u"Notes");
}

// The filters start without a project, and adding them through the document is what connects them
// to it.
TEST_F(VLDocumentEntryChangesTest, SmartListsAreAddedRemovedAndUndoneInPlace)
{
    VLProject& project = *document.project();
    const auto first = std::make_shared<VLMeetingEntryFilter>();
    const auto second = std::make_shared<VLMeetingEntryFilter>();
    PostedNotes posted(document, {u"VLNumberOfFiltersDidChanged"_s});
    document.addEntryFilter(first);
    document.addEntryFilter(second);
    endStep();
    EXPECT_EQ(project.customFilter(), (QList{first, second}));
    EXPECT_EQ(second->project(), &project);
    EXPECT_TRUE(second->changed());
    EXPECT_FALSE(project.changed()) << "adding marks the filter, not the project";

    // Clears the mark left by the addition, so that the check after the removal speaks about the
    // removal alone.
    second->setChanged(false);
    document.removeEntryFilter(first);
    endStep();
    EXPECT_EQ(project.customFilter(), (QList{second}));
    EXPECT_FALSE(second->changed());
    EXPECT_FALSE(project.changed()) << "removing marks nothing";
    EXPECT_EQ(posted.notes.back().userInfo, (QVariantMap{{u"item"_s, QVariant::fromValue(first)}}));

    document.undoManager().undo();
    // The first filter returns to index 0, ahead of the second, unlike an attachment, which goes
    // to the end.
    EXPECT_EQ(project.customFilter(), (QList{first, second}));
}

TEST_F(VLDocumentEntryChangesTest, AStandardListsOwnSettingsAreStoredUnderItsName)
{
    VLProject& project = *document.project();
    const auto standard = std::make_shared<VLMeetingEntryFilter>(&project, u"ToDo"_s);
    const auto custom = std::make_shared<VLMeetingEntryFilter>(&project, u"Mine"_s);
    custom->setIsCustomFilter(true);
    const auto settings = std::make_shared<VLEntryFilterViewSettings>();
    const QVariant value = QVariant::fromValue(settings);
    PostedNotes posted(document, {u"VLFilterPropsDidChanged"_s});

    document.changeEntryFilterValueForKey(standard, value, u"customViewSettings"_s);
    endStep();
    EXPECT_EQ(settings->filterName(), u"ToDo");
    EXPECT_EQ(project.standardFilterViewSettings().at(u"ToDo"_s), settings);
    EXPECT_TRUE(project.changed());
    EXPECT_EQ(posted.notes.back().userInfo, (QVariantMap{{u"item"_s, QVariant::fromValue(standard)},
                                                         {u"value"_s, value},
                                                         {u"key"_s, u"customViewSettings"_s}}));

    document.undoManager().undo();
    // Undo takes the key out of the map altogether instead of leaving a null pointer under it.
    EXPECT_FALSE(project.standardFilterViewSettings().contains(u"ToDo"_s));
    EXPECT_EQ(standard->customViewSettings(), nullptr);

    document.changeEntryFilterValueForKey(custom, value, u"customViewSettings"_s);
    EXPECT_EQ(custom->customViewSettings(), settings);
    EXPECT_FALSE(project.standardFilterViewSettings().contains(u"Mine"_s));
}

TEST_F(VLDocumentEntryChangesTest, LayoutValuesPostWithoutUserInformationAndUndo)
{
    const auto settings = std::make_shared<VLEntryFilterViewSettings>();
    // A reference into the project's own configuration, so what the document writes through it can
    // be read back here.
    VLViewConfigPerform& perform = document.project()->displayConfig().configPerform();
    // Set directly, without going through the document, to give undo a known old value: 2 becomes
    // 5 and must become 2 again.
    perform.setEntriesMaxMeetings(2);
    PostedNotes posted(document,
                       {u"VLEntryFilterViewSettingsDidChange"_s, u"VLDisplayConfigDidChange"_s});

    document.changeEntryFilterViewConfigValueForKey(settings, true, u"entriesGroupByDate"_s);
    document.changeDisplayConfigValueForKey(perform, 5u, u"entriesMaxMeetings"_s);
    endStep();
    EXPECT_TRUE(settings->entriesGroupByDate());
    EXPECT_EQ(perform.entriesMaxMeetings(), 5u);
    // Two changes of different kinds give two notifications in the order of the calls. Both lie in
    // one event group, so a single undo reverts both.
    ASSERT_EQ(posted.notes.size(), 2u);
    EXPECT_EQ(posted.notes[0].name, u"VLEntryFilterViewSettingsDidChange");
    EXPECT_EQ(posted.notes[1].name, u"VLDisplayConfigDidChange");
    EXPECT_TRUE(posted.notes[0].userInfo.isEmpty());
    EXPECT_TRUE(posted.notes[1].userInfo.isEmpty());

    document.undoManager().undo();
    EXPECT_FALSE(settings->entriesGroupByDate());
    EXPECT_EQ(perform.entriesMaxMeetings(), 2u);
}

TEST_F(VLDocumentEntryChangesTest, ABatchPostsNothingAndUndoesAsOneStep)
{
    PostedNotes posted(document, {u"VLNumberOfEntriesDidChanged"_s, u"VLEntryPropsDidChanged"_s});
    {
        // The batch ends with the enclosing braces; the checks have to come after them to see its
        // finished effect.
        VLChangeBatch batch(document, u"UndoEntryAddition"_s);
        document.addMeetingEntry(entry);
        document.changeMeetingEntryValueForKey(entry, u"Costs"_s, u"title"_s);
    }
    EXPECT_TRUE(posted.notes.empty());
    EXPECT_EQ(entry->title(), u"Costs");

    document.undoManager().undo();
    EXPECT_FALSE(document.project()->entries().contains(7));
    EXPECT_EQ(entry->title(), u"Budget");
    // With one undo the stack is empty, which shows that the addition and the title change were
    // registered as a single step.
    EXPECT_FALSE(document.undoManager().canUndo());
    EXPECT_EQ(posted.notes.size(), 2u) << "undoing a batch posts each inverse";
}

} // namespace
