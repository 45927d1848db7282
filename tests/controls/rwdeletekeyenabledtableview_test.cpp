/*
 * Drives item views with key and mouse events and checks which actions reach the key delegate,
 * which open a cell editor and which are left to inherited handling. Most tests fill a small item
 * model, attach a delegate that accepts or refuses every action, select a row, send a key and
 * compare the recorded actions. An accepting delegate shows how keys are routed, and a refusing
 * one exposes the view's own fallback. The rest covers the focus and cursor around rows that
 * cannot be chosen, what a drag reports when it ends, and scrolling a rectangle into view.
 */
#include "controls/dragoutcome.h"
#include "controls/rwdeletekeyenabledoutlineview.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/vlentriestable.h"
#include "tests/support/loggedwarnings.h"
#include "tests/support/mousedrag.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Records the actions it receives; `implements` false answers like an owner without them.
class RecordingKeyDelegate : public RWTableKeyDelegate
{
public:
    explicit RecordingKeyDelegate(bool implements)
        : m_implements(implements)
    {}
    bool insertAfter(QAbstractItemView*) override { return record(u"insertAfter"_s); }
    bool insertBefore(QAbstractItemView*) override { return record(u"insertBefore"_s); }
    bool performEnter(QAbstractItemView*) override { return record(u"performEnter"_s); }
    bool deleteSelection(QAbstractItemView*) override { return record(u"delete"_s); }
    bool cancelOperation(QAbstractItemView*) override { return record(u"cancelOperation"_s); }

    QStringList actions;

private:
    // Notes the action only when it is accepted, so a refusing delegate leaves the list empty. The
    // result tells the view whether the key was taken or its own fallback should run.
    bool record(const QString& action)
    {
        if (m_implements)
            actions << action;
        return m_implements;
    }
    bool m_implements;
};

// The parent owns the model. Each text names its cell, such as r2c0 for row 2, column 0, and the
// items keep their default flags, so every cell can be edited until a test says otherwise.
QStandardItemModel* makeModel(QObject* parent)
{
    auto* model = new QStandardItemModel(3, 2, parent);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            model->setItem(row, column, new QStandardItem(u"r%1c%2"_s.arg(row).arg(column)));
    return model;
}

// A row a line, the titles in brackets headings that cannot be chosen.
QStandardItemModel* makeModelWithHeadings(const QStringList& titles, QObject* parent)
{
    auto* model = new QStandardItemModel(parent);
    for (const QString& title : titles) {
        auto* item = new QStandardItem(title);
        // Setting this flag alone drops the selectable and editable flags; the other items keep
        // their defaults.
        if (title.startsWith(u'['))
            item->setFlags(Qt::ItemIsEnabled);
        model->appendRow(item);
    }
    return model;
}

struct KeyCase
{
    // Also becomes the last part of the generated test's name, so it must be unique among the
    // cases and hold only letters, digits or underscores.
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // When true, row 1 is selected before the key is pressed; otherwise the table has no selection
    // at all.
    bool rowSelected;
    QString expectedAction; // empty: nothing reaches the delegate
};

class TableKeyRouting : public ::testing::TestWithParam<KeyCase>
{};

} // namespace

TEST_P(TableKeyRouting, ReachesTheDelegate)
{
    const KeyCase& key = GetParam();
    RWDeleteKeyEnabledTableView table;
    table.setModel(makeModel(&table));
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    RecordingKeyDelegate delegate(true);
    table.setKeyDelegate(&delegate);
    table.show();
    // Selected through the model: selectRow() would read the keyboard state left by other tests.
    if (key.rowSelected)
        table.selectionModel()->select(table.model()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(&table, key.key, key.modifiers);
    EXPECT_EQ(delegate.actions,
              key.expectedAction.isEmpty() ? QStringList() : QStringList{key.expectedAction});
}

// Alt with Return or Enter inserts even without a selection, while plain Return and the delete
// keys need a selected row. Alt+Shift asks for an insertion before the selected row; with no row
// to stand before, it becomes insertAfter.
INSTANTIATE_TEST_SUITE_P(
    Keys, TableKeyRouting,
    ::testing::Values(
        KeyCase{"AltReturnNoSelection", Qt::Key_Return, Qt::AltModifier, false, u"insertAfter"_s},
        KeyCase{"AltEnterSelection", Qt::Key_Enter, Qt::AltModifier, true, u"insertAfter"_s},
        KeyCase{"AltShiftReturnSelection", Qt::Key_Return, Qt::AltModifier | Qt::ShiftModifier,
                true, u"insertBefore"_s},
        KeyCase{"AltShiftReturnNoSelection", Qt::Key_Return, Qt::AltModifier | Qt::ShiftModifier,
                false, u"insertAfter"_s},
        KeyCase{"ReturnSelection", Qt::Key_Return, Qt::NoModifier, true, u"performEnter"_s},
        KeyCase{"ReturnNoSelection", Qt::Key_Return, Qt::NoModifier, false, {}},
        KeyCase{"BackspaceSelection", Qt::Key_Backspace, Qt::NoModifier, true, u"delete"_s},
        KeyCase{"DeleteSelection", Qt::Key_Delete, Qt::NoModifier, true, u"delete"_s},
        KeyCase{"DeleteNoSelection", Qt::Key_Delete, Qt::NoModifier, false, {}},
        KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, true, u"cancelOperation"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RWDeleteKeyEnabledTableView, ReturnWithoutPerformEnterEditsTheFirstColumn)
{
    RWDeleteKeyEnabledTableView table;
    table.setModel(makeModel(&table));
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    // Refuses every action, so Return is left to the table's own fallback, which is to edit the
    // selected row's first column.
    RecordingKeyDelegate delegate(false);
    table.setKeyDelegate(&delegate);
    table.show();
    table.selectRow(2);
    table.setCurrentIndex(table.model()->index(2, 1));
    table.selectRow(2);
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(table.currentIndex(), table.model()->index(2, 0));
    auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(table.model()->index(2, 0)));
    ASSERT_NE(editor, nullptr);
    // The whole text is selected, so typing replaces it.
    EXPECT_EQ(editor->selectedText(), u"r2c0"_s);

    // A row that cannot be edited takes Return and F2 without a try at editing it.
    QTest::keyClick(editor, Qt::Key_Escape);
    // Only column 0 of row 1 is locked, the very cell that Return would otherwise open.
    static_cast<QStandardItemModel*>(table.model())->item(1, 0)->setEditable(false);
    table.selectRow(1);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_F2}) {
        // Qt prints a warning when a view is asked to edit an index that cannot be edited. An
        // empty list therefore shows that the table checked the cell before trying.
        const QStringList warnings = warningsDuring([&] { QTest::keyClick(&table, key); });
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
        EXPECT_EQ(table.indexWidget(table.model()->index(1, 0)), nullptr);
    }
}

TEST(RWDeleteKeyEnabledTableView, F2EditsAnEditableCellAndElsewhereActsAsReturn)
{
    RWDeleteKeyEnabledTableView table;
    QStandardItemModel* model = makeModel(&table);
    // Locks column 1 in every row, so that row 1 offers both cases: F2 at (1, 1) acts as Return
    // and reaches the delegate, and F2 at (1, 0) opens an editor and adds nothing to the recorded
    // actions.
    for (int row = 0; row < model->rowCount(); ++row)
        model->item(row, 1)->setEditable(false);
    table.setModel(model);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    RecordingKeyDelegate delegate(true);
    table.setKeyDelegate(&delegate);
    table.show();
    table.selectionModel()->setCurrentIndex(
        model->index(1, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(&table, Qt::Key_F2);
    EXPECT_EQ(delegate.actions, QStringList{u"performEnter"_s});
    // The delegate accepted performEnter, so the fallback to editing the first column must not run
    // as well.
    EXPECT_EQ(table.findChild<QLineEdit*>(), nullptr);

    table.selectionModel()->setCurrentIndex(
        model->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(&table, Qt::Key_F2);
    EXPECT_EQ(delegate.actions, QStringList{u"performEnter"_s}) << "the cell is edited instead";
    EXPECT_NE(table.indexWidget(model->index(1, 0)), nullptr);
}

// Rows 0 and 2 are headings that cannot be chosen; a field follows the table.
TEST(RWDeleteKeyEnabledTableView, TabLeavesTheTableAndArrowsPassOverHeadingRows)
{
    QWidget window;
    auto* table = new RWDeleteKeyEnabledTableView(&window);
    auto* field = new QLineEdit(&window);
    // Without a layout both children start at the window's origin, so the field is moved out of
    // the table's way.
    field->move(0, 300);
    auto* model =
        makeModelWithHeadings({u"[A]"_s, u"Anna"_s, u"[B]"_s, u"Ben"_s, u"Bea"_s}, &window);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    window.show();
    window.activateWindow();
    // Only a widget in the active window has the keyboard focus, so the hasFocus() checks below
    // would fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    table->setFocus();
    table->selectionModel()->setCurrentIndex(model->index(1, 0),
                                             QItemSelectionModel::ClearAndSelect);
    // Each step is a key and the one row that must be selected after it, starting from row 1. Down
    // passes over the heading in row 2 and lands on 3; Up from 1 stays there, since only a heading
    // lies above. The page keys stop at the last and first rows that can be chosen, 4 and 1.
    const std::pair<Qt::Key, int> steps[] = {
        {Qt::Key_Down, 3}, {Qt::Key_Down, 4},     {Qt::Key_Up, 3},     {Qt::Key_Up, 1},
        {Qt::Key_Up, 1},   {Qt::Key_PageDown, 4}, {Qt::Key_PageUp, 1}, {Qt::Key_PageDown, 4},
    };
    for (const auto& [key, row] : steps) {
        QTest::keyClick(table, key);
        EXPECT_EQ(table->selectionModel()->selectedRows(), QModelIndexList{model->index(row, 0)})
            << "key " << int(key);
    }

    // A plain table view uses Tab to go to the next cell; here it must hand the focus on. Row 4,
    // reached by the last PageDown, has to survive the trip to the field and back.
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Backtab);
    EXPECT_TRUE(table->hasFocus());
    EXPECT_EQ(table->currentIndex(), model->index(4, 0)) << "the row stays as it was";
}

// Taking the keyboard without a cursor, the table put it on the heading at its top, where no
// key does anything: it lands on the first row that can be chosen.
TEST(RWDeleteKeyEnabledTableView, TabIntoTheTableLandsOnTheFirstRowThatCanBeChosen)
{
    QWidget window;
    // Created before the table, so it comes first in the tab order and Tab leads from it into the
    // table.
    auto* field = new QLineEdit(&window);
    auto* table = new RWDeleteKeyEnabledTableView(&window);
    table->move(0, 30);
    auto* model = makeModelWithHeadings({u"[A]"_s, u"Anna"_s, u"[B]"_s, u"Ben"_s}, &window);
    table->setModel(model);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(table->hasFocus());
    EXPECT_EQ(table->currentIndex(), model->index(1, 0));
}

TEST(RWDeleteKeyEnabledTableView, EscapeWithoutCancelOperationDoesNothing)
{
    RWDeleteKeyEnabledTableView table;
    table.setModel(makeModel(&table));
    // Refuses cancelOperation, and no fallback may take its place: the row stays selected and no
    // editor opens.
    RecordingKeyDelegate delegate(false);
    table.setKeyDelegate(&delegate);
    table.show();
    table.selectRow(0);
    QTest::keyClick(&table, Qt::Key_Escape);
    EXPECT_TRUE(table.selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(table.findChild<QLineEdit*>(), nullptr);
}

TEST(RWDeleteKeyEnabledTableView, DeleteWithoutSelectionFallsThroughToTheTable)
{
    // The inherited handling still moves the cursor with the arrow keys after a refused delete.
    RWDeleteKeyEnabledTableView table;
    table.setModel(makeModel(&table));
    RecordingKeyDelegate delegate(true);
    table.setKeyDelegate(&delegate);
    table.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // A new key event counts as accepted. With the flag cleared first, it is set at the end only
    // if some handler accepted the key.
    press.setAccepted(false);
    QApplication::sendEvent(&table, &press);
    EXPECT_TRUE(delegate.actions.isEmpty());
    EXPECT_FALSE(press.isAccepted());
}

// Rows dragged as data that learns how its drag ended: files copied for other programs, which
// a drag that no target took must not leave behind.
class ObservedDragModel : public QStandardItemModel
{
public:
    // One object is both the dragged data and the observer of its drag, so the outcome can be
    // reported to the data itself.
    struct Data : QMimeData, DragOutcomeObserver
    {
        explicit Data(std::optional<Qt::DropAction>& ended)
            : ended(ended)
        {}
        void dragEnded(Qt::DropAction action) override { ended = action; }
        // Refers to the model's member because a drag deletes its data when it is done. The
        // outcome outlives the data this way, provided the model does too.
        std::optional<Qt::DropAction>& ended;
    };

    using QStandardItemModel::QStandardItemModel;
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        // The view passes one index for each selected cell. With whole rows selected, dividing by
        // the column count gives the rows: 2 indexes / 2 columns = 1.
        draggedRows = indexes.size() / columnCount();
        return observed ? new Data(ended) : QStandardItemModel::mimeData(indexes);
    }

    bool observed = true;
    mutable qsizetype draggedRows = 0;
    // Empty until dragEnded() is called, which keeps a drag that nobody reported apart from one
    // reported as IgnoreAction. It is mutable because mimeData() is const.
    mutable std::optional<Qt::DropAction> ended;
};

TEST(RWDeleteKeyEnabledTableView, ADragOfObservedDataTellsItHowItEnded)
{
    // The plain run drags data that observes nothing: dragDidEnd must still be emitted once, and
    // the model's outcome stays empty.
    for (const bool observed : {true, false}) {
        SCOPED_TRACE(observed ? "observed" : "plain");
        RWDeleteKeyEnabledTableView table;
        auto* model = new ObservedDragModel(2, 2, &table);
        model->observed = observed;
        table.setModel(model);
        table.setDragEnabled(true);
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.show();
        table.selectRow(1);
        QSignalSpy ended(&table, &RWDeleteKeyEnabledTableView::dragDidEnd);

        // Pressed on the row and moved beyond the drag distance: nothing takes the drag.
        dragWithMouse(*table.viewport(), table.visualRect(model->index(1, 0)).center(),
                      QPoint(40, 0));

        EXPECT_EQ(ended.size(), 1);
        EXPECT_EQ(model->draggedRows, 1);
        // No target took the drag, so the outcome reported to the observer is IgnoreAction.
        EXPECT_EQ(model->ended, observed ? std::optional(Qt::IgnoreAction) : std::nullopt);
    }
}

TEST(VLEntriesTable, ReturnRunsTheDoubleActionAndDeleteReachesTheDelegate)
{
    VLEntriesTable table;
    table.setModel(makeModel(&table));
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    RecordingKeyDelegate delegate(true);
    table.setKeyDelegate(&delegate);
    QSignalSpy doubleAction(&table, &VLEntriesTable::doubleAction);
    table.show();
    // No row has been selected yet, so Return must not send the signal.
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(doubleAction.count(), 0);
    table.selectRow(1);
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(doubleAction.count(), 1);
    // Return goes to the signal even though this delegate would have accepted performEnter; the
    // delete keys still go to the delegate.
    EXPECT_TRUE(delegate.actions.isEmpty());
    QTest::keyClick(&table, Qt::Key_Backspace);
    EXPECT_EQ(delegate.actions, QStringList{u"delete"_s});
}

TEST(VLEntriesTable, AClickGoesStraightIntoAnEditableCell)
{
    VLEntriesTable table;
    auto* model = makeModel(&table);
    // Only this cell is locked, so the first click must leave the table without an editor there,
    // while a single click on (1, 0) opens one.
    model->item(0, 1)->setEditable(false);
    table.setModel(model);
    table.show();
    // Item views take mouse events on their viewport, and visualRect() gives viewport coordinates,
    // so the click has to be sent there and not to the table.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                      table.visualRect(model->index(0, 1)).center());
    EXPECT_EQ(table.indexWidget(model->index(0, 1)), nullptr);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                      table.visualRect(model->index(1, 0)).center());
    EXPECT_NE(table.indexWidget(model->index(1, 0)), nullptr);
}

TEST(RWDeleteKeyEnabledOutlineView, HiddenOutlineCellLeavesExpansionToTheOwner)
{
    RWDeleteKeyEnabledOutlineView outline;
    QStandardItemModel model;
    auto* parent = new QStandardItem(u"meeting"_s);
    parent->appendRow(new QStandardItem(u"child"_s));
    model.appendRow(parent);
    outline.setModel(&model);
    // A tree view normally expands a branch on a double click. With the outline cell hidden that
    // must not happen, and only a call to expand() opens the branch.
    outline.setHideOutlineCell(true);
    RecordingKeyDelegate delegate(true);
    outline.setKeyDelegate(&delegate);
    outline.show();
    const QModelIndex meeting = model.index(0, 0);
    QTest::mouseDClick(outline.viewport(), Qt::LeftButton, {},
                       outline.visualRect(meeting).center());
    EXPECT_FALSE(outline.isExpanded(meeting));
    outline.expand(meeting);
    EXPECT_TRUE(outline.isExpanded(meeting));
    // Making the row current also selects it. That matters for the key below: in the table cases
    // above, Alt+Shift+Return gives insertBefore only with a selection.
    outline.setCurrentIndex(meeting);
    QTest::keyClick(&outline, Qt::Key_Return, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(delegate.actions, QStringList{u"insertBefore"_s});
}

TEST(RWDeleteKeyEnabledTableView, ScrollRectToVisibleScrollsOnlyWhenNeeded)
{
    QStandardItemModel model(100, 1);
    for (int row = 0; row < 100; ++row)
        model.setItem(row, new QStandardItem(u"row %1"_s.arg(row)));
    RWDeleteKeyEnabledTableView table;
    table.setModel(&model);
    // Only a few of the 100 rows fit into this height, so row 60 starts out of view and row 0 in
    // view.
    table.resize(200, 150);
    table.show();
    const QRect first = table.visualRect(model.index(0, 0));
    EXPECT_FALSE(table.scrollRectToVisible(first)) << "already visible";

    // visualRect() is relative to the viewport and shifts with every scroll. This rectangle is
    // stale once the table has scrolled, which is why the checks after that ask for the row's
    // rectangle again.
    const QRect far = table.visualRect(model.index(60, 0));
    ASSERT_FALSE(table.viewport()->rect().contains(far));
    EXPECT_TRUE(table.scrollRectToVisible(far));
    EXPECT_TRUE(table.viewport()->rect().contains(table.visualRect(model.index(60, 0))));
    EXPECT_FALSE(table.scrollRectToVisible(table.visualRect(model.index(60, 0))));

    // After the scroll to row 60 this row lies above the viewport, so its rectangle has a negative
    // y and the table has to scroll back up.
    const QRect above = table.visualRect(model.index(10, 0));
    EXPECT_TRUE(table.scrollRectToVisible(above));
    EXPECT_TRUE(table.viewport()->rect().contains(table.visualRect(model.index(10, 0))));
}
