#include "app/activity/activetasksalert.h"
#include "app/activity/activitybutton.h"
#include "app/activity/vlactivitylistmodel.h"
#include "app/activity/vlactivitylistpopovercontroller.h"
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
        controller->popover()->setAnimates(false);
        controller->showForButton(m_button);
        return controller;
    }

    // Where the row shows: within the list's viewport.
    static QRect shownRow(const VLActivityListPopoverController& controller, int row)
    {
        const QListView& table = *controller.tableView();
        return table.visualRect(controller.model()->index(row))
            .intersected(table.viewport()->rect());
    }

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

struct ListCase
{
    int tasks;
    QString titleKey;
    bool buttonShown;
    int tableHeight;
};

TEST_F(ActivityListTest, TitleButtonAndHeightFollowTheNumberOfTasks)
{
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
        m_list.abortAllTasks();
        controller->hidePopover();
        EXPECT_EQ(VLActivityListPopoverController::existingController(), nullptr);
    }
}

TEST_F(ActivityListTest, RowsComeAndGoWithTheirTasksWhileTheListIsShown)
{
    VLActivityListPopoverController* controller = show();
    const int emptyHeight = controller->popover()->popoverWindow()->height();
    const auto tasks = add(2);
    EXPECT_EQ(controller->model()->rowCount(), 2);
    EXPECT_EQ(controller->tableView()->height(), 124);
    EXPECT_EQ(controller->popover()->popoverWindow()->height(), emptyHeight + 124)
        << "the popover grows with its table";

    tasks[0]->order(FakeTask::Finish);
    ASSERT_TRUE(waitFor([&] { return controller->model()->rowCount() == 1; }));
    EXPECT_EQ(controller->tableView()->height(), 62);
    EXPECT_EQ(controller->model()->index(0).data().toString(), tasks[1]->title());
}

TEST_F(ActivityListTest, AltTurnsRestartIntoCancelWhileFailedTasksAreAllThatIsLeft)
{
    const auto tasks = add(2);
    for (const auto& task : tasks) {
        task->order(FakeTask::Fail);
        ASSERT_TRUE(waitFor([&] { return task->state() == VLTask::Error; }));
    }
    VLActivityListPopoverController* controller = show();
    QWidget* popoverWindow = controller->popover()->popoverWindow();
    using Row = VLActivityListModel::RowButton;
    EXPECT_EQ(controller->button()->text(), popoverText(u"RestartAll"_s));
    EXPECT_EQ(rowButtons(*controller), (QList<int>{Row::RestartButton, Row::RestartButton}));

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
    VLActivityListPopoverController* controller = show();
    // A click on the first row's restart button runs that task again at once.
    QTest::mouseClick(controller->tableView()->viewport(), Qt::LeftButton, {},
                      VLActivityTableCellDelegate::buttonRect(shownRow(*controller, 0)).center());
    EXPECT_EQ(tasks[0]->state(), VLTask::Running);
    EXPECT_EQ(tasks[1]->state(), VLTask::Error);
}

TEST_F(ActivityListTest, ACutTitleOrReasonShowsWholeAsTooltipAndTheReasonIsTheRowsDescription)
{
    const auto tasks = add(1);
    tasks[0]->order(FakeTask::Fail);
    ASSERT_TRUE(waitFor([&] { return tasks[0]->state() == VLTask::Error; }));
    const QString title = u"Meeting Invitation, anna.berg@example.org; clara.diaz@example.org"_s;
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
        QHelpEvent help(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &help);
        EXPECT_EQ(QToolTip::text(), plaintext::asToolTip(text)) << text.toStdString();
        QToolTip::hideText();
    }

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(list && list->tableInterface());
    QAccessibleInterface* cell = list->tableInterface()->cellAt(0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(QAccessible::Name), title);
    EXPECT_EQ(cell->text(QAccessible::Description), reason);
}

TEST_F(ActivityListTest, TheWarningShowsTheLastError)
{
    const auto tasks = add(1);
    tasks[0]->order(FakeTask::Fail, "550 5.1.1 mailbox unavailable");
    ASSERT_TRUE(waitFor([&] { return tasks[0]->state() == VLTask::Error; }));
    VLActivityListPopoverController* controller = show();

    QListView* table = controller->tableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      VLActivityTableCellDelegate::warningRect(shownRow(*controller, 0)).center());
    QPlainTextEdit* shown = nullptr;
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

TEST(AppDelegateActivities, TheWindowsButtonTurnsWhileTasksRunAndOpensTheList)
{
    AppDelegate delegate;
    const auto running = std::make_shared<FakeTask>();
    delegate.taskList().addVLTask(running);
    ASSERT_TRUE(waitFor([&] { return delegate.taskList().activitiesActive(); }));
    delegate.session().newDocument();
    auto* project = static_cast<VLDocument*>(delegate.session().documents().documents().back());
    auto& window = static_cast<VLDocumentWindowController&>(*project->controller());
    auto* button =
        static_cast<VLActivityButton*>(window.toolbarItemWithidentifier(u"VLActivity"_s)->view());
    EXPECT_TRUE(button->isAnimating()) << "a new window shows the tasks as they are";

    QTest::mouseClick(button, Qt::LeftButton);
    VLActivityListPopoverController* controller =
        VLActivityListPopoverController::existingController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->popoverVisible());

    running->order(FakeTask::Finish);
    ASSERT_TRUE(waitFor([&] { return !button->isAnimating(); }));
}

TEST(ActiveTasksAlert, AsksInTheApplicationsNameAndAnswersByButton)
{
    const std::pair<QString, int> buttons[] = {
        {u"UnFinishedTaksWarningButtonWaitTitle"_s, VLTaskQuitRule::Wait},
        {u"UnFinishedTaksWarningButtonAbortTasksTitle"_s, VLTaskQuitRule::AbortTasks},
        {u"UnFinishedTaksWarningButtonCanceTitle"_s, VLTaskQuitRule::Cancel}};
    const auto text = [](const QString& key) {
        return Strings::text(u"LocalizeableStrings"_s, key);
    };
    for (const auto& [key, answer] : buttons) {
        const std::unique_ptr<QMessageBox> alert = makeActiveTasksAlert();
        EXPECT_EQ(alert->windowTitle(), u"Velmora"_s);
        EXPECT_EQ(alert->text(), text(u"UnFinishedTaksWarningTitle"_s));
        EXPECT_EQ(alert->informativeText(), text(u"UnFinishedTaksWarningMessage"_s));
        ASSERT_EQ(alert->buttons().size(), 3);
        alert->open();
        QAbstractButton* button = nullptr;
        for (QAbstractButton* candidate : alert->buttons()) {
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
    delegate.taskQuitRule().setAlert([] { return static_cast<int>(VLTaskQuitRule::Wait); });
    auto task = std::make_shared<FakeTask>();
    delegate.taskList().addVLTask(task);

    EXPECT_FALSE(delegate.requestQuit());
    EXPECT_EQ(delegate.session().documents().documents().size(), 1);
    task->order(FakeTask::Finish);
    ASSERT_TRUE(waitFor([&] { return delegate.session().documents().documents().isEmpty(); }));
}

} // namespace
