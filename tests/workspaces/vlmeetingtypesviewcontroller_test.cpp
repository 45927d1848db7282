/*
 * Drives the panel that edits a project's meeting types inside a sample document window, through
 * the buttons, keys, menu actions and drops a user would use. After an action the tests compare
 * the table's rows, and where it matters the project's own list, the selection and the undo stack.
 * The undo stack groups what happens until control returns to the event loop, so a test that
 * counts steps calls settle() after each action. The fixture starts from a known list of types and
 * an empty undo stack, and undoing must lead back to that list.
 */
#include "workspaces/initiate/vlmeetingtypesviewcontroller.h"

#include "app/vldocumentwindowcontroller.h"
#include "controls/kxmenu.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfooterview.h"
#include "controls/vlcollectionview.h"
#include "controls/vlwindow.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/strings.h"
#include "model/vlmeetingtype.h"
#include "tests/support/accessibletext.h"
#include "tests/support/workspacetest.h"
#include "undo/dvundomanager.h"
#include "workspaces/initiate/meetingtypestablemodel.h"
#include "workspaces/initiate/vlprefscontroller.h"
#include "workspaces/initiate/vlprojectpropsviewcontroller.h"

#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Labels are looked up in the panel's own strings table by key, so the expectations follow the
// wording of the table.
QString typesText(const QString& key)
{
    return Strings::text(VLMeetingTypesViewController::stringsTable, key);
}

// The order counts: the tests address types by row, so index 3 here is row 3 in the table. SetUp
// compares the list with the sample project before a test relies on it.
const QStringList sampleTypes = {u"Project Planning"_s, u"Project Controlling"_s,
                                 u"Project Closing"_s, u"Regular Meeting"_s, u"Customer Meeting"_s};

// The meeting types panel of the Initiate workspace, shown in the sample project's window; no
// undo steps yet.
class MeetingTypesTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        window.showWorkspace(0);
        // The tests expect absolute numbers of undo steps, so the stack has to be empty when they
        // begin.
        undo().removeAllActions();
        // A fatal failure in SetUp keeps the test body from running on rows it does not expect.
        ASSERT_EQ(rows(), sampleTypes);
    }

    DVUndoManager& undo() const { return window.document().undoManager(); }
    // Back in the event loop, which closes the undo group of the user's action.
    static void settle() { QCoreApplication::processEvents(); }
    RWDeleteKeyEnabledTableView& table() const { return page.tableView(); }
    QStringList rows() const { return rowTexts(table()); }
    QStringList projectTypes() const
    {
        QStringList names;
        for (const auto& type : window.project().meetingTypes())
            names << type->name();
        return names;
    }
    // Clears first and then adds row by row with Select, so that rows apart from each other, such
    // as 1 and 3, end up selected together. The current index is not set here; a test that needs
    // it sets it itself.
    void select(const QList<int>& rows)
    {
        table().clearSelection();
        for (int row : rows)
            table().selectionModel()->select(table().model()->index(row, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
    }
    // The data a drag of the rows carries, from the table's own model.
    QMimeData* dragOf(const QList<int>& rows) const
    {
        QModelIndexList indexes;
        for (int row : rows)
            indexes << table().model()->index(row, 0);
        // The model returns a new object that the caller has to delete.
        return page.model().mimeData(indexes);
    }
    // A point one pixel below the upper edge of the row and five to the right, in viewport
    // coordinates. A drop there counts as above the row rather than onto it.
    QPoint topEdgeOf(int row) const
    {
        return table().visualRect(table().model()->index(row, 0)).topLeft() + QPoint(5, 1);
    }

    VLPrefsController& prefs() const { return window.workspace<VLPrefsController>(); }

    // Bound while the fixture is being constructed, before SetUp runs. That works because base
    // classes are built first, so the window and its workspace already exist.
    VLMeetingTypesViewController& page = prefs().meetingTypesController();
};

TEST_F(MeetingTypesTest, AddingTwiceGivesTwoNamesEachItsOwnUndoStep)
{
    page.onButtonAddClicked();
    // Ends the undo group of the first click; without it the second addition could join the same
    // step and the count of 2 below would fail.
    settle();
    page.onButtonAddClicked();
    settle();
    // The second addition finds the name taken and gets " 2" appended.
    const QString name = typesText(u"NewMeetingType"_s);
    EXPECT_EQ(rows(), (sampleTypes + QStringList{name, name + u" 2"_s}));
    EXPECT_EQ(projectTypes(), rows());
    EXPECT_EQ(undo().numberOfUndoActions(), 2);
    EXPECT_EQ(undo().undoActionName(), typesText(u"UndoMeetingTypeAddition"_s));
    EXPECT_EQ(page.selectedRows(), QList<int>{6});
    // The new row, 6 after five samples and two additions, is already open for editing: its cell
    // holds a line edit.
    EXPECT_TRUE(qobject_cast<QLineEdit*>(table().indexWidget(table().model()->index(6, 0))));

    // One undo takes back the second addition and leaves the first.
    undo().undo();
    EXPECT_EQ(rows(), sampleTypes + QStringList{name});
}

TEST_F(MeetingTypesTest, InsertsBeforeOrAfterTheFirstSelectedRowOrAtTheTop)
{
    struct Case
    {
        const char* name;
        QList<int> selected;
        Qt::KeyboardModifiers modifiers;
        int expectedRow;
    };
    // Alt with Return inserts after the selection, Shift added to it inserts before. With several
    // rows selected the first one counts, so {1, 3} puts the new row at 2. Without a selection
    // both go to the top.
    const Case cases[] = {
        {"before row 1", {1}, Qt::AltModifier | Qt::ShiftModifier, 1},
        {"after row 1", {1, 3}, Qt::AltModifier, 2},
        {"before without a selection", {}, Qt::AltModifier | Qt::ShiftModifier, 0},
        {"after without a selection", {}, Qt::AltModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table().setFocus();
        select(c.selected);
        QTest::keyClick(&table(), Qt::Key_Return, c.modifiers);
        settle();
        QStringList expected = sampleTypes;
        expected.insert(c.expectedRow, typesText(u"NewMeetingType"_s));
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(page.selectedRows(), QList<int>{c.expectedRow});
        auto* field =
            qobject_cast<QLineEdit*>(table().indexWidget(table().model()->index(c.expectedRow, 0)));
        ASSERT_TRUE(field);
        // The whole name is selected in the editor, so typing replaces it.
        EXPECT_EQ(field->selectedText(), typesText(u"NewMeetingType"_s));
        // Leaves the editor without a rename. The single undo below must then hit the insertion
        // itself, and the next case starts from the sample list again.
        QTest::keyClick(field, Qt::Key_Escape);
        undo().undo();
        ASSERT_EQ(rows(), sampleTypes);
    }
}

TEST_F(MeetingTypesTest, DeletingIsOneUndoStepAndSelectsTheRowBeforeTheFirstDeleted)
{
    // Rows 2 and 4 go, and the selection moves to 1, the row before the first deleted one. Both
    // removals form one step, so one undo brings both back.
    select({2, 4});
    QTest::keyClick(&table(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(rows(), (QStringList{sampleTypes[0], sampleTypes[1], sampleTypes[3]}));
    EXPECT_EQ(page.selectedRows(), QList<int>{1});
    EXPECT_EQ(undo().numberOfUndoActions(), 1);
    EXPECT_EQ(undo().undoActionName(), typesText(u"UndoMeetingTypeDeletion"_s));
    undo().undo();
    EXPECT_EQ(rows(), sampleTypes);

    // No row precedes row 0, so the selection falls on the row that takes its place.
    select({0});
    page.onButtonRemoveClicked();
    settle();
    EXPECT_EQ(rows(), sampleTypes.mid(1));
    EXPECT_EQ(page.selectedRows(), QList<int>{0});
}

TEST_F(MeetingTypesTest, DeletingEveryTypeLeavesNoSelectionNorFooterAndTheMinimumHeight)
{
    EXPECT_TRUE(page.footerView().drawsFooter());
    // Shows that five rows need more than the minimum, so that reaching the minimum below is a
    // real change.
    EXPECT_GT(page.tableContainer().maximumHeight(),
              VLMeetingTypesViewController::minimumTableContainerHeight);

    select({1, 2, 3, 4});
    page.onButtonRemoveClicked();
    ASSERT_EQ(rows(), QStringList{sampleTypes[0]});
    EXPECT_EQ(page.tableContainer().maximumHeight(),
              VLMeetingTypesViewController::minimumTableContainerHeight);
    // The panel's height is made up of the table container, the footer and a fixed 17 points.
    EXPECT_EQ(page.contentHeight(), VLMeetingTypesViewController::minimumTableContainerHeight +
                                        page.footerView().maximumHeight() + 17);

    // With the last type gone there is no row left to select, the footer is not drawn and the
    // remove button is off.
    select({0});
    page.onButtonRemoveClicked();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(page.selectedRows().isEmpty());
    EXPECT_FALSE(page.footerView().drawsFooter());
    EXPECT_FALSE(page.removeButton().isEnabled());
}

TEST_F(MeetingTypesTest, TheMenuDeletesOnlyWithRowsToActOn)
{
    QAction* add = nullptr;
    QAction* remove = nullptr;
    // The actions are found by tag rather than by label, so their wording and order do not matter.
    for (QAction* item : page.contextMenu().actions()) {
        if (kx::menuItemTag(*item) == VLMeetingTypesViewController::NewMeetingType)
            add = item;
        if (kx::menuItemTag(*item) == VLMeetingTypesViewController::DeleteMeetingType)
            remove = item;
    }
    ASSERT_TRUE(add && remove);
    table().clearSelection();
    EXPECT_TRUE(page.validateMenuItem(*add));
    EXPECT_FALSE(page.validateMenuItem(*remove));
    select({3});
    EXPECT_TRUE(page.validateMenuItem(*remove));
    // Triggers the action without opening the menu; validation was asked for separately above.
    remove->trigger();
    settle();
    EXPECT_EQ(rows().size(), 4);
    EXPECT_FALSE(rows().contains(sampleTypes[3]));
}

TEST_F(MeetingTypesTest, RenamingInPlaceStoresAChangedNameAndKeepsTheOldForABlankOne)
{
    struct Case
    {
        const char* name;
        QString typed;
        QString shown;
        qsizetype undoSteps;
    };
    // The cases build on each other, as nothing is undone between them, and undoSteps is a running
    // total. The first rename makes it 1, the same name again leaves it at 1, and the blank one
    // raises it to 2 while the old name stays.
    const Case cases[] = {
        {"a new name", u"Kick-off"_s, u"Kick-off"_s, 1},
        {"the same name", u"Kick-off"_s, u"Kick-off"_s, 1},
        {"a blank name", u"   "_s, u"Kick-off"_s, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select({1});
        table().setFocus();
        // The selection made above does not set the current index, so it is set here before Return
        // opens the editor on row 1.
        table().setCurrentIndex(table().model()->index(1, 0));
        QTest::keyClick(&table(), Qt::Key_Return);
        auto* field = qobject_cast<QLineEdit*>(table().indexWidget(table().model()->index(1, 0)));
        ASSERT_TRUE(field);
        field->setText(c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
        EXPECT_EQ(rows().value(1), c.shown);
        // The name must reach the project's own object, not just the cell.
        EXPECT_EQ(window.project().meetingTypes().at(1)->name(), c.shown);
        EXPECT_EQ(undo().numberOfUndoActions(), c.undoSteps);
        EXPECT_EQ(undo().undoActionName(), typesText(u"UndoMeetingTypeNameChange"_s));
    }
}

TEST_F(MeetingTypesTest, DraggingRowsAboveAnotherMovesThemInOneUndoStep)
{
    // The payload names rows 0 and 1. Dropped above row 3 they land between rows 2 and 3, counted
    // before the move, which gives the order 2, 0, 1, 3, 4.
    std::unique_ptr<QMimeData> data(dragOf({0, 1}));
    // acceptsDrop only answers whether the drop is possible; dropRows carries it out.
    ASSERT_TRUE(page.acceptsDrop(*data, topEdgeOf(3), &table()));
    ASSERT_TRUE(page.dropRows(*data, topEdgeOf(3), &table()));
    settle();
    EXPECT_EQ(rows(), (QStringList{sampleTypes[2], sampleTypes[0], sampleTypes[1], sampleTypes[3],
                                   sampleTypes[4]}));
    EXPECT_EQ(undo().numberOfUndoActions(), 1);
    EXPECT_EQ(undo().undoActionName(), typesText(u"UndoMeetingTypeOrder"_s));
    undo().undo();
    EXPECT_EQ(rows(), sampleTypes);
}

TEST_F(MeetingTypesTest, RefusesDropsFromElsewhereOrNamingRowsItDoesNotHave)
{
    RWDeleteKeyEnabledTableView otherTable;
    struct Case
    {
        const char* name;
        QByteArray rows;
        const QObject* source;
    };
    // The payload is a list of row numbers separated by line breaks. The sample has rows 0 to 4,
    // so 5 is one too far, and a single bad number refuses the whole drop even though row 0 is
    // valid. The source must be the panel's own table.
    const Case cases[] = {
        {"no source in this process", "0\n1", nullptr},
        {"another table", "0\n1", &otherTable},
        {"a row beyond the list", "0\n5", &table()},
        {"a negative row", "-1", &table()},
        {"not a number", "1x", &table()},
        {"nothing", "", &table()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        data.setData(MeetingTypesTableModel::mimeType, c.rows);
        EXPECT_FALSE(page.acceptsDrop(data, topEdgeOf(3), c.source));
        EXPECT_FALSE(page.dropRows(data, topEdgeOf(3), c.source));
    }
    EXPECT_EQ(rows(), sampleTypes);
    EXPECT_EQ(undo().numberOfUndoActions(), 0);
}

TEST_F(MeetingTypesTest, FocusMovingElsewhereInTheWindowDeselects)
{
    auto* documentWindow = qobject_cast<VLWindow*>(&window.window());
    ASSERT_TRUE(documentWindow);
    select({2});
    ASSERT_TRUE(documentWindow->makeFirstResponder(&table()));
    // The table taking the focus must not touch the selection; otherwise the empty selection below
    // would prove nothing.
    EXPECT_EQ(page.selectedRows(), QList<int>{2});
    // Into the project panel above.
    ASSERT_TRUE(documentWindow->makeFirstResponder(&prefs().projectPropsController().nameField()));
    EXPECT_TRUE(page.selectedRows().isEmpty());
}

TEST_F(MeetingTypesTest, TheSelectionTravelsInTheViewState)
{
    select({1, 3});
    const QVariantMap state = page.viewState();
    // Cleared between saving and restoring, so that the rows found afterwards come from the saved
    // state.
    table().clearSelection();
    page.setViewState(state);
    EXPECT_EQ(page.selectedRows(), (QList<int>{1, 3}));
}

TEST_F(MeetingTypesTest, DoubleClickingATileOpensItsLayoutInThePreview)
{
    VLCollectionView& tiles = page.documentsView();
    ASSERT_EQ(tiles.model()->rowCount(), 3);
    const QPoint centre = tiles.visualRect(tiles.model()->index(1, 0)).center();
    // The events go to the viewport, where an item view receives its mouse input and to which
    // visualRect refers.
    QTest::mouseClick(tiles.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(tiles.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(window.controller().isPrintPreviewActive());
}

} // namespace
