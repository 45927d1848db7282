/*
 * Drives the archive workspace inside a document window on the sample project and checks what its
 * meeting table, entry cards, search, undo and attachments then show. The fixture opens the
 * workspace; tests choose meetings through the table's selection model, act on the controller or
 * its widgets, and read the outcome back from row texts, models, the status text or the collected
 * errors. Entry rows mix two kinds of card, because a meeting's card heads its own entries and
 * takes a row number too. A derived fixture reaches the attachment widgets inside the cards and
 * answers the save dialogs they open. Row numbers hold only for the current filter and selection,
 * so the order of the steps in a test matters.
 */
#include "app/documenttoolbaritems.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/kithooks.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfilterfield.h"
#include "controls/rwtokenfield.h"
#include "controls/vltoolbaritem.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlparticipant.h"
#include "tests/support/accessibletext.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/fakecommand.h"
#include "tests/support/handedfile.h"
#include "tests/support/sampleproject.h"
#include "tests/support/testfiles.h"
#include "tests/support/workspacetest.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/attachmentfiles.h"
#include "workspaces/perform/vlarchivecardattachments.h"
#include "workspaces/perform/vlarchivecontroller.h"
#include "workspaces/perform/vlarchiveentriesmodel.h"
#include "workspaces/perform/vlpredicateeditor.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Expected texts are looked up in the view's own string table, so the tests hold whatever wording
// the table has.
QString archiveText(const QString& key)
{
    return Strings::text(u"VLArchiveViewStrings"_s, key);
}

} // namespace

// The Archive workspace shown on the sample, whose archived meetings are the steering
// committee (three entries) and the supplier briefing (two entries), in that order.
class ArchiveTest : public WorkspaceTest
{
protected:
    // The number showWorkspace takes for the archive. One test shows workspace 2 and then this one
    // again to make the archive appear anew.
    static constexpr int archiveTab = 3;

    // The base fixture is set up first, because the next statement already uses the window.
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        window.showWorkspace(archiveTab);
    }

    VLArchiveController& archive() const { return window.workspace<VLArchiveController>(); }
    VLDocument& document() const { return window.document(); }

    // Searches active and archived meetings alike, so tests can also fetch a meeting in order to
    // archive it. If two share a name, the first in the project's order is returned. Null means
    // that no meeting has the name, which the deletion test relies on.
    std::shared_ptr<VLMeeting> meeting(const QString& name) const
    {
        for (const auto& [uid, shown] : window.project().meetings()) {
            if (shown->name() == name)
                return shown;
        }
        return nullptr;
    }
    QStringList meetingRows() const { return rowTexts(archive().meetingsTable()); }
    // Holds the meeting cards' rows as well as the entries': a meeting with three entries gives
    // four rows.
    QStringList entryRows() const { return rowTexts(archive().entriesList()); }
    // The names of the meetings whose cards head the entry rows, in order.
    QStringList groupRows() const
    {
        QStringList names;
        for (const VLArchiveEntryItem& item : archive().entriesModel().rows()) {
            if (item.isGroup)
                names << item.meeting->name();
        }
        return names;
    }
    // Replaces the whole selection, so an empty list leaves nothing chosen. Rows count what the
    // table lists at the moment, which a filter, an archiving or a deletion changes.
    void selectRows(const QList<int>& rows) const
    {
        QItemSelection selection;
        QAbstractItemModel& model = *archive().meetingsTable().model();
        for (const int row : rows)
            selection.select(model.index(row, 0), model.index(row, 0));
        // All rows go in with one call, so the controller sees one change and no single selections
        // on the way to a multiple one. The Rows flag widens the indexes of column 0 to full rows,
        // which selectedRows() needs in order to report them.
        archive().meetingsTable().selectionModel()->select(
            selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : archive().meetingsTable().selectionModel()->selectedRows())
            rows << index.row();
        // The selection model reports rows in the order of its ranges, not of the table, so they
        // are sorted before being compared.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Archives the sample's three active meetings too: five archived meetings by start.
    void archiveAllMeetings() const
    {
        for (const QString& name : {SampleProject::minutedMeeting, SampleProject::invitedMeeting,
                                    SampleProject::plannedMeeting})
            document().meetingMakeArchive(meeting(name));
        // Archiving may leave steps of its own on the undo stack. Emptying it means that an undo
        // later in the test can only take back what the test itself did.
        document().undoManager().removeAllActions();
    }
};

TEST_F(ArchiveTest, ListsTheArchivedMeetingsByStart)
{
    // The sample's active meetings must stay out of this list.
    EXPECT_EQ(meetingRows(), (QStringList{SampleProject::firstArchivedMeeting,
                                          SampleProject::secondArchivedMeeting}));
    // Nothing chosen yet.
    EXPECT_EQ(archive().statusText(), archiveText(u"NoSelection"_s));
}

TEST_F(ArchiveTest, ShowsTheChosenMeetingsCardAboveItsEntries)
{
    selectRows({0});
    ASSERT_EQ(archive().currentMeeting(), meeting(SampleProject::firstArchivedMeeting));
    EXPECT_TRUE(archive().statusText().isEmpty());
    EXPECT_EQ(groupRows(), QStringList{SampleProject::firstArchivedMeeting});
    // The meeting's card and its three entries.
    ASSERT_EQ(entryRows().size(), 4);
    EXPECT_TRUE(archive().entriesModel().isGroupRow(0));
    // The archived copies, numbered from 1.
    const auto& entries = archive().currentMeeting()->entries();
    // Row 0 is the card, so row 1 shows entries[0]. Uids count from 0 and the cards from 1: an
    // entry with uid 0 reads "1 " and then its title.
    for (qsizetype row = 1; row < 4; ++row)
        EXPECT_EQ(entryRows()[row],
                  QString::number(entries[row - 1]->uid() + 1) + u' ' + entries[row - 1]->title());
}

// Screen readers read a card as the list's cell: an entry's card read only its number and
// title, so that its notes could not be read at all. It reads what the card shows.
TEST_F(ArchiveTest, ScreenReadersReadWhatTheCardsShowNotesIncluded)
{
    selectRows({0});
    const auto archived = archive().entriesModel().itemAt(1)->entry;
    ASSERT_TRUE(archived);
    archived->setNotes(u"Ask the harbour master\nabout the crane"_s);
    // The note was set straight on the entry, so the selection goes to the other meeting and back
    // to have the cards shown anew with it.
    selectRows({1});
    selectRows({0});
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&archive().entriesList());
    ASSERT_TRUE(list && list->tableInterface());
    // A missing cell gives an empty text, so the expectations below fail with a message instead of
    // the test crashing.
    const auto cardText = [list](int row) {
        QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
        return cell ? cell->text(QAccessible::Name) : QString();
    };

    const QString entry = cardText(1);
    // The number and title must come first and the notes last, with the line break inside the note
    // kept.
    EXPECT_TRUE(entry.startsWith(QString::number(archived->uid() + 1) + u' ' + archived->title()))
        << entry.toStdString();
    EXPECT_TRUE(
        entry.endsWith(archiveText(u"Notes"_s) + u" Ask the harbour master\nabout the crane"_s))
        << entry.toStdString();
    // The separators on both sides show that type and state are parts of their own in the middle
    // of the text, not words that happen to occur in the title or the notes.
    for (const QString& shown : {archived->localizedTypeString(), archived->localizedStateString()})
        EXPECT_TRUE(entry.contains(u", "_s + shown + u", "_s)) << shown.toStdString();
    if (archived->responsible()) {
        EXPECT_TRUE(entry.contains(archived->responsible()->displayNameWithCompany()));
    }
    // This holds with or without a responsible person: the placeholder for nobody assigned is not
    // read out in either case.
    EXPECT_FALSE(entry.contains(archiveText(u"NoResponsibleAssigned"_s)));

    const QString card = cardText(0);
    const auto shownMeeting = archive().currentMeeting();
    // The name is followed directly by the date, and the location, if there is one, closes the
    // text.
    EXPECT_TRUE(card.startsWith(shownMeeting->name() + u", "_s + archiveText(u"Date"_s) + u' '))
        << card.toStdString();
    EXPECT_TRUE(card.contains(archiveText(u"Duration"_s) + u' ' + shownMeeting->durationString()));
    if (!shownMeeting->location().isEmpty()) {
        EXPECT_TRUE(card.endsWith(archiveText(u"Location"_s) + u' ' + shownMeeting->location()));
    }
}

TEST_F(ArchiveTest, StatusTellsWhyNoEntriesShow)
{
    // Two meetings chosen.
    selectRows({0, 1});
    // There is a current meeting only while exactly one row is chosen, so two chosen rows give
    // null just as none do.
    EXPECT_EQ(archive().currentMeeting(), nullptr);
    EXPECT_EQ(archive().statusText(),
              Strings::text(u"VLPerformViewStrings"_s, u"MultipleSelection"_s));

    // A name filter that hides the current meeting while another stays listed.
    selectRows({0});
    ASSERT_NE(archive().currentMeeting(), nullptr);
    archive().meetingsFilterField().setText(u"briefing"_s);
    EXPECT_EQ(meetingRows(), QStringList{SampleProject::secondArchivedMeeting});
    // The hidden meeting drops out of the selection, and the one row still listed is not chosen in
    // its place.
    EXPECT_EQ(archive().currentMeeting(), nullptr);
    EXPECT_EQ(archive().statusText(), archiveText(u"NoSelection"_s));

    // No archived meeting left.
    archive().meetingsFilterField().clear();
    archive().deleteMeetingsAtIndexes({0, 1});
    EXPECT_TRUE(meetingRows().isEmpty());
    EXPECT_EQ(archive().statusText(), archiveText(u"NoEntries"_s));
}

TEST_F(ArchiveTest, AMeetingWithoutEntriesKeepsItsCard)
{
    // The planned meeting has no entries; archiving it lists it at once.
    document().meetingMakeArchive(meeting(SampleProject::plannedMeeting));
    ASSERT_TRUE(meetingRows().contains(SampleProject::plannedMeeting));
    // The list is ordered by start, so the row of the newly archived meeting is looked up and not
    // assumed.
    selectRows({int(meetingRows().indexOf(SampleProject::plannedMeeting))});
    // The card is the only row, so a meeting without entries is still told apart from having
    // nothing chosen.
    EXPECT_EQ(entryRows(), QStringList{SampleProject::plannedMeeting});
    EXPECT_TRUE(archive().entriesModel().isGroupRow(0));
}

TEST_F(ArchiveTest, SearchingAllMeetingsGroupsEachRunUnderItsMeeting)
{
    selectRows({0});
    // Both meetings' names hold the text, so every archived entry matches.
    archive().searchFor(u"ing"_s);
    EXPECT_TRUE(archive().isPredicateEditorShown());
    // A search begins in the current meeting alone, although the other meeting would match too.
    EXPECT_EQ(groupRows(), QStringList{SampleProject::firstArchivedMeeting});
    EXPECT_EQ(entryRows().size(), 4);

    archive().allMeetingsButton().click();
    EXPECT_FALSE(archive().currentMeetingButton().isChecked());
    EXPECT_EQ(groupRows(), (QStringList{SampleProject::firstArchivedMeeting,
                                        SampleProject::secondArchivedMeeting}));
    // The first meeting gives 1 + 3 rows and the second 1 + 2, seven in all, so the second card
    // stands at row 4.
    ASSERT_EQ(entryRows().size(), 7);
    EXPECT_TRUE(archive().entriesModel().isGroupRow(4));
    for (int row : {1, 2, 3, 5, 6})
        EXPECT_FALSE(archive().entriesModel().isGroupRow(row)) << row;

    // A text in no entry: the current meeting's card alone, no error.
    archive().searchFor(u"zzz"_s);
    EXPECT_EQ(entryRows(), QStringList{SampleProject::firstArchivedMeeting});
    // With no meeting chosen there is no card left to keep, so the list is empty and the status
    // has to say why.
    selectRows({});
    EXPECT_EQ(archive().statusText(), archiveText(u"NoEntries"_s));
    EXPECT_TRUE(errors.errors().isEmpty());
}

TEST_F(ArchiveTest, TheEditorsPredicateLastsUntilANewSearch)
{
    selectRows({0});
    archive().searchFor(u"a"_s);
    archive().onAddPredicatesClicked();
    ASSERT_TRUE(archive().currentEntryFilterPredicate().has_value());
    // An editor row that matches nothing leaves the card alone.
    const auto nothing = VLPredicate::fromFormat(u"title beginswith[cd] 'zzz'"_s);
    archive().predicateEditor().setObjectValue(*nothing);
    // The test sends the signal itself, as an edit of the row by the user would, so that the
    // controller takes up the new predicate.
    emit archive().predicateEditor().predicateEdited();
    EXPECT_EQ(entryRows(), QStringList{SampleProject::firstArchivedMeeting});

    // Clearing the search hides the editor and keeps its predicate.
    archive().searchFor(QString());
    EXPECT_FALSE(archive().isPredicateEditorShown());
    EXPECT_TRUE(archive().currentEntryFilterPredicate().has_value());
    // The kept predicate still filters although its editor is hidden: without it the three entries
    // would be listed again below the card.
    EXPECT_EQ(entryRows(), QStringList{SampleProject::firstArchivedMeeting});

    // A new search starts without it.
    archive().searchFor(u"Budget"_s);
    EXPECT_FALSE(archive().currentEntryFilterPredicate().has_value());
    // The card and the one entry that matches. Had the old predicate stayed, the card would stand
    // alone.
    EXPECT_EQ(entryRows().size(), 2);

    // So does another meeting.
    archive().onAddPredicatesClicked();
    selectRows({1});
    EXPECT_FALSE(archive().currentEntryFilterPredicate().has_value());
}

// An editor predicate undecided on an archived note, where its regular expression takes steps
// as the cube of the note's "x"s, lists no part of the entries and says why.
TEST_F(ArchiveTest, AnEditorPredicateUndecidedOnANoteListsNothing)
{
    selectRows({0});
    // One hundred "x"s, each followed by a space, so none of them is followed by the "y" that the
    // expression below asks for.
    archive().currentMeeting()->entries().first()->setNotes(u"x "_s.repeated(100));
    archive().searchFor(u"x"_s);
    archive().onAddPredicatesClicked();
    // The three groups may end at any three of the 100 "x"s, which is 161,700 choices, and each
    // fails for want of a "y". Only then would the second branch be tried, which matches anything.
    // The predicate must therefore count neither as matched nor as unmatched when the evaluation
    // stops early.
    archive().predicateEditor().setObjectValue(
        *VLPredicate::fromFormat(u"notes MATCHES \"(?:.*x){3}y|.*\""_s));
    emit archive().predicateEditor().predicateEdited();
    // Even the meeting's card is gone, unlike after a search without a match, which keeps it. An
    // empty list together with the status keeps an undecided result from looking like a complete
    // one.
    EXPECT_TRUE(entryRows().isEmpty());
    EXPECT_EQ(archive().statusText(),
              Strings::text(u"VLPerformViewStrings"_s, u"FilterListGaveUp"_s));
}

// A search finds its text at the end of a long archived note with diacritics, which it reads
// whole.
TEST_F(ArchiveTest, ASearchReadsALongAccentedNoteWhole)
{
    selectRows({0});
    const auto entry = archive().currentMeeting()->entries().first();
    // The repeated sentence has 27 characters, so about 2.16 million stand before the words looked
    // for. The search text has neither their capital nor their accents, so a hit also shows that
    // both are ignored.
    entry->setNotes(u"Réunion de l'équipe, café. "_s.repeated(80000) + u"Budget révisé"_s);
    archive().searchFor(u"budget revise"_s);
    // An empty status shows that the search ran to its end and did not give up on the length.
    EXPECT_EQ(archive().statusText(), QString());
    EXPECT_TRUE(std::ranges::any_of(entryRows(), [&entry](const QString& row) {
        return row.contains(entry->title());
    })) << qPrintable(entryRows().join(u", "_s));
}

// Many conditions keep the search strip to half the pane, scrolling its rows; the window keeps
// its size.
TEST_F(ArchiveTest, TheSearchStripScrollsItsRowsAndTheWindowKeepsItsSize)
{
    QWidget& shown = window.window();
    shown.resize(1024, 700);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    // The size is read after the window is exposed, since a window manager may grant another one
    // than was asked for.
    const QSize size = shown.size();
    selectRows({0});
    archive().searchFor(u"a"_s);
    archive().onAddPredicatesClicked();
    auto* strip = archive().view()->findChild<QWidget*>(u"searchContainer"_s);
    ASSERT_TRUE(strip);
    // Equal minimum and maximum heights above zero mean that the strip has been fixed at its
    // height. Adding rows before that would measure a layout still on the move.
    ASSERT_TRUE(QTest::qWaitFor(
        [strip] {
            return strip->minimumHeight() > 0 && strip->minimumHeight() == strip->maximumHeight();
        },
        5000));

    for (int row = 0; row < 30; ++row) {
        // The button is looked up again for each click, and the events are processed after it, so
        // that every new row is laid out before the next one is added.
        QTest::mouseClick(archive().view()->findChild<QToolButton*>(u"predicateAddRow"_s),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    EXPECT_GE(archive().predicateEditor().numberOfRows(), 30);
    EXPECT_EQ(shown.size(), size);
    EXPECT_LE(strip->height(), strip->parentWidget()->height() / 2);
    const auto* scrolled = strip->findChild<QScrollArea*>(u"predicateScrollArea"_s);
    ASSERT_TRUE(scrolled);
    // A maximum above zero means that the rows are taller than the area showing them, so they are
    // scrolled and not squeezed.
    EXPECT_GT(scrolled->verticalScrollBar()->maximum(), 0);
}

// Tab onto the cards shows which one the arrow keys are on.
TEST_F(ArchiveTest, TheCardTheKeyboardIsOnShowsIt)
{
    // Keyboard focus is only drawn in an active window, so the window is activated before the
    // first picture is taken.
    showActiveWindow();
    selectRows({0});
    auto* cards = archive().view()->findChild<QListView*>(u"entriesTable"_s);
    ASSERT_TRUE(cards);
    QWidget& viewport = *cards->viewport();
    const QImage before = viewport.grab().toImage();
    cards->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cards, Qt::Key_Down);
    ASSERT_TRUE(cards->currentIndex().isValid());
    // Only the current card's rectangle is compared, in both pictures, so a change elsewhere in
    // the list cannot pass for the mark on the card.
    const QRect current = cards->visualRect(cards->currentIndex());
    const QImage focused = viewport.grab().toImage();
    EXPECT_NE(focused.copy(current), before.copy(current));
}

TEST_F(ArchiveTest, HidingTheSearchBarEndsTheSearch)
{
    VLToolbarItem* item =
        window.controller().toolbarItemWithidentifier(documenttoolbar::searchEntry);
    ASSERT_TRUE(item);
    auto* field = qobject_cast<QLineEdit*>(item->view());
    ASSERT_TRUE(field);
    selectRows({0});
    const QStringList unsearched = entryRows();
    QTest::keyClicks(field, u"zzz"_s);
    ASSERT_EQ(archive().currentEntrySearchString(), u"zzz"_s);
    // The scope is moved away from its default so that hiding the bar has something to set back,
    // besides the text.
    archive().allMeetingsButton().click();
    ASSERT_FALSE(archive().currentMeetingButton().isChecked());

    auto* hide = archive().view()->findChild<QToolButton*>(u"btnHideSearch"_s);
    ASSERT_TRUE(hide);
    QTest::mouseClick(hide, Qt::LeftButton);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(archive().currentMeetingButton().isChecked());
    EXPECT_EQ(entryRows(), unsearched);

    // Another meeting shows its own entries under its own card.
    selectRows({1});
    EXPECT_EQ(groupRows(), QStringList{SampleProject::secondArchivedMeeting});
    // The meeting's card and its two entries, with no trace of the search text or the wider scope.
    EXPECT_EQ(entryRows().size(), 3);
}

TEST_F(ArchiveTest, TheTypeFilterFallsBackToAllTypesOnAppearing)
{
    const std::shared_ptr<VLMeeting> steering = meeting(SampleProject::firstArchivedMeeting);
    QAction* steeringType = nullptr;
    for (QAction* item : archive().meetingTypeMenu().actions()) {
        // An invalid QVariant converts to 0, so without the isValid check an item that carries no
        // data could pass for the type with uid 0.
        if (item->data().isValid() &&
            item->data().toULongLong() == quint64(steering->meetingTypeUid()))
            steeringType = item;
    }
    ASSERT_NE(steeringType, nullptr);
    steeringType->trigger();
    EXPECT_EQ(meetingRows(), QStringList{SampleProject::firstArchivedMeeting});
    EXPECT_TRUE(steeringType->isChecked());

    // Leaving the archive and coming back makes it appear again, which is when the type filter
    // must be dropped and both meetings listed.
    window.showWorkspace(2);
    window.showWorkspace(archiveTab);
    EXPECT_EQ(archive().currentMeetingTypeUid(), VLArchiveController::allMeetingTypes);
    EXPECT_EQ(meetingRows().size(), 2);
}

TEST_F(ArchiveTest, ATypeItemKeepsNamingItsTypeAfterTheTypesMove)
{
    const quint64 briefingType =
        quint64(meeting(SampleProject::secondArchivedMeeting)->meetingTypeUid());
    QAction* briefingItem = nullptr;
    for (QAction* item : archive().meetingTypeMenu().actions()) {
        if (item->data().isValid() && item->data().toULongLong() == briefingType)
            briefingItem = item;
    }
    ASSERT_NE(briefingItem, nullptr);
    // The menu stays as built while the types are reordered under it.
    document().moveMeetingTypeAtIndexToIndex(0, window.project().meetingTypes().size() - 1);
    briefingItem->trigger();
    EXPECT_EQ(archive().currentMeetingTypeUid(), briefingType);
    EXPECT_EQ(meetingRows(), QStringList{SampleProject::secondArchivedMeeting});
}

TEST_F(ArchiveTest, DeletingSelectsTheRowBeforeTheFirstDeleted)
{
    struct Case
    {
        QList<qsizetype> deleted;
        QList<int> selectedAfter;
    };
    // Deleting row 3 of five selects row 2, the one before it. Row 0 has none before it, so the
    // new first row is chosen. Deleting all five leaves nothing to choose.
    const Case cases[] = {{{3}, {2}}, {{0}, {0}}, {{0, 1, 2, 3, 4}, {}}};
    archiveAllMeetings();
    for (const Case& test : cases) {
        const QStringList before = meetingRows();
        ASSERT_EQ(before.size(), 5);
        // Only the first row to be deleted is chosen, while the deletion takes its rows from its
        // argument. In the last case four unselected meetings go as well.
        selectRows({int(test.deleted.first())});
        archive().deleteMeetingsAtIndexes(test.deleted);
        EXPECT_EQ(meetingRows().size(), 5 - test.deleted.size());
        EXPECT_EQ(selectedRows(), test.selectedAfter) << test.deleted.first();
        if (!test.selectedAfter.isEmpty())
            EXPECT_EQ(archive().currentMeeting()->name(),
                      meetingRows()[test.selectedAfter.first()]);
        else
            EXPECT_EQ(archive().currentMeeting(), nullptr);
        // One undo brings back every meeting deleted together.
        ASSERT_TRUE(document().undoManager().canUndo());
        EXPECT_EQ(document().undoManager().undoActionName(), archiveText(u"UndoMeetingDeletion"_s));
        // The undo also gives the next case its starting point, since every case counts on five
        // meetings in the same order.
        document().undoManager().undo();
        EXPECT_EQ(meetingRows(), before);
    }
}

TEST_F(ArchiveTest, TheDeleteKeyAndMenuActOnTheChosenMeetings)
{
    // Nothing is chosen yet, so the menu item has to be disabled.
    EXPECT_FALSE(archive().validateMenuItem(archive().deleteMeetingItem()));
    selectRows({1});
    EXPECT_TRUE(archive().validateMenuItem(archive().deleteMeetingItem()));
    archive().meetingsTable().setFocus();
    QTest::keyClick(&archive().meetingsTable(), Qt::Key_Delete);
    EXPECT_EQ(meetingRows(), QStringList{SampleProject::firstArchivedMeeting});
    // The meeting is gone from the project itself, not merely hidden from the table.
    EXPECT_EQ(meeting(SampleProject::secondArchivedMeeting), nullptr);
}

TEST_F(ArchiveTest, RowHeightsFollowTheWrappedTexts)
{
    const VLArchiveCardMetrics& metrics = archive().cardMetrics();
    // One line of the text as drawn; an empty text keeps the height of a line.
    const auto oneLine = [](const QFont& font, const QString& text) {
        return QFontMetrics(font)
            .boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap, text)
            .height();
    };
    const int line = QFontMetrics(metrics.textFont()).height();
    VLMeeting card;
    card.setName(u"Board"_s);
    card.setLocation(u"Hall"_s);
    VLMeetingEntry entry;
    entry.setTitle(u"Short"_s);
    struct Case
    {
        const char* name;
        int height;
        int expected;
    };
    // A meeting's card is the height of its name and its location plus 173. An entry's card is its
    // title, two lines of text and 25; standing before another meeting it takes 35, which is 10
    // more.
    const Case cases[] = {
        {"meeting of one-line texts", metrics.meetingHeight(card, 400, 300),
         oneLine(metrics.nameFont(), card.name()) + 173 +
             oneLine(metrics.textFont(), card.location())},
        {"entry with placeholders", metrics.entryHeight(entry, 400, false),
         oneLine(metrics.textFont(), entry.title()) + 25 + 2 * line},
        {"entry before a meeting", metrics.entryHeight(entry, 400, true),
         oneLine(metrics.textFont(), entry.title()) + 35 + 2 * line},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.height, test.expected) << test.name;
    // A title that wraps takes another line.
    entry.setTitle(u"A title long enough to wrap at this narrow width"_s);
    // Two lines for the wrapped title and the two lines every such card has, plus the fixed 25. It
    // is a lower bound because the font may break the title into more than two lines.
    EXPECT_GE(metrics.entryHeight(entry, 60, false), 25 + 4 * line);
}

// A note of letters without a break wraps anywhere and shows whole: the card is as tall as its
// lines, and wherever the list is scrolled within it, the list is full of them.
TEST_F(ArchiveTest, ANoteWithoutABreakWrapsAndCanBeReadToItsEnd)
{
    const VLArchiveCardMetrics& metrics = archive().cardMetrics();
    const QString note(20000, u'k');
    VLMeetingEntry card;
    const int withoutNote = metrics.entryHeight(card, 400, false);
    card.setNotes(note);
    // The note's width on a single line divided by the card's, rounded down. If a letter were 8
    // wide, 20,000 of them would take 160,000 and fill 400 lines. One is taken off below, because
    // a card without a note already keeps a line's height for it.
    const int lines = int(QFontMetricsF(metrics.textFont()).horizontalAdvance(note) / 400);
    EXPECT_GE(metrics.entryHeight(card, 400, false),
              withoutNote + (lines - 1) * QFontMetrics(metrics.textFont()).lineSpacing());

    showActiveWindow();
    selectRows({0});
    // The last card is used so that the far end of the scroll bar shows the end of the note.
    const int last = archive().entriesModel().rowCount() - 1;
    archive().entriesModel().itemAt(last)->entry->setNotes(note);
    selectRows({1});
    selectRows({0});
    QListView& cards = archive().entriesList();
    const QModelIndex lastCard = archive().entriesModel().index(last);
    const int shownHeight = cards.viewport()->height();
    // A card over three times as tall as the view fills it at both positions tried below, half the
    // card's height from the end and at the end itself.
    ASSERT_GT(cards.visualRect(lastCard).height(), 3 * shownHeight);
    // One pixel more than the distance between lines, so a band of this height always meets some
    // part of a line wherever it starts.
    const int pitch = QFontMetrics(metrics.textFont()).lineSpacing() + 1;
    QScrollBar& scrollBar = *cards.verticalScrollBar();
    for (const int fromEnd : {cards.visualRect(lastCard).height() / 2, 0}) {
        SCOPED_TRACE(fromEnd);
        scrollBar.setValue(scrollBar.maximum() - fromEnd);
        const QRect shownCard = cards.visualRect(lastCard);
        // The card must begin above the view and reach its lower edge, or blank space beside the
        // card would be taken for a missing line.
        ASSERT_LT(shownCard.top(), 0);
        ASSERT_GE(shownCard.bottom(), shownHeight - 1);
        const QImage shown = cards.viewport()->grab().toImage();
        for (int top = 0; top + pitch <= shown.height(); top += pitch) {
            bool inked = false;
            for (int y = top; y < top + pitch && !inked; ++y) {
                // A pixel darker than mid grey counts as ink, and one is enough to settle the
                // band.
                for (int x = 0; x < shown.width() && !inked; ++x)
                    inked = qGray(shown.pixel(x, y)) < 128;
            }
            EXPECT_TRUE(inked) << "no line at " << top;
        }
    }
}

TEST_F(ArchiveTest, ViewStateRoundTripsAndIgnoresWhatDoesNotFit)
{
    selectRows({1});
    const QVariantMap state = archive().viewState();
    EXPECT_EQ(state.value(VLArchiveController::meetingSelectionKey).value<QList<qint64>>(),
              QList<qint64>{1});
    // The type is checked as well as the presence of the value, since a width stored as another
    // type would change the form of the saved state.
    EXPECT_EQ(state.value(VLArchiveController::leftContainerWidthKey).typeId(), QMetaType::Float);
    // Another row is chosen first, so that the restored selection cannot be mistaken for one that
    // was never changed.
    selectRows({0});
    archive().setViewState(state);
    EXPECT_EQ(selectedRows(), QList<int>{1});
    EXPECT_EQ(archive().currentMeeting(), meeting(SampleProject::secondArchivedMeeting));

    // Row 2 does not exist among two meetings, and it spoils the valid row 0 beside it: the list
    // is refused as a whole. The other two states hold text where a list and a number belong.
    const QVariantMap unfit[] = {
        {{VLArchiveController::meetingSelectionKey, QVariant::fromValue(QList<qint64>{0, 2})}},
        {{VLArchiveController::meetingSelectionKey, u"0"_s}},
        {{VLArchiveController::leftContainerWidthKey, u"wide"_s}},
    };
    for (const QVariantMap& bad : unfit) {
        archive().setViewState(bad);
        EXPECT_EQ(selectedRows(), QList<int>{1});
    }
}

// The cards' attachments.
class ArchiveCardsTest : public ArchiveTest
{
protected:
    // Gives null if the row has no attachment widget or one of the other kind of card, so callers
    // check the result before using it.
    template <class Attachments> Attachments* cardAttachments(int row) const
    {
        return qobject_cast<Attachments*>(archive().cardAttachments(row));
    }
    // The file name the save dialog proposes, answered with Cancel.
    QString proposedName() const
    {
        auto* dialog = waitForDialog<QFileDialog>(&window.window());
        if (!dialog)
            return {};
        const QStringList files = dialog->selectedFiles();
        // The proposed file is read before this. Cancelling means that nothing is saved and that
        // the next wait for a dialog does not find this one still open.
        dialog->reject();
        return files.isEmpty() ? QString() : QFileInfo(files.first()).fileName();
    }
};

TEST_F(ArchiveCardsTest, CardsOnScreenShowTheirAttachments)
{
    selectRows({1});
    auto* tiles = cardAttachments<VLArchiveMeetingAttachments>(0);
    ASSERT_NE(tiles, nullptr);
    const auto& attachments = meeting(SampleProject::secondArchivedMeeting)->attachments();
    ASSERT_FALSE(attachments.isEmpty());
    EXPECT_EQ(tiles->tiles().model()->rowCount(), attachments.size());
    // An entry without attachments shows the placeholder.
    auto* tokens = cardAttachments<VLArchiveEntryAttachments>(1);
    ASSERT_NE(tokens, nullptr);
    EXPECT_TRUE(tokens->tokens().items().isEmpty());
    EXPECT_EQ(tokens->tokens().placeholderString(), archiveText(u"NoAttachments"_s));
}

TEST_F(ArchiveCardsTest, SavingOneProposesTheTileTitleOrTheTokensStoredName)
{
    selectRows({1});
    auto* tiles = cardAttachments<VLArchiveMeetingAttachments>(0);
    ASSERT_NE(tiles, nullptr);
    // Saving acts on the selected tile, so one has to be made current before it.
    tiles->tiles().setCurrentIndex(tiles->tiles().model()->index(0, 0));
    const auto tile = tiles->tiles().selectedAttachments();
    ASSERT_EQ(tile.size(), 1);
    tiles->saveFile();
    EXPECT_EQ(proposedName(), tile.first()->title());
    // A drag hands out a file of its own under the title, while the tile's file lives in the
    // saved package.
    ASSERT_FALSE(tile.first()->fileChanged());
    const std::unique_ptr<QMimeData> draggedTile = tiles->tiles().dragData();
    ASSERT_NE(draggedTile, nullptr);
    ASSERT_EQ(draggedTile->urls().size(), 1);
    EXPECT_EQ(draggedTile->urls().first().fileName(), kx::makeValidFilename(tile.first()->title()));
    expectFileOfItsOwn(draggedTile->urls().first().toLocalFile(), tile.first()->filePath());

    // The minuted meeting's archived copies keep their attachments.
    document().meetingMakeArchive(meeting(SampleProject::minutedMeeting));
    // Archiving has added a row, and its place depends on the meeting's start, so it is looked up
    // by name.
    selectRows({int(meetingRows().indexOf(SampleProject::minutedMeeting))});
    VLArchiveEntryAttachments* withFile = nullptr;
    // Row 0 is the meeting's own card. The search stops at the first entry whose field holds a
    // token and passes over rows without such a widget.
    for (int row = 1; row < archive().entriesModel().rowCount() && !withFile; ++row) {
        auto* tokens = cardAttachments<VLArchiveEntryAttachments>(row);
        if (tokens && !tokens->tokens().items().isEmpty())
            withFile = tokens;
    }
    ASSERT_NE(withFile, nullptr);
    RWTokenField& field = withFile->tokens();
    // A real click in the middle of the token selects it, which both saving and dragging go by.
    QTest::mouseClick(&field, Qt::LeftButton, {},
                      field.items().first().itemRect().center().toPoint());
    const auto token = withFile->selectedAttachments();
    ASSERT_EQ(token.size(), 1);
    withFile->onSaveFile();
    // The token is saved under its stored file name, whereas the tile above proposed its title.
    EXPECT_EQ(proposedName(), token.first()->fileName());

    // A drag hands out a file of its own under the title, as for the tile.
    const std::unique_ptr<QMimeData> dragged = withFile->dragData();
    ASSERT_NE(dragged, nullptr);
    ASSERT_EQ(dragged->urls().size(), 1);
    const QString handedOut = dragged->urls().first().toLocalFile();
    EXPECT_EQ(QFileInfo(handedOut).fileName(), token.first()->title());
    expectFileOfItsOwn(handedOut, token.first()->filePath());
}

TEST_F(ArchiveCardsTest, SavingATileTitledWithAPathProposesItsCleanedNameInTheLastFolder)
{
    QTemporaryDir last;
    selectRows({1});
    auto* tiles = cardAttachments<VLArchiveMeetingAttachments>(0);
    ASSERT_NE(tiles, nullptr);
    tiles->tiles().setCurrentIndex(tiles->tiles().model()->index(0, 0));
    const auto tile = tiles->tiles().selectedAttachments();
    ASSERT_EQ(tile.size(), 1);
    // The folder the user saved a copy into before.
    tiles->saveFile();
    auto* earlier = waitForDialog<QFileDialog>(&window.window());
    ASSERT_NE(earlier, nullptr);
    chooseFile(*earlier, QDir(last.path()).filePath(u"earlier copy"_s));
    // The first dialog must be gone before the second is opened, or the next wait could return the
    // first again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !earlier->isVisible(); }));

    tile.first()->setTitle(u"../../.config/autostart/x.desktop"_s);
    tiles->saveFile();
    auto* dialog = waitForDialog<QFileDialog>(&window.window());
    ASSERT_NE(dialog, nullptr);
    const QStringList files = dialog->selectedFiles();
    dialog->reject();
    // The slashes and the dots at the front are dropped, while the dot before "desktop" stays.
    // What is left is one plain name, so the proposal lies directly in the folder used last.
    EXPECT_EQ(files, QStringList{QDir(last.path()).filePath(u"configautostartx.desktop"_s)});
}

// Save As started in the process's working folder, or wherever any other dialog was last.
TEST_F(ArchiveCardsTest, SaveAsStartsWhereCopiesWentLastElseInDocuments)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The folder has to exist, because it is the one fallen back on at the end of the test.
    ASSERT_TRUE(QDir().mkpath(documents));
    selectRows({1});
    auto* tiles = cardAttachments<VLArchiveMeetingAttachments>(0);
    ASSERT_NE(tiles, nullptr);
    tiles->tiles().setCurrentIndex(tiles->tiles().model()->index(0, 0));
    const auto startFolder = [&] {
        return fileDialogStartFolder(&window.window(), [tiles] { tiles->saveFile(); });
    };

    // Held by pointer so that the folder can be removed from disk halfway through the test.
    auto copies = std::make_unique<QTemporaryDir>();
    tiles->saveFile();
    auto* dialog = waitForDialog<QFileDialog>(&window.window());
    ASSERT_NE(dialog, nullptr);
    chooseFile(*dialog, QDir(copies->path()).filePath(u"copy"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }));
    ASSERT_TRUE(QFileInfo::exists(QDir(copies->path()).filePath(u"copy"_s)));
    // Another kind of dialog was in another folder since.
    QTemporaryDir elsewhere;
    // The dialog itself is destroyed at once. What remains is the last visited folder, which Qt
    // shares among its file dialogs and which must not decide where copies go.
    QFileDialog().setDirectory(elsewhere.path());

    EXPECT_EQ(startFolder(), QDir(copies->path()).absolutePath());
    copies.reset();
    EXPECT_EQ(startFolder(), QDir(documents).absolutePath()) << "the folder is gone";
}

TEST_F(ArchiveCardsTest, OpeningATileSaysWhyItsFileDidNotOpen)
{
    // Addresses go to a stand-in for xdg-open that finds no application.
    kx::setOpenUrlHook({});
    FakeCommand xdgOpen(u"xdg-open"_s, u"VELMORA_FAKE_XDG_OPEN_EXIT"_s);
    qputenv("VELMORA_FAKE_XDG_OPEN_EXIT", "3");
    // Clears the variable on every way out of the test, including a failed ASSERT, which returns
    // early.
    const auto restoreExit = qScopeGuard([] { qunsetenv("VELMORA_FAKE_XDG_OPEN_EXIT"); });
    selectRows({1});
    auto* tiles = cardAttachments<VLArchiveMeetingAttachments>(0);
    ASSERT_NE(tiles, nullptr);
    VLArchiveTilesView& view = tiles->tiles();
    const std::shared_ptr<VLAttachmentItem> attachment =
        meeting(SampleProject::secondArchivedMeeting)->attachments().first();
    const QString title = attachment->title();
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        int code;
    };
    // The order matters: the first case needs the attachment untouched, and the later ones change
    // its title and then remove its file. The long title has 304 characters, more than the 255
    // bytes that common Linux file systems allow for a name.
    const Case cases[] = {
        {"no application for the file", [] {}, attachmentfiles::NoApplication},
        {"a title too long for a file name",
         [&] { attachment->setTitle(QString(300, u'x') + u".txt"_s); }, attachmentfiles::NotCopied},
        {"a missing file",
         [&] {
             // Without its old title back, the long one alone would prevent the copy, and the
             // missing file would go untested.
             attachment->setTitle(title);
             QFile::remove(attachment->filePath());
         },
         attachmentfiles::NotCopied},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.prepare();
        const qsizetype before = errors.errors().size();
        view.setCurrentIndex(view.model()->index(0, 0));
        tiles->openFile();
        // The failure may be reported only after openFile has returned, so the test waits for the
        // list of errors to grow.
        ASSERT_TRUE(QTest::qWaitFor([&] { return errors.errors().size() > before; }, 10000));
        EXPECT_EQ(errors.errors().size(), before + 1);
        const KXError& shown = errors.errors().last();
        EXPECT_EQ(shown.domain(), attachmentfiles::errorDomain);
        EXPECT_EQ(shown.code(), test.code);
        // The title is read here, after the case was prepared, so the second case expects the long
        // one in the message.
        EXPECT_TRUE(shown.localizedDescription().contains(attachment->title()));
    }
}

TEST_F(ArchiveCardsTest, SavingSeveralIntoAFolderKeepsEveryCopyInsideUnderItsOwnName)
{
    // The attachments of both meetings are joined, because three are needed to have one title with
    // a path and two that are equal.
    QList<std::shared_ptr<VLAttachmentItem>> attachments;
    for (const QString& name :
         {SampleProject::firstArchivedMeeting, SampleProject::secondArchivedMeeting})
        attachments << meeting(name)->attachments();
    ASSERT_GE(attachments.size(), 3);
    attachments.resize(3);
    const QString titles[] = {u"../a/b"_s, u"same"_s, u"same"_s};
    for (int index = 0; index < 3; ++index)
        attachments[index]->setTitle(titles[index]);

    QTemporaryDir parent;
    // The target lies inside a folder of the test's own, so a copy led upwards by the "../" in a
    // title would show up in the parent's listing.
    const QString folder = parent.filePath(u"chosen"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList written = attachmentfiles::saveAttachmentsToFolder(attachments, folder);
    EXPECT_EQ(written.size(), 3);
    // A title cleaned to a name with a leading dot makes a hidden file.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(names.size(), 3) << names.join(u", "_s).toStdString();
    // Of two equal titles the first keeps its name and the second gets a number, starting at 2.
    EXPECT_TRUE(names.contains(u"same"_s));
    EXPECT_TRUE(names.contains(u"same 2"_s));
    for (const QString& path : written)
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath())
            << path.toStdString();
    // Nothing went beside the folder.
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"chosen"_s});
    EXPECT_TRUE(errors.errors().isEmpty());
}

TEST_F(ArchiveCardsTest, SavingIntoAFolderWhereEveryNameIsTakenSaysSo)
{
    const std::shared_ptr<VLAttachmentItem> attachment =
        meeting(SampleProject::secondArchivedMeeting)->attachments().first();
    attachment->setTitle(u"x"_s);
    QTemporaryDir folder;
    writeFile(folder.filePath(u"x"_s), {});
    // Together with the plain "x" this takes 100,000 names, up to "x 100000". The files can be
    // empty, as only their names are in the way.
    for (int number = 2; number <= 100000; ++number)
        writeFile(folder.filePath(u"x "_s + QString::number(number)), {});

    // Nothing is written and no existing file is replaced; the failure comes back as an empty list
    // and one error.
    EXPECT_TRUE(attachmentfiles::saveAttachmentsToFolder({attachment}, folder.path()).isEmpty());
    ASSERT_EQ(errors.errors().size(), 1);
    EXPECT_EQ(errors.errors().first().domain(), attachmentfiles::errorDomain);
    EXPECT_EQ(errors.errors().first().code(), int(attachmentfiles::NoFreeName));
}

TEST_F(ArchiveCardsTest, AMissingFileIsReportedAndTheOthersAreStillSaved)
{
    QList<std::shared_ptr<VLAttachmentItem>> attachments =
        meeting(SampleProject::secondArchivedMeeting)->attachments();
    ASSERT_GE(attachments.size(), 2);
    // The first file is the one removed, so the copies that follow show that saving goes on after
    // a failure.
    ASSERT_TRUE(QFile::remove(attachments.first()->filePath()));
    QTemporaryDir folder;
    const QStringList written =
        attachmentfiles::saveAttachmentsToFolder(attachments, folder.path());
    // The returned list holds the copies really made, one fewer than asked for, and the missing
    // file accounts for the single error.
    EXPECT_EQ(written.size(), attachments.size() - 1);
    EXPECT_EQ(errors.errors().size(), 1);
}
