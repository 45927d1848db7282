#pragma once

#include "app/tasks/vltask.h"

#include <QList>
#include <QObject>

#include <memory>
#include <vector>

// The one ordered list of the application's background tasks: at most three run at once, the
// earliest first; tasks that ended well or were cancelled leave it, failed ones stay until
// restarted or cleared. Of failed tasks whose work a later one does anew
// (VLTask::replacesWorkOf), such as a mail sent again after it failed, perhaps corrected, only
// the newest runs again: the others leave as it is added or restarted. A task whose very work
// (VLTask::doesSameWorkAs) another one does while it waits or runs leaves instead of running.
// It is the delegate of every task it holds. Main thread only.
class VLTaskList : public QObject, public VLTaskDelegate
{
    Q_OBJECT

public:
    static constexpr int maximumRunningTasks = 3;

    explicit VLTaskList(QObject* parent = nullptr);
    // Asks every running work to stop and waits for it.
    ~VLTaskList() override;

    const QList<std::shared_ptr<VLTask>>& tasks() const { return m_tasks; }
    // Counts of the tasks in the list, as of the last recount.
    quint64 numberOfTasksWaiting() const { return m_numberOfTasksWaiting; }
    quint64 numberOfTasksRunning() const { return m_numberOfTasksRunning; }
    quint64 numberOfTasksWithError() const { return m_numberOfTasksWithError; }
    // Tasks wait or run; failed ones hold nothing up.
    bool hasUnfinishedTasks() const { return m_numberOfTasksWaiting + m_numberOfTasksRunning > 0; }

    // Appends the task, becomes its delegate and starts what may start. Tasks that wait or
    // failed and whose work it replaces leave.
    void addVLTask(std::shared_ptr<VLTask> task);
    void updateTasksCounts();
    // Starts waiting tasks in list order while fewer than three run.
    void startTasks();
    // Cancels every task and empties the list at once.
    void abortAllTasks();
    // Failed tasks wait again, each work once in its newest form; then what may start starts.
    void restartAllTasks();
    // Runs the failed task again at once, outside the three slots; earlier tasks that wait or
    // failed and whose work it replaces leave, and so do later failed ones that do its work.
    // When a task that waits or runs does its work already, it leaves instead.
    void restartTask(const std::shared_ptr<VLTask>& task);

    // While set, the list asks to quit once no task waits or runs, and after abort all; it
    // asks once and clears the flag.
    bool terminateAfterFinishActivities() const { return m_terminateAfterFinishActivities; }
    void setTerminateAfterFinishActivities(bool terminate);

    // What the activity buttons of the windows show: turning while tasks run and none of the
    // ends since has left no task waiting, the warning once no task waits and some failed.
    bool activitiesActive() const { return m_activitiesActive; }
    bool activitiesHadErrors() const { return m_activitiesHadErrors; }

    void taskWillStart(VLTask* task) override;
    void taskDidFinish(VLTask* task) override;
    void taskDidReachProgress(VLTask* task) override;

Q_SIGNALS:
    void didAddTaskAtRow(int row);
    // Rows first to last of the list as it was before.
    void didRemoveTaskAtRows(int first, int last);
    void activitiesChanged();
    void terminationRequested();

private:
    // Whether a task other than this one waits or runs with its work.
    bool isDoneByAnother(const VLTask& task) const;
    // Whether a task after the one at the row, failed, waiting or running, does its work anew.
    bool isReplacedLater(int row) const;
    // Cancels what the task makes needless: tasks before it that wait or failed and whose work
    // it replaces, and failed ones after it that do its work.
    void dropReplacedBy(const VLTask& task);
    void setActivities(bool active, bool hadErrors);
    void requestTerminationIfAsked();

    QList<std::shared_ptr<VLTask>> m_tasks;
    // Tasks abort all took out of the list whose end is still to be reported.
    std::vector<std::shared_ptr<VLTask>> m_abortedTasks;
    quint64 m_numberOfTasksWaiting = 0;
    quint64 m_numberOfTasksRunning = 0;
    quint64 m_numberOfTasksWithError = 0;
    bool m_cancelTasks = false;
    bool m_terminateAfterFinishActivities = false;
    bool m_activitiesActive = false;
    bool m_activitiesHadErrors = false;
};
