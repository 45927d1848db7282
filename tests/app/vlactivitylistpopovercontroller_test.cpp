/*
 * Tests the activity list popover, the toolbar button that opens it, the alert about unfinished
 * tasks and the delayed quit. Fake tasks go into a task list and are ordered to fail or finish;
 * waitFor() then waits for the state to change. The tests read the controller's model, table and
 * labels, or steer it by mouse, keyboard and accessibility calls. They share one controller, which
 * has to go before the tasks it shows. The AppDelegate tests use the delegate's own session and
 * task list instead.
 */
#include "app/activity/activetasksalert.h"
#include "app/activity/activitybutton.h"
#include "app/activity/vlactivitylistmodel.h"
#include "app/activity/vlactivitylistpopovercontroller.h"
#include "app/activity/vlactivitylistview.h"
#include "app/activity/vlactivitytablecelldelegate.h"
#include "app/appdelegate.h"
#include "app/documentsession.h"
#include "app/tasks/vltasklist.h"
#include "app/tasks/vltaskquitrule.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/kxpopover.h"
#include "controls/plaintext.h"
#include "controls/vlactivitybutton.h"
#include "controls/vltoolbaritem.h"
#include "document/vldocument.h"
#include "faketask.h"
#include "kit/strings.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Expected texts are looked up by key, so the comparisons do not depend on the language.
QString popoverText(const QString& key)
{
    return Strings::text(u"VLActivityListPopoverStrings"_s, key);
}

// A window with an activity button, under which the list is shown.
class ActivityListTest : public ::testing::Test
{
protected:
    ActivityListTest()
    {
        m_window.setGeometry(100, 100, 500, 300);
        auto* column = new QVBoxLayout(&m_window);
        m_button = new VLActivityButton(QIcon());
        column->addWidget(m_button);
        column->addStretch();
        m_window.show();
    }

    ~ActivityListTest() override
    {
        // Closed lists go before the tasks they show.
        delete VLActivityListPopoverController::existingController();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The list and the caller share the tasks: the test gives orders through its pointers while
    // the list shows the same objects.
    QList<std::shared_ptr<FakeTask>> add(int count)
    {
        QList<std::shared_ptr<FakeTask>> tasks;
        for (int i = 0; i < count; ++i) {
            tasks << std::make_shared<FakeTask>();
            m_list.addVLTask(tasks.last());
        }
        return tasks;
    }

    VLActivityListPopoverController* show()
    {
        VLActivityListPopoverController* controller =
            VLActivityListPopoverController::sharedActivityListController(m_list);
        // Animation is switched off before showing, so that sizes and positions are final when the
        // tests measure or click.
        controller->popover()->setAnimates(false);
        controller->showForButton(m_button);
        return controller;
    }

    // Where the row shows: within the list's viewport.
    static QRect shownRow(const VLActivityListPopoverController& controller, int row)
    {
        const QListView& table = *controller.tableView();
        // Clipped to the viewport, since visualRect() also covers the part of a row that is
        // scrolled out of view, where a click would miss.
        return table.visualRect(controller.model()->index(row))
            .intersected(table.viewport()->rect());
    }

    // What the button of each row would do, from top to bottom, as the numbers of
    // VLActivityListModel::RowButton.
    QList<int> rowButtons(const VLActivityListPopoverController& controller) const
    {
        QList<int> buttons;
        const VLActivityListModel& model = *controller.model();
        for (int row = 0; row < model.rowCount(); ++row)
            buttons << model.index(row).data(VLActivityListModel::ButtonRole).toInt();
        return buttons;
    }

    VLTaskList m_list;
    QWidget m_window;
    VLActivityButton* m_button = nullptr;
};

// What the popover shows for a number of tasks; the title is a string key and the height is in
// pixels.
struct ListCase
{
    int tasks;
    QString titleKey;
    bool buttonShown;
    int tableHeight;
};

TEST_F(ActivityListTest, TitleButtonAndHeightFollowTheNumberOfTasks)
{
    // A row is 62 pixels high. One task gives 62, but six give 310, which is 5 × 62: the table
    // stops growing at five rows and the sixth has to be scrolled to.
    const ListCase cases[] = {{0, u"NoActivities"_s, false, 0},
                              {1, u"Activities"_s, true, 62},
                              {6, u"Activities"_s, true, 310}};
    for (const ListCase& list : cases) {
        const auto tasks = add(list.tasks);
        VLActivityListPopoverController* controller = show();
        ASSERT_TRUE(controller->popoverVisible());
        EXPECT_EQ(controller->titleLabel()->text(), popoverText(list.titleKey)) << list.tasks;
        EXPECT_EQ(controller->button()->isVisible(), list.buttonShown) << list.tasks;
        EXPECT_EQ(controller->tableView()->height(), list.tableHeight) << list.tasks;
        EXPECT_EQ(controller->model()->rowCount(), list.tasks);
        if (list.tasks == 6) {
            EXPECT_EQ(controller->button()->text(), popoverText(u"CancelAll"_s));
        }
        // Clears the list for the next case, whose row count has to be exactly its own number of
        // tasks.
        m_list.abortAllTasks();
        controller->hidePopover();
        // Hiding gives up the shared controller at once, so the next show() starts with a new one.
        EXPECT_EQ(VLActivityListPopoverController::existingController(), nullptr);
    }
}

TEST_F(ActivityListTest, RowsComeAndGoWithTheirTasksWhileTheListIsShown)
{
    VLActivityListPopoverController* controller = show();
    // Measured without tasks, as the base to which the table's height is added: two rows make 2 ×
    // 62 = 124.
    const int emptyHeight = controller->popover()->popoverWindow()->height();
    const auto tasks = add(2);
    EXPECT_EQ(controller->model()->rowCount(), 2);
    EXPECT_EQ(controller->tableView()->height(), 124);
    EXPECT_EQ(controller->popover()->popoverWindow()->height(), emptyHeight + 124)
        << "the popover grows with its table";

    tasks[0]->order(FakeTask::Finish);
    // The order takes effect later, and the row leaves with its finished task. One row of 62
    // pixels remains, and it has to be the second task's.
    ASSERT_TRUE(waitFor([&] { return controller->model()->rowCount() == 1; }));
    EXPECT_EQ(controller->tableView()->height(), 62);
    EXPECT_EQ(controller->model()->index(0).data().toString(), tasks[1]->title());
}

TEST_F(ActivityListTest, AltTurnsRestartIntoCancelWhileFailedTasksAreAllThatIsLeft)
{
    const auto tasks = add(2);
    for (const auto& task : tasks) {
        task->order(FakeTask::Fail);
        // Both tasks have to have failed before the list opens, since a running one would change
        // what the all-tasks button offers.
        ASSERT_TRUE(waitFor([&] { return task->state() == VLTask::Error; }));
    }
    VLActivityListPopoverController* controller = show();
    QWidget* popoverWindow = controller->popover()->popoverWindow();
    using Row = VLActivityListModel::RowButton;
    EXPECT_EQ(controller->button()->text(), popoverText(u"RestartAll"_s));
    EXPECT_EQ(rowButtons(*controller), (QList<int>{Row::RestartButton, Row::RestartButton}));

    // keyPress() without a release holds Alt down, so the state in between can be checked. Both
    // the all-tasks button and the rows follow the key.
    QTest::keyPress(popoverWindow, Qt::Key_Alt);
    EXPECT_EQ(controller->button()->text(), popoverText(u"CancelAll"_s));
    EXPECT_EQ(rowButtons(*controller), (QList<int>{Row::CancelButton, Row::CancelButton}));

    QTest::keyRelease(popoverWindow, Qt::Key_Alt);
    EXPECT_EQ(controller->button()->text(), popoverText(u"RestartAll"_s));
    EXPECT_EQ(rowButtons(*controller), (QList<int>{Row::RestartButton, Row::RestartButton}));
}

TEST_F(ActivityListTest, AFailedRowsRestartButtonRunsItWhereTheButtonShows)
{
    const auto tasks = add(2);
    for (const auto& task : tasks) {
        task->order(FakeTask::Fail);
        ASSERT_TRUE(waitFor([&] { return task->state() == VLTask::Error; }));
    }
    // The row's button is not a widget that could be clicked. The delegate tells where it lies
    // within the row, and the click goes to the table's viewport.
    VLActivityListPopoverController* controller = show();
    // A click on the first row's restart button runs that task again at once.
    QTest::mouseClick(controller->tableView()->viewport(), Qt::LeftButton, {},
                      VLActivityTableCellDelegate::buttonRect(shownRow(*controller, 0)).center());
    // Checked without waiting: the click itself has to set the task running, and the other failed
    // task has to stay as it is.
    EXPECT_EQ(tasks[0]->state(), VLTask::Running);
    EXPECT_EQ(tasks[1]->state(), VLTask::Error);
}

TEST_F(ActivityListTest, ACutTitleOrReasonShowsWholeAsTooltipAndTheReasonIsTheRowsDescription)
{
    const auto tasks = add(1);
    tasks[0]->order(FakeTask::Fail);
    ASSERT_TRUE(waitFor([&] { return tasks[0]->state() == VLTask::Error; }));
    const QString title = u"Meeting Invitation, anna.berg@example.org; clara.diaz@example.org"_s;
    // Contains markup and an ampersand, so that the tooltip is compared with text that needs
    // converting.
    const QString reason = u"535 5.7.8 Authentication credentials invalid <b>for</b> anna & co"_s;
    tasks[0]->setTitle(title);
    tasks[0]->setStatusString(reason);
    VLActivityListPopoverController* controller = show();
    QListView* table = controller->tableView();
    const QRect row = shownRow(*controller, 0);

    // The title is the first line of text, the reason the last, each cut at the row's edge.
    const std::pair<int, QString> lines[] = {{row.top() + 12, title}, {row.bottom() - 14, reason}};
    for (const auto& [y, text] : lines) {
        const QPoint at(row.left() + 120, y);
        // Sent by hand, since a real tooltip would need the mouse to rest over the row. The event
        // needs the place both in the viewport and on the screen.
        QHelpEvent help(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &help);
        EXPECT_EQ(QToolTip::text(), plaintext::asToolTip(text)) << text.toStdString();
        QToolTip::hideText();
    }

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(list && list->tableInterface());
    // Here the texts are expected as they were set, unlike in the tooltip, where they pass through
    // asToolTip().
    QAccessibleInterface* cell = list->tableInterface()->cellAt(0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(QAccessible::Name), title);
    EXPECT_EQ(cell->text(QAccessible::Description), reason);
}

TEST_F(ActivityListTest, TheWarningShowsTheLastError)
{
    const auto tasks = add(1);
    // The second argument is the error text that the warning is expected to show.
    tasks[0]->order(FakeTask::Fail, "550 5.1.1 mailbox unavailable");
    ASSERT_TRUE(waitFor([&] { return tasks[0]->state() == VLTask::Error; }));
    VLActivityListPopoverController* controller = show();

    QListView* table = controller->tableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      VLActivityTableCellDelegate::warningRect(shownRow(*controller, 0)).center());
    QPlainTextEdit* shown = nullptr;
    // The error text opens in a top-level window of its own. Asking for a visible window of type
    // ToolTip keeps other windows with a text field out.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* text = window->findChild<QPlainTextEdit*>();
        if (text && window->isVisible() && window->windowType() == Qt::ToolTip)
            shown = text;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->toPlainText(), u"550 5.1.1 mailbox unavailable"_s);
    EXPECT_EQ(tasks[0]->state(), VLTask::Error) << "the warning does not restart the task";
    QTest::keyClick(shown, Qt::Key_Escape);
}

// Where the keyboard is in the popover: a row, a row's button, or the all-tasks button.
struct KeyboardPlace
{
    int row; // -1: the all-tasks button
    bool onButton;
    // EXPECT_EQ needs this operator; the default compares both members.
    bool operator==(const KeyboardPlace&) const = default;
};

// Makes a failed comparison readable: {1, true} prints as "row 1 button".
void PrintTo(const KeyboardPlace& place, std::ostream* out)
{
    *out << (place.row < 0
                 ? std::string("all-tasks button")
                 : "row " + std::to_string(place.row) + (place.onButton ? " button" : ""));
}

KeyboardPlace keyboardPlace(const VLActivityListPopoverController& controller)
{
    if (controller.button()->hasFocus())
        return {-1, false};
    const auto* list = static_cast<const VLActivityListView*>(controller.tableView());
    // A row of -2 means that neither the list nor the all-tasks button has the keyboard. No
    // expected place has that value, so the comparison fails.
    return {list->hasFocus() ? list->currentIndex().row() : -2, list->isButtonFocused()};
}

// Collects the states so that one comparison covers the whole list, including tasks that should
// not have changed.
QList<VLTask::State> states(const QList<std::shared_ptr<FakeTask>>& tasks)
{
    QList<VLTask::State> result;
    for (const auto& task : tasks)
        result << task->state();
    return result;
}

// Sends the key to the widget that has the focus. A failed assertion leaves just this function,
// and the calling test goes on.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}

class ActivityKeyboardTest : public ActivityListTest
{
protected:
    // Two failed tasks in a list that has just opened.
    VLActivityListPopoverController* showFailed()
    {
        // Replaces the tasks of an earlier call, so a test that calls this twice has to empty
        // m_list in between.
        m_tasks = add(2);
        // as_const() keeps the loop from detaching the QList, which would copy it.
        for (const auto& task : std::as_const(m_tasks)) {
            task->order(FakeTask::Fail, "550 5.1.1 refused");
            // Answers null instead of asserting, because gtest's ASSERT macros cannot be used in a
            // function that returns a value. The callers check for null.
            if (!waitFor([&] { return task->state() == VLTask::Error; }))
                return nullptr;
        }
        VLActivityListPopoverController* controller = show();
        // The keyboard reaches the table only after the popover has opened, and keys sent before
        // that would go elsewhere.
        return waitFor([controller] { return controller->tableView()->hasFocus(); }) ? controller
                                                                                     : nullptr;
    }

    QList<std::shared_ptr<FakeTask>> m_tasks;
};

TEST_F(ActivityKeyboardTest, TabGoesRoundTheRowsTheirButtonsAndTheAllTasksButton)
{
    VLActivityListPopoverController* controller = showFailed();
    ASSERT_NE(controller, nullptr);
    // One full round: two rows with a button each and the all-tasks button make five stops, so the
    // sixth entry is the first again.
    const KeyboardPlace forwards[] = {{0, false}, {0, true},   {1, false},
                                      {1, true},  {-1, false}, {0, false}};
    EXPECT_EQ(keyboardPlace(*controller), forwards[0]);
    // The first place is where the list opens and needs no key, so the presses start with the
    // second.
    for (const KeyboardPlace& next : QList(std::begin(forwards), std::end(forwards)).mid(1)) {
        pressKey(Qt::Key_Tab);
        EXPECT_EQ(keyboardPlace(*controller), next);
        ASSERT_TRUE(controller->popoverVisible()) << "the popover keeps the keyboard";
    }
    // Starts from row 0, where the round ended, and stops on row 1, from which the arrow keys go
    // on.
    const KeyboardPlace backwards[] = {{-1, false}, {1, true}, {1, false}};
    for (const KeyboardPlace& previous : backwards) {
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(keyboardPlace(*controller), previous);
    }
    // Up and down go from row to row, left and right between a row and its button.
    pressKey(Qt::Key_Right);
    EXPECT_EQ(keyboardPlace(*controller), (KeyboardPlace{1, true}));
    // Up keeps to the column: from the button of row 1 it goes to the button of row 0, not to the
    // row.
    pressKey(Qt::Key_Up);
    EXPECT_EQ(keyboardPlace(*controller), (KeyboardPlace{0, true}));
    pressKey(Qt::Key_Left);
    EXPECT_EQ(keyboardPlace(*controller), (KeyboardPlace{0, false}));
    EXPECT_EQ(states(m_tasks), (QList<VLTask::State>{VLTask::Error, VLTask::Error}))
        << "moving acts on nothing";

    pressKey(Qt::Key_Escape);
    EXPECT_FALSE(controller->popoverVisible());
}

TEST_F(ActivityKeyboardTest, ReturnOrSpaceRestartsAFailedRowAndPressesTheButtonWithTheKeyboard)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(QTest::toString(key));
        VLActivityListPopoverController* controller = showFailed();
        ASSERT_NE(controller, nullptr);
        // The list opens on row 0, so Down chooses the second task. The first has to stay failed
        // throughout.
        pressKey(Qt::Key_Down);
        pressKey(key);
        EXPECT_EQ(states(m_tasks), (QList<VLTask::State>{VLTask::Error, VLTask::Running}));

        // On the running row the key does nothing; on its button it cancels the task.
        pressKey(key);
        EXPECT_EQ(m_tasks[1]->state(), VLTask::Running);
        pressKey(Qt::Key_Right);
        pressKey(key);
        // Cancelling takes effect later and is waited for, while the restart above is expected at
        // once.
        ASSERT_TRUE(waitFor([&] { return m_tasks[1]->state() == VLTask::Cancelled; }));
        EXPECT_EQ(m_tasks[0]->state(), VLTask::Error);
        // Both tasks leave the list, so that in the next pass the new ones are rows 0 and 1 again.
        m_list.abortAllTasks();
        controller->hidePopover();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ActivityKeyboardTest, ScreenReadersMeetEachRowsButtonByNameAndPressIt)
{
    VLActivityListPopoverController* controller = showFailed();
    ASSERT_NE(controller, nullptr);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(controller->tableView());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), popoverText(u"Activities"_s));
    ASSERT_EQ(list->childCount(), 2);
    // The second row, to tell a button that acts on its own row from one that acts on the first.
    QAccessibleInterface* row = list->child(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    ASSERT_EQ(row->childCount(), 1);
    QAccessibleInterface* button = row->child(0);
    ASSERT_NE(button, nullptr);
    // Screen readers walk the tree both ways, so the button has to lead back to the row it was
    // reached from.
    EXPECT_EQ(button->parent(), row);
    EXPECT_EQ(button->role(), QAccessible::PushButton);
    EXPECT_EQ(button->text(QAccessible::Name), popoverText(u"RestartTask"_s));
    EXPECT_TRUE(button->rect().intersects(row->rect()));
    ASSERT_NE(button->actionInterface(), nullptr);
    EXPECT_EQ(button->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});

    // The keyboard on the button is where screen readers read it.
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Right);
    EXPECT_TRUE(button->state().focused);
    EXPECT_FALSE(row->state().focused);
    EXPECT_EQ(list->focusChild(), button);

    // Pressing through accessibility has to do what a click does, namely restart this task and
    // leave the other alone.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(states(m_tasks), (QList<VLTask::State>{VLTask::Error, VLTask::Running}));
    // Looked up again from the list, now that the task runs and its button cancels instead.
    EXPECT_EQ(list->child(1)->child(0)->text(QAccessible::Name), popoverText(u"CancelTask"_s));
}

// A failed row shows its reason where the bar was, not a bar as far as the task came.
TEST_F(ActivityListTest, AFailedRowShowsItsReasonInPlaceOfAProgressBar)
{
    const auto tasks = add(2);
    tasks[1]->order(FakeTask::Fail, "554 refused");
    ASSERT_TRUE(waitFor([&] { return tasks[1]->state() == VLTask::Error; }));
    for (const auto& task : tasks) {
        // Both tasks stand at 100, so a bar drawn in the failed row by mistake would have its full
        // length and be counted.
        task->setProgress(100);
        task->reportProgress();
    }
    VLActivityListPopoverController* controller = show();
    // Reads the painted pixels, since a bar drawn in a row is not a widget that could be asked
    // for.
    const QImage shown = controller->tableView()->viewport()->grab().toImage();
    // Coloured pixels between the image and the warning sign: the bar's.
    const auto barPixels = [&](int row) {
        const QRect rect = shownRow(*controller, row);
        int coloured = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left() + 48;
                 x < VLActivityTableCellDelegate::warningRect(rect).left() - 8; ++x)
                coloured += shown.pixelColor(x, y).hsvSaturation() > 80 ? 1 : 0;
        }
        return coloured;
    };
    // The running row proves that the count finds a bar at all; without it the zero below would
    // say little.
    EXPECT_GT(barPixels(0), 100) << "a running task's full bar";
    EXPECT_EQ(barPixels(1), 0);
}

TEST(AppDelegateActivities, TheWindowsButtonTurnsWhileTasksRunAndOpensTheList)
{
    AppDelegate delegate;
    const auto running = std::make_shared<FakeTask>();
    delegate.taskList().addVLTask(running);
    // The task has to be active before the window exists, so that the new button must take over
    // the present state and cannot rely on a later change.
    ASSERT_TRUE(waitFor([&] { return delegate.taskList().activitiesActive(); }));
    delegate.session().newDocument();
    auto* project = static_cast<VLDocument*>(delegate.session().documents().documents().back());
    auto& window = static_cast<VLDocumentWindowController&>(*project->controller());
    auto* button =
        static_cast<VLActivityButton*>(window.toolbarItemWithidentifier(u"VLActivity"_s)->view());
    EXPECT_TRUE(button->isAnimating()) << "a new window shows the tasks as they are";

    // Before the click no list was asked for in this test; the button itself has to create the
    // shared controller.
    QTest::mouseClick(button, Qt::LeftButton);
    VLActivityListPopoverController* controller =
        VLActivityListPopoverController::existingController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->popoverVisible());

    running->order(FakeTask::Finish);
    // The button has to stop by itself once the last task has finished.
    ASSERT_TRUE(waitFor([&] { return !button->isAnimating(); }));
}

TEST(ActiveTasksAlert, AsksInTheApplicationsNameAndAnswersByButton)
{
    // Pairs the string key of a button with the answer that clicking it has to give.
    const std::pair<QString, int> buttons[] = {
        {u"UnFinishedTaksWarningButtonWaitTitle"_s, VLTaskQuitRule::Wait},
        {u"UnFinishedTaksWarningButtonAbortTasksTitle"_s, VLTaskQuitRule::AbortTasks},
        {u"UnFinishedTaksWarningButtonCanceTitle"_s, VLTaskQuitRule::Cancel}};
    const auto text = [](const QString& key) {
        return Strings::text(u"LocalizeableStrings"_s, key);
    };
    for (const auto& [key, answer] : buttons) {
        // A new alert for each button, since one click answers and closes it.
        const std::unique_ptr<QMessageBox> alert = makeActiveTasksAlert();
        EXPECT_EQ(alert->windowTitle(), u"Velmora"_s);
        EXPECT_EQ(alert->text(), text(u"UnFinishedTaksWarningTitle"_s));
        EXPECT_EQ(alert->informativeText(), text(u"UnFinishedTaksWarningMessage"_s));
        ASSERT_EQ(alert->buttons().size(), 3);
        // open() returns at once, where exec() would block and the click below would not be
        // reached.
        alert->open();
        QAbstractButton* button = nullptr;
        for (QAbstractButton* candidate : alert->buttons()) {
            // Found by its label, so that the test checks the answer belonging to the text the
            // user reads and not to a position.
            if (candidate->text() == text(key))
                button = candidate;
        }
        ASSERT_NE(button, nullptr) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(activeTasksAlertAnswer(*alert), answer) << key.toStdString();
    }
}

TEST(AppDelegateQuitting, WaitQuitsOnceTheLastTaskHasEnded)
{
    AppDelegate delegate;
    delegate.session().newDocument();
    // Replaces the alert by a function that answers Wait at once, so no modal box holds up
    // requestQuit().
    delegate.taskQuitRule().setAlert([] { return static_cast<int>(VLTaskQuitRule::Wait); });
    auto task = std::make_shared<FakeTask>();
    delegate.taskList().addVLTask(task);

    // The request is turned down while the task runs, and the document stays open.
    EXPECT_FALSE(delegate.requestQuit());
    EXPECT_EQ(delegate.session().documents().documents().size(), 1);
    task->order(FakeTask::Finish);
    // No second request is made: the end of the task has to carry on the quit, which shows in the
    // closed documents.
    ASSERT_TRUE(waitFor([&] { return delegate.session().documents().documents().isEmpty(); }));
}

} // namespace
