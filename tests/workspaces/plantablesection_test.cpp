/*
 * Drives PlanTableSection and its row editor through a small section that lists the titles of a
 * meeting's agenda items. Changes go to the document, whose notification or the end of a batch
 * makes the section reload, and reloadRows() then hands the meeting's items to the model. The
 * editor follows the same path: it loads the record of the selected row and writes typed text to
 * the document. The fixture sets the meeting and lets the section appear before each test, because
 * without them the table has no rows and observes nothing.
 */
#include "workspaces/plan/plantablesection.h"

#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/touchbar.h"
#include "controls/vlpopover.h"
#include "controls/vlwindow.h"
#include "document/meetingnotifications.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxexception.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "tests/support/recorders.h"
#include "tests/support/testtimers.h"
#include "undo/dvundomanager.h"
#include "workspaces/plan/planroweditorpopover.h"

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Item = std::shared_ptr<VLMeetingAgendaItem>;

// The agenda items' titles, one row each.
class TitlesModel : public QAbstractListModel
{
public:
    // Replaces the whole list by a model reset, which clears the selection of an attached view.
    // Rows that are still selected after a reload were therefore selected again by the section.
    void setItems(QList<Item> items)
    {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
    }
    // A row outside the list gives a null item, so recordAtRow() can be asked about rows that do
    // not exist.
    Item itemAt(int row) const { return m_items.value(row); }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Rows have no children, so a valid parent must report none.
        return parent.isValid() ? 0 : int(m_items.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? m_items.value(index.row())->title() : QVariant();
    }

private:
    QList<Item> m_items;
};

// An editor of an agenda item's title, written back when the user typed into it.
class TitleEditor : public PlanRowEditorPopover
{
    Q_OBJECT

public:
    TitleEditor()
        : PlanRowEditorPopover(u"test.done"_s)
        , m_title(new QLineEdit)
    {
        setFieldsView(m_title, u"Edit Title"_s);
        // QLineEdit sends textEdited for the user's typing but not for setText(), so loading a
        // record does not mark the field as edited.
        connect(m_title, &QLineEdit::textEdited, this, [this] { noteFieldEdited(0); });
        // Return sends editingFinished even when nothing was typed, so the signal alone is no
        // reason to write. A missing record, an unedited field or an unchanged title ends it here
        // without an undo step.
        connect(m_title, &QLineEdit::editingFinished, this, [this] {
            const auto item = std::static_pointer_cast<VLMeetingAgendaItem>(record());
            if (!item || !fieldWasEdited(0) || m_title->text() == item->title())
                return;
            // The mark is cleared before the write, so another editingFinished during the change
            // of the document finds nothing left to write.
            clearFieldEdited(0);
            controller()->document()->changeMeetingAgendaItemValueForKey(item, m_title->text(),
                                                                         u"title"_s);
        });
    }
    QLineEdit& titleField() const { return *m_title; }
    bool titleWasEdited() const { return fieldWasEdited(0); }

protected:
    // Without a record the field is emptied, so it does not go on showing the previous title.
    void loadRecord() override
    {
        const auto item = std::static_pointer_cast<VLMeetingAgendaItem>(record());
        m_title->setText(item ? item->title() : QString());
    }
    QWidget* firstField() const override { return m_title; }

private:
    QLineEdit* m_title;
};

// A section over the agenda's titles, as the Plan sections are made.
class TitlesSection : public PlanTableSection
{
    Q_OBJECT

public:
    explicit TitlesSection(VLDocument& document)
        : PlanTableSection(document, nullptr)
    {
        m_menu.addAction(u"Act"_s);
        // The model is a member and does not exist yet while the base class is constructed, so it
        // is handed over here in the body.
        loadTable(&m_model);
    }

    using PlanTableSection::runBatch;

    std::shared_ptr<VLDataObject> recordAtRow(int row) const override
    {
        return m_model.itemAt(row);
    }
    void addRow() override
    {
        auto item = std::make_shared<VLMeetingAgendaItem>();
        item->setMeeting(currentMeeting().get());
        item->setTitle(u"New"_s);
        // The row count is the index past the last row, so the item is appended. The table is not
        // touched here: the reload comes from the document's notification.
        document()->meetingInsertMeetingAgendaItemAtIndex(currentMeeting(), item,
                                                          m_model.rowCount());
    }
    void removeRows(const QList<int>& rows) override
    {
        if (!currentMeeting() || rows.isEmpty())
            return;
        // One batch makes the removals a single undo step and leaves the reload until all of them
        // are done.
        runBatch(u"Delete Items"_s, VLChangeBatch::Notifications::Posted, [&] {
            // Expects the rows in ascending order. The reload reads this index to choose the new
            // selection: with rows 2 and 4 it is 2, and row 1 gets selected.
            setFirstDeletedIndex(rows.first());
            // Going backwards keeps the remaining indexes right even if the model changes in
            // between. Removing row 4 leaves row 2 in place, while removing row 2 first would move
            // the old row 4 to 3.
            for (auto row = rows.crbegin(); row != rows.crend(); ++row)
                document()->meetingRemoveMeetingAgendaItem(currentMeeting(), m_model.itemAt(*row));
        });
    }
    // The observer is added at each appearance. It must end when the section disappears, and a
    // second appearance in a row must not leave two of them.
    void viewDidAppear() override
    {
        PlanTableSection::viewDidAppear();
        observeDocument(VLNumberOfMeetingAgendaItemsDidChangedNotification,
                        [this](const Notification&) { reloadData(); });
    }

    QMenu& menu() { return m_menu; }
    int reloads = 0;

protected:
    // Counts its calls, so tests can tell one reload from two or none. Without a current meeting
    // the table becomes empty.
    void reloadRows() override
    {
        ++reloads;
        m_model.setItems(currentMeeting() ? currentMeeting()->agendaItems() : QList<Item>());
    }
    PlanRowEditorPopover* makeEditor() override
    {
        return PlanRowEditorPopover::create<TitleEditor>();
    }
    QMenu* tableContextMenu() override { return &m_menu; }

private:
    TitlesModel m_model;
    QMenu m_menu;
};

// A document window holding the section over a meeting of five agenda items, and a field
// beside it; the section has appeared.
class SectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        meeting->setUid(document.project()->nextMeetingId());
        meeting->setState(VLMeeting::Active);
        meeting->setName(u"Review"_s);
        document.addMeeting(meeting);
        for (int number = 1; number <= 5; ++number) {
            auto item = std::make_shared<VLMeetingAgendaItem>();
            item->setMeeting(meeting.get());
            item->setTitle(u"Item %1"_s.arg(number));
            document.meetingAddMeetingAgendaItem(meeting, item);
        }
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addWidget(section->view());
        column->addWidget(other);
        window.setCentralWidget(content);
        window.resize(500, 500);
        window.show();
        // A widget has the keyboard focus only in an active window, so the focus checks rely on
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Drops the undo steps of the set-up, so that canUndo() and the step names speak of the
        // test's own changes.
        document.undoManager().removeAllActions();
        section->setCurrentMeeting(meeting);
        section->viewDidAppear();
    }
    // The editor is reached through a shared accessor and not owned by the fixture, so one left
    // open could turn up in the next test. It is closed here, while its section and document still
    // exist.
    void TearDown() override
    {
        if (TitleEditor* editor = PlanRowEditorPopover::sharedController<TitleEditor>())
            editor->hidePopover();
    }

    RWDeleteKeyEnabledTableView& table() const { return section->tableView(); }
    // A click into the editor's title: the popover's window is active (after any activation
    // still under way) and the title has the focus.
    static void focusTitle(TitleEditor& editor)
    {
        QWidget* popoverWindow = editor.popover().popoverWindow();
        QCoreApplication::processEvents();
        popoverWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(popoverWindow));
        editor.titleField().setFocus();
        ASSERT_TRUE(editor.titleField().hasFocus());
    }
    // Reads the table's model and not the meeting, so the result changes only once the section has
    // reloaded.
    QStringList titles() const
    {
        QStringList rows;
        for (int row = 0; row < table().model()->rowCount(); ++row)
            rows << table().model()->index(row, 0).data().toString();
        return rows;
    }
    void rightClickRow(int row)
    {
        const QPoint point = table().visualRect(table().model()->index(row, 0)).center();
        // Sends the context menu request alone, without the mouse press that comes before it in
        // real use. The point is in the viewport's coordinates, as the receiver expects.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                table().viewport()->mapToGlobal(point));
        QApplication::sendEvent(table().viewport(), &event);
    }

    BeepRecorder beeps;
    // Declared before the section, which takes it in its constructor, so it is made earlier and
    // destroyed later.
    VLDocument document;
    std::shared_ptr<VLMeeting> meeting = std::make_shared<VLMeeting>();
    VLWindow window;
    TitlesSection* section = new TitlesSection(document);
    QLineEdit* other = new QLineEdit;
    // The section goes after the window that shows its view.
    std::unique_ptr<TitlesSection> sectionOwner{section};
};

TEST_F(SectionTest, ReloadsKeepTheSelectionOrSelectTheRowBeforeTheFirstDeleted)
{
    struct Case
    {
        const char* name;
        QList<int> selected;
        // Nothing removed: a plain reload.
        QList<int> removed;
        QList<int> expected;
    };
    // The cases run one after another on the same section, each starting from five rows. With rows
    // 0 to 2 gone there is no row before the first deleted one, so the new row 0 is chosen; with
    // all five gone nothing can be.
    const Case cases[] = {
        {"a reload keeps the rows", {1, 3}, {}, {1, 3}},
        {"after rows 2 and 4 row 1", {2, 4}, {2, 4}, {1}},
        {"after row 0 the new row 0", {0}, {0}, {0}},
        {"after rows 0 to 2 the new row 0", {0, 1, 2}, {0, 1, 2}, {0}},
        {"after every row none", {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {}},
    };
    // The first reload after the section was made selected the first row.
    EXPECT_EQ(section->selectedRows(), QList<int>{0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        section->selectRows(c.selected);
        if (c.removed.isEmpty())
            section->reloadData();
        else
            section->removeRows(c.removed);
        EXPECT_EQ(section->selectedRows(), c.expected);
        // The index must be used up by the reload, or the next plain reload would select by it
        // instead of keeping the rows.
        EXPECT_FALSE(section->firstDeletedIndex().has_value());
        if (!c.removed.isEmpty()) {
            EXPECT_EQ(document.undoManager().undoActionName(), u"Delete Items"_s);
            // Checks that the batch was one step and also restores the five rows for the next
            // case.
            document.undoManager().undo();
            EXPECT_EQ(titles().size(), 5) << "one undo brings every row back";
        }
    }
}

TEST_F(SectionTest, CommandsTargetARightClickedRowOutsideTheSelectionAlone)
{
    section->selectRows({1, 2});
    QTest::mousePress(table().viewport(), Qt::RightButton, {},
                      table().visualRect(table().model()->index(4, 0)).center());
    EXPECT_EQ(section->selectedRows(), (QList<int>{1, 2})) << "a right-click selects nothing";

    rightClickRow(4);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&section->menu()));
    // Row 4 is outside the selection, so a command takes it alone, though rows 1 and 2 stay
    // selected.
    EXPECT_EQ(section->targetRows(), QList<int>{4});
    section->menu().hide();
    // The clicked row still counts for a moment after the menu closes, so that the chosen command
    // can find it. The return to the selection therefore has to be awaited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return section->targetRows() == QList<int>{1, 2}; }));

    // Row 2 belongs to the selection, so a command takes both selected rows.
    rightClickRow(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&section->menu()));
    EXPECT_EQ(section->targetRows(), (QList<int>{1, 2}));
    section->menu().hide();
}

// Leaving the table by Tab dropped its selection, and with it the footer's buttons that act on
// the chosen rows.
TEST_F(SectionTest, FocusLeavingTheTableKeepsTheSelection)
{
    section->selectRows({1});
    ASSERT_TRUE(window.makeFirstResponder(&table()));
    ASSERT_TRUE(window.makeFirstResponder(other));
    EXPECT_EQ(section->selectedRows(), QList<int>{1});
    EXPECT_EQ(section->targetRows(), QList<int>{1});
}

TEST_F(SectionTest, AppearingAgainObservesOnce)
{
    // SetUp() has already let the section appear, so this is a second time without a disappearance
    // between. Two observers would make the one added row reload twice.
    section->viewDidAppear();
    section->reloads = 0;
    section->addRow();
    EXPECT_EQ(section->reloads, 1);
    EXPECT_EQ(titles().last(), u"New"_s);

    section->viewDidDisappear();
    EXPECT_TRUE(titles().isEmpty()) << "a section that disappeared shows no record";
    section->reloads = 0;
    // Takes the added item out again, a change that would reload a section still observing.
    document.undoManager().undo();
    EXPECT_EQ(section->reloads, 0) << "a section that disappeared observes nothing";
}

TEST_F(SectionTest, ABatchEndedByAnExceptionIsClosedAndReloads)
{
    {
        // The batch closes at the end of the braces and leaves "Rename" as the latest step, which
        // the empty batch below must not replace.
        const VLChangeBatch rename(document, u"Rename"_s, VLChangeBatch::Notifications::Posted);
        document.changeMeetingValueForKey(meeting, u"Earlier"_s, u"name"_s);
    }
    section->runBatch(u"Nothing"_s, VLChangeBatch::Notifications::Off, [] {});
    EXPECT_EQ(document.undoManager().undoActionName(), u"Rename"_s)
        << "a batch without work names no step";

    // Removes an item before it throws, so the batch has work to close. The removal stays, under
    // the batch's name, and is not rolled back.
    const auto fails = [&] {
        document.meetingRemoveMeetingAgendaItem(meeting, meeting->agendaItems().first());
        throw KXException(u"Failure"_s, u"for the test"_s);
    };
    // Both modes must leave the section and the document open to reloads and notifications again,
    // with the table one row shorter.
    for (const auto notifications :
         {VLChangeBatch::Notifications::Off, VLChangeBatch::Notifications::Posted}) {
        const qsizetype rowsBefore = titles().size();
        EXPECT_NO_THROW(section->runBatch(u"Remove"_s, notifications, fails));
        EXPECT_FALSE(section->ignoresReload());
        EXPECT_FALSE(document.disableNotify());
        EXPECT_EQ(titles().size(), rowsBefore - 1) << "the batch reloaded";
        EXPECT_EQ(document.undoManager().undoActionName(), u"Remove"_s);
    }
    // The two rounds left three of five rows, and undoing the last one brings back a fourth.
    document.undoManager().undo();
    EXPECT_EQ(titles().size(), 4);
}

TEST_F(SectionTest, TheEditorFollowsTheSelectionAndIsReleasedWhenClosed)
{
    section->selectRows({1});
    section->showEditorForNewRowLater(1);
    EXPECT_EQ(PlanRowEditorPopover::sharedController<TitleEditor>(), nullptr);
    // Fires the timer by hand instead of waiting for it; until then there is no editor.
    ASSERT_TRUE(fireTimer(section->editorOpeningTimer()));
    // The editor is deleted after it closes, and a QPointer turns null at that moment, which is
    // checked further down.
    QPointer<TitleEditor> editor = PlanRowEditorPopover::sharedController<TitleEditor>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->controller(), section);
    EXPECT_EQ(editor->titleField().text(), u"Item 2"_s);
    EXPECT_TRUE(editor->priorButton().isEnabled());

    // Here the editor follows the selection; with the next button below, the selection follows the
    // editor. Row 0 has no row before it, so the prior button must be disabled.
    section->selectRows({0});
    EXPECT_EQ(editor->selectedIndex(), 0);
    EXPECT_EQ(editor->titleField().text(), u"Item 1"_s);
    EXPECT_FALSE(editor->priorButton().isEnabled());
    EXPECT_FALSE(editor->titleWasEdited()) << "loading is no edit";
    QTest::mouseClick(&editor->nextButton(), Qt::LeftButton);
    EXPECT_EQ(section->selectedRows(), QList<int>{1});
    EXPECT_EQ(editor->titleField().text(), u"Item 2"_s);

    const std::unique_ptr<TouchBar> bar = editor->makeTouchBar();
    auto* done = dynamic_cast<TouchBarButtonItem*>(bar->itemForIdentifier(u"test.done"_s));
    ASSERT_NE(done, nullptr);
    done->tap();
    EXPECT_EQ(PlanRowEditorPopover::sharedController<TitleEditor>(), nullptr);
    // Closing drops the shared editor at once, but the object itself goes later through the event
    // loop, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }));
    section->selectRows({3});
    EXPECT_EQ(PlanRowEditorPopover::sharedController<TitleEditor>(), nullptr)
        << "a closed editor is not made again by the selection";

    // There are five rows, so row 7 has no record: the section beeps once and opens nothing.
    section->showEditorForRow(7);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(PlanRowEditorPopover::sharedController<TitleEditor>(), nullptr);
}

TEST_F(SectionTest, TheEditorWritesOnlyWhatTheUserTyped)
{
    section->showEditorForRow(0);
    TitleEditor* editor = PlanRowEditorPopover::sharedController<TitleEditor>();
    ASSERT_NE(editor, nullptr);
    focusTitle(*editor);
    QTest::mouseClick(&editor->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(document.undoManager().canUndo()) << "an untouched field writes nothing";

    // Done closed the first editor, so the old pointer must not be used again and the new editor
    // is fetched.
    section->showEditorForRow(0);
    editor = PlanRowEditorPopover::sharedController<TitleEditor>();
    ASSERT_NE(editor, nullptr);
    focusTitle(*editor);
    editor->titleField().selectAll();
    QTest::keyClicks(&editor->titleField(), u"Welcome"_s);
    // Escape closes the editor but does not discard: the typed title is written first.
    QTest::keyClick(&editor->titleField(), Qt::Key_Escape);
    EXPECT_EQ(meeting->agendaItems().first()->title(), u"Welcome"_s);
    EXPECT_EQ(PlanRowEditorPopover::sharedController<TitleEditor>(), nullptr);
}

TEST_F(SectionTest, TheEditorLoadsTheRecordThatAReloadPutInItsRow)
{
    section->selectRows({0});
    section->showEditorForRow(0);
    TitleEditor* editor = PlanRowEditorPopover::sharedController<TitleEditor>();
    ASSERT_NE(editor, nullptr);
    // Row 0 stays selected while the item in it changes from "Item 1" to "Item 2". An editor that
    // compared row numbers alone would keep the removed item.
    section->removeRows({0});
    EXPECT_EQ(editor->titleField().text(), u"Item 2"_s);
    // The undo leaves row 0 selected, which holds the first item again.
    document.undoManager().undo();
    EXPECT_EQ(section->selectedRows(), QList<int>{0});
    EXPECT_EQ(editor->record(), meeting->agendaItems().first());
    EXPECT_EQ(editor->titleField().text(), u"Item 1"_s);
}

} // namespace

#include "plantablesection_test.moc"
