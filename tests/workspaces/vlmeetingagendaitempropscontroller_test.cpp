/*
 * Edits agenda items in the popover editor and checks the times, titles and people that reach the
 * agenda model, along with the undo steps left behind. A test opens the editor on a row, changes a
 * field and commits by moving the focus, sending the picker's signals, or pressing Done or Escape.
 * The editor is one shared object, and its lookup gives null once it has closed. It follows both
 * the selection and the document, so some tests change those while it is open.
 */
#include "workspaces/plan/vlmeetingagendaitempropscontroller.h"

#include "app/appdelegate.h"
#include "app/documentsession.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/kxtimepicker.h"
#include "controls/vlpopover.h"
#include "document/documentcontroller.h"
#include "kit/defaults.h"
#include "kit/strings.h"
#include "model/vlparticipant.h"
#include "tests/workspaces/agendatestsupport.h"
#include "workspaces/common/meetinglocationfield.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using Editor = VLMeetingAgendaItemPropsController;

QString agendaText(const QString& key)
{
    return Strings::text(VLMeetingAgendaViewController::stringsTable, key);
}

// The sample agenda has three items: Figures so far 10:00-10:30, Sponsors 10:30-11:00 and Wrap-up
// 11:00-11:15. The expected times in the tests follow from these.
class AgendaEditorTest : public AgendaWorkspaceTest
{
protected:
    void TearDown() override
    {
        // The editor is shared, so one left open is hidden while the window it belongs to still
        // exists, before the base class tears down.
        if (Editor* open = PlanRowEditorPopover::sharedController<Editor>())
            open->hidePopover();
        AgendaWorkspaceTest::TearDown();
    }
    Editor& openEditorForRow(int row)
    {
        agenda().selectRows({row});
        agenda().showEditorForRow(row);
        Editor* editor = PlanRowEditorPopover::sharedController<Editor>();
        EXPECT_NE(editor, nullptr);
        QWidget* popoverWindow = editor->popover().popoverWindow();
        QCoreApplication::processEvents();
        // Keys and focus need an active window, so the popover is activated and waited for before
        // a test types.
        popoverWindow->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(popoverWindow));
        return *editor;
    }
    // The user picks the time and leaves the field.
    static void pick(KXTimePicker& picker, qint64 minutes)
    {
        // Start and finish are minutes since midnight, while a duration is a length: 645 is 10:45,
        // and 75 is 01:15.
        picker.setObjectValue(minutes);
        emit picker.editingTextChanged();
        emit picker.action();
    }
};

TEST_F(AgendaEditorTest, PickedTimesChangeTheItemAndTheFollowingItemsMove)
{
    struct Case
    {
        const char* name;
        int row;
        // 0 start, 1 duration, 2 finish.
        int field;
        qint64 minutes;
        QStringList rows;
        // A key in the agenda's string table. A changed duration is undone under the name of the
        // finish, as the start stays and the finish moves.
        const char* undoName;
    };
    // A moved start keeps the length: Sponsors at 10:45 still takes 30 minutes and ends at 11:15,
    // and Wrap-up follows with its 15. A finish of 30 is 00:30, before the 11:00 start, so it
    // falls on the next day. Likewise 14 hours from 11:00 end at 01:00.
    const Case cases[] = {
        {"start 10:45 delays the item", 1, 0, 10 * 60 + 45,
         {u"Figures so far 10:00-10:30"_s, u"Sponsors 10:45-11:15"_s, u"Wrap-up 11:15-11:30"_s},
         "UndoAgendaItemStart"},
        {"duration 01:15", 0, 1, 75,
         {u"Figures so far 10:00-11:15"_s, u"Sponsors 11:15-11:45"_s, u"Wrap-up 11:45-12:00"_s},
         "UndoAgendaItemFinish"},
        {"finish 10:45", 0, 2, 10 * 60 + 45,
         {u"Figures so far 10:00-10:45"_s, u"Sponsors 10:45-11:15"_s, u"Wrap-up 11:15-11:30"_s},
         "UndoAgendaItemFinish"},
        {"a finish before the start lands on the next day", 2, 2, 30,
         {u"Figures so far 10:00-10:30"_s, u"Sponsors 10:30-11:00"_s, u"Wrap-up 11:00-00:30"_s},
         "UndoAgendaItemFinish"},
        {"a duration past midnight moves the finish into the next day", 2, 1, 14 * 60,
         {u"Figures so far 10:00-10:30"_s, u"Sponsors 10:30-11:00"_s, u"Wrap-up 11:00-01:00"_s},
         "UndoAgendaItemFinish"},
    };
    const QStringList before = rowsWithTimes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor& editor = openEditorForRow(c.row);
        KXTimePicker* pickers[] = {&editor.beginPicker(), &editor.durationPicker(),
                                   &editor.endPicker()};
        pick(*pickers[c.field], c.minutes);
        EXPECT_EQ(rowsWithTimes().mid(c.row), c.rows.mid(c.row));
        EXPECT_EQ(undo().undoActionName(), agendaText(QString::fromLatin1(c.undoName)));
        undo().undo();
        EXPECT_EQ(rowsWithTimes(), before);
        // One undo has to take back the edit with all the moves it caused, leaving nothing behind
        // for the next case.
        EXPECT_FALSE(undo().canUndo());
    }
    // The finish of the next day is a day later, not a wrapped hour.
    Editor& editor = openEditorForRow(2);
    pick(editor.endPicker(), 30);
    EXPECT_EQ(model().itemAt(2)->finish(), at(0, 30, 1));
    EXPECT_EQ(model().index(2, AgendaTableModel::Duration).data().toString(), u"13:30"_s);
}

TEST_F(AgendaEditorTest, FollowsTheSelectionAndEnablesStepping)
{
    Editor& editor = openEditorForRow(0);
    EXPECT_EQ(editor.titleField().toPlainText(), u"Figures so far"_s);
    EXPECT_EQ(editor.durationPicker().text(), u"00:30"_s);
    EXPECT_FALSE(editor.priorButton().isEnabled());
    EXPECT_TRUE(editor.nextButton().isEnabled());
    // Nothing opens the editor again here: the selection alone moves it to the third item.
    agenda().selectRows({2});
    EXPECT_EQ(editor.titleField().toPlainText(), u"Wrap-up"_s);
    EXPECT_TRUE(editor.priorButton().isEnabled());
    EXPECT_FALSE(editor.nextButton().isEnabled());
}

TEST_F(AgendaEditorTest, EscapeWhileTypingStoresTheTitleAndFocusAloneWritesNothing)
{
    Editor& editor = openEditorForRow(1);
    // The focus passes through the fields with no typing. Leaving a field can commit it, so an
    // unchanged one must not store its value and leave an undo step.
    for (QWidget* field : std::initializer_list<QWidget*>{
             &editor.titleField(), &editor.beginPicker(), &editor.durationPicker(),
             &editor.endPicker(), &editor.responsibleBox(), &editor.notesField()}) {
        field->setFocus();
    }
    // Going back to the title makes the notes field, the last in the list, lose the focus too.
    editor.titleField().setFocus();
    EXPECT_FALSE(undo().canUndo());

    editor.titleField().selectAll();
    QTest::keyClicks(&editor.titleField(), u"Sponsoring"_s);
    QTest::keyClick(&editor.titleField(), Qt::Key_Escape);
    EXPECT_EQ(model().itemAt(1)->title(), u"Sponsoring"_s);
    EXPECT_EQ(undo().undoActionName(), agendaText(u"UndoAgendaItemDescription"_s));
    EXPECT_EQ(PlanRowEditorPopover::sharedController<Editor>(), nullptr);
}

TEST_F(AgendaEditorTest, EscapeInATimeFieldDropsTheTypedTimeAndClosesTheEditor)
{
    const QStringList before = rowsWithTimes();
    // Escape closes the editor, so each picker is tried in a newly opened one.
    for (KXTimePicker& (Editor::*picker)() const :
         {&Editor::beginPicker, &Editor::durationPicker, &Editor::endPicker}) {
        Editor& editor = openEditorForRow(1);
        KXTimePicker& field = (editor.*picker)();
        field.setFocus();
        const QString shown = field.text();
        QTest::keyClicks(&field, u"7"_s);
        // Had the key not changed the text, Escape would have nothing to drop and the test would
        // prove nothing.
        ASSERT_NE(field.text(), shown);
        QTest::keyClick(&field, Qt::Key_Escape);
        EXPECT_EQ(PlanRowEditorPopover::sharedController<Editor>(), nullptr)
            << field.objectName().toStdString();
        EXPECT_EQ(rowsWithTimes(), before);
        EXPECT_FALSE(undo().canUndo());
    }
}

TEST_F(AgendaEditorTest, AnEmptyTimeFieldKeepsTheFocusWithABeep)
{
    Editor& editor = openEditorForRow(0);
    editor.beginPicker().setFocus();
    editor.beginPicker().clear();
    const int beepsBefore = beeps.count();
    // click() does not itself move the focus, so the empty field still has it when Done is
    // handled. Done has to refuse: a beep, the editor still open, nothing stored.
    editor.doneButton().click();
    EXPECT_GT(beeps.count(), beepsBefore);
    EXPECT_NE(PlanRowEditorPopover::sharedController<Editor>(), nullptr);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(AgendaEditorTest, TheResponsibleBoxFiltersRefusesUnknownNamesAndStoresTypedNames)
{
    // Wrap-up has no one responsible.
    Editor& editor = openEditorForRow(2);
    QComboBox& box = editor.responsibleBox();
    const auto [uid, person] = *window.project().participants().begin();
    const int all = box.count();
    ASSERT_GT(all, 1);

    box.setFocus();
    // Three capital letters of the last name are enough: the list gets shorter, whatever the case,
    // and still offers this person.
    QTest::keyClicks(box.lineEdit(), person->lastName().left(3).toUpper());
    EXPECT_LT(box.count(), all);
    EXPECT_TRUE(editor.responsibleEntries().contains(person->displayName()));

    // A name of no one may not be left.
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), u"Nobody At All"_s);
    EXPECT_EQ(box.count(), 0);
    const int beepsBefore = beeps.count();
    editor.doneButton().click();
    EXPECT_GT(beeps.count(), beepsBefore);
    EXPECT_EQ(model().itemAt(2)->responsible(), nullptr);

    // A full name typed without choosing it from the list is that person.
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), person->displayName());
    // Moving the focus to the title is what commits the typed name.
    editor.titleField().setFocus();
    EXPECT_EQ(model().itemAt(2)->responsible(), person);
    EXPECT_EQ(undo().undoActionName(), agendaText(u"UndoAgendaItemResponsible"_s));

    // Blank text clears the responsible person.
    box.setFocus();
    box.lineEdit()->selectAll();
    // Backspace on the selected text empties the box, and unlike an unknown name, empty text is
    // accepted on leaving.
    QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
    editor.titleField().setFocus();
    EXPECT_EQ(model().itemAt(2)->responsible(), nullptr);
}

// One editor serves the agendas of every open project. Moved to another project's agenda, it
// went on offering the first project's people, and a name typed there stored the first
// project's person of that name in the other project.
TEST_F(AgendaEditorTest, MovedToAnotherProjectsAgendaItOffersAndStoresThatProjectsPeople)
{
    // The editor is first opened here, so that it already holds this project's people when it
    // moves.
    openEditorForRow(0);
    QTemporaryDir folder;
    const QString otherPath = folder.filePath(u"Other.velmora"_s);
    ASSERT_TRUE(SampleProject::writePackage(otherPath, nullptr, [](VLDocument& document) {
        // Someone found only in the other project makes the two lists differ, so names left from
        // the first would fail the comparison.
        auto newcomer = std::make_shared<VLParticipant>();
        newcomer->setUid(document.project()->nextParticipantId());
        newcomer->setFirstName(u"Quentin"_s);
        newcomer->setLastName(u"Zephyr"_s);
        newcomer->setProject(document.project());
        newcomer->makeDisplayName();
        document.addParticipant(newcomer);
    }));
    window.delegate().openFiles({otherPath});
    auto* other = qobject_cast<VLDocument*>(
        window.delegate().session().documents().documentForPath(otherPath));
    ASSERT_TRUE(other);
    auto& otherWindow = static_cast<VLDocumentWindowController&>(*other->controller());
    otherWindow.showTabWithIndex(1);
    // A reference cast throws if this tab holds another kind of workspace, so the test stops here.
    auto& otherPlan = dynamic_cast<VLPlanController&>(otherWindow.workspace(1));
    QAbstractItemModel& meetings = *otherPlan.meetingsTable().model();
    // match() stops at the first hit by default, so a size of one means the meeting was found, not
    // that its name is unique.
    const QModelIndexList planned =
        meetings.match(meetings.index(0, 0), Qt::DisplayRole, SampleProject::plannedMeeting);
    ASSERT_EQ(planned.size(), 1);
    otherPlan.meetingsTable().selectRow(planned.first().row());
    VLMeetingAgendaViewController& otherAgenda = otherPlan.agendaController();
    QTableView& otherTable = otherAgenda.tableView();
    ASSERT_GT(otherTable.model()->rowCount(), 0);
    // visualRect is in viewport coordinates, so the viewport, not the table, receives the double
    // click that opens the editor.
    QTest::mouseDClick(
        otherTable.viewport(), Qt::LeftButton, {},
        otherTable.visualRect(otherTable.model()->index(0, AgendaTableModel::Title)).center());

    Editor* editor = PlanRowEditorPopover::sharedController<Editor>();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->controller(), &otherAgenda);
    QStringList otherPeople;
    for (const auto& [uid, person] : other->project()->participants())
        otherPeople << person->displayName();
    // Both lists are sorted, as it matters who is offered, not in what order.
    QStringList offered = editor->responsibleEntries();
    offered.sort();
    otherPeople.sort();
    EXPECT_EQ(offered, otherPeople);

    // A name both projects know is the other project's person.
    QWidget* popoverWindow = editor->popover().popoverWindow();
    popoverWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(popoverWindow));
    QComboBox& box = editor->responsibleBox();
    box.setFocus();
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), other->project()->author()->displayName());
    editor->titleField().setFocus();
    // The person is compared as an object, since the name alone would not tell which project it
    // came from.
    EXPECT_EQ(otherAgenda.model().itemAt(0)->responsible(), other->project()->author());
}

} // namespace

// The editor stays open throughout and has to show changes made by its own fields, by undo and
// through the document.
TEST_F(AgendaEditorTest, ShowsItsItemAnewAfterTheItemChanged)
{
    Editor& editor = openEditorForRow(1);
    const auto shownTimes = [&editor] {
        return QList<qint64>{editor.beginPicker().intValue(), editor.durationPicker().intValue(),
                             editor.endPicker().intValue()};
    };
    ASSERT_EQ(shownTimes(), (QList<qint64>{10 * 60 + 30, 30, 11 * 60}));

    // A later start moves the finish along.
    pick(editor.beginPicker(), 10 * 60 + 45);
    EXPECT_EQ(shownTimes(), (QList<qint64>{10 * 60 + 45, 30, 11 * 60 + 15}));
    undo().undo();
    EXPECT_EQ(shownTimes(), (QList<qint64>{10 * 60 + 30, 30, 11 * 60}));

    // An earlier item's new finish moves this one.
    window.document().changeMeetingAgendaItemValueForKey(model().itemAt(0), at(10, 15),
                                                         u"finish"_s);
    // The first item now ends 15 minutes early, so this one moves from 10:30 to 10:15 and keeps
    // its 30 minutes.
    EXPECT_EQ(shownTimes(), (QList<qint64>{10 * 60 + 15, 30, 10 * 60 + 45}));

    // This change bypasses the editor's title field, so the field has to be filled again from the
    // item.
    window.document().changeMeetingAgendaItemValueForKey(model().itemAt(1), u"Budget"_s,
                                                         u"title"_s);
    EXPECT_EQ(editor.titleField().toPlainText(), u"Budget"_s);
    undo().undo();
    EXPECT_EQ(editor.titleField().toPlainText(), u"Sponsors"_s);
}
