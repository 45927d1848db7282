/*
 * Opens the participants picker popover beside the plan's meetings table and checks what it lists,
 * selects, assigns, drags and refuses over the sample project. A test gets the picker from show(),
 * works its two lists, search field or buttons, and then reads the rows back, the names the
 * recording delegate kept, or the document's dragged items. The picker is one shared controller,
 * and the sort order is a shared default, so both would reach into the next test: TearDown closes
 * the one and resets the other. Participant rows are counted with their letter rows, which is why
 * the first person stands at row 1.
 */
#include "workspaces/common/vlparticipantspickerviewcontroller.h"

#include "controls/kxpopoverbackgroundview.h"
#include "controls/kxsplitview.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfilterfield.h"
#include "controls/touchbar.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/defaults.h"
#include "model/vldistributiongroup.h"
#include "model/vlparticipant.h"
#include "tests/support/sampleproject.h"
#include "tests/support/workspacetest.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QApplication>
#include <QFont>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

using Picker = VLParticipantsPickerViewController;

// Keeps one list of names per call, so a test sees who was handed over and also how often. The
// tests take entries out with takeLast(), which lets an empty record at the end show that nothing
// more came.
class RecordingPickerDelegate : public QObject, public VLParticipantsPickerDelegate
{
public:
    void participantsPickerAssignParticipants(
        Picker*, const QList<std::shared_ptr<VLParticipant>>& participants) override
    {
        QStringList names;
        for (const auto& participant : participants)
            names << participant->displayName();
        assignments << names;
    }
    QList<QStringList> assignments;
};

class PickerTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // Workspace 1 holds the plan controller, whose meetings table show() anchors the popover
        // to.
        window.showWorkspace(1);
    }
    void TearDown() override
    {
        // A test may end with the popover open. It is closed here because the fixture's delegate
        // still exists during TearDown but is destroyed soon after it.
        if (Picker* open = Picker::sharedController())
            open->hidePopover();
        // Order 0 is what everyoneByLastName expects; the first test leaves order 1 behind.
        Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 0);
        WorkspaceTest::TearDown();
    }
    // While the picker is open this returns the same controller again, with group and search
    // reset. The reference is good only until the picker closes: after Done or Escape a caller has
    // to call show() anew.
    Picker& show(VLParticipantsPickerDelegate* delegate)
    {
        Picker::showForDocumentOfViewPreferredEdgeDelegate(
            window.document(), &window.workspace<VLPlanController>().meetingsTable(),
            KXPopoverBackgroundView::MaxXEdge, delegate);
        Picker* picker = Picker::sharedController();
        EXPECT_NE(picker, nullptr);
        return *picker;
    }
    // Letter rows as "[X]".
    static QStringList participantTitles(const Picker& picker)
    {
        QStringList titles;
        for (const VLTableDataItem& row : picker.participantRows())
            titles << (row.isGroup ? u"[%1]"_s.arg(row.title) : row.title);
        return titles;
    }
    // The result counts "All Participants" at row 0 and the separator at row 1, so the sample's
    // groups are found at rows 2 and 3. It is -1 when no title matches exactly.
    static int groupRow(const Picker& picker, const QString& name)
    {
        const auto& rows = picker.distributionGroupRows();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).title == name)
                return row;
        }
        return -1;
    }
    // Sorted, since the selection model promises no order for its rows and the tests compare whole
    // lists.
    static QList<int> selectedParticipantRows(const Picker& picker)
    {
        QList<int> rows;
        for (const QModelIndex& index : picker.participantsList().selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Walks through the groups because the project keys them by uid, not by name. Null when no
    // name matches exactly.
    std::shared_ptr<VLDistributionGroup> group(const QString& name) const
    {
        for (const auto& [uid, group] : window.project().distributionGroups()) {
            if (group->name() == name)
                return group;
        }
        return nullptr;
    }

    RecordingPickerDelegate delegate;
};

// The list under sort order 0, headed by the last name's letter. Letters take the even rows and
// people the odd ones: Anna Berg is 1, Ben Carter 3, Clara Diaz 5.
const QStringList everyoneByLastName = {
    u"[B]"_s, u"Anna Berg"_s,   u"[C]"_s, u"Ben Carter"_s,   u"[D]"_s, u"Clara Diaz"_s,
    u"[E]"_s, u"David Evans"_s, u"[F]"_s, u"Emma Fischer"_s, u"[G]"_s, u"Farid Ghani"_s,
};

TEST_F(PickerTest, ListsTheGroupsAndEveryoneUnderLettersInTheUsersOrder)
{
    Picker& picker = show(&delegate);
    EXPECT_TRUE(picker.popoverVisible());
    QStringList groups;
    for (const VLTableDataItem& row : picker.distributionGroupRows())
        groups << (row.isSeparator ? u"-"_s : row.title);
    EXPECT_EQ(groups, (QStringList{u"All Participants"_s, u"-"_s, SampleProject::coreTeam,
                                   SampleProject::suppliers}));
    EXPECT_EQ(picker.distributionGroupsList().rowHeight(0), Picker::groupRowHeight);
    EXPECT_EQ(picker.distributionGroupsList().rowHeight(1), Picker::separatorRowHeight);
    // -1 means that no group is chosen and everyone is listed; 0 can't serve for this, being a uid
    // a group may have.
    EXPECT_EQ(picker.currentGroupUID(), -1);
    EXPECT_EQ(participantTitles(picker), everyoneByLastName);
    // Row 0 is the letter B, so the first row that can be selected is 1.
    EXPECT_EQ(selectedParticipantRows(picker), QList<int>{1});
    // Letter rows stand out from the names below them.
    const QAbstractItemModel& rows = *picker.participantsList().model();
    EXPECT_TRUE(rows.index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(rows.index(1, 0).data(Qt::FontRole).value<QFont>().bold());
    // The window's own focus widget is asked, not the application's, so the check holds even when
    // the popover's window is not the active one.
    EXPECT_EQ(picker.participantsList().window()->focusWidget(), &picker.participantsList());

    // Any other order than 0 sorts and heads by first name.
    Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 1);
    picker.reloadParticipants();
    EXPECT_EQ(participantTitles(picker),
              (QStringList{u"[A]"_s, u"Anna Berg"_s, u"[B]"_s, u"Ben Carter"_s, u"[C]"_s,
                           u"Clara Diaz"_s, u"[D]"_s, u"David Evans"_s, u"[E]"_s, u"Emma Fischer"_s,
                           u"[F]"_s, u"Farid Ghani"_s}));
}

TEST_F(PickerTest, ChoosingAGroupAndSearchingNarrowTheList)
{
    Picker& picker = show(&delegate);
    picker.distributionGroupsList().selectRow(groupRow(picker, SampleProject::suppliers));
    // The uid is cast to the signed type of currentGroupUID(), which also has to hold -1.
    EXPECT_EQ(picker.currentGroupUID(), qint64(group(SampleProject::suppliers)->uid()));
    EXPECT_EQ(participantTitles(picker),
              (QStringList{u"[E]"_s, u"David Evans"_s, u"[G]"_s, u"Farid Ghani"_s}));

    // Searching within the group: "?" stands for one character.
    picker.searchField().setText(u"gh?ni"_s);
    // Emitting the action runs the search at once on the text just set, without typing.
    emit picker.searchField().filterAction(&picker.searchField());
    // "gh?ni" finds "Ghani" whatever the case and anywhere in the name. David Evans goes, and the
    // letter E goes with him.
    EXPECT_EQ(participantTitles(picker), (QStringList{u"[G]"_s, u"Farid Ghani"_s}));

    // Nobody matches: an empty list, nothing selected, and assigning only beeps.
    picker.searchField().setText(u"zz"_s);
    emit picker.searchField().filterAction(&picker.searchField());
    EXPECT_TRUE(picker.participantRows().isEmpty());
    // Counted as a difference, so earlier beeps don't matter.
    const int beepsBefore = beeps.count();
    picker.assignParticipants();
    EXPECT_EQ(beeps.count(), beepsBefore + 1);
    EXPECT_TRUE(delegate.assignments.isEmpty());

    // Blanks only count as no search: the field is emptied and the group listed whole.
    picker.searchField().setText(u"   "_s);
    emit picker.searchField().filterAction(&picker.searchField());
    EXPECT_TRUE(picker.searchField().text().isEmpty());
    // Four rows again: E, David Evans, G, Farid Ghani.
    EXPECT_EQ(participantTitles(picker).size(), 4);
}

TEST_F(PickerTest, ASecondShowResetsGroupAndSearchAndTakesTheNewDelegate)
{
    Picker& picker = show(&delegate);
    // Set before the second show, to tell what that show resets from what it keeps.
    picker.setAllowsMultipleSelection(false);
    picker.distributionGroupsList().selectRow(groupRow(picker, SampleProject::coreTeam));
    picker.searchField().setText(u"clara"_s);
    emit picker.searchField().filterAction(&picker.searchField());
    // Makes sure the list really is narrowed; otherwise the reset below would prove nothing.
    ASSERT_EQ(participantTitles(picker), (QStringList{u"[D]"_s, u"Clara Diaz"_s}));

    RecordingPickerDelegate second;
    // The same address: a second show reuses the open picker and only swaps the delegate.
    EXPECT_EQ(&show(&second), &picker);
    EXPECT_EQ(picker.currentGroupUID(), -1);
    EXPECT_TRUE(picker.searchField().text().isEmpty());
    EXPECT_EQ(participantTitles(picker), everyoneByLastName);
    EXPECT_EQ(picker.distributionGroupsList().selectionModel()->selectedRows().first().row(), 0);
    // The caller's choice of single selection lasts while the picker is open.
    EXPECT_FALSE(picker.allowsMultipleSelection());
    EXPECT_EQ(picker.participantsList().selectionMode(), QAbstractItemView::SingleSelection);

    // The reset has selected row 1 again, so Anna Berg is handed over, and only to the new
    // delegate.
    picker.onBtnAssignClicked();
    EXPECT_TRUE(delegate.assignments.isEmpty());
    EXPECT_EQ(second.assignments, QList<QStringList>{{u"Anna Berg"_s}});

    // Done closes it; the next picker allows several again.
    QPointer<Picker> closed = &picker;
    QTest::mouseClick(&picker.doneButton(), Qt::LeftButton);
    EXPECT_EQ(Picker::sharedController(), nullptr);
    // The shared controller is cleared at once, but the object itself may go later through the
    // event loop, hence the wait. From here on the reference "picker" must not be used.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 5000));
    EXPECT_TRUE(show(&delegate).allowsMultipleSelection());
}

TEST_F(PickerTest, AssignHandsTheGroupWhileTheGroupsListHasTheFocus)
{
    Picker& picker = show(&delegate);
    picker.participantsList().selectRow(3);
    // Select without Clear adds row 5 to row 3, which selectRow() had chosen alone.
    picker.participantsList().selectionModel()->select(
        picker.participantsList().model()->index(5, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The focus decides what Assign hands over: with it here, the selected participants; in the
    // groups list, the chosen group's members.
    picker.participantsList().setFocus();
    picker.onBtnAssignClicked();
    EXPECT_EQ(delegate.assignments.takeLast(), (QStringList{u"Ben Carter"_s, u"Clara Diaz"_s}));

    picker.distributionGroupsList().selectRow(groupRow(picker, SampleProject::coreTeam));
    picker.distributionGroupsList().setFocus();
    picker.onBtnAssignClicked();
    // The members in the group's order.
    QStringList members;
    // Expected names are read from the group itself, since its member order need not be the sorted
    // order of the list.
    for (const auto& member : group(SampleProject::coreTeam)->participants())
        members << member->displayName();
    EXPECT_EQ(delegate.assignments.takeLast(), members);

    // The same through the Touch Bar, and for a double click on a group row.
    auto* assign = dynamic_cast<TouchBarButtonItem*>(
        picker.touchBar().itemForIdentifier(Picker::assignItemIdentifier));
    ASSERT_NE(assign, nullptr);
    EXPECT_EQ(assign->title(), u"Assign"_s);
    assign->tap();
    EXPECT_EQ(delegate.assignments.takeLast(), members);
    // Goes by the row it is given: the suppliers are handed over although the core team is still
    // selected.
    picker.assignGroup(groupRow(picker, SampleProject::suppliers));
    EXPECT_EQ(delegate.assignments.takeLast(), (QStringList{u"David Evans"_s, u"Farid Ghani"_s}));

    // All participants is no group: a beep, nothing handed.
    const int beepsBefore = beeps.count();
    picker.assignGroup(0);
    EXPECT_EQ(beeps.count(), beepsBefore + 1);
    EXPECT_TRUE(delegate.assignments.isEmpty());
}

TEST_F(PickerTest, EscapeClosesThePopoverAsDoneAndOtherClosesAreRefused)
{
    Picker& picker = show(&delegate);
    // A close() on the popover itself is refused; the picker goes only by its own ways, such as
    // Done and Escape.
    picker.popover().close();
    EXPECT_TRUE(picker.popoverVisible()) << "a close from outside";
    EXPECT_EQ(Picker::sharedController(), &picker);

    using Field = QWidget& (*)(Picker&);
    // Functions rather than widgets, because each Escape closes the picker and the next round
    // needs the widget of a new one.
    const std::pair<const char*, Field> fields[] = {
        {"participants list", [](Picker& p) -> QWidget& { return p.participantsList(); }},
        {"groups list", [](Picker& p) -> QWidget& { return p.distributionGroupsList(); }},
        {"Done button", [](Picker& p) -> QWidget& { return p.doneButton(); }},
        {"empty search field", [](Picker& p) -> QWidget& { return p.searchField(); }},
    };
    for (const auto& [name, fieldOf] : fields) {
        // The first round gets the picker that is still open from above; later rounds open a new
        // one.
        QWidget& field = fieldOf(show(&delegate));
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_Escape);
        EXPECT_EQ(Picker::sharedController(), nullptr) << name;
    }

    // A search text is cleared first, and the picker stays.
    RWFilterField& search = show(&delegate).searchField();
    search.setFocus();
    // With text in the field one Escape clears it and a second one closes the picker.
    QTest::keyClicks(&search, u"Ber"_s);
    QTest::keyClick(&search, Qt::Key_Escape);
    EXPECT_TRUE(search.text().isEmpty());
    EXPECT_NE(Picker::sharedController(), nullptr);
    QTest::keyClick(&search, Qt::Key_Escape);
    EXPECT_EQ(Picker::sharedController(), nullptr);
    EXPECT_TRUE(delegate.assignments.isEmpty()) << "Escape assigns nothing";
}

TEST_F(PickerTest, ArrowKeysPassOverTheLetterRows)
{
    Picker& picker = show(&delegate);
    RWDeleteKeyEnabledTableView& list = picker.participantsList();
    list.setFocus();
    ASSERT_EQ(selectedParticipantRows(picker), QList<int>{1});
    // From row 1, Down skips the letter at 2 and lands on 3, then on 5. Up at row 1 stays there,
    // as only the letter row 0 is above, and Home stops at 1 for the same reason.
    const std::pair<Qt::Key, int> steps[] = {
        {Qt::Key_Down, 3}, {Qt::Key_Down, 5}, {Qt::Key_Up, 3},
        {Qt::Key_Up, 1},   {Qt::Key_Up, 1},   {Qt::Key_Home, 1},
    };
    for (const auto& [key, row] : steps) {
        QTest::keyClick(&list, key);
        EXPECT_EQ(selectedParticipantRows(picker), QList<int>{row}) << "key " << int(key);
    }
}

TEST_F(PickerTest, ADragFillsTheDraggedItemsUntilItEnds)
{
    Picker& picker = show(&delegate);
    // A reference to the document's own list, so the checks below see it being filled and emptied.
    QList<std::shared_ptr<VLDataObject>>& dragged = window.document().currentDraggedItems();
    // Row 0 is a letter and is left out, so three rows give two items. The test owns the returned
    // data, since no real drag runs that would take it.
    const std::unique_ptr<QMimeData> data(picker.beginDrag(picker.participantsList(), {0, 1, 3}));
    ASSERT_TRUE(data);
    const auto ben = picker.participantRows().at(3).represented<VLParticipant>();
    const auto anna = picker.participantRows().at(1).represented<VLParticipant>();
    ASSERT_EQ(dragged.size(), 2);
    EXPECT_EQ(dragged.at(0), anna);
    EXPECT_EQ(dragged.at(1), ben);
    EXPECT_EQ(data->data(VLParticipant::pasteboardType),
              u"%1\n%2"_s.arg(anna->uid()).arg(ben->uid()).toUtf8());
    EXPECT_TRUE(data->data(VLParticipant::vCardPasteboardType).startsWith("BEGIN:VCARD"));
    // Ending the drag empties the document's list at once.
    picker.endDrag();
    EXPECT_TRUE(dragged.isEmpty());

    const auto suppliers = group(SampleProject::suppliers);
    const std::unique_ptr<QMimeData> groupData(picker.beginDrag(
        picker.distributionGroupsList(), {groupRow(picker, SampleProject::suppliers)}));
    ASSERT_TRUE(groupData);
    EXPECT_EQ(dragged, (QList<std::shared_ptr<VLDataObject>>{suppliers}));
    EXPECT_EQ(groupData->data(VLDistributionGroup::pasteboardType),
              QByteArray::number(suppliers->uid()));
    picker.endDrag();

    // Letter rows, all participants and the separator are not dragged.
    EXPECT_EQ(picker.beginDrag(picker.participantsList(), {0, 2}), nullptr);
    EXPECT_EQ(picker.beginDrag(picker.distributionGroupsList(), {0, 1}), nullptr);
    EXPECT_TRUE(dragged.isEmpty());
}

TEST_F(PickerTest, WideningTheGroupsPaneWidensTheBoxAlike)
{
    Picker& picker = show(&delegate);
    KXSplitView& split = picker.splitView();
    // Lets pending layout work finish, so that the widths measured next are settled ones.
    QApplication::processEvents();
    const int boxWidth = picker.boxView().width();
    const QList<int> sizes = split.sizes();
    // Moves 40 pixels from the participants' pane to the groups' pane. The box has to grow by the
    // same 40, which gives the participants' pane its fixed width back.
    split.setSizes({sizes.at(0) + 40, sizes.at(1) - 40});
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.boxView().width() == boxWidth + 40; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return picker.participantsList().width() == Picker::participantsPaneWidth; }, 5000))
        << picker.participantsList().width();
}

} // namespace
