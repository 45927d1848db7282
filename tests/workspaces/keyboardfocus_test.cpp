// Where the keys go: back into the field a command took them from, to the document's undo
// from a field with nothing of its own to undo, out of lists by Tab, and not into a record's
// fields just because the record was chosen.

#include "app/documenttoolbaritems.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/kxdatepicker.h"
#include "controls/rwautosizingtextfield.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfooterview.h"
#include "controls/vltoolbaritem.h"
#include "document/documentbase.h"
#include "document/vlproject.h"
#include "model/vlmeeting.h"
#include "tests/support/keyboard.h"
#include "tests/support/sampleproject.h"
#include "tests/workspaces/inspectortestsupport.h"
#include "tests/workspaces/plantestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/plan/meetingpropsfields.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"
#include "workspaces/plan/vlmeetingattachmentsviewcontroller.h"
#include "workspaces/plan/vlmeetingobjectivesviewcontroller.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"
#include "workspaces/plan/vlmeetingpropsviewcontroller.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

QString textOf(const QWidget& field)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(&field))
        return line->text();
    return static_cast<const QPlainTextEdit&>(field).toPlainText();
}

struct FieldCase
{
    const char* name;
    int tab;
    // Shows the field's record and answers the field.
    std::function<QWidget&(const WorkspaceWindow&)> field;
};

QWidget& planField(const WorkspaceWindow& window, bool location)
{
    auto& plan = window.workspace<VLPlanController>();
    QAbstractItemModel& rows = *plan.meetingsTable().model();
    const QModelIndexList found =
        rows.match(rows.index(0, 0), Qt::DisplayRole, SampleProject::plannedMeeting);
    plan.meetingsTable().selectRow(found.value(0).row());
    MeetingPropsFields& fields = plan.propsController().fields();
    return location ? static_cast<QWidget&>(fields.locationField()) : fields.nameField();
}

const FieldCase fieldCases[] = {
    {"EntryTitle", 2,
     [](const WorkspaceWindow& window) -> QWidget& {
         auto& perform = window.workspace<VLPerformController>();
         perform.setIsRightSidebarVisible(true);
         perform.openEntryAtRow(perform.entriesModel().isGroupRow(0) ? 1 : 0);
         return *perform.inspectorController().view()->findChild<QWidget*>(u"edtTitle"_s);
     }},
    {"MeetingName", 1,
     [](const WorkspaceWindow& window) -> QWidget& {
         return planField(window, false);
     }},
    {"MeetingLocation", 1,
     [](const WorkspaceWindow& window) -> QWidget& {
         return planField(window, true);
     }},
};

class FocusReturnTest : public WorkspaceTest, public testing::WithParamInterface<FieldCase>
{};

// Ctrl+S stores the text being typed and saves; the keyboard is back in the field then, its
// selection as it was, so that typing goes on there.
TEST_P(FocusReturnTest, CtrlSGivesTheKeyboardBackToTheFieldWithItsSelection)
{
    showActiveWindow();
    window.showWorkspace(GetParam().tab);
    QApplication::processEvents();
    QWidget& field = GetParam().field(window);
    QTest::qWait(300); // the inspector's pane opens
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(field.hasFocus());
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeIntoFocusedField(u"Room 12"_s);
    // "Ro[om] 12": the caret after the "m", the selection from the "o".
    pressKey(Qt::Key_Home);
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Right, Qt::ShiftModifier);
    pressKey(Qt::Key_Right, Qt::ShiftModifier);

    QSignalSpy saved(&window.document(), &DocumentBase::savingEnded);
    pressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(saved.count() > 0 || saved.wait(20000));
    QApplication::processEvents();

    EXPECT_EQ(QApplication::focusWidget(), &field);
    typeIntoFocusedField(u"ug"_s);
    EXPECT_EQ(textOf(field), u"Roug 12"_s);
}

INSTANTIATE_TEST_SUITE_P(Fields, FocusReturnTest, testing::ValuesIn(fieldCases),
                         [](const testing::TestParamInfo<FieldCase>& info) {
                             return std::string(info.param.name);
                         });

class PerformKeysTest : public InspectorTest
{
protected:
    QLineEdit& searchField() const
    {
        VLToolbarItem* item =
            window.controller().toolbarItemWithidentifier(documenttoolbar::searchEntry);
        return *qobject_cast<QLineEdit*>(item->view());
    }
};

// The new entry's title has the keyboard and nothing typed: Ctrl+Z takes the entry back and
// Ctrl+Shift+Z brings it again. Typing in a field is undone in the field first.
TEST_F(PerformKeysTest, UndoKeysReachTheDocumentFromAFieldWithNothingToUndo)
{
    const qsizetype entries = window.project().entries().size();
    pressKey(Qt::Key_1, Qt::ControlModifier);
    nextEvent();
    ASSERT_EQ(window.project().entries().size(), entries + 1);
    ASSERT_TRUE(qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()));

    pressKey(Qt::Key_Z, Qt::ControlModifier);
    nextEvent();
    EXPECT_EQ(window.project().entries().size(), entries);
    pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    nextEvent();
    EXPECT_EQ(window.project().entries().size(), entries + 1);

    open(u"Print the badges"_s);
    auto& title = control<RWExpandingTextField>(u"edtTitle"_s);
    focus(title);
    title.moveCursor(QTextCursor::End);
    typeIntoFocusedField(u" early"_s);
    const qsizetype steps = undoManager().numberOfUndoActions();
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title.toPlainText(), u"Print the badges"_s);
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);
    EXPECT_EQ(window.project().entries().size(), entries + 1);
}

TEST_F(PerformKeysTest, EscapeClearsTheSearch)
{
    const QStringList all = rows();
    QLineEdit& search = searchField();
    QTest::mouseClick(&search, Qt::LeftButton);
    ASSERT_TRUE(search.hasFocus());
    typeIntoFocusedField(u"badges"_s);
    nextEvent();
    ASSERT_LT(rows().size(), all.size());
    pressKey(Qt::Key_Escape);
    nextEvent();
    EXPECT_TRUE(search.text().isEmpty());
    EXPECT_EQ(rows(), all);
}

// Tab, Shift+Tab and Ctrl+Tab move on from the inspector's meetings table.
TEST_F(PerformKeysTest, TabKeysLeaveTheLinkedMeetingsTable)
{
    open(u"Print the badges"_s);
    auto& links = control<QTableView>(u"tableViewMeetingLinks"_s);
    ASSERT_GT(links.model()->rowCount(), 1);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Tab, Qt::ShiftModifier},
        {Qt::Key_Tab, Qt::ControlModifier},
    };
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(int(modifiers));
        focus(links);
        ASSERT_TRUE(links.hasFocus());
        pressKey(key, modifiers);
        EXPECT_FALSE(links.hasFocus());
    }
}

class PlanKeysTest : public PlanWorkspaceTest
{
protected:
    // The button of the section's footer that has the keyboard; null when none has it.
    static QToolButton* focusedFooterButton(PlanTableSection& section)
    {
        auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget());
        return button && section.footerView().isAncestorOf(button) ? button : nullptr;
    }
};

// A click on a meeting leaves the keyboard in the list: Ctrl+Z undoes the last change there.
TEST_F(PlanKeysTest, ChoosingAMeetingLeavesTheKeyboardInTheList)
{
    WorkspaceTest::showActiveWindow();
    const auto meeting = recordNamed(SampleProject::plannedMeeting);
    ASSERT_TRUE(meeting);
    const QString location = meeting->location();
    window.document().changeMeetingValueForKey(meeting, u"Room 9"_s, u"location"_s);
    ASSERT_TRUE(window.document().undoManager().canUndo());

    ASSERT_TRUE(selectMeetingRow(SampleProject::invitedMeeting));
    QAbstractItemView& table = plan().meetingsTable();
    const QModelIndexList rows =
        table.model()->match(table.model()->index(0, 0), Qt::DisplayRole, meeting->name());
    ASSERT_EQ(rows.size(), 1);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                      table.visualRect(rows.first()).center());
    QApplication::processEvents();
    ASSERT_EQ(plan().propsController().fields().nameField().text(), meeting->name());

    EXPECT_EQ(QApplication::focusWidget(), &table);
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(meeting->location(), location);
}

// A day chosen in the start field's calendar waited for the keyboard to leave the field: the
// meeting takes it at once, its finish following, and the field keeps the keyboard.
TEST_F(PlanKeysTest, ADayPickedForTheStartAppliesAtOnce)
{
    WorkspaceTest::showActiveWindow();
    const auto meeting = recordNamed(SampleProject::plannedMeeting);
    ASSERT_TRUE(meeting);
    ASSERT_TRUE(selectMeetingRow(SampleProject::plannedMeeting));
    QApplication::processEvents();
    const QDateTime start = meeting->start();
    const qint64 length = start.secsTo(meeting->finish());
    KXDatePicker& field = plan().propsController().fields().startPicker();
    QTest::mouseClick(&field, Qt::LeftButton, {},
                      KXDatePicker::buttonRectForFrame(field.rect()).center());
    ASSERT_TRUE(field.isPopoverShown());
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Return);
    QApplication::processEvents();

    EXPECT_TRUE(field.hasFocus());
    EXPECT_EQ(meeting->start(), start.addDays(1));
    EXPECT_EQ(meeting->start().secsTo(meeting->finish()), length);
}

struct FooterCase
{
    const char* name;
    std::function<PlanTableSection&(VLPlanController&)> section;
};

const FooterCase footerCases[] = {
    {"Participants",
     [](VLPlanController& plan) -> PlanTableSection& {
         return plan.participantsController();
     }},
    {"Objectives",
     [](VLPlanController& plan) -> PlanTableSection& {
         return plan.objectivesController();
     }},
    {"Agenda",
     [](VLPlanController& plan) -> PlanTableSection& {
         return plan.agendaController();
     }},
};

class PlanFooterKeysTest : public PlanKeysTest, public testing::WithParamInterface<FooterCase>
{};

// Tab out of a section's table dropped its selection, which disabled the delete button, so Tab
// went from "+" past it: the chosen row stays chosen, and the button after "+" deletes it.
TEST_P(PlanFooterKeysTest, TabReachesTheDeleteButtonThatActsOnTheChosenRow)
{
    WorkspaceTest::showActiveWindow();
    ASSERT_TRUE(selectMeetingRow(SampleProject::invitedMeeting));
    QApplication::processEvents();
    PlanTableSection& section = GetParam().section(plan());
    QTableView& table = section.tableView();
    const int rows = table.model()->rowCount();
    ASSERT_GT(rows, 0);
    section.selectRows({0});
    table.setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(table.hasFocus());

    const auto focusedButton = [&section] {
        return focusedFooterButton(section);
    };
    pressKey(Qt::Key_Tab);
    ASSERT_TRUE(focusedButton());
    EXPECT_EQ(focusedButton()->text(), u"+"_s);
    pressKey(Qt::Key_Tab);
    ASSERT_TRUE(focusedButton());
    EXPECT_EQ(focusedButton()->text(), u"\u2212"_s);
    EXPECT_EQ(section.selectedRows(), QList<int>{0});

    pressKey(Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(table.model()->rowCount(), rows - 1);
}

INSTANTIATE_TEST_SUITE_P(Sections, PlanFooterKeysTest, testing::ValuesIn(footerCases),
                         [](const testing::TestParamInfo<FooterCase>& info) {
                             return std::string(info.param.name);
                         });

struct MoveToEndCase
{
    const char* name;
    std::function<PlanTableSection&(VLPlanController&)> section;
    // -1 moves the second row to the top, 1 the row before the last to the bottom.
    int direction;
    // The footer's button that has the keyboard once the move button is disabled.
    QString keptBy;
};

const MoveToEndCase moveToEndCases[] = {
    {"ObjectiveToTheBottom", footerCases[1].section, 1, u"\u25B2"_s},
    {"ObjectiveToTheTop", footerCases[1].section, -1, u"\u25BC"_s},
    {"AgendaItemToTheBottom", footerCases[2].section, 1, u"\u2026"_s},
};

class PlanMoveToEndKeysTest : public PlanKeysTest, public testing::WithParamInterface<MoveToEndCase>
{};

// Moving a row to the end of its table disabled the move button, and Qt sent its keyboard on to
// the next control of the window: the fold button of the section below, which the next Space
// folded. The keyboard stays in the footer, on the nearest button still enabled.
TEST_P(PlanMoveToEndKeysTest, TheKeyboardStaysInTheFooterAndSpaceFoldsNothing)
{
    WorkspaceTest::showActiveWindow();
    ASSERT_TRUE(selectMeetingRow(SampleProject::minutedMeeting));
    QApplication::processEvents();
    PlanTableSection& section = GetParam().section(plan());
    QTableView& table = section.tableView();
    const int rows = table.model()->rowCount();
    ASSERT_GE(rows, 2);
    const int direction = GetParam().direction;
    const int end = direction > 0 ? rows - 1 : 0;
    section.selectRows({end - direction});
    table.setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();

    const auto focusedButton = [&section] {
        return focusedFooterButton(section);
    };
    const QString move = direction > 0 ? u"\u25BC"_s : u"\u25B2"_s;
    for (int tab = 0; tab < 4 && !(focusedButton() && focusedButton()->text() == move); ++tab)
        pressKey(Qt::Key_Tab);
    ASSERT_TRUE(focusedButton());
    ASSERT_EQ(focusedButton()->text(), move);

    pressKey(Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(section.selectedRows(), QList<int>{end});
    ASSERT_TRUE(focusedButton());
    EXPECT_EQ(focusedButton()->text(), GetParam().keptBy);

    const std::vector<VLDisclosureViewController*> panels{
        &plan().propsController(), &plan().participantsController(), &plan().objectivesController(),
        &plan().agendaController(), &plan().attachmentsController()};
    std::vector<bool> expanded;
    for (const VLDisclosureViewController* panel : panels)
        expanded.push_back(panel->isPanelExpanded());
    // Space on the options button opens its menu, which the next turn of the loop closes.
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    });
    pressKey(Qt::Key_Space);
    QApplication::processEvents();
    for (std::size_t panel = 0; panel < panels.size(); ++panel)
        EXPECT_EQ(panels[panel]->isPanelExpanded(), expanded[panel]) << panel;
    // The window's own keyboard, which a menu closed in the offscreen platform does not
    // activate again.
    EXPECT_TRUE(section.footerView().isAncestorOf(table.window()->focusWidget()));
}

INSTANTIATE_TEST_SUITE_P(Sections, PlanMoveToEndKeysTest, testing::ValuesIn(moveToEndCases),
                         [](const testing::TestParamInfo<MoveToEndCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
