/*
 * Exercises the table of a meeting's objectives in the Plan workspace through its menus, keys,
 * mouse clicks, drops and row editor. The fixture puts a known meeting of four rows on screen and
 * empties the undo stack. A test then acts on the controller, table or document and compares the
 * rows, read back from the model as short strings, with a constant list. Many tests also check the
 * selection and the name and number of undo steps. The tests lean on that fixed starting list, so
 * a change to the sample meeting or to its fourth objective shifts the row numbers throughout.
 */
#include "workspaces/plan/vlmeetingobjectivesviewcontroller.h"

#include "controls/kxcheckbox.h"
#include "controls/kxmenu.h"
#include "controls/rwautosizingtextfield.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/vlpopover.h"
#include "document/vldocument.h"
#include "kit/strings.h"
#include "model/vlmeetingobjective.h"
#include "tests/support/keyboard.h"
#include "tests/support/loggedwarnings.h"
#include "tests/workspaces/plantestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/plan/objectivestablemodel.h"
#include "workspaces/plan/planroweditorpopover.h"
#include "workspaces/plan/vlmeetingobjectivepropscontroller.h"

#include <QComboBox>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Expected undo names and default titles are looked up by key in the strings table the controller
// itself names, so rewording a string breaks no test, while renaming a key does.
QString objectivesText(const QString& key)
{
    return Strings::text(VLMeetingObjectivesViewController::stringsTable, key);
}

// The Plan workspace showing the minuted meeting, whose objectives are "Agree on the
// festival's scope", "Name the team leads", the non-objective "Choosing the bands" and
// "Book the venue"; no undo steps yet.
class ObjectivesTest : public PlanWorkspaceTest
{
protected:
    // The base set-up comes first because the window and its sample project are used right after
    // it. A failed ASSERT here keeps the test body from running, so tests may use the meeting
    // without checking it.
    void SetUp() override
    {
        PlanWorkspaceTest::SetUp();
        meeting = recordNamed(SampleProject::minutedMeeting);
        ASSERT_TRUE(meeting);
        auto objective = std::make_shared<VLMeetingObjective>();
        objective->setMeeting(meeting.get());
        objective->setTitle(u"Book the venue"_s);
        window.document().meetingAddMeetingObjective(meeting, objective);
        ASSERT_TRUE(selectMeetingRow(SampleProject::minutedMeeting));
        ASSERT_EQ(objectives().currentMeeting(), meeting);
        // Has to stay last. Tests read canUndo() as "my action left a step", and anything recorded
        // while the fourth objective was added would falsify that.
        undo().removeAllActions();
    }
    // The editor is reached through a static function and not through the window, so a test that
    // opened it would hand it on to the next one. It is hidden while the workspace it belongs to
    // still exists; the pointer is null when no editor is there.
    void TearDown() override
    {
        if (auto* editor =
                PlanRowEditorPopover::sharedController<VLMeetingObjectivePropsController>())
            editor->hidePopover();
        PlanWorkspaceTest::TearDown();
    }

public:
    VLMeetingObjectivesViewController& objectives() const { return plan().objectivesController(); }
    ObjectivesTableModel& model() const { return objectives().model(); }
    RWDeleteKeyEnabledTableView& table() const { return objectives().tableView(); }
    DVUndoManager& undo() const { return window.document().undoManager(); }

    // "type title" of every row, as the table shows them.
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < model().rowCount(); ++row) {
            // The type is read with the edit role, which gives its number, whereas the default
            // display role gives the word shown to the user. The third sample row thus reads "1
            // Choosing the bands".
            texts << model().index(row, ObjectivesTableModel::Type).data(Qt::EditRole).toString() +
                         u' ' + model().index(row, ObjectivesTableModel::Title).data().toString();
        }
        return texts;
    }
    // Finds an item by its tag, so the wording of the menu doesn't matter. The first match wins,
    // submenus are not searched, and the result is null if no item has the tag.
    static QAction* itemTagged(const QMenu& menu, int tag)
    {
        for (QAction* item : menu.actions()) {
            if (kx::menuItemTag(*item) == tag)
                return item;
        }
        return nullptr;
    }
    // The point is in viewport coordinates, as visualRect() gives them, so clicks at it must be
    // sent to table().viewport() and not to the table.
    QPoint centreOf(int row, int column) const
    {
        return table().visualRect(model().index(row, column)).center();
    }
    // Starts the in-place edit of the row's title from the keyboard, as F2 does.
    RWAutosizingTextField* editTitleInPlace(int row)
    {
        table().setFocus();
        // NoUpdate makes the cell current without touching the selection. The in-place title test
        // needs this: it selects rows 0 and 1 and then edits row 0 with both still selected.
        table().selectionModel()->setCurrentIndex(model().index(row, ObjectivesTableModel::Title),
                                                  QItemSelectionModel::NoUpdate);
        QTest::keyClick(&table(), Qt::Key_F2);
        // Gives null if F2 opened no editor, or one of another class, so callers assert on the
        // result before typing.
        return qobject_cast<RWAutosizingTextField*>(
            table().indexWidget(model().index(row, ObjectivesTableModel::Title)));
    }

    std::shared_ptr<VLMeeting> meeting;
};

// The digit is the type, 0 for an objective and 1 for a non-objective. Tests use the position in
// this list as the original row number, and mid(2) cuts off digit and blank to get the bare title.
const QStringList sampleRows = {u"0 Agree on the festival's scope"_s, u"0 Name the team leads"_s,
                                u"1 Choosing the bands"_s, u"0 Book the venue"_s};

// Each case starts from the four sample rows and undoes its own addition at the end, so the cases
// can share one window.
TEST_F(ObjectivesTest, AddingFromEitherMenuOrTheKeyboardIsOneUndoStepOfTheRightType)
{
    // rowText holds just the type digit and a blank. The loop appends the default title that
    // belongs to that type, and row is where the new row is expected, 4 being the end of the list.
    struct Case
    {
        const char* name;
        std::function<void(ObjectivesTest&)> run;
        int row;
        const char* rowText;
    };
    const QString objective = objectivesText(u"DefaultNewObjectiveName"_s);
    const QString nonObjective = objectivesText(u"DefaultNewNoneObjectiveName"_s);
    const Case cases[] = {
        {"non-objective from the context menu",
         [](ObjectivesTest& t) {
             itemTagged(t.objectives().contextMenu(),
                        VLMeetingObjectivesViewController::AddNonObjective)
                 ->trigger();
         },
         4, "1 "},
        {"non-objective from the add button's menu",
         [](ObjectivesTest& t) {
             itemTagged(t.objectives().addMenu(),
                        VLMeetingObjectivesViewController::AddNonObjective)
                 ->trigger();
         },
         4, "1 "},
        {"objective from the add button's menu",
         [](ObjectivesTest& t) {
             itemTagged(t.objectives().addMenu(), VLMeetingObjectivesViewController::AddObjective)
                 ->trigger();
         },
         4, "0 "},
        {"Alt-Return after the selected non-objective is an objective",
         [](ObjectivesTest& t) {
             // Row 2 is the non-objective. The new row is expected at 3 with type 0, which shows
             // that Alt-Return inserts below the selection and doesn't copy the type of the
             // selected row.
             t.objectives().selectRows({2});
             t.table().setFocus();
             QTest::keyClick(&t.table(), Qt::Key_Return, Qt::AltModifier);
         },
         3, "0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(*this);
        QStringList expected = sampleRows;
        const bool isObjective = QString::fromLatin1(c.rowText) == u"0 ";
        expected.insert(c.row,
                        QString::fromLatin1(c.rowText) + (isObjective ? objective : nonObjective));
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(objectives().selectedRows(), QList<int>{c.row});
        EXPECT_EQ(undo().undoActionName(), objectivesText(u"UndoObjectiveAddition"_s));
        // A single undo has to bring back the list and also empty the stack. Had the addition been
        // recorded as two steps, canUndo() would still be true after it.
        undo().undo();
        EXPECT_EQ(rows(), sampleRows);
        EXPECT_FALSE(undo().canUndo());
        // Adding may leave this timer running, and the next case must not start with it about to
        // fire.
        objectives().editorOpeningTimer().stop();
    }
}

// Enabled for the right-clicked row, the move items moved the selected row, or nothing
// without a selection.
TEST_F(ObjectivesTest, MovingFromTheContextMenuMovesTheRightClickedRow)
{
    // The last list gives the old row numbers in their new order. Moving row 2 down yields {0, 1,
    // 3, 2}: old row 3 is now at 2 and old row 2 at 3.
    const ContextMove cases[] = {
        {"down, another row selected", {0}, 2, "MoveDown", {0, 1, 3, 2}},
        {"up, nothing selected", {}, 1, "MoveUp", {1, 0, 2, 3}},
    };
    for (const ContextMove& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected;
        for (const int row : c.order)
            expected << sampleRows[row];
        objectives().selectRows(c.selected);
        ASSERT_TRUE(chooseFromContextMenu(
            table(), c.clicked,
            Strings::text(u"VLPlanViewStrings"_s, QString::fromLatin1(c.command))));
        EXPECT_EQ(rows(), expected);
        // The moved row ends up selected at its new place, whatever was selected before. In the
        // first case indexOf(2) in {0, 1, 3, 2} is 3, in the second indexOf(1) in {1, 0, 2, 3} is
        // 0.
        EXPECT_EQ(objectives().selectedRows(), QList<int>{int(c.order.indexOf(c.clicked))});
        EXPECT_EQ(undo().undoActionName(), objectivesText(u"UndoChangeObjectivesOrder"_s));
        undo().undo();
        EXPECT_EQ(rows(), sampleRows);
        EXPECT_FALSE(undo().canUndo());
    }
}

// The two rows are not neighbours, so a deletion that used stale row numbers after removing the
// first would take the wrong second row. Old rows 0 and 2 remain, and the selection goes to the
// row above the first deleted one.
TEST_F(ObjectivesTest, DeletingRowsOneAndThreeIsOneStepAndSelectsRowZero)
{
    objectives().selectRows({1, 3});
    objectives().onDeleteObjective();
    EXPECT_EQ(rows(), (QStringList{sampleRows[0], sampleRows[2]}));
    EXPECT_EQ(objectives().selectedRows(), QList<int>{0});
    EXPECT_EQ(undo().undoActionName(), objectivesText(u"UndoObjectiveDeletion"_s));
    undo().undo();
    EXPECT_EQ(rows(), sampleRows);
    EXPECT_FALSE(undo().canUndo());
}

// One click on the type cell of row 1 must do two things, move the selection there from row 0 and
// open the pop-up.
TEST_F(ObjectivesTest, TheTypePopUpOfAnUnselectedRowSelectsItAndChangesTheType)
{
    objectives().selectRows({0});
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {},
                      centreOf(1, ObjectivesTableModel::Type));
    EXPECT_EQ(objectives().selectedRows(), QList<int>{1});
    QMenu* popUp = waitForPopupMenu();
    ASSERT_TRUE(popUp);
    // The enum values serve as positions in the menu below, so the count is asserted first.
    // Reordering the items or the enum alone would make these lookups hit the wrong item.
    ASSERT_EQ(popUp->actions().size(), 2);
    EXPECT_TRUE(popUp->actions().at(VLMeetingObjective::Objective)->isChecked());
    QAction* nonObjective = popUp->actions().at(VLMeetingObjective::NonObjective);
    QTest::mouseClick(popUp, Qt::LeftButton, {}, popUp->actionGeometry(nonObjective).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(meeting->objectives().at(1)->type(), VLMeetingObjective::NonObjective);
    EXPECT_EQ(undo().undoActionName(), objectivesText(u"UndoChangeObjectiveType"_s));
    // Read with the display role, so this checks the word in the cell, while the check on the
    // record above covers the stored value.
    EXPECT_EQ(model().index(1, ObjectivesTableModel::Type).data().toString(),
              objectivesText(u"NonObjective"_s));
}

// F2 on a type cell, or its pop-up closed by Escape, left a pop-up button of its own in the cell
// holding the keyboard: Up, Down, Home, End and the page keys changed the type at once, each an
// undo step. The keys move among the rows and change no type; the keyboard stays in the table.
TEST_F(ObjectivesTest, KeysOnATypeCellMoveAmongTheRowsAndChangeNoType)
{
    // The steps press keys without naming a widget, so their outcome depends on the window being
    // active and the table holding the focus.
    showActiveWindow();
    table().setFocus(Qt::MouseFocusReason);
    table().setCurrentIndex(model().index(0, ObjectivesTableModel::Type));
    // Clicks the type cell of row 1, which also makes that row current, and dismisses the pop-up.
    // The pop-up is taken straight after the click without waiting. The ASSERT leaves just this
    // lambda, and the loop's own checks still run.
    const auto closeTypePopUp = [this] {
        QTest::mouseClick(table().viewport(), Qt::LeftButton, {},
                          centreOf(1, ObjectivesTableModel::Type));
        QWidget* popUp = QApplication::activePopupWidget();
        ASSERT_TRUE(popUp);
        QTest::keyClick(popUp, Qt::Key_Escape);
    };
    struct Step
    {
        const char* name;
        std::function<void()> run;
        // The row reached; -1 where the table decides.
        int row;
    };
    // The order matters, as each step starts at the row where the one before ended: Down goes from
    // 0 to 1, and Page Up returns to 0 from wherever Page Down and Up led. Home and End stay in
    // row 0 because in a table view they move along the columns.
    const Step steps[] = {
        {"F2", [] { pressKey(Qt::Key_F2); }, 0},
        {"Down", [] { pressKey(Qt::Key_Down); }, 1},
        {"Page Down", [] { pressKey(Qt::Key_PageDown); }, -1},
        {"Up", [] { pressKey(Qt::Key_Up); }, -1},
        {"Page Up", [] { pressKey(Qt::Key_PageUp); }, 0},
        {"End", [] { pressKey(Qt::Key_End); }, 0},
        {"Home", [] { pressKey(Qt::Key_Home); }, 0},
        {"the pop-up closed by Escape", closeTypePopUp, 1},
        {"Down after the pop-up", [] { pressKey(Qt::Key_Down); }, 2},
        {"Up after the pop-up", [] { pressKey(Qt::Key_Up); }, 1},
    };
    const QStringList warnings = warningsDuring([&] {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.run();
            // Work that a key or a closing pop-up has put off to the event loop must be done
            // before focus, rows and undo are looked at.
            QCoreApplication::processEvents();
            EXPECT_TRUE(hasKeyboard(table())) << "the keyboard stays in the table";
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(rows(), sampleRows) << "no type changes";
            EXPECT_FALSE(undo().canUndo());
            if (step.row >= 0) {
                EXPECT_EQ(table().currentIndex().row(), step.row);
            }
        }
    });
    // Other warnings are let through. QAbstractItemView logs one naming closeEditor when asked to
    // close an editor that isn't its own.
    EXPECT_EQ(warnings.filter(u"closeEditor"_s), QStringList());
}

// The type changes only when an item is chosen in its pop-up: Space opens it over the cell,
// Escape closes it having changed nothing, Return on an item chooses it, one undo step that
// undo and redo take back and bring again. The keyboard stays in the table throughout.
TEST_F(ObjectivesTest, ATypePopUpChangesTheTypeOnlyWhenAnItemIsChosen)
{
    showActiveWindow();
    table().setFocus(Qt::MouseFocusReason);
    table().setCurrentIndex(model().index(1, ObjectivesTableModel::Type));
    const auto openPopUp = [] {
        pressKey(Qt::Key_Space);
        return waitForPopupMenu();
    };
    QMenu* popUp = openPopUp();
    ASSERT_TRUE(popUp);
    // Moves the highlight before Escape, so the test covers an item that was highlighted but not
    // chosen.
    QTest::keyClick(popUp, Qt::Key_Down);
    QTest::keyClick(popUp, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), sampleRows) << "Escape chooses nothing";
    EXPECT_FALSE(undo().canUndo());
    EXPECT_TRUE(hasKeyboard(table()));

    popUp = openPopUp();
    ASSERT_TRUE(popUp);
    // The item is highlighted directly rather than with arrow keys, so Return chooses the
    // non-objective wherever the highlight stood when the menu opened.
    popUp->setActiveAction(popUp->actions().at(VLMeetingObjective::NonObjective));
    QTest::keyClick(popUp, Qt::Key_Return);
    QCoreApplication::processEvents();
    QStringList changed = sampleRows;
    changed[1] = u"1 Name the team leads"_s;
    EXPECT_EQ(rows(), changed);
    // The cancelled pop-up before this must have left no step either, so the count is exactly one.
    EXPECT_EQ(undo().numberOfUndoActions(), 1);
    EXPECT_EQ(undo().undoActionName(), objectivesText(u"UndoChangeObjectiveType"_s));
    EXPECT_TRUE(hasKeyboard(table()));
    EXPECT_EQ(table().currentIndex(), model().index(1, ObjectivesTableModel::Type));

    undo().undo();
    EXPECT_EQ(rows(), sampleRows);
    undo().redo();
    EXPECT_EQ(rows(), changed);
}

// Goes through the same edit twice. With rows 0 and 1 selected, Return discards the typed title
// and records no step; with row 0 alone selected, it stores the title as an undoable change.
TEST_F(ObjectivesTest, AnInPlaceTitleIsStoredOnlyWithAtMostOneSelectedRow)
{
    const auto first = meeting->objectives().at(0);
    const QString stored = first->title();
    objectives().selectRows({0, 1});
    RWAutosizingTextField* field = editTitleInPlace(0);
    ASSERT_TRUE(field);
    field->selectAll();
    typeIntoFocusedField(u"A title long enough to wrap onto a second line of the cell"_s);
    // editTitle() follows the typing before Return is pressed. It is separate from title(), which
    // is why both are compared with the stored text after the edit is discarded.
    EXPECT_EQ(first->editTitle(), u"A title long enough to wrap onto a second line of the cell"_s);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(first->title(), stored);
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(model().index(0, ObjectivesTableModel::Title).data().toString(), stored);
    // The row is back at the stored title's height.
    EXPECT_EQ(first->editTitle(), stored);

    objectives().selectRows({0});
    field = editTitleInPlace(0);
    ASSERT_TRUE(field);
    field->selectAll();
    typeIntoFocusedField(u"Agree on the scope"_s);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(first->title(), u"Agree on the scope"_s);
    EXPECT_EQ(undo().undoActionName(), objectivesText(u"UndoChangeObjectiveTitle"_s));
}

TEST_F(ObjectivesTest, AfterLeavingAndReturningToTheScreenEachChangeReloadsOnce)
{
    // Leaves the Plan workspace. The objective added meanwhile must not reset the model, hence the
    // count of 0.
    window.showWorkspace(0);
    QSignalSpy reloads(&model(), &QAbstractItemModel::modelReset);
    auto objective = std::make_shared<VLMeetingObjective>();
    objective->setMeeting(meeting.get());
    objective->setTitle(u"Unheard"_s);
    window.document().meetingAddMeetingObjective(meeting, objective);
    EXPECT_EQ(reloads.count(), 0);

    window.showWorkspace(1);
    // The meeting is looked up by its displayed name in the first column instead of by a fixed
    // row. first() needs a hit, so the sample meeting has to be in the table.
    plan().meetingsTable().selectRow(plan()
                                         .meetingsTable()
                                         .model()
                                         ->match(plan().meetingsTable().model()->index(0, 0),
                                                 Qt::DisplayRole, SampleProject::minutedMeeting)
                                         .first()
                                         .row());
    ASSERT_EQ(objectives().currentMeeting(), meeting);
    // Coming back and selecting the meeting may reset the model too, and those resets are dropped
    // here. The removal must then count exactly 1: none would mean the screen no longer listens, 2
    // that it listens twice.
    reloads.clear();
    window.document().meetingRemoveMeetingObjective(meeting, objective);
    EXPECT_EQ(reloads.count(), 1);
}

TEST_F(ObjectivesTest, DraggedRowsAreParsedStrictlyAndRowsOutsideTheListDropped)
{
    // Builds the drag data by hand: row numbers as text, one to a line.
    const auto dragged = [](const QByteArray& lines) {
        auto data = std::make_unique<QMimeData>();
        data->setData(ObjectivesTableModel::objectiveMimeType, lines);
        return data;
    };
    QWidget* source = table().viewport();
    // One pixel below the top edge of row 1, so the drop means the gap between rows 0 and 1 and
    // not row 1 itself.
    const QPoint gap = table().visualRect(model().index(1, 0)).topLeft() + QPoint(5, 1);
    // Three refusals, none leaving an undo step: a line that is no number spoils the whole drop
    // though 3 is valid, 7 and 9 both lie outside rows 0 to 3, and the centre of a row is no gap.
    EXPECT_FALSE(objectives().dropRows(*dragged("3\nx"), gap, source));
    EXPECT_FALSE(objectives().dropRows(*dragged("7\n9"), gap, source));
    EXPECT_FALSE(objectives().dropRows(*dragged("3"), centreOf(1, 2), source));
    EXPECT_FALSE(undo().canUndo());

    // Row 8 doesn't exist and is left out, while row 3 still moves into the gap before row 1,
    // giving the old rows in the order 0, 3, 1, 2.
    EXPECT_TRUE(objectives().dropRows(*dragged("3\n8"), gap, source));
    EXPECT_EQ(rows(), (QStringList{sampleRows[0], sampleRows[3], sampleRows[1], sampleRows[2]}));
    EXPECT_EQ(undo().undoActionName(), objectivesText(u"UndoChangeObjectivesOrder"_s));
}

// In a row's editor, the keys with which a combo box steps through its items leave the type
// as it is and make no undo step.
TEST_F(ObjectivesTest, KeysOnTheEditorsTypePopUpChangeNoType)
{
    objectives().selectRows({1});
    objectives().showEditorForRow(1);
    auto* editor = PlanRowEditorPopover::sharedController<VLMeetingObjectivePropsController>();
    ASSERT_TRUE(editor);
    QComboBox& type = editor->typePopUp();
    // The letters are included because a combo box also jumps to items by typed text. Checking
    // once after the loop is enough: Down and Up could cancel out in the rows, but their undo
    // steps would remain.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown,
                              Qt::Key_PageUp, Qt::Key_N, Qt::Key_O}) {
        QTest::keyClick(&type, key);
    }
    EXPECT_EQ(rows(), sampleRows);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(ObjectivesTest, TheEditorFollowsTheRecordAtItsRowAndAddSelectsTheNewTitle)
{
    objectives().selectRows({0});
    objectives().showEditorForRow(0);
    auto* editor = PlanRowEditorPopover::sharedController<VLMeetingObjectivePropsController>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->nameField().toPlainText(), sampleRows[0].mid(2));
    EXPECT_FALSE(editor->priorButton().isEnabled());

    // Another record comes to the selected row: the editor shows it, not the removed one.
    window.document().meetingRemoveMeetingObjective(meeting, meeting->objectives().at(0));
    // The editor must stay open as the same object when its record goes. What was row 1 is now row
    // 0, hence the title of the second sample row.
    ASSERT_EQ(PlanRowEditorPopover::sharedController<VLMeetingObjectivePropsController>(), editor);
    EXPECT_EQ(editor->objective(), meeting->objectives().at(0));
    EXPECT_EQ(editor->nameField().toPlainText(), sampleRows[1].mid(2));

    QTest::mouseClick(&editor->addButton(), Qt::LeftButton);
    // Four rows at the start, one removed and one added.
    EXPECT_EQ(model().rowCount(), 4);
    // The new title holds the keyboard, all of it selected, so that typing replaces it.
    EXPECT_EQ(editor->popover().popoverWindow()->focusWidget(), &editor->nameField());
    // Waits while events are handled, since the text may be selected a little later than the click
    // returns.
    EXPECT_TRUE(QTest::qWaitFor([editor] {
        return editor->nameField().textCursor().selectedText() ==
               objectivesText(u"DefaultNewObjectiveName"_s);
    }));
}

} // namespace
