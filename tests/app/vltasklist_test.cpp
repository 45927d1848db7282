/*
 * Checks how the task list starts, ends, repeats and removes tasks, how the base task counts its
 * steps, and when the quit rule lets the program end. Most tests add fake tasks whose work ends
 * only on an order, a cancel or a stop, so each step can be checked while the others keep running.
 * Work runs on its own threads and its end is handled later on the main thread, so tests wait for
 * a condition before they look at states. The parameterized suites run one scenario with several
 * commands, endings or answers and compare the resulting states.
 */
#include "app/tasks/vltasklist.h"
#include "app/tasks/vltaskquitrule.h"
#include "faketask.h"
#include "tests/support/notificationrecorder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using States = QList<VLTask::State>;

class TaskListTest : public ::testing::Test
{
protected:
    std::shared_ptr<FakeTask> add()
    {
        auto task = std::make_shared<FakeTask>();
        m_list.addVLTask(task);
        return task;
    }

    // Tasks come back in the order they were added, so an index into the result equals the row
    // while nothing has been removed.
    QList<std::shared_ptr<FakeTask>> add(int count)
    {
        QList<std::shared_ptr<FakeTask>> tasks;
        for (int i = 0; i < count; ++i)
            tasks << add();
        return tasks;
    }

    // Reads the states from the tasks themselves, in the order given, so tasks that have already
    // left the list can be checked too.
    States states(const QList<std::shared_ptr<FakeTask>>& tasks) const
    {
        States result;
        for (const auto& task : tasks)
            result << task->state();
        return result;
    }

    bool isListed(const std::shared_ptr<FakeTask>& task) const
    {
        return m_list.tasks().contains(task);
    }

    // Ends the task's work and waits until its end has been handled.
    bool end(const std::shared_ptr<FakeTask>& task, FakeTask::Command command,
             const std::string& text = {})
    {
        // The task must be running: for a waiting one the condition below holds at once, and the
        // call returns before any work has ended.
        task->order(command, text);
        return waitFor([&] { return task->state() != VLTask::Running; });
    }

    VLTaskList m_list;
};

TEST_F(TaskListTest, TheFourthAndFifthTasksWaitAndStartInListOrder)
{
    const auto tasks = add(5);
    using enum VLTask::State;
    // Three tasks run at a time. The fourth and fifth wait until an end frees a slot.
    EXPECT_EQ(states(tasks), (States{Running, Running, Running, Waiting, Waiting}));
    EXPECT_EQ(tasks[3]->statusString(), u"Waiting"_s);
    EXPECT_EQ(m_list.numberOfTasksWaiting(), 2u);

    ASSERT_TRUE(end(tasks[1], FakeTask::Finish));
    EXPECT_FALSE(isListed(tasks[1]));
    // The slot freed by the second task goes to the fourth, the first one waiting; the fifth gets
    // the next. The new start is already visible when the end has been handled.
    EXPECT_EQ(states(tasks), (States{Running, Done, Running, Running, Waiting}));

    ASSERT_TRUE(end(tasks[0], FakeTask::Finish));
    EXPECT_EQ(states(tasks), (States{Done, Done, Running, Running, Running}));
    EXPECT_EQ(m_list.numberOfTasksWaiting(), 0u);
}

TEST_F(TaskListTest, FailedTasksStayListedAndTakeNoSlot)
{
    const auto failed = add(3);
    for (const auto& task : failed)
        ASSERT_TRUE(end(task, FakeTask::Fail, "refused"));
    EXPECT_EQ(m_list.tasks().size(), 3);
    EXPECT_EQ(m_list.numberOfTasksWithError(), 3u);
    EXPECT_EQ(failed[0]->lastError(), u"refused"_s);

    // All three rows are still listed, yet the new task runs at once: slots count running tasks,
    // not rows.
    const auto fourth = add();
    EXPECT_EQ(fourth->state(), VLTask::Running);
}

TEST_F(TaskListTest, ATaskCancelledWhileWaitingNeverRunsAndLeavesTheList)
{
    const auto tasks = add(4);
    QSignalSpy removed(&m_list, &VLTaskList::didRemoveTaskAtRows);
    tasks[3]->cancelTask();
    EXPECT_EQ(tasks[3]->state(), VLTask::Cancelled);

    // The state changes inside cancelTask, but the row goes later, so the removal has to be waited
    // for. The signal carries the first and last removed row, here both 3.
    ASSERT_TRUE(waitFor([&] { return !isListed(tasks[3]); }));
    EXPECT_EQ(removed.takeFirst(), (QVariantList{3, 3}));
    EXPECT_EQ(tasks[3]->runs(), 0);
    EXPECT_EQ(m_list.numberOfTasksWaiting(), 0u);
}

TEST_F(TaskListTest, TheButtonStopsTurningOnceNoTaskWaitsThoughOneStillRuns)
{
    const auto tasks = add(2);
    ASSERT_TRUE(waitFor([&] { return m_list.activitiesActive(); }));
    // With two tasks nothing waits for a slot, so handling the first end is enough to turn the
    // activity off, although the second task still runs.
    ASSERT_TRUE(end(tasks[0], FakeTask::Finish));
    EXPECT_EQ(tasks[1]->state(), VLTask::Running);
    EXPECT_FALSE(m_list.activitiesActive());
    EXPECT_FALSE(m_list.activitiesHadErrors());

    ASSERT_TRUE(end(tasks[1], FakeTask::Fail));
    EXPECT_TRUE(m_list.activitiesHadErrors());
}

TEST_F(TaskListTest, AbortAllEmptiesTheListAtOnceAndTheLateEndOnlyRecounts)
{
    auto tasks = add(2);
    ASSERT_TRUE(end(tasks[0], FakeTask::Fail));
    // A weak pointer lets the test watch how long the running task lives without keeping it alive.
    const std::weak_ptr<FakeTask> running = tasks[1];
    QSignalSpy removed(&m_list, &VLTaskList::didRemoveTaskAtRows);

    m_list.abortAllTasks();
    EXPECT_TRUE(m_list.tasks().isEmpty());
    // Both rows go in one signal, from row 0 to row 1. Taking it out leaves the spy empty, so the
    // check further down would show a second removal caused by the late end.
    EXPECT_EQ(removed.takeFirst(), (QVariantList{0, 1}));
    // A task that had already failed is turned to Cancelled as well, which is why no error remains
    // to be shown.
    EXPECT_EQ(tasks[0]->state(), VLTask::Cancelled);
    EXPECT_FALSE(m_list.activitiesActive());
    EXPECT_FALSE(m_list.activitiesHadErrors());

    // Nobody but its own run holds the running task now; it lives until its end is handled.
    tasks.clear();
    ASSERT_FALSE(running.expired());
    ASSERT_TRUE(waitFor([&] { return running.expired(); }));
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_EQ(m_list.numberOfTasksWaiting() + m_list.numberOfTasksWithError(), 0u);
    EXPECT_FALSE(m_list.activitiesActive());
    EXPECT_FALSE(m_list.activitiesHadErrors());
}

TEST_F(TaskListTest, RestartAllLeavesARunningTaskAloneAndARowRestartIgnoresTheSlots)
{
    const auto tasks = add(4);
    ASSERT_TRUE(end(tasks[0], FakeTask::Fail));
    ASSERT_EQ(tasks[3]->state(), VLTask::Running) << "the failed task freed its slot";

    // A failed row's restart runs its task at once, as a fourth one.
    tasks[0]->runTask();
    EXPECT_EQ(tasks[0]->state(), VLTask::Running);
    ASSERT_TRUE(end(tasks[0], FakeTask::Fail));

    // Attached only now, so it records just what restartAllTasks does to a task that is already
    // running: no state change may be announced.
    NotificationRecorder untouched(tasks[1].get());
    m_list.restartAllTasks();
    using enum VLTask::State;
    EXPECT_EQ(states(tasks), (States{Running, Running, Running, Running}));
    // Three runs: the first start, the row restart and restart all. The state is right at once,
    // but the count is waited for.
    EXPECT_TRUE(waitFor([&] { return tasks[0]->runs() == 3; }));
    EXPECT_EQ(tasks[1]->runs(), 1);
    EXPECT_TRUE(untouched.names().isEmpty());
}

TEST_F(TaskListTest, RestartAllBetweenAWorksEndAndItsReportRunsTheTaskOnce)
{
    const auto task = add();
    task->order(FakeTask::Finish);
    // The work has returned, but its end has not been handled, so the task still counts as
    // running. Restart all must leave it alone; otherwise the same work would run twice.
    ASSERT_TRUE(task->waitUntilWorkReturned());
    m_list.restartAllTasks();

    ASSERT_TRUE(waitFor([&] { return !isListed(task); }));
    EXPECT_EQ(task->state(), VLTask::Done);
    EXPECT_EQ(task->runs(), 1);
}

// Two failed tasks that send one mail and one that sends another: each way of running the
// mail again sends it once, the newest, and the other failed task with it leaves the list.
struct RepeatCase
{
    // Becomes the last part of the test name, so it must be unique within its suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(VLTaskList&, const QList<std::shared_ptr<FakeTask>>&)> runAgain;
    // Expected states of the failed tasks, in the order they were added, directly after runAgain.
    // A task that runAgain adds is not among them.
    States states;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of RepeatCase. It
// makes failure messages show the name instead of raw bytes.
void PrintTo(const RepeatCase& repeat, std::ostream* out)
{
    *out << repeat.name;
}

class TaskRepeat : public TaskListTest, public ::testing::WithParamInterface<RepeatCase>
{};

TEST_P(TaskRepeat, FailedTasksOfTheSameWorkRunAgainOnce)
{
    const auto failed = add(3);
    for (const auto& task : failed) {
        // Tasks 0 and 1 share a work name, task 2 has its own. The name is set before the task
        // fails, so it is in place when the work is run again.
        task->setWorkName(task == failed[2] ? u"other mail"_s : u"mail"_s);
        ASSERT_TRUE(end(task, FakeTask::Fail, "535 refused"));
    }
    GetParam().runAgain(m_list, failed);
    EXPECT_EQ(states(failed), GetParam().states);
    for (const auto& task : failed) {
        if (task->state() == VLTask::Cancelled) {
            EXPECT_TRUE(waitFor([&] { return !isListed(task); }));
        }
    }
    int mailRuns = 0;
    // Goes through the list rather than through failed, because in the SentAgain case the one
    // running mail is the newly added task.
    for (const auto& task : m_list.tasks()) {
        if (task->doesSameWorkAs(*failed[0]) || task == failed[0])
            mailRuns += task->state() == VLTask::Running ? 1 : 0;
    }
    EXPECT_EQ(mailRuns, 1);
}

// Restart all runs the newer of the two equal mails and the other mail. A row restart leaves the
// other mail failed. Adding the mail anew cancels both older tasks and leaves the other mail
// failed too.
INSTANTIATE_TEST_SUITE_P(
    Ways, TaskRepeat,
    ::testing::Values(RepeatCase{"RestartAll",
                                 [](VLTaskList& list, const auto&) { list.restartAllTasks(); },
                                 {VLTask::Cancelled, VLTask::Running, VLTask::Running}},
                      RepeatCase{
                          "RowRestart",
                          [](VLTaskList& list, const auto& tasks) { list.restartTask(tasks[1]); },
                          {VLTask::Cancelled, VLTask::Running, VLTask::Error}},
                      RepeatCase{"SentAgain",
                                 [](VLTaskList& list, const auto&) {
                                     auto again = std::make_shared<FakeTask>();
                                     again->setWorkName(u"mail"_s);
                                     list.addVLTask(again);
                                 },
                                 {VLTask::Cancelled, VLTask::Cancelled, VLTask::Error}}),
    [](const auto& info) { return std::string(info.param.name); });

// A mail that failed, then its corrected version that failed too: the corrected one is the
// one that goes, except where the user restarts the older row itself.
class TaskVersions : public TaskListTest, public ::testing::WithParamInterface<RepeatCase>
{};

TEST_P(TaskVersions, OfAFailedMailAndItsCorrectionTheNewestRunsAgain)
{
    const auto failed = add(2);
    // Same work name with versions 0 and 1, so the second task counts as the correction of the
    // first.
    for (int version = 0; version < 2; ++version) {
        failed[version]->setWorkName(u"minutes"_s, version);
        ASSERT_TRUE(end(failed[version], FakeTask::Fail, "connection refused"));
    }
    GetParam().runAgain(m_list, failed);
    EXPECT_EQ(states(failed), GetParam().states);
    for (const auto& task : failed) {
        if (task->state() == VLTask::Cancelled) {
            EXPECT_TRUE(waitFor([&] { return !isListed(task); }));
            EXPECT_EQ(task->runs(), 1) << "the older version never ran again";
        }
    }
}

// Restarting the older row runs that version and leaves the newer one failed. Every other way that
// starts from two failed tasks cancels the older version.
INSTANTIATE_TEST_SUITE_P(
    Ways, TaskVersions,
    ::testing::Values(
        RepeatCase{"RestartAll",
                   [](VLTaskList& list, const auto&) { list.restartAllTasks(); },
                   {VLTask::Cancelled, VLTask::Running}},
        RepeatCase{"NewerRowRestart",
                   [](VLTaskList& list, const auto& tasks) { list.restartTask(tasks[1]); },
                   {VLTask::Cancelled, VLTask::Running}},
        RepeatCase{"OlderRowRestart",
                   [](VLTaskList& list, const auto& tasks) { list.restartTask(tasks[0]); },
                   {VLTask::Running, VLTask::Error}},
        RepeatCase{"NewerRowRestartWhileTheOlderRuns",
                   [](VLTaskList& list, const auto& tasks) {
                       // Once the older version runs, restarting the newer one no longer cancels
                       // it, so both end up running.
                       list.restartTask(tasks[0]);
                       list.restartTask(tasks[1]);
                   },
                   {VLTask::Running, VLTask::Running}},
        RepeatCase{"SentAgain",
                   [](VLTaskList& list, const auto&) {
                       auto again = std::make_shared<FakeTask>();
                       // Version 2 is newer than both failed ones, so both are cancelled and only
                       // the added task goes on.
                       again->setWorkName(u"minutes"_s, 2);
                       list.addVLTask(again);
                   },
                   {VLTask::Cancelled, VLTask::Cancelled}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskListTest, ARowRestartOfAMailAnotherTaskStillSendsLeavesTheList)
{
    const auto tasks = add(2);
    for (const auto& task : tasks)
        task->setWorkName(u"mail"_s);
    ASSERT_TRUE(end(tasks[0], FakeTask::Fail));
    // The same mail is still being sent by the second task, so the restart cancels the failed one
    // instead of running it a second time. Its run count stays at 1.
    m_list.restartTask(tasks[0]);
    EXPECT_EQ(tasks[0]->state(), VLTask::Cancelled);
    EXPECT_EQ(tasks[1]->state(), VLTask::Running);
    EXPECT_TRUE(waitFor([&] { return !isListed(tasks[0]); }));
    EXPECT_EQ(tasks[0]->runs(), 1);
}

struct EndCase
{
    const char* name;
    FakeTask::Command command; // None: the task is cancelled while it runs
    VLTask::State state;
    // Differs from lastError for a reported failure, where the status is only "Failed". When the
    // work throws, both hold the thrown text.
    QString statusString;
    QString lastError;
    bool staysListed;
};

void PrintTo(const EndCase& end, std::ostream* out)
{
    *out << end.name;
}

class TaskEnd : public TaskListTest, public ::testing::WithParamInterface<EndCase>
{};

TEST_P(TaskEnd, ReachesTheTaskOnTheMainThreadAfterItsStart)
{
    const EndCase& expected = GetParam();
    const auto task = add();
    // The task is already running here, but its start is announced later, so the recorder still
    // gets both changes: the start and the end. Waiting for the activity keeps the end from being
    // ordered too early.
    NotificationRecorder notifications(task.get());
    ASSERT_TRUE(waitFor([&] { return m_list.activitiesActive(); }));
    if (expected.command == FakeTask::None)
        task->cancelTask();
    else
        task->order(expected.command, "550 mailbox unavailable");

    // A running task that is cancelled also reaches its final state only when its end is handled,
    // so all four cases wait in the same way.
    ASSERT_TRUE(waitFor([&] { return task->state() != VLTask::Running; }));
    EXPECT_EQ(task->state(), expected.state);
    EXPECT_EQ(task->statusString(), expected.statusString);
    EXPECT_EQ(task->lastError(), expected.lastError);
    EXPECT_EQ(isListed(task), expected.staysListed);
    EXPECT_EQ(notifications.names(), QStringList(2, VLTaskStateDidChange));
}

// Only the two error endings stay listed, so that the user can restart them. A finished or
// cancelled task leaves the list.
INSTANTIATE_TEST_SUITE_P(
    Works, TaskEnd,
    ::testing::Values(
        EndCase{"Finished", FakeTask::Finish, VLTask::Done, u"Sent"_s, {}, false},
        EndCase{"Failed", FakeTask::Fail, VLTask::Error, u"Failed"_s, u"550 mailbox unavailable"_s,
                true},
        EndCase{"Threw", FakeTask::Throw, VLTask::Error, u"550 mailbox unavailable"_s,
                u"550 mailbox unavailable"_s, true},
        EndCase{"Cancelled", FakeTask::None, VLTask::Cancelled, u"Canceled"_s, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskListTest, RequestsThatMakeNoSenseChangeNothing)
{
    QSignalSpy removed(&m_list, &VLTaskList::didRemoveTaskAtRows);
    m_list.abortAllTasks();
    EXPECT_TRUE(removed.isEmpty()) << "abort all on an empty list";

    const auto task = add();
    NotificationRecorder notifications(task.get());
    task->runTask();
    ASSERT_TRUE(end(task, FakeTask::Finish));
    // Exactly two changes, the start and the end: runTask on a running task adds neither a
    // notification nor a run.
    EXPECT_EQ(notifications.names(), QStringList(2, VLTaskStateDidChange))
        << "restarting a running task";
    EXPECT_EQ(task->runs(), 1);
    notifications.clear();
    task->cancelTask();
    // Gives a notification that might be queued the chance to arrive before the check that there
    // is none.
    QCoreApplication::processEvents();
    EXPECT_EQ(task->state(), VLTask::Done) << "cancelling an ended task";
    EXPECT_TRUE(notifications.names().isEmpty());
}

TEST_F(TaskListTest, StoppingAllWorksWaitsForTheirThreads)
{
    const auto tasks = add(2);
    // Nobody ordered these works to finish, so the stop itself has to end them. It returns after
    // the work has, but the list learns of it later, hence the wait for the empty list.
    VLTask::stopAllWorks();
    EXPECT_TRUE(tasks[0]->waitUntilWorkReturned());
    EXPECT_TRUE(tasks[1]->waitUntilWorkReturned());
    ASSERT_TRUE(waitFor([&] { return m_list.tasks().isEmpty(); }));
    EXPECT_EQ(states(tasks), (States{VLTask::Cancelled, VLTask::Cancelled}));
}

// The base's work counts its steps.
struct CountCase
{
    qint64 steps;
    // Percentages expected, in order. Zero is not reported, and a count that never gets near 100
    // before its last step does not report 100.
    QList<int> reports;
};

TEST(VLTaskCounting, ReportsEachWholePercentOnceBeforeItsStep)
{
    QList<int> hundred;
    for (int percent = 1; percent <= 100; ++percent)
        hundred << percent;
    // A report tells the share done before a step, rounded to whole percent. With 3 steps that is
    // 0, 33.3 and 66.7, giving 33 and 67. With 200 steps the last is 199 of 200, or 99.5, which
    // rounds to 100. One step or none gives no report, but still ends as Done.
    const CountCase cases[] = {{0, {}}, {1, {}}, {3, {33, 67}}, {200, hundred}};
    for (const CountCase& count : cases) {
        QList<int> reports;
        VLTaskWorkContext context(std::make_shared<std::atomic<bool>>(false),
                                  [&](int percent) { reports << percent; });
        const VLTask::Outcome outcome = VLTask::countSteps(count.steps, context, u"s"_s, u"e"_s);
        EXPECT_EQ(outcome.state, VLTask::Done) << count.steps;
        EXPECT_EQ(outcome.statusString, u"s"_s);
        EXPECT_EQ(reports, count.reports) << count.steps;
    }
}

TEST(VLTaskCounting, StopsAfterTheStepThatSeesTheCancelRequest)
{
    int reports = 0;
    // The cancel flag is set before counting begins, so counting stops long before the first whole
    // percent of 1000 steps is due.
    VLTaskWorkContext context(std::make_shared<std::atomic<bool>>(true), [&](int) { ++reports; });
    EXPECT_EQ(VLTask::countSteps(1000, context, {}, {}).state, VLTask::Cancelled);
    EXPECT_EQ(reports, 0);
}

TEST(VLTaskCounting, RunsOnItsWorkerWithProgressReachingTheDelegate)
{
    VLTaskList list;
    auto task = std::make_shared<VLTask>();
    task->setStepCount(1000);
    NotificationRecorder notifications(task.get());
    list.addVLTask(task);
    ASSERT_TRUE(waitFor([&] { return list.tasks().isEmpty(); }));
    EXPECT_EQ(task->state(), VLTask::Done);
    EXPECT_EQ(task->progress(), 100.0);
    // One notification for each percent from 1 to 100. The list is empty only after the end was
    // handled, so all progress must have arrived before it.
    EXPECT_EQ(notifications.names().count(VLTaskProgressDidChange), 100);
}

// The quit rule with an alert the test answers. A quit request of the list is tried at once.
struct QuitCase
{
    const char* name;
    VLTaskQuitRule::Answer answer;
    // Lets all tasks finish inside the alert, so that the answer meets a list that has changed
    // since the question was asked.
    bool tasksEndWhileShown;
    bool quitsAtOnce;
};

void PrintTo(const QuitCase& quit, std::ostream* out)
{
    *out << quit.name;
}

class QuitRule : public TaskListTest, public ::testing::WithParamInterface<QuitCase>
{
protected:
    QuitRule()
    {
        // Stands in for the program: when the list asks to end, the quit is tried again through
        // the same rule.
        QObject::connect(&m_list, &VLTaskList::terminationRequested, [this] { tryToQuit(); });
    }

    void tryToQuit()
    {
        if (m_rule.allowsQuit())
            ++m_quits;
    }

    // Ends the tasks one by one in list order, since a waiting task starts only when an earlier
    // one frees its slot. Tasks that have already ended are skipped. It returns void because the
    // ASSERT macros need that.
    void endAll(const QList<std::shared_ptr<FakeTask>>& tasks)
    {
        for (const auto& task : tasks) {
            if (task->state() == VLTask::Waiting) {
                ASSERT_TRUE(waitFor([&] { return task->state() == VLTask::Running; }));
            }
            if (task->state() == VLTask::Running) {
                ASSERT_TRUE(end(task, FakeTask::Finish));
            }
        }
    }

    int m_alertsShown = 0;
    int m_quits = 0;
    std::function<void()> m_whileShown;
    // Declared last: it refers to the list in the base class, and its alert uses the counters and
    // the hook above. The alert returns the answer as an int, like a dialog's result code.
    VLTaskQuitRule m_rule{m_list, [this] {
                              ++m_alertsShown;
                              if (m_whileShown)
                                  m_whileShown();
                              return static_cast<int>(GetParam().answer);
                          }};
};

TEST_P(QuitRule, AsksWhileTasksWaitOrRunAndAppliesTheAnswerToThatMoment)
{
    const QuitCase& quit = GetParam();
    const auto tasks = add(4);
    bool nestedRequestAllowed = true;
    m_whileShown = [&] {
        // Asks the rule directly instead of through tryToQuit, so the nested request does not
        // count as a quit. It must be refused without a second alert.
        nestedRequestAllowed = m_rule.allowsQuit();
        if (quit.tasksEndWhileShown)
            endAll(tasks);
    };

    tryToQuit();
    EXPECT_EQ(m_alertsShown, 1);
    EXPECT_FALSE(nestedRequestAllowed) << "a request while the alert is shown";
    EXPECT_EQ(m_quits, quit.quitsAtOnce ? 1 : 0);
    if (quit.answer == VLTaskQuitRule::AbortTasks) {
        EXPECT_TRUE(m_list.tasks().isEmpty());
    }
    // What follows is for the cases where the program goes on: Cancel, with or without tasks left,
    // and Wait with tasks still running.
    if (quit.quitsAtOnce)
        return;

    const bool waits = quit.answer == VLTaskQuitRule::Wait;
    endAll(tasks.mid(0, 3));
    EXPECT_EQ(m_quits, 0) << "the fourth task still runs";
    endAll(tasks.mid(3));
    // After Wait, the last end makes the list request termination. That second try finds nothing
    // waiting or running, so it passes without a new alert and m_quits becomes 1. After Cancel no
    // request comes.
    EXPECT_EQ(m_quits, waits ? 1 : 0);
    EXPECT_EQ(m_alertsShown, 1);
    EXPECT_FALSE(m_list.terminateAfterFinishActivities()) << "the list asks to quit once";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuitRule,
    ::testing::Values(QuitCase{"Cancel", VLTaskQuitRule::Cancel, false, false},
                      QuitCase{"Wait", VLTaskQuitRule::Wait, false, false},
                      QuitCase{"Abort", VLTaskQuitRule::AbortTasks, false, true},
                      QuitCase{"CancelAfterAllEnded", VLTaskQuitRule::Cancel, true, false},
                      QuitCase{"WaitAfterAllEnded", VLTaskQuitRule::Wait, true, true},
                      QuitCase{"AbortAfterAllEnded", VLTaskQuitRule::AbortTasks, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuitRuleAlerts, OnlyForTasksThatWaitOrRun)
{
    VLTaskList list;
    int alerts = 0;
    VLTaskQuitRule rule(list, [&] {
        ++alerts;
        return static_cast<int>(VLTaskQuitRule::Cancel);
    });
    EXPECT_TRUE(rule.allowsQuit());
    auto task = std::make_shared<FakeTask>();
    list.addVLTask(task);
    task->order(FakeTask::Fail);
    ASSERT_TRUE(waitFor([&] { return task->state() == VLTask::Error; }));
    // A failed task stays listed but neither waits nor runs, so it does not hold up the quit, just
    // like the empty list above.
    EXPECT_TRUE(rule.allowsQuit());
    EXPECT_EQ(alerts, 0);

    // Restarted from its row, it runs before the list hears of its start.
    task->runTask();
    // No events are handled between the restart and this request, so the rule has to notice the
    // running task by its state. The alert answers Cancel, hence the refusal.
    EXPECT_FALSE(rule.allowsQuit());
    EXPECT_EQ(alerts, 1);
}

} // namespace
