/*
 * Runs the commands of a meeting's agenda table in a test window and reads back the rows, the
 * selection and the undo stack. A typical test selects rows by index, acts through a slot, a key
 * press, the context menu or drag data, and then undoes the change to show that it was one step.
 * The expected values rest on a sample agenda of three rows running 10:00-10:30, 10:30-11:00 and
 * 11:00-11:15. The row editor and the participants picker are shared popovers reached through
 * static accessors, so tests look them up after the action that opens them, and the fixture hides
 * them at the end.
 */
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"

#include "controls/kxmenu.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfooterview.h"
#include "kit/strings.h"
#include "model/vlparticipant.h"
#include "tests/workspaces/agendatestsupport.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/common/vlparticipantspickerviewcontroller.h"
#include "workspaces/plan/planroweditorpopover.h"
#include "workspaces/plan/vlmeetingagendaitempropscontroller.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads the controller's own strings table, so the undo names and tooltips expected here follow
// that table rather than a wording repeated in the tests.
QString agendaText(const QString& key)
{
    return Strings::text(VLMeetingAgendaViewController::stringsTable, key);
}

class AgendaTest : public AgendaWorkspaceTest
{
protected:
    void TearDown() override
    {
        // Both popovers are held statically and could outlast the test that opened them. They are
        // hidden before the base class tears down, so that the next test can expect a null shared
        // controller until it opens one.
        if (auto* editor =
                PlanRowEditorPopover::sharedController<VLMeetingAgendaItemPropsController>())
            editor->hidePopover();
        if (VLParticipantsPickerViewController* picker =
                VLParticipantsPickerViewController::sharedController())
            picker->hidePopover();
        AgendaWorkspaceTest::TearDown();
    }
    // Matches on the command tag instead of the visible text, and gives null when no action in the
    // menu carries the command.
    QAction* contextItem(VLMeetingAgendaViewController::Command command) const
    {
        for (QAction* item : agenda().contextMenu().actions()) {
            if (kx::menuItemTag(*item) == command)
                return item;
        }
        return nullptr;
    }
    // Asks the controller to validate the item without opening the menu, so the answer reflects
    // the selection at the time of the call. A command without a menu item counts as disabled.
    bool enabled(VLMeetingAgendaViewController::Command command) const
    {
        QAction* item = contextItem(command);
        return item && agenda().validateMenuItem(*item);
    }
    // The payload is row numbers as text, one to a line: "2\n7" names rows 2 and 7. Taking raw
    // bytes lets a test pass malformed lists that the model itself would not write.
    static std::unique_ptr<QMimeData> dragged(const QByteArray& rows)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(AgendaTableModel::agendaItemMimeType, rows);
        return data;
    }
    // The open picker with the participant of its row selected alone.
    VLParticipantsPickerViewController& pickerChoosing(const QString& displayName) const
    {
        VLParticipantsPickerViewController* picker =
            VLParticipantsPickerViewController::sharedController();
        // The picker has to be open already, normally through onAssignResponsible; this helper
        // only looks it up and never opens it.
        EXPECT_NE(picker, nullptr);
        const auto& rows = picker->participantRows();
        for (int row = 0; row < rows.size(); ++row) {
            // Rows are matched by title because their order in the picker is not fixed here. A
            // name that is not listed leaves the picker's selection as it was.
            if (rows.at(row).title == displayName)
                picker->participantsList().selectRow(row);
        }
        return *picker;
    }
    // The participants are keyed by uid, so finding one by name takes a walk through them. The
    // first match wins, and an unknown name gives null.
    std::shared_ptr<VLParticipant> participantNamed(const QString& displayName) const
    {
        for (const auto& [uid, participant] : window.project().participants()) {
            if (participant->displayName() == displayName)
                return participant;
        }
        return nullptr;
    }
    void rightClickRow(int row)
    {
        QTableView& table = agenda().tableView();
        // visualRect answers in viewport coordinates, so the event is sent to the viewport and
        // only its global position needs mapping.
        const QPoint point = table.visualRect(model().index(row, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                table.viewport()->mapToGlobal(point));
        QApplication::sendEvent(table.viewport(), &event);
    }
    // Between rows 0 and 1 of the table.
    QPoint gapAfterFirstRow() const
    {
        // One pixel below the top edge of row 1 is near enough to the edge to count as the gap
        // above it. The centre of the row would be a drop onto the row, which is refused.
        return agenda().tableView().visualRect(model().index(1, 0)).topLeft() + QPoint(5, 1);
    }
};

TEST_F(AgendaTest, EachCommandIsOneUndoStepWithItsRowsTimesAndSelection)
{
    struct Case
    {
        const char* name;
        // The rows selected before the command runs.
        QList<int> selected;
        std::function<void(AgendaTest&)> run;
        // The whole agenda after the command, each entry being the title followed by start and
        // finish, so a wrong order and a wrong time both show up.
        QStringList rows;
        QList<int> selectedAfter;
        // A key into the strings table, not the undo name itself.
        const char* undoName;
    };
    // A new item has no duration, so it starts and finishes at the same time: appended after
    // Wrap-up it reads 11:15-11:15.
    const QString added = agendaText(u"DefaultNewAgendaItemName"_s);
    // Deleting leaves the other times alone: Sponsors stays at 10:30 when row 0 goes. A move
    // chains the starts afresh from 10:00, so Wrap-up with its 15 minutes moves up to 10:30-10:45
    // and Sponsors follows at 10:45-11:15.
    const Case cases[] = {
        {"add appends at the last finish",
         {0},
         [](AgendaTest& t) { t.agenda().onAddAgendaItem(); },
         {u"Figures so far 10:00-10:30"_s, u"Sponsors 10:30-11:00"_s, u"Wrap-up 11:00-11:15"_s,
          added + u" 11:15-11:15"_s},
         {3},
         "UndoAgendaItemAddition"},
        {"insert before row 2 starts at row 1's finish",
         {2},
         [](AgendaTest& t) {
             // Alt+Shift+Return inserts before the selected row. With row 2 selected the new item
             // takes index 2 and starts at 11:00, where row 1 finishes; as it lasts no time,
             // Wrap-up keeps 11:00-11:15.
             t.agenda().tableView().setFocus();
             QTest::keyClick(&t.agenda().tableView(), Qt::Key_Return,
                             Qt::AltModifier | Qt::ShiftModifier);
         },
         {u"Figures so far 10:00-10:30"_s, u"Sponsors 10:30-11:00"_s, added + u" 11:00-11:00"_s,
          u"Wrap-up 11:00-11:15"_s},
         {2},
         "UndoAgendaItemAddition"},
        {"insert after row 0",
         {0},
         [](AgendaTest& t) {
             // Without Shift the item goes after the selected row: index 1, at 10:30, where row 0
             // finishes.
             t.agenda().tableView().setFocus();
             QTest::keyClick(&t.agenda().tableView(), Qt::Key_Return, Qt::AltModifier);
         },
         {u"Figures so far 10:00-10:30"_s, added + u" 10:30-10:30"_s, u"Sponsors 10:30-11:00"_s,
          u"Wrap-up 11:00-11:15"_s},
         {1},
         "UndoAgendaItemAddition"},
        {"deleting rows 0 and 2 selects row 0",
         {0, 2},
         [](AgendaTest& t) { t.agenda().onDeleteAgendaItem(); },
         {u"Sponsors 10:30-11:00"_s},
         {0},
         "UndoAgendaItemDeletion"},
        {"deleting rows 1 and 2 selects row 0",
         {1, 2},
         [](AgendaTest& t) { t.agenda().onDeleteAgendaItem(); },
         {u"Figures so far 10:00-10:30"_s},
         {0},
         "UndoAgendaItemDeletion"},
        {"move up re-chains the times",
         {2},
         [](AgendaTest& t) { t.agenda().onMoveItemUp(); },
         {u"Figures so far 10:00-10:30"_s, u"Wrap-up 10:30-10:45"_s, u"Sponsors 10:45-11:15"_s},
         {1},
         "UndoAgendaItemOrder"},
        {"move down",
         {0},
         [](AgendaTest& t) { t.agenda().onMoveItemDown(); },
         {u"Sponsors 10:00-10:30"_s, u"Figures so far 10:30-11:00"_s, u"Wrap-up 11:00-11:15"_s},
         {1},
         "UndoAgendaItemOrder"},
    };
    const QStringList before = rowsWithTimes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        agenda().selectRows(c.selected);
        c.run(*this);
        EXPECT_EQ(rowsWithTimes(), c.rows);
        EXPECT_EQ(agenda().selectedRows(), c.selectedAfter);
        EXPECT_EQ(undo().undoActionName(), agendaText(QString::fromLatin1(c.undoName)));
        // A single undo has to restore every row and time and leave the stack empty; a command
        // that recorded two steps would fail one of the two checks. It also gives the next case
        // the same starting agenda.
        undo().undo();
        EXPECT_EQ(rowsWithTimes(), before);
        EXPECT_FALSE(undo().canUndo());
        // Adding an item opens its editor later, through this timer. Left running, it could fire
        // during a following case, when the added item has already been undone.
        agenda().editorOpeningTimer().stop();
    }
}

TEST_F(AgendaTest, ReturnOrF2OnARowOpensItsEditor)
{
    using Editor = VLMeetingAgendaItemPropsController;
    // The editor is hidden at the end of each round, so F2 has to open it anew and cannot pass on
    // the editor that Return left behind.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_F2}) {
        agenda().selectRows({1});
        agenda().tableView().setFocus();
        QTest::keyClick(&agenda().tableView(), key);
        Editor* editor = PlanRowEditorPopover::sharedController<Editor>();
        ASSERT_TRUE(editor) << "key " << int(key);
        EXPECT_EQ(editor->selectedIndex(), 1);
        editor->hidePopover();
    }
}

TEST_F(AgendaTest, DeletingEveryRowLeavesNoSelectionAndHidesTheFooterLine)
{
    agenda().selectRows({0, 1, 2});
    agenda().onDeleteAgendaItem();
    EXPECT_EQ(model().rowCount(), 0);
    // With no row left there is nothing to fall back on, unlike a partial deletion, which selects
    // a neighbouring row.
    EXPECT_TRUE(agenda().selectedRows().isEmpty());
    EXPECT_FALSE(agenda().deleteButton().isEnabled());
    EXPECT_FALSE(agenda().footerView().drawsFooter());
    // The container around the table keeps its minimum height even when there are no rows to fill
    // it.
    EXPECT_GE(agenda().tableView().parentWidget()->height(),
              PlanTableSection::minimumTableContainerHeight);
}

TEST_F(AgendaTest, MenuItemsAndButtonsFollowTheTargetRows)
{
    using C = VLMeetingAgendaViewController;
    EXPECT_TRUE(agenda().addButton().isEnabled());
    agenda().selectRows({0});
    // The first row has nowhere to go up and the last one nowhere to go down. The menu items and
    // the buttons are checked apart, as each has its own enabled state.
    EXPECT_FALSE(enabled(C::MoveUp));
    EXPECT_TRUE(enabled(C::MoveDown));
    EXPECT_FALSE(agenda().upButton().isEnabled());
    EXPECT_TRUE(agenda().downButton().isEnabled());
    EXPECT_TRUE(enabled(C::EditAgendaItem));
    // A single selected row is not enough for ClearDelay; the test that gives an item a delay
    // finds it enabled.
    EXPECT_FALSE(enabled(C::ClearDelay));

    agenda().selectRows({2});
    EXPECT_TRUE(enabled(C::MoveUp));
    EXPECT_FALSE(enabled(C::MoveDown));
    EXPECT_FALSE(agenda().downButton().isEnabled());

    // Moving and editing need exactly one target row, while deleting takes several.
    agenda().selectRows({0, 1});
    EXPECT_FALSE(enabled(C::MoveUp));
    EXPECT_FALSE(enabled(C::MoveDown));
    EXPECT_FALSE(enabled(C::EditAgendaItem));
    EXPECT_TRUE(enabled(C::DeleteAgendaItem));
}

// Enabled for the right-clicked row, the move items moved the selected row, or nothing
// without a selection.
TEST_F(AgendaTest, MovingFromTheContextMenuMovesTheRightClickedRow)
{
    // The order lists the old row indexes in their new sequence. Moving row 1 down gives {0, 2,
    // 1}: old row 1 now stands at index 2, which is also where the selection is expected.
    const ContextMove cases[] = {
        {"down, another row selected", {0}, 1, "MoveDown", {0, 2, 1}},
        {"up, nothing selected", {}, 2, "MoveUp", {0, 2, 1}},
        {"up, the row itself selected", {1}, 1, "MoveUp", {1, 0, 2}},
    };
    const QStringList before = titles();
    for (const ContextMove& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected;
        for (const int row : c.order)
            expected << before[row];
        agenda().selectRows(c.selected);
        // The titles of the move commands come from the VLPlanViewStrings table, while the undo
        // names come from the agenda's own.
        ASSERT_TRUE(chooseFromContextMenu(
            agenda().tableView(), c.clicked,
            Strings::text(u"VLPlanViewStrings"_s, QString::fromLatin1(c.command))));
        EXPECT_EQ(titles(), expected);
        // The moved row ends up selected even if another row, or none, was selected before the
        // right-click.
        EXPECT_EQ(agenda().selectedRows(), QList<int>{int(c.order.indexOf(c.clicked))});
        EXPECT_EQ(undo().undoActionName(), agendaText(u"UndoAgendaItemOrder"_s));
        undo().undo();
        EXPECT_EQ(titles(), before);
        EXPECT_FALSE(undo().canUndo());
    }
}

TEST_F(AgendaTest, ClearDelayAndRemoveResponsibleChangeTheFirstItemOnce)
{
    // This is the record itself, so its delay and responsible can be read directly after each
    // command.
    const auto item = model().itemAt(1);
    const auto person = window.project().participants().begin()->second;
    // Changes made through the document are recorded for undo as well. They are dropped below, so
    // that the two undos at the end account for the two commands alone.
    window.document().changeMeetingAgendaItemValueForKey(item, QVariant::fromValue(person),
                                                         u"responsible"_s);
    window.document().changeMeetingAgendaItemValueForKey(item, 600.0, u"delay"_s);
    undo().removeAllActions();
    agenda().selectRows({1});
    EXPECT_EQ(model().index(1, AgendaTableModel::Responsible).data().toString(),
              person->displayName());
    EXPECT_TRUE(enabled(VLMeetingAgendaViewController::ClearDelay));
    EXPECT_TRUE(enabled(VLMeetingAgendaViewController::RemoveResponsible));

    agenda().onClearDelay();
    EXPECT_EQ(item->delay(), 0);
    EXPECT_EQ(undo().undoActionName(), agendaText(u"UndoAgendaItemClearDelay"_s));
    agenda().onRemoveResponsible();
    EXPECT_EQ(item->responsible(), nullptr);
    EXPECT_EQ(undo().undoActionName(), agendaText(u"UndoAgendaItemResponsible"_s));
    // Without a responsible person the cell's tooltip falls back to the explanation of the column.
    EXPECT_EQ(model().index(1, AgendaTableModel::Responsible).data(Qt::ToolTipRole).toString(),
              agendaText(u"ColumnResponsibleTooltip"_s));

    // Nothing left to change: no further step.
    agenda().onClearDelay();
    agenda().onRemoveResponsible();
    // Four calls were made but only the first two changed anything, so two undos must empty the
    // stack.
    undo().undo();
    undo().undo();
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(AgendaTest, AgendaNotesAreWrittenWhenTheirEditEnds)
{
    agenda().agendaNotesField().setFocus();
    agenda().agendaNotesField().setPlainText(u"Bring the figures"_s);
    agenda().tableView().setFocus();
    // Emitting the signal by hand makes the write independent of whether the window is active and
    // the change of focus reaches the field.
    emit agenda().agendaNotesField().editingFinished();
    EXPECT_EQ(meeting->agendaNotes(), u"Bring the figures"_s);
    EXPECT_EQ(undo().undoActionName(), agendaText(u"UndoAgendaNotes"_s));
    undo().undo();
    // A null QString compares equal to an empty one, so this asks only that the field is empty
    // again.
    EXPECT_EQ(agenda().agendaNotesField().toPlainText(), QString());
}

TEST_F(AgendaTest, DraggedRowsAreParsedStrictlyAndDropOnlyBetweenRowsOfTheSameWindow)
{
    // The source widget decides whether a drag belongs to this window; the table's viewport stands
    // for a drag begun in the table itself.
    QWidget* source = agenda().tableView().viewport();
    const QPoint gap = gapAfterFirstRow();
    const QPoint onRow = agenda().tableView().visualRect(model().index(1, 1)).center();
    QMainWindow otherWindow;

    // One unreadable line spoils the whole list, even though row 2 alone would be valid.
    EXPECT_FALSE(agenda().acceptsDrop(*dragged("2\nx"), gap, source));
    // A sign is refused although "+2" reads as a number; only plain digits count.
    EXPECT_FALSE(agenda().acceptsDrop(*dragged("+2"), gap, source));
    // Both rows lie past the three of the agenda, so nothing is left to move.
    EXPECT_FALSE(agenda().acceptsDrop(*dragged("7\n9"), gap, source));
    EXPECT_FALSE(agenda().acceptsDrop(*dragged("2"), onRow, source));
    EXPECT_FALSE(agenda().acceptsDrop(*dragged("2"), gap, &otherWindow));
    // Qt reports a null source for a drag that comes from another application.
    EXPECT_FALSE(agenda().acceptsDrop(*dragged("2"), gap, nullptr));
    // Dropping checks the data again by itself and does not rely on acceptsDrop having been asked
    // first.
    EXPECT_FALSE(agenda().dropRows(*dragged("2\nx"), gap, source));
    EXPECT_FALSE(undo().canUndo());

    // Rows past the agenda are left out of a drop that names others.
    EXPECT_TRUE(agenda().dropRows(*dragged("2\n7"), gap, source));
    EXPECT_EQ(titles(), (QStringList{u"Figures so far"_s, u"Wrap-up"_s, u"Sponsors"_s}));
    EXPECT_EQ(undo().undoActionName(), agendaText(u"UndoAgendaItemOrder"_s));
    // The indexes are given as rows 2 and 0 in different columns and come back as rows 0 and 2 in
    // ascending order. The caller owns the data that mimeData returns.
    const std::unique_ptr<QMimeData> rows(
        model().mimeData({model().index(2, 0), model().index(0, 3)}));
    EXPECT_EQ(AgendaTableModel::rowsFromMimeData(*rows, 3), (QList<int>{0, 2}));
}

TEST_F(AgendaTest, DurationsOfADayOrMoreShowInFull)
{
    // Durations are in seconds. 25 * 3600 + 30 * 60 is 91800, shown as 25:30; a time-of-day format
    // would wrap it to 01:30.
    EXPECT_EQ(AgendaTableModel::durationText(45 * 60), u"00:45"_s);
    EXPECT_EQ(AgendaTableModel::durationText(25 * 3600 + 30 * 60), u"25:30"_s);
    EXPECT_EQ(model().index(2, AgendaTableModel::Duration).data().toString(), u"00:15"_s);
}

TEST_F(AgendaTest, TheResponsibleHeaderTogglesTheColumnWidth)
{
    RWDeleteKeyEnabledTableView& table = agenda().tableView();
    // Starting from a set width makes the first toggle collapse the column and the second expand
    // it.
    table.setColumnWidth(AgendaTableModel::Responsible, 120);
    for (int expected : {VLMeetingAgendaViewController::collapsedResponsibleWidth,
                         VLMeetingAgendaViewController::expandedResponsibleWidth}) {
        agenda().toggleResponsibleColumn();
        // The width changes through an animation and is final only once that has stopped.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return agenda().responsibleColumnAnimation().state() == QAbstractAnimation::Stopped;
            },
            5000));
        EXPECT_EQ(table.columnWidth(AgendaTableModel::Responsible), expected);
    }
}

TEST_F(AgendaTest, TheSelectionIsPartOfTheViewState)
{
    agenda().selectRows({1, 2});
    const QVariantMap state = agenda().viewState();
    // Another selection in between makes sure that the rows come back from the saved state and
    // were not simply left selected.
    agenda().selectRows({0});
    agenda().setViewState(state);
    EXPECT_EQ(agenda().selectedRows(), (QList<int>{1, 2}));
}

TEST_F(AgendaTest, UndoingTheAdditionOfTheEditedItemHidesTheEditor)
{
    agenda().onAddAgendaItem();
    // The editor opens some time after the addition, so it has to be awaited before the undo can
    // take its item away.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return PlanRowEditorPopover::sharedController<VLMeetingAgendaItemPropsController>() !=
                   nullptr;
        },
        5000));
    auto* editor = PlanRowEditorPopover::sharedController<VLMeetingAgendaItemPropsController>();
    EXPECT_EQ(editor->agendaItem(), model().itemAt(3));
    undo().undo();
    // Row 3 is gone; the editor follows the selection to row 2's item or closes.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            auto* open =
                PlanRowEditorPopover::sharedController<VLMeetingAgendaItemPropsController>();
            // An empty selection makes value(0) give 0, so the comparison then falls on the first
            // row. The condition is polled because the editor may follow only after the undo has
            // returned.
            return !open || open->agendaItem() == model().itemAt(agenda().selectedRows().value(0));
        },
        5000));
}

TEST_F(AgendaTest, ThePickerMakesOneParticipantResponsibleInOneStep)
{
    agenda().selectRows({1});
    ASSERT_TRUE(enabled(VLMeetingAgendaViewController::AssignResponsible));
    agenda().onAssignResponsible();
    // Opening the picker assigns nothing yet, so this is still the value that undo has to bring
    // back.
    const auto before = model().itemAt(1)->responsible();
    VLParticipantsPickerViewController& picker = pickerChoosing(u"Farid Ghani"_s);
    EXPECT_TRUE(picker.popoverVisible());
    // An agenda item has one responsible person, so the picker must not offer several. Its choice
    // comes back to the agenda through the assignment delegate.
    EXPECT_FALSE(picker.allowsMultipleSelection());
    EXPECT_EQ(picker.assignmentDelegate(), &agenda());

    picker.onBtnAssignClicked();
    const auto farid = participantNamed(u"Farid Ghani"_s);
    // Had the item been Farid's already, assigning him would change nothing and the step expected
    // below would be missing.
    ASSERT_NE(before, farid);
    EXPECT_EQ(model().itemAt(1)->responsible(), farid);
    EXPECT_EQ(undo().undoActionName(), agendaText(u"UndoAgendaItemResponsible"_s));
    EXPECT_EQ(undo().numberOfUndoActions(), 1);
    // The same person again changes nothing; the picker stays open for more.
    picker.onBtnAssignClicked();
    EXPECT_EQ(undo().numberOfUndoActions(), 1);
    EXPECT_EQ(VLParticipantsPickerViewController::sharedController(), &picker);

    undo().undo();
    EXPECT_EQ(model().itemAt(1)->responsible(), before);
}

// A group without members handed over nothing to take the first of.
TEST_F(AgendaTest, AnEmptyListFromThePickerBeepsAndChangesNothing)
{
    agenda().selectRows({0});
    const auto before = model().itemAt(0)->responsible();
    agenda().onAssignResponsible();
    VLParticipantsPickerViewController* picker =
        VLParticipantsPickerViewController::sharedController();
    ASSERT_NE(picker, nullptr);
    // Earlier actions may have beeped as well, so only the difference is compared.
    const int beepsBefore = beeps.count();
    // Calls the delegate method directly with the empty list, without going through the picker's
    // own selection.
    agenda().participantsPickerAssignParticipants(picker, {});
    EXPECT_EQ(beeps.count(), beepsBefore + 1);
    EXPECT_EQ(model().itemAt(0)->responsible(), before);
    EXPECT_FALSE(undo().canUndo());
}

// Opened from the context menu on a row outside the selection, the picker's choice went to
// the first selected row, not to the row the picker pointed at.
TEST_F(AgendaTest, AnAssignmentStartedOutsideTheSelectionGoesToThePickersRow)
{
    agenda().selectRows({0});
    const auto firstBefore = model().itemAt(0)->responsible();
    // Unless the row starts with someone else, the assignment below would prove nothing.
    ASSERT_NE(model().itemAt(2)->responsible(), participantNamed(u"Clara Diaz"_s));
    // Row 2 becomes the target through the right-click alone, so the assignment is started while
    // the menu is still open. The menu is hidden before the picker is used, and the picker has to
    // remember its row from then on.
    rightClickRow(2);
    agenda().onAssignResponsible();
    agenda().contextMenu().hide();
    pickerChoosing(u"Clara Diaz"_s).onBtnAssignClicked();
    EXPECT_EQ(model().itemAt(2)->responsible(), participantNamed(u"Clara Diaz"_s));
    EXPECT_EQ(model().itemAt(0)->responsible(), firstBefore);

    // Once its item has left the agenda, the picker's choice goes nowhere.
    const auto removed = model().itemAt(2);
    agenda().removeAgendaItemsAtIndexes({2});
    // Counted after the removal, whose own step must not be mistaken for one made by the picker.
    const qsizetype steps = undo().numberOfUndoActions();
    pickerChoosing(u"Emma Fischer"_s).onBtnAssignClicked();
    EXPECT_EQ(undo().numberOfUndoActions(), steps);
    // The shared pointer keeps the removed item readable: it still has Clara, so Emma was not
    // written to it out of sight.
    EXPECT_EQ(removed->responsible(), participantNamed(u"Clara Diaz"_s));
}

TEST_F(AgendaTest, DoubleClickingTheResponsibleCellOpensThePickerAnyOtherTheEditor)
{
    QTableView& table = agenda().tableView();
    const auto doubleClick = [&](int row, int column) {
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, {},
                           table.visualRect(model().index(row, column)).center());
    };
    // No row is selected beforehand; the double-click itself has to select row 2 before the picker
    // opens for it.
    doubleClick(2, AgendaTableModel::Responsible);
    EXPECT_NE(VLParticipantsPickerViewController::sharedController(), nullptr);
    EXPECT_EQ(agenda().selectedRows(), QList<int>{2});
    EXPECT_EQ(PlanRowEditorPopover::sharedController<VLMeetingAgendaItemPropsController>(),
              nullptr);
    // Hidden so that the second double-click can show that it opens the editor and not the picker
    // too.
    VLParticipantsPickerViewController::sharedController()->hidePopover();

    doubleClick(1, AgendaTableModel::Title);
    EXPECT_NE(PlanRowEditorPopover::sharedController<VLMeetingAgendaItemPropsController>(),
              nullptr);
    EXPECT_EQ(VLParticipantsPickerViewController::sharedController(), nullptr);
}

TEST_F(AgendaTest, DraggedRowsAreTheDocumentsDraggedItemsUntilTheDragEnds)
{
    agenda().selectRows({0, 2});
    // An open editor is needed to show that the start of a drag closes it.
    agenda().showEditorForRow(0);
    ASSERT_NE(PlanRowEditorPopover::sharedController<VLMeetingAgendaItemPropsController>(),
              nullptr);
    emit agenda().tableView().dragWillBegin();
    // A reference to the document's own list, not a copy, so the last check sees it emptied when
    // the drag ends.
    QList<std::shared_ptr<VLDataObject>>& dragged = window.document().currentDraggedItems();
    EXPECT_EQ(dragged,
              (QList<std::shared_ptr<VLDataObject>>{model().itemAt(0), model().itemAt(2)}));
    EXPECT_EQ(PlanRowEditorPopover::sharedController<VLMeetingAgendaItemPropsController>(),
              nullptr);
    emit agenda().tableView().dragDidEnd();
    EXPECT_TRUE(dragged.isEmpty());
}

} // namespace
