/*
 * Exercises the workspace that lists meeting entries under a chosen filter, from the rows of its
 * list model to sort options, saved view state, toolbar and side panes. The fixture shows the
 * workspace and takes away the list chosen on opening, so a test sets its own filter before it
 * looks at rows. Changes go in through the document, the controller or simulated input, and the
 * results are read from the model, the table's texts, the view state and the undo stack. Grouped
 * by date, the list mixes header rows with entry rows, so row numbers count the headers too.
 * Events are run between user actions where each must become an undo step of its own.
 */
#include "app/vldocumentwindowcontroller.h"
#include "controls/elidedlabel.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwhorizontalsplitviewcontroller.h"
#include "controls/segmentedcontrol.h"
#include "controls/vlentriestable.h"
#include "controls/vltabledataitem.h"
#include "controls/vltoolbaritem.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "kit/strings.h"
#include "model/vldisplayconfig.h"
#include "model/vlentryfilterviewsettings.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlparticipant.h"
#include "tests/support/accessibletext.h"
#include "tests/support/menupicker.h"
#include "tests/support/sampleproject.h"
#include "tests/support/workspacetest.h"
#include "undo/dvundomanager.h"
#include "workspaces/perform/vlarchivecontroller.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlentrydisplayoptionspopover.h"
#include "workspaces/perform/vlentrytablecellview.h"
#include "workspaces/perform/vlfilterslistmodel.h"
#include "workspaces/perform/vlperformcontroller.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QAccessible>
#include <QCollator>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Tab index for showWorkspace. Among the other tabs, 1 serves below to hide this workspace and 3
// shows the archive.
constexpr int performTab = 2;

// Takes the wording from the string table, so the expectations follow the user interface texts
// instead of repeating them.
QString performText(const QString& key)
{
    return Strings::text(u"VLPerformViewStrings"_s, key);
}

class PerformTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        window.showWorkspace(performTab);
        ASSERT_TRUE(perform().isInitialized());
        // The first showing chose the first smart list; the tests choose their own lists.
        perform().filtersTable().clearSelection();
        perform().setCurrentFilter(nullptr);
        perform().reloadEntries();
        // Each user action its own undo step.
        nextEvent();
    }
    void TearDown() override
    {
        // Removing the value, rather than storing one, brings back the default order for the next
        // test.
        Defaults::shared().removeValue(u"KXDefaultParticipantsSortOrder"_s);
    }

    VLPerformController& perform() const { return window.workspace<VLPerformController>(); }
    VLDocument& document() const { return window.document(); }
    DVUndoManager& undoManager() const { return document().undoManager(); }
    const VLEntriesListModel& model() const { return perform().entriesModel(); }
    QStringList rows() const { return rowTexts(perform().entriesTable()); }
    // Runs pending events. Changes made in one pass of the event loop share an undo step, so this
    // stands between actions that must be undone separately.
    static void nextEvent() { QCoreApplication::processEvents(); }

    // The smart list of all entries: a filter whose predicate holds every entry.
    std::shared_ptr<VLMeetingEntryFilter> allEntries() const
    {
        // Each call makes a new object. A test that compares filters by identity has to keep the
        // one it was given.
        auto filter = std::make_shared<VLMeetingEntryFilter>(&window.project(), u"SmartListAll"_s);
        filter->setTitle(u"All"_s);
        return filter;
    }
    // Sets the filter directly, with no row chosen in the smart list table, and then rebuilds the
    // entries under it. Without an argument it lists all entries.
    void listAll(const std::shared_ptr<VLMeetingEntryFilter>& filter = {})
    {
        perform().setCurrentFilter(filter ? filter : allEntries());
        perform().reloadEntries();
    }
    // Clicks the row of the smart list named by the key, as the user chooses it.
    void chooseSmartList(const QString& titleKey) const
    {
        // The rows carry localized titles, so the key is translated before the comparison.
        const QList<VLTableDataItem>& lists = perform().filtersModel().rows();
        for (qsizetype row = 0; row < lists.size(); ++row) {
            if (lists[row].title == performText(titleKey)) {
                // The click goes to the viewport, the widget that receives a table's mouse events.
                // If no row matched, nothing is clicked and the assertion after the loop tells it.
                QAbstractItemView& table = perform().filtersTable();
                QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                                  table.visualRect(table.model()->index(int(row), 0)).center());
            }
        }
        ASSERT_EQ(perform().currentFilter()->title(), performText(titleKey));
    }
    // Goes by the title an entry has now. After a rename the old title gives null, so a test that
    // renames an entry holds on to its pointer.
    std::shared_ptr<VLMeetingEntry> entry(const QString& title) const
    {
        for (const auto& [uid, shown] : window.project().entries()) {
            if (shown->title() == title)
                return shown;
        }
        return nullptr;
    }
    // Reads the selection from the view state rather than from the table, so it covers what the
    // workspace would save. A missing or unsuitable value gives an empty list.
    QList<qint64> selectedRows() const
    {
        return perform()
            .viewState()
            .value(VLPerformController::entriesSelectionKey)
            .value<QList<qint64>>();
    }
    // Opening and closing a pane is animated; geometry read before the split view comes to rest
    // would be that of a moment in between.
    void waitForPanes() const
    {
        const RWHorizontalSplitViewController* split =
            perform().view()->findChild<RWHorizontalSplitViewController*>();
        ASSERT_TRUE(split);
        ASSERT_TRUE(QTest::qWaitFor([split] { return !split->isAnimating(); }, 10000));
    }
    // The display settings kept with the project. They apply when there is no filter or the filter
    // has no settings of its own.
    VLViewConfigPerform& config() const { return window.project().displayConfig().configPerform(); }
};

TEST_F(PerformTest, GroupedListHasCountedUnselectableHeadersAndSelectsItsFirstEntry)
{
    perform().setEntriesGroupByDate(true);
    listAll();
    // The sample's entries all start ten days ago: one group until one starts tomorrow.
    EXPECT_EQ(rows().value(0), u"Today (12)"_s);
    // Row 0 is the header, so the automatic selection lands on row 1, the first entry.
    EXPECT_EQ(selectedRows(), QList<qint64>{1});
    EXPECT_EQ(perform().currentEntry(), model().entryAt(1));

    const auto moved = entry(u"Print the badges"_s);
    document().changeMeetingEntryValueForKey(moved, kx::Clock::now().addDays(1), u"startDate"_s);
    // Twelve entries and two headers make 14 rows: header 0, entries 1 to 11, header 12 and the
    // moved entry at 13.
    ASSERT_EQ(rows().size(), 14);
    EXPECT_EQ(rows()[0], u"Today (11)"_s);
    EXPECT_EQ(rows()[12], u"Tomorrow (1)"_s);
    EXPECT_EQ(rows()[13], moved->title());
    for (const int header : {0, 12}) {
        EXPECT_TRUE(model().isGroupRow(header));
        EXPECT_FALSE(model().flags(model().index(header)) & Qt::ItemIsSelectable);
        // A real click is tried as well as the flag, because the selection and the current entry
        // must survive it.
        QTest::mouseClick(perform().entriesTable().viewport(), Qt::LeftButton, {},
                          perform().entriesTable().visualRect(model().index(header)).center());
        EXPECT_EQ(selectedRows(), QList<qint64>{1}) << "a click on a header changes nothing";
    }
    // Collects the entries drawn without a line below them. With headers at 0 and 12, the groups
    // end at rows 11 and 13.
    QList<int> linesHidden;
    for (int row = 0; row < model().rows().size(); ++row) {
        if (!model().isGroupRow(row) && model().rows()[row].hideBottomRow)
            linesHidden << row;
    }
    EXPECT_EQ(linesHidden, (QList<int>{11, 13})) << "the last entry of each group";
}

TEST_F(PerformTest, DateChangeMovesOnlyItsRowInAGroupedListWhileATitleChangeRedrawsIt)
{
    perform().setEntriesGroupByDate(true);
    listAll();
    // A model reset makes the view forget its selection and scroll position. The two spies tell
    // such a rebuild from a redraw of single rows.
    QSignalSpy rebuilt(&model(), &QAbstractItemModel::modelReset);
    QSignalSpy redrawn(&model(), &QAbstractItemModel::dataChanged);
    const auto changed = entry(u"Check the fire exits"_s);

    document().changeMeetingEntryValueForKey(changed, u"Check every fire exit"_s, u"title"_s);
    EXPECT_EQ(rebuilt.count(), 0);
    // One signal: the row of the renamed entry is redrawn in place.
    EXPECT_EQ(redrawn.count(), 1);
    EXPECT_TRUE(rows().contains(u"Check every fire exit"_s));

    document().changeMeetingEntryValueForKey(changed, kx::Clock::now().addDays(30), u"dueDate"_s);
    EXPECT_EQ(rebuilt.count(), 0) << "the selection and the scroll position stay";
    EXPECT_TRUE(rows().contains(u"Check every fire exit"_s));
}

// Each date change moves one row; a rebuild afterwards must find every row, header count,
// hidden bottom line and the selection where the move left them.
TEST_F(PerformTest, DateChangeInAGroupedListLeavesTheRowsAsARebuildWould)
{
    perform().setEntriesGroupByDate(true);
    // Sorting by title gives a moved entry a definite place in its group, which can be compared
    // with the place a rebuild gives it.
    perform().setEntriesSortDescriptors({VLSortDescriptor(u"title"_s, true)});
    // Entries starting three weeks from now or later leave the list.
    auto soon = allEntries();
    // The limit of 20 days lets a step take an entry out of the list, with a start 30 days ahead,
    // and bring it back, with a start yesterday.
    soon->setPredicate(
        *VLPredicate::fromFormat(u"startDate < %@"_s, {kx::Clock::now().addDays(20)}));
    listAll(soon);
    const auto badges = entry(u"Print the badges"_s);
    const auto parking = entry(u"Parking is scarce"_s);
    const QModelIndex badgesRow = model().index(model().rowOfEntry(badges.get()));
    // Scrolled into view first, since the rectangle of a row outside the viewport lies where a
    // click would miss it.
    perform().entriesTable().scrollTo(badgesRow);
    QTest::mouseClick(perform().entriesTable().viewport(), Qt::LeftButton, {},
                      perform().entriesTable().visualRect(badgesRow).center());
    ASSERT_EQ(perform().currentEntry(), badges);
    // Writes a header as group id and count, an entry as its title, and a hidden bottom line as a
    // trailing underscore. One string comparison then covers order, counts and lines.
    const auto shownRows = [this] {
        QStringList shown;
        for (const VLEntriesRow& row : model().rows()) {
            // The rows hold their entries weakly. The locked pointer is read for entry rows alone,
            // as a header stands for a group and not for an entry.
            const auto listed = row.entry.lock();
            shown << (row.isGroupRow() ? u"[%1: %2]"_s.arg(row.groupRowId).arg(row.entryCount)
                                       : listed->title()) +
                         (row.hideBottomRow ? u" _"_s : QString());
        }
        return shown.join(u" | "_s).toStdString();
    };
    // days counts from now, not from the entry's last date: badges at 1 and then at -3 ends up
    // three days ago, not two.
    struct Step
    {
        std::shared_ptr<VLMeetingEntry> entry;
        int days;
        const char* what;
    };
    // The order matters, as each step starts from the list the one before it left: badges opens
    // tomorrow's group, parking joins it, badges goes back, and parking's exit then empties the
    // group.
    const Step steps[] = {
        {badges, 1, "a new group after the first"},
        {parking, 1, "into that group, before the other by title"},
        {badges, -3, "back, leaving the other alone in its group"},
        {parking, 30, "out of the list, its group emptied"},
        {parking, -1, "back into the list, among the others by title"},
        {badges, 30, "the selected entry leaves the list"},
    };
    QSignalSpy rebuilt(&model(), &QAbstractItemModel::modelReset);
    for (const Step& step : steps) {
        document().changeMeetingEntryValueForKey(step.entry, kx::Clock::now().addDays(step.days),
                                                 u"startDate"_s);
        EXPECT_EQ(rebuilt.count(), 0) << step.what;
        // Rows, selection and current entry are taken before reloadEntries builds the list again;
        // the rebuilt list then serves as the reference for all three.
        const std::string moved = shownRows();
        const QList<qint64> selected = selectedRows();
        const auto current = perform().currentEntry();
        // Moving parking must not disturb the selected badges. Steps that move badges are compared
        // with the rebuild alone, because in the last one badges leaves the list and can't stay
        // current.
        if (step.entry == parking) {
            EXPECT_EQ(current, badges) << "the selection stays on its entry: " << step.what;
        }
        perform().reloadEntries();
        // The reference rebuild resets the model as well; cleared here, it doesn't count against
        // the next step.
        rebuilt.clear();
        EXPECT_EQ(moved, shownRows()) << step.what;
        EXPECT_EQ(selected, selectedRows()) << step.what;
        EXPECT_EQ(current, perform().currentEntry()) << step.what;
    }
}

TEST_F(PerformTest, RebuildKeepsTheSelectedEntriesElseSelectsTheFirst)
{
    listAll();
    const auto kept = entry(u"Parking is scarce"_s);
    perform().entriesTable().selectRow(model().rowOfEntry(kept.get()));
    ASSERT_EQ(perform().currentEntry(), kept);

    // The new order may give the entry another row, so the selection has to be found again by
    // entry and not by row number.
    perform().setEntriesSortDescriptors({VLSortDescriptor(u"title"_s, true)});
    EXPECT_EQ(perform().currentEntry(), kept);
    EXPECT_EQ(selectedRows(), QList<qint64>{model().rowOfEntry(kept.get())});
    EXPECT_EQ(rows().value(0), u"Book the conference hall"_s);

    // The selected entry doesn't match the search and drops out. Fire is found in both remaining
    // titles regardless of case, and with nothing left to keep, row 0 is selected.
    perform().searchFor(u"fire"_s);
    EXPECT_EQ(rows(), (QStringList{u"Check the fire exits"_s, u"Fireworks at midnight"_s}));
    EXPECT_EQ(selectedRows(), QList<qint64>{0});
    EXPECT_EQ(perform().currentEntry(), model().entryAt(0));
}

// A new entry stands at the end of a grouped list, under the last header but not counted in
// it; its date change left that header one short.
TEST_F(PerformTest, NewEntryOfAGroupedListMovedByItsDateLeavesTheHeadersCounted)
{
    perform().setEntriesGroupByDate(true);
    listAll();
    perform().addMeetingEntryOfType(VLMeetingEntry::Issue);
    // Adding makes the new entry current, which is how the test gets hold of it.
    const auto added = perform().currentEntry();
    ASSERT_TRUE(added);
    // Undated, under a header of its own after the 12 of today.
    ASSERT_EQ(rows().value(13), u"Sometime (1)"_s);
    ASSERT_EQ(model().rowOfEntry(added.get()), 14);
    // Closes the undo step of the adding before the date change begins another.
    nextEvent();

    // The date empties the group Sometime, whose header goes, and Tomorrow takes row 13. The entry
    // keeps row 14 and the selection although the header above it is a different one, and today's
    // count stays 12.
    document().changeMeetingEntryValueForKey(added, kx::Clock::now().addDays(1), u"startDate"_s);
    EXPECT_EQ(rows().value(0), u"Today (12)"_s);
    EXPECT_EQ(rows().value(13), u"Tomorrow (1)"_s);
    EXPECT_EQ(model().rowOfEntry(added.get()), 14);
    EXPECT_EQ(perform().currentEntry(), added);
}

TEST_F(PerformTest, OptionsGoToTheFiltersOwnSettingsOrTheWorkspaceWithTheirUndoNames)
{
    // While this filter is current, changes to the options belong to its own settings and must
    // leave the project's configuration alone. In the other two cases it is the reverse.
    const auto own = allEntries();
    own->setCustomViewSettings(std::make_shared<VLEntryFilterViewSettings>());
    struct Case
    {
        const char* name;
        std::shared_ptr<VLMeetingEntryFilter> filter;
        QString undoKey;
    };
    const Case cases[] = {
        {"NoFilter", nullptr, u"UndoChangeEntryViewSettingsChange"_s},
        {"FilterWithoutOwnSettings", allEntries(), u"UndoChangeEntryViewSettingsChange"_s},
        {"FilterWithOwnSettings", own, u"UndoFilterDisplaySettingsChange"_s}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        perform().setCurrentFilter(test.filter);
        // Both stores are read before the change, so each case can show that one of them moved and
        // the other did not.
        const bool configShown = config().entriesShowDescription();
        const quint64 settingsLines = own->customViewSettings()->entriesMaxDescriptionLines();
        const quint64 shown = perform().entriesMaxDescriptionLines();
        // Two options are changed in one pass of the event loop. They form a single undo step, and
        // the one undo below takes back both.
        perform().setEntriesShowDescription(!perform().entriesShowDescription());
        perform().setEntriesMaxDescriptionLines(shown + 4);
        nextEvent();
        const bool ownSettings = test.filter == own;
        EXPECT_EQ(config().entriesShowDescription() != configShown, !ownSettings);
        EXPECT_EQ(own->customViewSettings()->entriesMaxDescriptionLines() != settingsLines,
                  ownSettings);
        EXPECT_EQ(perform().entriesMaxDescriptionLines(), shown + 4);
        EXPECT_EQ(undoManager().undoActionName(), performText(test.undoKey));

        undoManager().undo();
        nextEvent();
        EXPECT_EQ(perform().entriesMaxDescriptionLines(), shown);
        EXPECT_EQ(config().entriesShowDescription(), configShown);
    }
}

// Controls that show a value or share a label's text are told apart by name: each sort
// button by its place and key, each lines field by the option it bounds.
TEST_F(PerformTest, OptionsPopoverNamesEachControlApart)
{
    VLEntryDisplayOptionsPopover& popover = perform().displayOptionsPopover();
    // Sets up the popover's controls; both popover tests call it before they look at any of them.
    popover.initAppearencePopover();
    // Reads the name as a screen reader gets it, through the accessibility interface. A control
    // that isn't found gives an empty string, which fails the comparisons below.
    const auto name = [&popover](const QString& objectName) {
        QWidget* control = popover.contentView()->findChild<QWidget*>(objectName);
        QAccessibleInterface* accessible =
            control ? QAccessible::queryAccessibleInterface(control) : nullptr;
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    // This name is compared by its beginning alone; what follows the label depends on the sort key
    // in force.
    const QString first = name(u"pbAppearenceSort"_s);
    const QString second = name(u"pbAppearenceSort2"_s);
    EXPECT_TRUE(first.startsWith(performText(u"AppearenceSortLabel"_s))) << first.toStdString();
    // Without a second key the name is the label, a colon and the text for no sorting, so the
    // button's value is part of what is read.
    EXPECT_EQ(second, performText(u"AppearenceThenSortLabel"_s) + u": "_s +
                          performText(u"AppearenceNoSortKey"_s));
    const QString description = name(u"edtAppearenceMaxLinesDescription"_s);
    const QString meetings = name(u"edtAppearenceMaxLinesMeetings"_s);
    EXPECT_TRUE(description.startsWith(performText(u"AppearenceShowDescription"_s)))
        << description.toStdString();
    EXPECT_TRUE(meetings.startsWith(performText(u"AppearenceShowMeetings"_s)))
        << meetings.toStdString();
}

TEST_F(PerformTest, OptionsPopoverStoresOnlyChanges)
{
    VLEntryDisplayOptionsPopover& popover = perform().displayOptionsPopover();
    popover.initAppearencePopover();
    // Finds a menu item by its visible text, so the order of the items doesn't matter; null if
    // there is none.
    const auto item = [](const QMenu& menu, const QString& title) {
        const QList<QAction*> items = menu.actions();
        for (QAction* found : items) {
            if (found->text() == title)
                return found;
        }
        return static_cast<QAction*>(nullptr);
    };
    // A field item carries a submenu with its two directions, and both levels are searched by
    // localized text.
    const auto direction = [&item](const QMenu& menu, const QString& field, bool ascending) {
        return item(*item(menu, performText(field))->menu(),
                    performText(ascending ? u"AppearenceDirectionAscending"_s
                                          : u"AppearenceDirectionDescending"_s));
    };
    const auto descriptors = [this] {
        return perform().entriesSortDescriptors();
    };
    ASSERT_EQ(descriptors(), QList<VLSortDescriptor>{VLSortDescriptor(u"uid"_s, true)});

    item(popover.sortMenu(), performText(u"SortFieldID"_s))->trigger();
    // The dash in the second menu stands for having no second key, which is already the case here.
    item(popover.sortMenu2(), u"-"_s)->trigger();
    nextEvent();
    EXPECT_FALSE(undoManager().canUndo()) << "the key in force again, and no second key";
    EXPECT_TRUE(item(popover.sortMenu(), performText(u"SortFieldID"_s))->isChecked());

    // Sorts by title descending first, so that the plain field item triggered next has something
    // to turn back. It must set ascending, not keep the direction in force.
    direction(popover.sortMenu(), u"SortFieldTitle"_s, false)->trigger();
    nextEvent();
    item(popover.sortMenu(), performText(u"SortFieldTitle"_s))->trigger();
    nextEvent();
    EXPECT_EQ(descriptors(), QList<VLSortDescriptor>{VLSortDescriptor(u"title"_s, true)})
        << "a field item sorts ascending";
    EXPECT_TRUE(direction(popover.sortMenu(), u"SortFieldTitle"_s, true)->isChecked());

    // The second menu holds one key: choosing the state replaces the due date instead of adding a
    // third key, and the due date's item loses its check mark.
    item(popover.sortMenu2(), performText(u"SortFieldDueDate"_s))->trigger();
    nextEvent();
    direction(popover.sortMenu2(), u"SortFieldState"_s, false)->trigger();
    nextEvent();
    EXPECT_EQ(descriptors(), (QList<VLSortDescriptor>{VLSortDescriptor(u"title"_s, true),
                                                      VLSortDescriptor(u"state"_s, false)}));
    EXPECT_FALSE(item(popover.sortMenu2(), performText(u"SortFieldDueDate"_s))->isChecked());

    // Typing the maximum in force stores nothing; another value is one step.
    auto* maxLines =
        popover.contentView()->findChild<QSpinBox*>(u"edtAppearenceMaxLinesDescription"_s);
    ASSERT_TRUE(maxLines);
    // Empties the stack, so that canUndo below speaks for the typing alone.
    undoManager().removeAllActions();
    const quint64 lines = perform().entriesMaxDescriptionLines();
    for (const quint64 typed : {lines, lines + 2}) {
        // Selected first, so that the typed digits replace the number shown instead of extending
        // it. Return then commits the value.
        maxLines->selectAll();
        QTest::keyClicks(maxLines, QString::number(typed));
        QTest::keyClick(maxLines, Qt::Key_Return);
        nextEvent();
        EXPECT_EQ(undoManager().canUndo(), typed != lines);
        EXPECT_EQ(perform().entriesMaxDescriptionLines(), typed);
    }
}

TEST_F(PerformTest, ViewStateRoundTripsAndIgnoresWhatItCannotUse)
{
    chooseSmartList(u"SmartListAll"_s);
    perform().setCurrentSearchString(u"e"_s);
    perform().reloadEntries();
    ASSERT_GT(rows().size(), 4);
    perform().entriesTable().selectRow(3);
    const QVariantMap state = perform().viewState();
    ASSERT_EQ(state.value(VLPerformController::entriesSelectionKey).value<QList<qint64>>(),
              QList<qint64>{3});

    // Moves the selection off row 3, so that restoring the saved state has something to bring
    // back.
    perform().entriesTable().selectRow(1);
    // 300 points, or lower where the smart lists need more and the window has room.
    perform().setViewState({{VLPerformController::filtersContainerHeightKey,
                             float(VLPerformController::defaultFiltersContainerHeight)}});
    // The divider may settle below 300 in this window, so the height it really reached is kept,
    // and later checks compare with that.
    const QVariant atDefault =
        perform().viewState().value(VLPerformController::filtersContainerHeightKey);
    perform().setViewState(
        {{VLPerformController::entriesSelectionKey, QVariant::fromValue(QList<qint64>{2})}});
    EXPECT_EQ(perform().viewState().value(VLPerformController::filtersContainerHeightKey),
              atDefault)
        << "the divider goes where 300 puts it without its key";
    perform().setViewState(state);
    EXPECT_EQ(perform().viewState(), state);
    EXPECT_EQ(perform().currentEntry(), model().entryAt(3));

    // Wrong kinds, negative widths and rows beyond the list leave their part as it is.
    const QVariantMap damaged{
        {VLPerformController::filtersSelectionKey,
         state.value(VLPerformController::filtersSelectionKey)},
        {VLPerformController::leftContainerWidthKey, u"wide"_s},
        {VLPerformController::rightContainerWidthKey, -40.0},
        {VLPerformController::filtersContainerHeightKey, true},
        {VLPerformController::entriesSelectionKey, QVariant::fromValue(QList<qint64>{3, 9999})}};
    perform().setViewState(damaged);
    // A height of the wrong kind counts as a missing one and puts the divider at its default, so
    // the expectation is the good state with that one value exchanged. Widths and selection stay
    // as they were.
    QVariantMap expected = state;
    expected.insert(VLPerformController::filtersContainerHeightKey, atDefault);
    EXPECT_EQ(perform().viewState(), expected);
    // Row numbers given as a QVariantList are of the wrong type for the selection. Rows 1 and 2
    // are not taken, and row 3 stays selected.
    perform().setViewState({{VLPerformController::filtersSelectionKey,
                             state.value(VLPerformController::filtersSelectionKey)},
                            {VLPerformController::entriesSelectionKey, QVariantList{1, 2}}});
    EXPECT_EQ(selectedRows(), QList<qint64>{3});
}

TEST_F(PerformTest, HiddenWorkspaceIgnoresChangesAndTheAddMenuFollowsTheTab)
{
    chooseSmartList(u"SmartListAll"_s);
    QSignalSpy rebuilt(&model(), &QAbstractItemModel::modelReset);
    QSignalSpy redrawn(&model(), &QAbstractItemModel::dataChanged);
    // Searches the menu bar for a menu with an Add item and returns that item's submenu, or null.
    // It is looked up anew at each call because the submenu attached there changes with the tab.
    const auto addNewItem = [this] {
        for (QAction* menu : window.window().menuBar()->actions()) {
            if (menu->menu() && menuItem(*menu->menu(), u"Add"_s))
                return menuItem(*menu->menu(), u"Add"_s)->menu();
        }
        return static_cast<QMenu*>(nullptr);
    };
    EXPECT_EQ(addNewItem(), perform().itemsMenu());

    window.showWorkspace(1);
    EXPECT_NE(addNewItem(), perform().itemsMenu());
    // The workspace is hidden now. Neither a new title nor a removed entry may reach its model, so
    // both spies stay at zero.
    document().changeMeetingEntryValueForKey(entry(u"Parking is scarce"_s), u"Parking"_s,
                                             u"title"_s);
    document().removeMeetingEntry(entry(u"Print the badges"_s));
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_EQ(redrawn.count(), 0);

    window.showWorkspace(performTab);
    ASSERT_EQ(addNewItem(), perform().itemsMenu());
    // Counted after the removal above, so the menu item has to raise it by exactly one.
    const qsizetype entries = window.project().entries().size();
    // Picking the item through the main menu shows that the attached submenu works: the new
    // requirement gets its default name, becomes current and has its row selected.
    ASSERT_TRUE(pickMainMenuItem(window.window(), {u"File"_s, u"Add"_s, u"Requirement"_s}));
    ASSERT_EQ(window.project().entries().size(), entries + 1);
    EXPECT_EQ(perform().currentEntry()->type(), VLMeetingEntry::Requirement);
    EXPECT_EQ(perform().currentEntry()->title(), performText(u"DefaultNewRequirementName"_s));
    ASSERT_EQ(selectedRows().size(), 1);
    EXPECT_EQ(rows().value(selectedRows().first()), perform().currentEntry()->title());
}

// Sorting a grouped list in place moved its headers among the entries.
TEST_F(PerformTest, SortOrderChangeKeepsTheDateGroupsHeaders)
{
    perform().setEntriesGroupByDate(true);
    // Sorting by the responsible person's name makes the rows depend on how names are written,
    // which the stored sort order changes.
    perform().setEntriesSortDescriptors({VLSortDescriptor(u"responsibleName"_s, true)});
    document().changeMeetingEntryValueForKey(entry(u"Print the badges"_s),
                                             kx::Clock::now().addDays(1), u"startDate"_s);
    listAll();
    ASSERT_EQ(rows().value(0), u"Today (11)"_s);

    // The change is taken up from the stored default by itself: participants, headers and rows are
    // checked right after it, with no reload in between.
    Defaults::shared().setValue(u"KXDefaultParticipantsSortOrder"_s, 2);
    ASSERT_EQ(perform().projectParticipants().value(0)->firstName(), u"Clara"_s)
        << "company first, and Clara Diaz has none";
    EXPECT_EQ(rows().value(0), u"Today (11)"_s);
    EXPECT_EQ(rows().value(12), u"Tomorrow (1)"_s);
    EXPECT_EQ(rows().value(13), u"Print the badges"_s);
    EXPECT_EQ(rows().size(), 14);
    // The entries of the first group are in the order of their responsibles' new names.
    QCollator collator;
    // Ignores case, so that a name in small letters isn't taken to be out of order.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList names;
    // Rows 1 to 11 are the first group's eleven entries; row 12 is the next header and has no
    // responsible person to compare.
    for (int row = 1; row < 12; ++row)
        names << model().entryAt(row)->responsibleName();
    EXPECT_TRUE(std::is_sorted(names.cbegin(), names.cend(), collator))
        << names.join(u'|').toStdString();
}

TEST_F(PerformTest, ToolbarSearchListsMatchesAndPaneButtonsToggleThePanes)
{
    // Toolbar items are found by identifier, and the cast makes sure that the view is the kind of
    // control the test is about to use.
    auto* search = qobject_cast<QLineEdit*>(
        window.controller().toolbarItemWithidentifier(u"VLSearchEntry"_s)->view());
    ASSERT_TRUE(search);
    // The list has to follow the typed text without a Return. The word matches a title with an
    // entry's full sentence around it.
    QTest::keyClicks(search, u"harbour"_s);
    EXPECT_EQ(rows(), QStringList{u"The harbour master asked for a site visit"_s});

    auto* panes = qobject_cast<SegmentedControl*>(
        window.controller().toolbarItemWithidentifier(u"VLWorkspaceTwo"_s)->view());
    ASSERT_TRUE(panes);
    const QList<QToolButton*> segments = panes->findChildren<QToolButton*>();
    ASSERT_EQ(segments.size(), 2);
    // The left pane starts open, so the first round closes it and the second opens it again. The
    // right pane is compared with its own state before the click, whichever that was.
    for (const bool shown : {false, true}) {
        ASSERT_NE(perform().isLeftSidebarVisible(), shown);
        segments[0]->click();
        waitForPanes();
        EXPECT_EQ(perform().isLeftSidebarVisible(), shown);
        const bool rightShown = perform().isRightSidebarVisible();
        segments[1]->click();
        waitForPanes();
        EXPECT_NE(perform().isRightSidebarVisible(), rightShown);
    }
}

TEST_F(PerformTest, ClosedLeftPaneShowsTheListOrMeetingInTheTitleStrip)
{
    listAll();
    // With the left pane closed, the strip shows the filter's title at a height of 45; with the
    // pane open again, its height goes back to 0.
    perform().setIsLeftSidebarVisible(false);
    waitForPanes();
    auto* title = perform().view()->findChild<QWidget*>(u"titleContainer"_s);
    auto* label = perform().view()->findChild<QLabel*>(u"lbMeetingTitle"_s);
    // The height is polled, as it may still be changing when the split view has stopped moving.
    EXPECT_TRUE(QTest::qWaitFor([title] { return title->height() == 45; }, 5000));
    EXPECT_EQ(label->text(), u"All"_s);

    perform().setIsLeftSidebarVisible(true);
    waitForPanes();
    EXPECT_TRUE(QTest::qWaitFor([title] { return title->height() == 0; }, 5000));
}

// While the left pane showed, the title strip of no height still gave screen readers the
// list's name ("New Filter").
TEST_F(PerformTest, TheTitleStripIsReadOnlyWhileItShows)
{
    // The window really has to be on screen: widgets of a window that isn't shown report
    // themselves as invisible, and the check with the pane closed would fail.
    window.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.window()));
    listAll();
    auto* label = perform().view()->findChild<QLabel*>(u"lbMeetingTitle"_s);
    ASSERT_TRUE(label);
    ASSERT_EQ(label->text(), u"All"_s);
    // The label keeps its text while the strip is closed, so the text can't tell whether it is
    // read out. The invisible state of its accessibility interface can.
    const auto read = [label] {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
        return accessible && !accessible->state().invisible;
    };
    EXPECT_FALSE(read());
    perform().setIsLeftSidebarVisible(false);
    waitForPanes();
    EXPECT_TRUE(read());
    perform().setIsLeftSidebarVisible(true);
    waitForPanes();
    EXPECT_FALSE(read());
}

// Entry rows gave screen readers their titles alone, though a row also shows its entry's type,
// state, priority, responsible person and due date.
TEST_F(PerformTest, EntryRowsReadWhatTheyShowOfTheirEntries)
{
    listAll();
    nextEvent();
    // Goes through the table's accessibility interface, the way by which a screen reader reaches
    // single cells.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&perform().entriesTable());
    ASSERT_TRUE(list && list->tableInterface());
    const auto localized = [](const QString& key) {
        return Strings::text(u"LocalizeableStrings"_s, key);
    };
    // read lists the parts in the order they must occur. The title is put before them, and the
    // responsible person's name, if there is one, and the due date after them.
    const struct
    {
        QString title;
        QStringList read;
        // What the entry has none of and the row shows nothing of.
        QStringList unread;
    } cases[] = {
        {u"Print the badges"_s,
         {localized(u"EntryTypeIssue"_s), localized(u"EntryStateInProgress"_s),
          performText(u"priority"_s) + u' ' + localized(u"EntryPriorityHigh"_s),
          performText(u"responsible"_s)},
         {}},
        {u"Parking is scarce"_s,
         {localized(u"EntryTypeNote"_s), localized(u"EntryStateInProgress"_s)},
         {performText(u"priority"_s), performText(u"responsible"_s)}},
    };
    for (const auto& [title, read, unread] : cases) {
        SCOPED_TRACE(title.toStdString());
        const auto shown = entry(title);
        ASSERT_TRUE(shown);
        const int row = model().rowOfEntry(shown.get());
        ASSERT_GE(row, 0);
        // The model's display text stays the bare title; the fuller description belongs to the
        // accessible name of the cell.
        EXPECT_EQ(model().index(row).data().toString(), title);
        QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
        ASSERT_TRUE(cell);
        const QString name = cell->text(QAccessible::Name);
        // As the row shows them, after the title, in that order, the due date last.
        const VLEntryCellLayout shownRow =
            vlentrycell::layout(*shown, {}, false, vlentrycell::startDateMinimumWidth, false);
        QStringList expected = QStringList{title} + read;
        // Added just for an entry that has a responsible person, since an empty part would trip
        // the assertion in the loop below.
        if (shown->responsible())
            expected << shownRow.responsible;
        expected << shownRow.dueDate;
        // The search for a part starts behind the one found before it, so the loop checks the
        // order as well as the presence. A part that stands too early in the name counts as
        // missing.
        qsizetype from = 0;
        for (const QString& part : std::as_const(expected)) {
            ASSERT_FALSE(part.isEmpty());
            const qsizetype at = name.indexOf(part, from);
            EXPECT_GE(at, from) << part.toStdString() << " in " << name.toStdString();
            // A missing part gives -1. Taking the larger value keeps the position from moving
            // back, so the remaining parts are still searched for in order.
            from = std::max(from, at + part.size());
        }
        for (const QString& part : unread)
            EXPECT_FALSE(name.contains(part)) << part.toStdString() << " in " << name.toStdString();
    }
}

} // namespace

// The side panes cut a long project name without an ellipsis.
TEST_F(PerformTest, LongProjectNameEndsInAnEllipsisInThePerformAndArchiveSidePanes)
{
    const QString name = u"Relocation of the regional office to the harbour district"_s;
    window.project().setName(name);
    // The label shortens the name to the width it is given, so the window is shown and exposed
    // before the text is read.
    window.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.window()));
    // Tab 3 is the archive and 2 this workspace. Both panes have a label of the same object name,
    // so it is looked up within the view of the tab shown.
    for (const int tab : {3, 2}) {
        window.showWorkspace(tab);
        nextEvent();
        QWidget* pane =
            tab == 2 ? perform().view() : window.workspace<VLArchiveController>().view();
        auto* label = pane->findChild<ElidedLabel*>(u"lblProjectName"_s);
        ASSERT_TRUE(label) << tab;
        // text() keeps the whole name while shownText() holds what fits, so the ellipsis is looked
        // for in the second.
        EXPECT_EQ(label->text(), name);
        EXPECT_TRUE(label->shownText().endsWith(u"…"_s)) << label->shownText().toStdString();
        // The label must also end inside its parent. One that reached beyond the edge would be cut
        // off there, and the ellipsis with it.
        EXPECT_LE(label->geometry().right(), label->parentWidget()->contentsRect().right());
    }
}
