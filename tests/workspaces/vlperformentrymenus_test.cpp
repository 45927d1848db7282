/*
 * Runs the entry commands of the perform workspace the way a user reaches them: context menu,
 * options menu, shortcuts, touch bar, delete button and Find. A test first chooses rows, then
 * opens a menu or sends input, lets pending events run, and finally reads the result from the
 * project, the list model or the undo manager. The right-click menu and the options button's menu
 * are one shared object, so the enabled state of its items belongs to the rows chosen when it was
 * last opened. Commands act on the selection, which is why choosing rows comes first in nearly
 * every test.
 */
#include "app/appdelegate.h"
#include "app/mainmenu.h"
#include "controls/touchbar.h"
#include "reports/layout/vlmeetingentriesprintview.h"
#include "reports/reportprinting.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/keyboard.h"
#include "tests/support/menupicker.h"
#include "tests/workspaces/performtestsupport.h"
#include "workspaces/perform/vlentriesrangepanelcontroller.h"
#include "workspaces/perform/vlentrylogviewercontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Joined with a short name such as "status" or "additem" to form the full identifier that the
// touch bar looks items up by.
const QString touchBarPrefix = u"falkenrod.velmora.perform."_s;

class EntryMenusTest : public PerformCommandsTest
{
protected:
    // Replaces the selection through the selection model, without a mouse click. The rows add up
    // because each is selected with Select alone, so {0, 1} ends with two chosen rows. The table's
    // current index does not move, unlike after a real click.
    void selectRows(const QList<int>& shown) const
    {
        perform().entriesTable().clearSelection();
        for (const int row : shown) {
            perform().entriesTable().selectionModel()->select(
                model().index(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Right-clicks the row; answers the context menu that opens.
    QMenu* contextClick(int row) const
    {
        // visualRect() answers in viewport coordinates, so the event goes to the viewport with
        // that point, and only the global position is mapped.
        QWidget* viewport = perform().entriesTable().viewport();
        const QPoint point = perform().entriesTable().visualRect(model().index(row)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &event);
        return waitForPopupMenu();
    }
    // Finds an item by its displayed text, looked up from the perform strings, so the tests do not
    // depend on the wording or on the item's position.
    static QAction* item(const QMenu& menu, const QString& key)
    {
        return menuItem(menu, performText(key));
    }
    // Button titles and state names come from this shared table, not from the perform one that
    // item() reads.
    static QString sharedText(const QString& key)
    {
        return Strings::text(u"LocalizeableStrings"_s, key);
    }
    // Gives the button that stands in the bar while the popover is closed. An identifier of
    // another kind of item makes the cast null.
    TouchBarButtonItem& collapsedButton(const QString& name) const
    {
        auto* popover = dynamic_cast<TouchBarPopoverItem*>(
            perform().touchBar()->itemForIdentifier(touchBarPrefix + name));
        EXPECT_TRUE(popover);
        return popover->collapsedRepresentation();
    }
};

TEST_F(EntryMenusTest, ContextClickOutsideTheSelectionActsOnThatRowAlone)
{
    selectRows({0, 1});
    // Both entries are held by pointer, so the later checks do not depend on the rows they stand
    // at. The one from row 0 belongs to the old selection and shows whether the command reached
    // too far.
    const auto clicked = model().entryAt(3);
    const auto selected = model().entryAt(0);
    const int selectedPriority = selected->priority();
    QMenu* menu = contextClick(3);
    ASSERT_EQ(menu, &perform().entriesMenu());
    EXPECT_TRUE(item(*menu, u"EditEntry"_s)->isEnabled()) << "one chosen row";

    QMenu* priorities = item(*menu, u"EntryPriority"_s)->menu();
    ASSERT_TRUE(priorities);
    // Picks a priority the entry does not have yet, since setting the same one would prove
    // nothing: 0 becomes 3, any other becomes 0. The number is also the index in the submenu,
    // which lists the priorities by value from 0.
    const int other = clicked->priority() == 0 ? 3 : 0;
    priorities->actions().at(other)->trigger();
    // trigger() runs the command without closing the popup, so the menu is hidden by hand before
    // the next right click waits for one.
    menu->hide();
    nextEvent();
    EXPECT_EQ(clicked->priority(), other);
    EXPECT_EQ(selected->priority(), selectedPriority);

    // A click on a selected row: the whole selection.
    selectRows({0, 1});
    menu = contextClick(1);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(item(*menu, u"EditEntry"_s)->isEnabled()) << "two chosen rows";
    EXPECT_TRUE(item(*menu, u"DeleteEntry"_s)->isEnabled());
    item(*menu, u"DuplicateEntry"_s)->trigger();
    menu->hide();
    nextEvent();
    // The project starts with 12 entries; duplicating the two chosen ones gives 14.
    EXPECT_EQ(window.project().entries().size(), 14);
}

TEST_F(EntryMenusTest, CommandsNeedChosenEntriesAndCheckAgainWhenTheyRun)
{
    perform().entriesTable().clearSelection();
    QMenu& menu = perform().entriesMenu();
    // Opened directly, because a right click on a row would choose that row and the selection has
    // to stay empty.
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    for (const QString& key :
         {u"EditEntry"_s, u"DuplicateEntry"_s, u"DeleteEntry"_s, u"PrintEntries"_s,
          u"ExportEntries"_s, u"ShowEntryChangeLog"_s, u"ClearEntryChangeLog"_s})
        EXPECT_FALSE(item(menu, key)->isEnabled()) << key.toStdString();
    EXPECT_TRUE(item(menu, u"NewEntry"_s)->isEnabled());
    EXPECT_TRUE(item(menu, u"RefreshEntries"_s)->isEnabled());
    menu.hide();

    // An item run without its menu, as a stale one, changes nothing.
    const qsizetype entries = window.project().entries().size();
    // A disabled QAction ignores trigger(). Enabling it by force lets the call reach the command,
    // so that only the command's own look at the selection can stop the deletion.
    item(menu, u"DeleteEntry"_s)->setEnabled(true);
    item(menu, u"DeleteEntry"_s)->trigger();
    EXPECT_EQ(window.project().entries().size(), entries);
}

TEST_F(EntryMenusTest, ControlDigitsAddTheFourTypes)
{
    QMainWindow& main = window.window();
    main.activateWindow();
    // Shortcuts reach only the active window, so the keys wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_1, VLMeetingEntry::Issue},
                                            {Qt::Key_2, VLMeetingEntry::Decision},
                                            {Qt::Key_3, VLMeetingEntry::Note},
                                            {Qt::Key_4, VLMeetingEntry::Requirement}};
    for (const auto& [key, type] : keys) {
        const qsizetype entries = window.project().entries().size();
        QTest::keyClick(&main, key, Qt::ControlModifier);
        nextEvent();
        // Checked before the type: had nothing been added, the current entry would still be the
        // one from the round before.
        ASSERT_EQ(window.project().entries().size(), entries + 1);
        EXPECT_EQ(perform().currentEntry()->type(), type);
    }
}

TEST_F(EntryMenusTest, TouchBarStateButtonsFollowTheDeleteButtonAndAddItemAddsAnIssue)
{
    TouchBar& bar = *perform().touchBar();
    EXPECT_EQ(bar.defaultItemIdentifiers().value(0), touchBarPrefix + u"additem"_s);
    TouchBarButtonItem& status = collapsedButton(u"status"_s);
    auto* popover =
        dynamic_cast<TouchBarPopoverItem*>(bar.itemForIdentifier(touchBarPrefix + u"status"_s));
    auto* states = dynamic_cast<TouchBarGroupItem*>(
        popover->popoverTouchBar().itemForIdentifier(touchBarPrefix + u"statuspopup"_s));
    ASSERT_TRUE(states);
    ASSERT_EQ(states->items().size(), 5u);
    const auto deleteButton = perform().view()->findChild<QAbstractButton*>(u"btnDeleteEntry"_s);
    // True only if the status button, the delete button and all five state buttons have the given
    // enabled state. With false, one button left enabled is enough to fail.
    const auto allFollow = [&](bool enabled) {
        bool follow = status.isEnabled() == enabled && deleteButton->isEnabled() == enabled;
        for (const auto& state : states->items())
            follow = follow && static_cast<TouchBarButtonItem&>(*state).isEnabled() == enabled;
        return follow;
    };
    // The buttons are enabled from the start, so the cleared selection below has a change to show.
    EXPECT_TRUE(allFollow(true));
    perform().entriesTable().clearSelection();
    EXPECT_TRUE(allFollow(false));

    selectRows({1, 2});
    EXPECT_TRUE(allFollow(true));
    // The fifth button, index 4, sets Obsolete, and it must do so for both chosen entries.
    auto& obsolete = static_cast<TouchBarButtonItem&>(*states->items().at(4));
    obsolete.tap();
    nextEvent();
    EXPECT_EQ(model().entryAt(1)->state(), VLMeetingEntry::Obsolete);
    EXPECT_EQ(model().entryAt(2)->state(), VLMeetingEntry::Obsolete);
    // Tapping the collapsed button itself, without opening its popover, sets Done on the same
    // selection.
    status.tap();
    nextEvent();
    EXPECT_EQ(model().entryAt(1)->state(), VLMeetingEntry::Done);

    const qsizetype entries = window.project().entries().size();
    collapsedButton(u"additem"_s).tap();
    nextEvent();
    ASSERT_EQ(window.project().entries().size(), entries + 1);
    EXPECT_EQ(perform().currentEntry()->type(), VLMeetingEntry::Issue);
}

} // namespace

namespace {

// What a user does with the real widgets: a key adds a decision, its context menu sets it open,
// the options menu prints it through the range sheet; each step undoes on its own.
TEST_F(EntryMenusTest, KeysContextMenuAndPrintOnTheRealWindow)
{
    QStringList printed;
    // Takes the place of the real printer: it notes the title of the view and reports success at
    // once, so the command finishes without any output.
    KXPrintView::setPrinter([&printed](KXPrintView& view, std::function<void(bool)> finished) {
        printed << static_cast<VLMeetingEntriesPrintView&>(view).title();
        finished(true);
    });
    QMainWindow& main = window.window();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const qsizetype entries = window.project().entries().size();
    QTest::keyClick(&main, Qt::Key_2, Qt::ControlModifier);
    nextEvent();
    const auto decision = perform().currentEntry();
    ASSERT_TRUE(decision);
    ASSERT_EQ(decision->type(), VLMeetingEntry::Decision);
    // The row is asked for, because the new entry's place in the list is not fixed by this test.
    const int row = model().rowOfEntry(decision.get());

    // The right click makes the new entry the chosen one; the state is then picked by its path
    // through the submenu.
    QMenu* menu = contextClick(row);
    ASSERT_TRUE(menu);
    menu->hide();
    ASSERT_TRUE(
        pickMenuItem(*menu, {performText(u"EntryState"_s), sharedText(u"EntryStateOpen"_s)}));
    nextEvent();
    EXPECT_EQ(decision->state(), VLMeetingEntry::ToDo);

    auto* options = perform().view()->findChild<QToolButton*>(u"btnEntryOptions"_s);
    ASSERT_EQ(options->menu(), &perform().entriesMenu());
    ASSERT_TRUE(pickMenuItem(*options->menu(), {performText(u"PrintEntries"_s)}));
    auto* sheet = waitForDialog<VLEntriesRangePanelController>(&main);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(clickDialogButton(*sheet, sharedText(u"OK"_s)));
    nextEvent();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().startsWith(window.project().name() + u", "_s));
    // The replaced printer is shared by all print views and refers to the local list, so it has to
    // be put back before that list goes.
    installReportPrinting();

    // Printing adds no undo step. The first undo therefore takes back the state, to the Waiting a
    // new entry starts with, and the second takes back the addition.
    undoManager().undo();
    EXPECT_EQ(decision->state(), VLMeetingEntry::Waiting);
    undoManager().undo();
    EXPECT_EQ(window.project().entries().size(), entries);
}

TEST_F(EntryMenusTest, ChangeLogCommandsActOnTheOneChosenEntry)
{
    selectRows({0, 1});
    QMenu* menu = contextClick(1);
    ASSERT_TRUE(menu);
    for (const QString& key : {u"ShowEntryChangeLog"_s, u"ClearEntryChangeLog"_s})
        EXPECT_FALSE(item(*menu, key)->isEnabled()) << key.toStdString() << ": two chosen rows";
    menu->hide();

    // A right-click outside the selection: that row's entry.
    const auto clicked = model().entryAt(3);
    ASSERT_FALSE(clicked->changeLog().isEmpty());
    // Sums the log records of every entry except the clicked one. The sum has to be above zero at
    // first, or its staying equal would not show that the other logs were spared.
    const auto othersRecords = [&] {
        qsizetype records = 0;
        for (const auto& [uid, other] : window.project().entries())
            records += other == clicked ? 0 : other->changeLog().size();
        return records;
    };
    const qsizetype othersBefore = othersRecords();
    ASSERT_GT(othersBefore, 0);
    menu = contextClick(3);
    ASSERT_TRUE(menu);
    QAction* show = item(*menu, u"ShowEntryChangeLog"_s);
    ASSERT_TRUE(show->isEnabled());
    show->trigger();
    menu->hide();
    VLEntryLogViewerController* log = VLEntryLogViewerController::windowForEntry(clicked.get());
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->isVisible());
    // Centred over the document's window, as far as the screen lets it.
    const QRect logFrame = log->frameGeometry();
    // Only the vertical centres are compared, with 2 pixels of tolerance; the containment check
    // covers both directions.
    EXPECT_LE(std::abs(logFrame.center().y() - window.window().frameGeometry().center().y()), 2);
    EXPECT_TRUE(log->screen()->availableGeometry().contains(logFrame));
    log->close();

    menu = contextClick(3);
    ASSERT_TRUE(menu);
    QAction* clear = item(*menu, u"ClearEntryChangeLog"_s);
    ASSERT_TRUE(clear->isEnabled());
    clear->trigger();
    menu->hide();
    auto* question = waitForDialog<QMessageBox>(&window.window());
    ASSERT_TRUE(question);
    // "No" declines saving the log to a file first, not the clearing, so the log is expected empty
    // afterwards.
    ASSERT_TRUE(clickDialogButton(*question, sharedText(u"No"_s)));
    nextEvent();
    EXPECT_TRUE(clicked->changeLog().isEmpty());
    EXPECT_EQ(othersRecords(), othersBefore);
}

TEST_F(EntryMenusTest, TheDeleteButtonDeletesTheClickedEntries)
{
    QMainWindow& main = window.window();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const qsizetype entries = window.project().entries().size();
    const auto doomed = model().entryAt(2);
    VLEntriesTable& table = perform().entriesTable();
    // A real click, because it also makes the entry current, which selecting through the model
    // would not do.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                      table.visualRect(model().index(2)).center());
    ASSERT_EQ(perform().currentEntry(), doomed);
    auto* button = perform().view()->findChild<QToolButton*>(u"btnDeleteEntry"_s);
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    const QPoint centre = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    nextEvent();
    EXPECT_EQ(window.project().entries().size(), entries - 1);
    // -1 means the entry is not listed. The pointer taken before keeps the deleted entry alive for
    // this question.
    EXPECT_EQ(model().rowOfEntry(doomed.get()), -1);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoEntryDeletion"_s));
}

TEST_F(EntryMenusTest, FindGoesToTheSearchFieldThatFiltersTheEntries)
{
    QMainWindow& main = window.window();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QAction* find = window.delegate().mainMenu().item(MainMenu::Item::Find);
    // No menu is opened here, so the items' enabled state is brought up to date by hand.
    window.delegate().mainMenu().validateItems();
    EXPECT_TRUE(find->isEnabled());
    // The keyboard starts in the table, so finding it in a line edit afterwards shows that the
    // shortcut moved it.
    perform().entriesTable().setFocus();
    QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier);
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field) << "the search field has the keyboard";
    typeIntoFocusedField(u"badges"_s);
    nextEvent();
    EXPECT_EQ(rows(), QStringList{u"Print the badges"_s});
}

} // namespace
