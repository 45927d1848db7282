/*
 * Runs the entry commands of the meeting workspace against a sample project and checks what they
 * leave in the entries, the undo history, the list of rows, the selection and the meeting and
 * filter lists. The tests share one pattern: read the counts first, call a command with row
 * indexes, let events run with nextEvent(), then compare. Row indexes go stale as soon as a
 * command rebuilds the list, so entries are held as objects and their rows looked up again.
 * Several tests go on from one command to the next, so the order of calls within them matters.
 */
#include "controls/vltablecellview.h"
#include "document/vlchangebatch.h"
#include "kit/kxlocaletable.h"
#include "model/vlattachmentitem.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentrychangelogentry.h"
#include "model/vlparticipant.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/menupicker.h"
#include "tests/support/sampleproject.h"
#include "tests/workspaces/filtercounts.h"
#include "tests/workspaces/performtestsupport.h"
#include "workspaces/perform/vlmeetingsoutlinemodel.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMap>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds two helpers to the shared fixture, which supplies the workspace, its model, the undo
// manager and the lookups by title. The helpers are const and change nothing, so they can be
// called between any two steps of a test.
class EntryCommandsTest : public PerformCommandsTest
{
protected:
    // A button with this object name must exist below the workspace's view, because the pointer
    // that is found is dereferenced at once. findChild() searches the whole tree of children, not
    // just the direct ones.
    QAbstractButton& footerButton(const QString& name) const
    {
        return *perform().view()->findChild<QAbstractButton*>(name);
    }
    // Each row's text and the height the table gives it.
    QStringList rowsWithHeights() const
    {
        // Text and height are joined so that one list comparison covers both: a row "Today (11)"
        // that is 24 pixels high becomes "Today (11) @24". A row with the right text but a wrong
        // height then makes the lists differ.
        QStringList shown = rows();
        for (qsizetype row = 0; row < shown.size(); ++row)
            shown[row] += u" @"_s + QString::number(perform().entriesTable().rowHeight(int(row)));
        return shown;
    }
};

TEST_F(EntryCommandsTest, StateChangesOnlyTheEntriesWithoutItAsOneNamedStep)
{
    const QStringList titles{u"Book the conference hall"_s, u"Print the badges"_s,
                             u"Parking is scarce"_s};
    QList<qint64> chosen;
    QList<qsizetype> logSizes;
    // The rows and log sizes are read before the command, in the order of the titles, so index 0
    // stands for the hall, 1 for the badges and 2 for the parking in all checks below.
    for (const QString& title : titles) {
        chosen << rowOf(title);
        logSizes << entry(title)->changeLog().size();
    }
    // The case needs one entry that has the target state already; the other two are in progress,
    // as the checks after the undo show.
    ASSERT_EQ(entry(titles[0])->state(), VLMeetingEntry::ToDo);
    const qsizetype steps = undoManager().numberOfUndoActions();
    // Counts rebuilds of the list. Two entries change in one call, yet one reset is expected, so
    // the rebuild has to be gathered for the whole command rather than done per entry.
    QSignalSpy rebuilt(&model(), &QAbstractItemModel::modelReset);

    perform().setStateForEntriesAtIndexes(VLMeetingEntry::ToDo, chosen);
    nextEvent();
    for (const QString& title : titles)
        EXPECT_EQ(entry(title)->state(), VLMeetingEntry::ToDo) << title.toStdString();
    EXPECT_EQ(entry(titles[0])->changeLog().size(), logSizes[0]) << "it had the state already";
    EXPECT_EQ(entry(titles[1])->changeLog().size(), logSizes[1] + 1);
    EXPECT_EQ(entry(titles[2])->changeLog().size(), logSizes[2] + 1);
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoChangeEntryState"_s));
    EXPECT_EQ(rebuilt.count(), 1);

    // Nothing left to change: no step, no name, no rebuild.
    perform().setStateForEntriesAtIndexes(VLMeetingEntry::ToDo, chosen);
    nextEvent();
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    EXPECT_EQ(rebuilt.count(), 1);

    // A single undo has to bring back both changed entries, which works only if their changes were
    // recorded in the same step.
    undoManager().undo();
    EXPECT_EQ(entry(titles[1])->state(), VLMeetingEntry::InProgress);
    EXPECT_EQ(entry(titles[2])->state(), VLMeetingEntry::InProgress);
}

TEST_F(EntryCommandsTest, FollowUpsMoveBothDatesOrRemoveThem)
{
    // Wednesday 4 March 2026; the week starts on the locale's first weekday (0 = Sunday).
    const qint64 weekStart = kx::dateTimeFormats().value(kx::KXWeekStartDayKey).toLongLong();
    // Counts back from Wednesday, day 3, to the last first day of the week. A week starting on
    // Monday (1) gives (3 - 1 + 7) % 7 = 2 and so 2 March; one starting on Saturday (6) gives 4
    // and so 28 February. Adding 7 keeps the value positive, since % in C++ keeps the sign of a
    // negative operand.
    const QDate thisWeek = QDate(2026, 3, 4).addDays(-((3 - weekStart + 7) % 7));
    const auto midnight = [](const QDate& day) {
        return QDateTime(day, {}, QTimeZone::utc());
    };
    // One call of the command: hasStart and hasDue say which dates the entry carries beforehand,
    // start and due are the dates expected afterwards, with an invalid date meaning none, and
    // changes says whether an undo step is expected.
    struct Case
    {
        int tag;
        bool hasStart;
        bool hasDue;
        QDateTime start;
        QDateTime due;
        bool changes;
    };
    // Tags 0 and 1 stand for today and tomorrow, 2 and 3 for the first day of this week and of the
    // next, and 4 takes the dates away. The cases mix entries with both dates, one date and none,
    // because a date has to be set whether or not there was one before.
    const Case cases[] = {
        {0, true, true, midnight(QDate(2026, 3, 4)), midnight(QDate(2026, 3, 4)), true},
        {1, false, false, midnight(QDate(2026, 3, 5)), midnight(QDate(2026, 3, 5)), true},
        {2, true, false, midnight(thisWeek), midnight(thisWeek), true},
        {3, true, true, midnight(thisWeek.addDays(7)), midnight(thisWeek.addDays(7)), true},
        // Only a due date: that alone goes.
        {4, false, true, {}, {}, true},
        {4, false, false, {}, {}, false},
    };
    const auto moved = entry(u"Check the fire exits"_s);
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "tag " << test.tag);
        // The dates are put on the entry directly, before the steps and records are counted, so
        // that the counts cover the command alone. 1 and 2 February differ from every expected
        // date, so a date the command left as it was would be noticed.
        moved->setStartDate(test.hasStart ? midnight(QDate(2026, 2, 1)) : QDateTime());
        moved->setDueDate(test.hasDue ? midnight(QDate(2026, 2, 2)) : QDateTime());
        const qsizetype steps = undoManager().numberOfUndoActions();
        const qsizetype records = moved->changeLog().size();

        perform().setFollowUpForEntriesAtIndexes(test.tag, {rowOf(moved->title())});
        nextEvent();
        EXPECT_EQ(moved->startDate(), test.start);
        EXPECT_EQ(moved->dueDate(), test.due);
        EXPECT_EQ(undoManager().numberOfUndoActions(), steps + (test.changes ? 1 : 0));
        // One record is expected for each date that was there before or is there afterwards. Tag 2
        // starts with a start date alone and ends with both, which gives 1 + 1 = 2 records; tag 4
        // with a due date alone gives 0 + 1 = 1, and with no dates none.
        EXPECT_EQ(moved->changeLog().size(), records + int(test.hasStart || test.start.isValid()) +
                                                 int(test.hasDue || test.due.isValid()));
    }
}

TEST_F(EntryCommandsTest, NewEntryIsLinkedToTheCurrentMeetingOnly)
{
    const auto invited = meeting(SampleProject::invitedMeeting);
    ASSERT_TRUE(invited);
    // The pass without a current meeting comes first and checks that no link is made; the second
    // makes the invited meeting current and expects exactly one link, to that meeting.
    for (const bool withMeeting : {false, true}) {
        perform().setCurrentMeeting(withMeeting ? invited : nullptr);
        perform().addMeetingEntryOfType(VLMeetingEntry::Note);
        nextEvent();
        const auto added = perform().currentEntry();
        ASSERT_TRUE(added);
        EXPECT_EQ(added->type(), VLMeetingEntry::Note);
        EXPECT_EQ(added->changeLog().value(0)->identifier(), u"entryCreated"_s);
        // The new entry is expected in the last row. It is looked up by its address, so another
        // entry with the same title could not be mistaken for it.
        EXPECT_EQ(model().rowOfEntry(added.get()), model().rows().size() - 1);
        EXPECT_EQ(added->meetingLinks().size(), withMeeting ? 1 : 0);
        EXPECT_EQ(added->hasMeeting(invited.get()), withMeeting);
        EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoEntryAddition"_s));
    }
}

TEST_F(EntryCommandsTest, ReturnOnTheCentrePaneAddsAnIssue)
{
    // A search without a match empties the list, so the key press below has to work with no row
    // selected and none to select.
    perform().searchFor(u"no entry holds this"_s);
    ASSERT_EQ(model().rows().size(), 0);
    auto* pane = perform().view()->findChild<QWidget*>(u"contentContainerView"_s);
    ASSERT_TRUE(pane);
    // A widget reports focus only while its window is the active one, and activation may arrive
    // later from the window system. Without the wait, the check of hasFocus() could fail by timing
    // alone.
    window.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.window().isActiveWindow(); }));
    pane->setFocus();
    ASSERT_TRUE(pane->hasFocus());
    const qsizetype entries = window.project().entries().size();
    QTest::keyClick(pane, Qt::Key_Return);
    nextEvent();
    // The project's entries are counted here, not the rows, because the search is still set and
    // says nothing about whether the entry was made.
    EXPECT_EQ(window.project().entries().size(), entries + 1);
    ASSERT_TRUE(perform().currentEntry());
    EXPECT_EQ(perform().currentEntry()->type(), VLMeetingEntry::Issue);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoEntryAddition"_s));
}

TEST_F(EntryCommandsTest, TheButtonBarStaysUnderAnEmptyListAndItsAddButtonAdds)
{
    perform().searchFor(u"no entry holds this"_s);
    ASSERT_EQ(model().rows().size(), 0);
    const QWidget& view = *perform().view();
    auto* status = view.findChild<QWidget*>(u"statusLabel"_s);
    auto* footer = view.findChild<QWidget*>(u"contentFooterView"_s);
    auto* add = view.findChild<QToolButton*>(u"btnAddEntry"_s);
    ASSERT_TRUE(status && footer && add);
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(footer->isVisible());
    // Both positions are mapped into the view's coordinates, as the two widgets may have different
    // parents. With a status label from y 0 to 300, the footer has to begin at 300 or below.
    EXPECT_GE(footer->mapTo(&view, QPoint()).y(),
              status->mapTo(&view, QPoint(0, status->height())).y());
    ASSERT_TRUE(add->isVisible());
    ASSERT_TRUE(add->menu());
    const qsizetype entries = window.project().entries().size();
    // The item is picked by its localized text, so the test follows the language in use instead of
    // relying on the item's place in the menu.
    ASSERT_TRUE(
        pickMenuItem(*add->menu(), {Strings::text(u"LocalizeableStrings"_s, u"EntryTypeNote"_s)}));
    nextEvent();
    EXPECT_EQ(window.project().entries().size(), entries + 1);
    ASSERT_TRUE(perform().currentEntry());
    EXPECT_EQ(perform().currentEntry()->type(), VLMeetingEntry::Note);
}

TEST_F(EntryCommandsTest, DeletingTheFirstRowSelectsTheNewFirstRowAndUndoes)
{
    const qsizetype entries = window.project().entries().size();
    // Kept from before the deletion, so that the removed entry can still be looked up by its
    // address; rowOfEntry() answers -1 for an entry that is not in the list.
    const auto first = model().entryAt(0);
    perform().deleteMeetingEntriesAtIndexes({0});
    nextEvent();
    EXPECT_EQ(window.project().entries().size(), entries - 1);
    EXPECT_EQ(model().rowOfEntry(first.get()), -1);
    EXPECT_EQ(selectedRows(), QList<qint64>{0});
    EXPECT_EQ(perform().currentEntry(), model().entryAt(0));
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoEntryDeletion"_s));
    undoManager().undo();
    EXPECT_EQ(window.project().entries().size(), entries);
}

// Deleting in a grouped list kept the emptied group and stale counts, and selecting "the row
// before" could choose a header, leaving nothing selected.
TEST_F(EntryCommandsTest, GroupedDeletionRebuildsTheGroupsAndSelectsTheEntryBefore)
{
    perform().setEntriesGroupByDate(true);
    const auto tomorrow = entry(u"Print the badges"_s);
    // Moves this entry out of the first group into one of its own. Row 0 is then the header of
    // today, rows 1 to 11 are its entries, row 12 is the header of tomorrow and row 13 is this
    // entry.
    document().changeMeetingEntryValueForKey(tomorrow, kx::Clock::now().addDays(1), u"startDate"_s);
    listAll();
    nextEvent();
    ASSERT_EQ(rows().value(12), u"Tomorrow (1)"_s);
    const auto before = model().entryAt(11);

    perform().deleteMeetingEntriesAtIndexes({13});
    nextEvent();
    // Deleting row 13 has to take its header in row 12 along, as the group is empty now. Rows 0 to
    // 11 remain, and the entry in row 11 becomes the current one, not a header.
    EXPECT_EQ(rows().size(), 12);
    EXPECT_EQ(rows().value(0), u"Today (11)"_s);
    const QStringList shown = rows();
    EXPECT_EQ(std::count_if(shown.cbegin(), shown.cend(),
                            [](const QString& row) { return row.startsWith(u"Tomorrow"_s); }),
              0);
    EXPECT_EQ(perform().currentEntry(), before);

    // The row before the first entry is a header: the first entry is chosen.
    perform().deleteMeetingEntriesAtIndexes({1});
    nextEvent();
    EXPECT_EQ(rows().value(0), u"Today (10)"_s);
    // The next entry has moved up into row 1, below the header in row 0, which now counts 10. The
    // size of the selection matters too: choosing the header would leave no entry selected.
    ASSERT_EQ(selectedRows(), QList<qint64>{1});
    EXPECT_FALSE(model().isGroupRow(1));
}

// An entry added to a list grouped by date stood last, under the last header and uncounted,
// until the list was built anew; a second one opened a group around the first.
TEST_F(EntryCommandsTest, EntriesAddedToAGroupedListStandWhereARebuildPutsThem)
{
    showActiveWindow();
    perform().setEntriesGroupByDate(true);
    nextEvent();
    // The helper returns the base class of buttons, but menu() belongs to QToolButton. The cast
    // gives null for another kind of button, which the next line catches.
    auto* add = qobject_cast<QToolButton*>(&footerButton(u"btnAddEntry"_s));
    ASSERT_TRUE(add && add->menu());
    const QString decision = Strings::text(u"LocalizeableStrings"_s, u"EntryTypeDecision"_s);
    for (int added = 1; added <= 2; ++added) {
        SCOPED_TRACE(added);
        const qsizetype entries = window.project().entries().size();
        ASSERT_TRUE(pickMenuItem(*add->menu(), {decision}));
        nextEvent();
        ASSERT_EQ(window.project().entries().size(), entries + 1);
        // Rows, heights and selection are taken right after the addition and compared with those
        // after the refresh button has built the list anew. The expected order is thus never
        // written down here; the rebuild itself supplies it.
        const QStringList shown = rowsWithHeights();
        const QList<qint64> selected = selectedRows();
        ASSERT_EQ(selected.size(), 1);
        // Makes sure that the selected row holds the new entry, not the header above it or a
        // neighbour whose index shifted when a group was inserted.
        EXPECT_EQ(model().entryAt(int(selected.first())), perform().currentEntry());
        QTest::mouseClick(&footerButton(u"btnRefreshEntries"_s), Qt::LeftButton);
        nextEvent();
        EXPECT_EQ(shown, rowsWithHeights());
        EXPECT_EQ(selected, selectedRows());
    }
}

// After the workspace was left and shown again, added rows kept the table's default height:
// their cells stood a default row apart and drew over each other until the list was built
// anew.
TEST_F(EntryCommandsTest, AddedRowsTakeTheirOwnHeightAfterTheWorkspaceWasShownAgain)
{
    showActiveWindow();
    QMainWindow& main = window.window();
    // Alt+1 switches to another workspace and Alt+3 comes back. Both are checked through the
    // view's visibility, since the rest proves something only if the view was really hidden in
    // between.
    QTest::keyClick(&main, Qt::Key_1, Qt::AltModifier);
    nextEvent();
    ASSERT_FALSE(perform().view()->isVisible());
    QTest::keyClick(&main, Qt::Key_3, Qt::AltModifier);
    nextEvent();
    ASSERT_TRUE(perform().view()->isVisible());
    const QTableView& table = perform().entriesTable();
    // Each of the three shortcuts adds an entry. All rows are measured after each one, because a
    // wrong height in one row also shifts the rows below it.
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3}) {
        QTest::keyClick(&main, key, Qt::ControlModifier);
        nextEvent();
        for (int row = 0; row < model().rowCount(); ++row) {
            const QRect shown = table.visualRect(model().index(row));
            EXPECT_EQ(shown.height(), model().index(row).data(Qt::SizeHintRole).toSize().height())
                << "row " << row << " after Ctrl+" << key - Qt::Key_0;
            if (row > 0) {
                // QRect::bottom() is the last pixel inside the rectangle, hence the + 1: a row at
                // 0 with a height of 40 ends at 39, and the next has to start at 40. This finds
                // both gaps and overlaps.
                EXPECT_EQ(shown.top(), table.visualRect(model().index(row - 1)).bottom() + 1)
                    << "row " << row << " after Ctrl+" << key - Qt::Key_0;
            }
        }
    }
}

// The row of an added entry, below the rows in sight, was scrolled to before the table knew
// its height: it stayed out of sight, partly or wholly.
TEST_F(EntryCommandsTest, TheRowOfAnAddedEntryIsInSight)
{
    showActiveWindow();
    QMainWindow& main = window.window();
    // A small window makes the list longer than its view, and scrolling to the top before each
    // addition leaves the last rows out of sight. The new row can then come into view only by
    // scrolling.
    main.resize(900, 420);
    nextEvent();
    QAbstractItemView& table = perform().entriesTable();
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped);
        perform().setEntriesGroupByDate(grouped);
        nextEvent();
        table.scrollToTop();
        QTest::keyClick(&main, Qt::Key_2, Qt::ControlModifier);
        nextEvent();
        ASSERT_EQ(selectedRows().size(), 1);
        const QRect added = table.visualRect(model().index(int(selectedRows().first())));
        // visualRect() is given in the viewport's coordinates, so the two rectangles can be
        // compared directly. contains() asks for the whole row; a row cut off at the lower edge
        // fails.
        EXPECT_TRUE(table.viewport()->rect().contains(added))
            << added.top() << ".." << added.bottom();
    }
}

// Deleting near the end of a long list kept the list where it was only by chance: a rebuilt
// list went back to its top, the newly selected entry out of sight.
TEST_F(EntryCommandsTest, TheEntrySelectedAfterADeletionIsInSight)
{
    QAbstractItemView& table = perform().entriesTable();
    window.window().resize(900, 420);
    nextEvent();
    for (const bool grouped : {false, true}) {
        perform().setEntriesGroupByDate(grouped);
        perform().reloadEntries();
        nextEvent();
        const int last = int(model().rowCount()) - 1;
        table.scrollToBottom();
        // If the first row were still visible at the bottom position, the whole list would fit
        // into the view and the check after the deletion would pass without proving anything.
        ASSERT_FALSE(table.viewport()->rect().intersects(table.visualRect(model().index(0))))
            << "the list is longer than its view";

        perform().deleteMeetingEntriesAtIndexes({last});
        nextEvent();
        ASSERT_EQ(selectedRows().size(), 1) << grouped;
        // Overlapping the viewport is enough here, unlike after an addition: the selected row may
        // be cut off at an edge, but must not be wholly out of sight.
        EXPECT_TRUE(table.viewport()->rect().intersects(
            table.visualRect(model().index(int(selectedRows().first())))))
            << grouped;
    }
}

TEST_F(EntryCommandsTest, DuplicatesTakeRisingUidsInRowOrderAsOneStep)
{
    const qsizetype entries = window.project().entries().size();
    // The entries are ordered by their key, so the last one has the highest uid in use. It is read
    // before the command, because afterwards the last place belongs to a copy.
    const quint64 highest = window.project().entries().rbegin()->first;
    const auto first = model().entryAt(2);
    const auto second = model().entryAt(5);
    // Given in falling order on purpose: if the copies were made in the order of this list, the
    // copy of row 5 would get the lower uid and the checks below would fail.
    const QList<qint64> chosen{5, 2};

    perform().duplicateEntriesAtIndexes(chosen);
    nextEvent();
    ASSERT_EQ(window.project().entries().size(), entries + 2);
    // Walking back from the end meets the copy of row 5 first and then that of row 2. With a
    // highest uid of 20 before, copies with 21 and 22 in that row order would pass.
    auto copy = window.project().entries().rbegin();
    const auto secondCopy = copy->second;
    const auto firstCopy = (++copy)->second;
    EXPECT_GT(firstCopy->uid(), highest);
    EXPECT_LT(firstCopy->uid(), secondCopy->uid());
    EXPECT_TRUE(firstCopy->title().startsWith(first->title()));
    EXPECT_TRUE(secondCopy->title().startsWith(second->title()));
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoEntryAddition"_s));
    undoManager().undo();
    EXPECT_EQ(window.project().entries().size(), entries);
}

// Each entry a command adds or removes is told on its own; the lists were counted again for
// every one of them, also when the step was undone or redone.
TEST_F(EntryCommandsTest, DeletingOrDuplicatingManyEntriesCountsTheListsOnceAStep)
{
    const VLFiltersListModel& lists = perform().filtersModel();
    // The row is found by its localized title, and -1 stays if there is none, which the assertion
    // after the loop turns into a clear failure.
    qsizetype allRow = -1;
    for (qsizetype row = 0; row < lists.rows().size(); ++row) {
        if (lists.rows().at(row).title == performText(u"SmartListAll"_s))
            allRow = row;
    }
    ASSERT_GE(allRow, 0);
    QList<quint64> countsShown;
    // Records the count of that row each time the model reports it as changed. The length of the
    // list therefore tells how often the lists were counted, and its value tells with what result.
    QObject::connect(
        &lists, &QAbstractItemModel::dataChanged, &lists, [&](const QModelIndex& topLeft) {
            if (topLeft.row() == allRow && topLeft.data(VLFiltersListModel::CountRole).isValid())
                countsShown << lists.rows().at(allRow).itemCount;
        });
    // Empties the record, runs one command and returns what was recorded meanwhile. Comparing that
    // with a list of a single number checks both that there was one update and that its count is
    // right.
    const auto step = [&](const std::function<void()>& command) {
        countsShown.clear();
        command();
        EXPECT_TRUE(filterCountsShown(lists));
        return countsShown;
    };
    EXPECT_TRUE(filterCountsShown(lists));
    const quint64 entries = window.project().entries().size();
    ASSERT_GE(entries, 6u);
    ASSERT_EQ(lists.rows().at(allRow).itemCount, entries);

    const QList<qint64> chosen{0, 1, 2, 3};
    // With 12 entries, the five steps show 8 after the deletion, 12 after the undo, 8 after the
    // redo, 11 after copying three and 8 after the last undo. Each step starts from the state the
    // one before it left, so they cannot be reordered.
    EXPECT_EQ(step([&] { perform().deleteMeetingEntriesAtIndexes(chosen); }),
              QList<quint64>{entries - 4});
    EXPECT_EQ(step([&] { undoManager().undo(); }), QList<quint64>{entries});
    EXPECT_EQ(step([&] { undoManager().redo(); }), QList<quint64>{entries - 4});
    const QList<qint64> copied{0, 1, 2};
    EXPECT_EQ(step([&] { perform().duplicateEntriesAtIndexes(copied); }),
              QList<quint64>{entries - 1});
    EXPECT_EQ(step([&] { undoManager().undo(); }), QList<quint64>{entries - 4});
    EXPECT_EQ(window.project().entries().size(), entries - 4);
    EXPECT_EQ(model().rowCount(), int(entries - 4));
}

TEST_F(EntryCommandsTest, MeetingRowsAreRedrawnWithTheirNewEntryCounts)
{
    const VLMeetingsOutlineModel& meetings = perform().meetingsModel();
    const auto kickoff = meeting(SampleProject::minutedMeeting);
    const auto review = meeting(SampleProject::invitedMeeting);
    // The count each meeting row showed when last redrawn.
    QMap<const VLMeeting*, QString> countsShown;
    QObject::connect(
        &meetings, &QAbstractItemModel::dataChanged, &meetings,
        [&](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            // Meetings are the top-level rows of the outline, so changes below them are passed
            // over. A meeting redrawn more than once keeps the text of its last redraw, as
            // insert() replaces the earlier one.
            if (topLeft.parent().isValid())
                return;
            for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                countsShown.insert(
                    meetings.meetingAt(meetings.index(row, 0)).get(),
                    meetings.index(row, 0).data(VLTableCellView::NumberRole).toString());
        });
    // Returns the count that the given meeting's row showed after the command. A row that was
    // never reported as changed yields "not redrawn", so the failure message tells a missing
    // signal from a wrong number.
    const auto shownAfter = [&](const std::shared_ptr<VLMeeting>& shown,
                                const std::function<void()>& command) {
        countsShown.clear();
        command();
        nextEvent();
        return countsShown.value(shown.get(), u"not redrawn"_s);
    };
    // New entries are linked to the current meeting, so the kick-off has to be current for the
    // addition below to raise its count.
    perform().setCurrentMeeting(kickoff);
    perform().reloadEntries();
    const auto entries = [](const std::shared_ptr<VLMeeting>& counted) {
        return QString::number(counted->entries().size());
    };
    const QString kickoffEntries = entries(kickoff);

    EXPECT_EQ(shownAfter(kickoff, [&] { perform().addMeetingEntryOfType(0); }),
              QString::number(kickoffEntries.toInt() + 1));
    // Relies on the addition before it having left the new entry selected. Deleting the selection
    // removes just that entry, and the count returns to its first value, for example from 5 to 6
    // and back to 5.
    EXPECT_EQ(shownAfter(kickoff, [&] { perform().deleteMeetingEntriesAtIndexes(selectedRows()); }),
              kickoffEntries);
    // Looks for the first entry without a link to the review, because linking one that is linked
    // already would leave the count as it is.
    qint64 unlinked = -1;
    for (int row = 0; row < model().rowCount() && unlinked < 0; ++row) {
        if (!model().entryAt(row)->meetingLinkWithMeeting(review.get()))
            unlinked = row;
    }
    ASSERT_GE(unlinked, 0);
    const QString reviewEntries = entries(review);
    EXPECT_EQ(
        shownAfter(review, [&] { perform().setMeetingForEntriesAtIndexes(review, {unlinked}); }),
        QString::number(reviewEntries.toInt() + 1));
    EXPECT_EQ(shownAfter(review, [&] { undoManager().undo(); }), reviewEntries);
}

TEST_F(EntryCommandsTest, RowsTakeTheirHeightAnewWhenAMeetingGoesOrComesBack)
{
    // Linked to the kick-off alone, whose line its row shows.
    const QString title = u"Step-free entrance"_s;
    // The row is looked up by title on each call, as removing or restoring a meeting may give the
    // entry another place in the list.
    const auto heightOfRow = [&] {
        return perform().entriesTable().rowHeight(int(rowOf(title)));
    };
    ASSERT_GE(rowOf(title), 0);
    const int linked = heightOfRow();
    {
        // The inner braces end the batch before the row is measured, so that the removal is
        // complete by then and can be taken back with one undo.
        VLChangeBatch batch(document(), u"Delete"_s, VLChangeBatch::Notifications::Posted);
        document().removeMeeting(meeting(SampleProject::minutedMeeting));
    }
    nextEvent();
    // Without the meeting, the row loses a line and has to become lower. After the undo it must
    // have exactly the first height again, which shows that the height is not kept from an earlier
    // state.
    EXPECT_LT(heightOfRow(), linked);
    undoManager().undo();
    nextEvent();
    EXPECT_EQ(heightOfRow(), linked);
}

TEST_F(EntryCommandsTest, HeaderRowsReachNoCommand)
{
    perform().setEntriesGroupByDate(true);
    listAll();
    ASSERT_TRUE(model().isGroupRow(0));
    const qsizetype entries = window.project().entries().size();
    const qsizetype steps = undoManager().numberOfUndoActions();
    // Each command gets nothing but the header's index. It has to drop that index, and with
    // nothing left it must not open an undo step either, so both the number of entries and the
    // number of steps stay as they were.
    perform().deleteMeetingEntriesAtIndexes({0});
    perform().duplicateEntriesAtIndexes({0});
    perform().setStateForEntriesAtIndexes(VLMeetingEntry::Done, {0});
    perform().setFollowUpForEntriesAtIndexes(0, {0});
    nextEvent();
    EXPECT_EQ(window.project().entries().size(), entries);
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);
}

TEST_F(EntryCommandsTest, ResponsibleAndAgendaItemChangeOnlyWhereTheyApply)
{
    const auto hall = entry(u"Book the conference hall"_s);
    const auto parking = entry(u"Parking is scarce"_s);
    const QList<qint64> chosen{rowOf(hall->title()), rowOf(parking->title())};
    const auto responsible = hall->responsible();
    ASSERT_TRUE(responsible);

    // The hall's own responsible is given to both entries, so the hall has nothing to change and
    // the parking takes over the value.
    perform().setResponsibleForEntriesAtIndexes(responsible, chosen);
    nextEvent();
    EXPECT_EQ(parking->responsible(), responsible);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoChangeEntryResponsible"_s));

    // The hall is linked to the kick-off, the parking is not.
    const auto kickoff = meeting(SampleProject::minutedMeeting);
    ASSERT_TRUE(kickoff);
    VLMeetingAgendaItem* welcome = kickoff->agendaItems().value(0).get();
    // An agenda item belongs to one meeting, so it can be set only on an entry's link to that
    // meeting. The parking has no such link, and the command must not create one just to place the
    // item.
    perform().setAgendaItemForEntriesAtIndexes(welcome, chosen);
    nextEvent();
    EXPECT_EQ(hall->meetingLinkWithMeeting(kickoff.get())->agendaItem(), welcome);
    EXPECT_FALSE(parking->meetingLinkWithMeeting(kickoff.get()));
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoChangeEntryAgendaItem"_s));

    perform().setMeetingForEntriesAtIndexes(kickoff, chosen);
    nextEvent();
    EXPECT_TRUE(parking->meetingLinkWithMeeting(kickoff.get()));
    // The step before linked the parking, while the hall was linked from the start. The undo must
    // remove the new link alone and leave the older one in place.
    undoManager().undo();
    EXPECT_FALSE(parking->meetingLinkWithMeeting(kickoff.get()));
    EXPECT_TRUE(hall->meetingLinkWithMeeting(kickoff.get()));
}

// A file that could not be copied in was skipped silently, the others added as if all went in.
TEST_F(EntryCommandsTest, AttachingNamesTheFilesLeftOutAndBeepsAtAFolder)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QFile readable(files.filePath(u"Floor plan.txt"_s));
    ASSERT_TRUE(readable.open(QIODevice::WriteOnly));
    readable.write("hall\n");
    // Closing the file writes its content out before the command copies it.
    readable.close();
    const QUrl folder = QUrl::fromLocalFile(files.path());
    const QUrl gone = QUrl::fromLocalFile(files.filePath(u"Gone.txt"_s));
    const auto hall = entry(u"Book the conference hall"_s);
    const auto parking = entry(u"Parking is scarce"_s);
    const qsizetype attachments = parking->attachments().size();

    // Three kinds of source go in at once: the folder is answered with a beep, the readable file
    // is attached to the first of the two entries, and the file that was never created is named in
    // the alert.
    perform().addAttachmentsToEntriesAtIndexes(
        {folder, QUrl::fromLocalFile(readable.fileName()), gone},
        {rowOf(hall->title()), rowOf(parking->title())});
    EXPECT_EQ(beeps.count(), 1);
    auto* alert = waitForDialog<QMessageBox>(&window.window());
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->text().contains(u"Gone.txt"_s));
    EXPECT_FALSE(alert->text().contains(u"Floor plan.txt"_s));
    // The alert is closed before the attachments are checked, which shows that the readable file
    // went in although another one failed.
    alert->accept();
    ASSERT_EQ(hall->attachments().size(), 1);
    EXPECT_EQ(hall->attachments().first()->title(), u"Floor plan.txt"_s);
    EXPECT_EQ(parking->attachments().size(), attachments) << "only the first entry takes files";
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoAddEntryAttachment"_s));

    // A folder alone adds nothing and names no step.
    nextEvent();
    // Read after nextEvent(), so that nothing left over from the first command is counted as a
    // step of the second.
    const qsizetype steps = undoManager().numberOfUndoActions();
    perform().addAttachmentsToEntriesAtIndexes({folder}, {rowOf(hall->title())});
    nextEvent();
    // The counter runs on through the whole test: one beep from the first call and one from this
    // call.
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_EQ(hall->attachments().size(), 1);
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);
}

} // namespace
