/*
 * Queues background tasks and moves them through a limited number of slots. Adding or restarting a
 * task first cancels the ones it makes needless. A started task reports back through the delegate
 * calls, and each reported end recounts the states, takes the ended task's row out and starts what
 * still waits. The three counts are only a snapshot of the task states, so code that changes a
 * state must recount before startTasks or hasUnfinishedTasks relies on them.
 */
#include "app/tasks/vltasklist.h"

#include "kit/notificationcenter.h"

#include <algorithm>

VLTaskList::VLTaskList(QObject* parent)
    : QObject(parent)
{}

VLTaskList::~VLTaskList()
{
    // Tasks are shared and may outlive the list, so both containers are detached first; an end
    // reported while the works stop then can't reach a list that is being destroyed.
    for (const std::shared_ptr<VLTask>& task : std::as_const(m_tasks))
        task->setDelegate(nullptr);
    for (const std::shared_ptr<VLTask>& task : m_abortedTasks)
        task->setDelegate(nullptr);
    VLTask::stopAllWorks();
}

void VLTaskList::addVLTask(std::shared_ptr<VLTask> task)
{
    // The new task is the retry of failed ones that do its work, perhaps corrected.
    dropReplacedBy(*task);
    const int row = static_cast<int>(m_tasks.size());
    task->setDelegate(this);
    m_tasks.append(std::move(task));
    updateTasksCounts();
    startTasks();
    Q_EMIT didAddTaskAtRow(row);
}

void VLTaskList::updateTasksCounts()
{
    m_numberOfTasksWaiting = 0;
    m_numberOfTasksRunning = 0;
    m_numberOfTasksWithError = 0;
    for (const std::shared_ptr<VLTask>& task : std::as_const(m_tasks)) {
        switch (task->state()) {
        case VLTask::Waiting:
            ++m_numberOfTasksWaiting;
            break;
        case VLTask::Running:
            ++m_numberOfTasksRunning;
            break;
        case VLTask::Error:
            ++m_numberOfTasksWithError;
            break;
        case VLTask::Cancelled:
        case VLTask::Done:
            break;
        }
    }
}

void VLTaskList::startTasks()
{
    if (m_numberOfTasksWaiting == 0)
        return;
    // Slots are counted along the list. With the states Running, Error, Waiting, Waiting, Waiting,
    // the first takes one slot, the failed one none, the next two start and fill three, and the
    // last keeps waiting.
    int occupiedSlots = 0;
    for (const std::shared_ptr<VLTask>& task : std::as_const(m_tasks)) {
        if (occupiedSlots == maximumRunningTasks)
            break;
        if (task->state() == VLTask::Waiting)
            task->runTask();
        // The state is read again after runTask, so a task that did not stay running takes no
        // slot.
        if (task->state() == VLTask::Running)
            ++occupiedSlots;
    }
    updateTasksCounts();
}

void VLTaskList::abortAllTasks()
{
    if (m_tasks.isEmpty())
        return;
    // While this is set, taskDidFinish returns at once, so an end reported from within cancelTask
    // can't remove rows from the list this loop walks.
    m_cancelTasks = true;
    const int count = static_cast<int>(m_tasks.size());
    for (const std::shared_ptr<VLTask>& task : std::as_const(m_tasks)) {
        task->cancelTask();
        m_abortedTasks.push_back(task);
    }
    m_tasks.clear();
    updateTasksCounts();
    m_cancelTasks = false;
    // The rows are those before clearing, hence the count taken earlier: three tasks give 0 to 2.
    Q_EMIT didRemoveTaskAtRows(0, count - 1);
    setActivities(false, false);
    requestTerminationIfAsked();
}

void VLTaskList::restartAllTasks()
{
    // Only failed tasks: one that ended otherwise is still to leave the list, and a running
    // one stays running until its end has been reported, so no task runs twice. Of failed
    // tasks with one work, the newest waits again and the others leave.
    for (int row = 0; row < m_tasks.size(); ++row) {
        const std::shared_ptr<VLTask>& task = m_tasks.at(row);
        if (task->state() != VLTask::Error)
            continue;
        if (isDoneByAnother(*task) || isReplacedLater(row)) {
            task->cancelTask();
            continue;
        }
        task->setState(VLTask::Waiting);
        NotificationCenter::defaultCenter().post(VLTaskStateDidChange, task.get());
    }
    // startTasks returns at once when the waiting count is zero, so the tasks just set to wait
    // must be counted first.
    updateTasksCounts();
    startTasks();
}

void VLTaskList::restartTask(const std::shared_ptr<VLTask>& task)
{
    if (isDoneByAnother(*task)) {
        task->cancelTask();
        return;
    }
    dropReplacedBy(*task);
    task->runTask();
}

bool VLTaskList::isDoneByAnother(const VLTask& task) const
{
    return std::any_of(m_tasks.cbegin(), m_tasks.cend(), [&task](const auto& other) {
        const bool goes = other->state() == VLTask::Waiting || other->state() == VLTask::Running;
        return other.get() != &task && goes && other->doesSameWorkAs(task);
    });
}

bool VLTaskList::isReplacedLater(int row) const
{
    const VLTask& task = *m_tasks.at(row);
    // The search begins behind the row itself; for the last row the range is empty and the answer
    // is false.
    return std::any_of(m_tasks.cbegin() + row + 1, m_tasks.cend(), [&task](const auto& later) {
        return later->state() != VLTask::Cancelled && later->state() != VLTask::Done &&
               later->replacesWorkOf(task);
    });
}

void VLTaskList::dropReplacedBy(const VLTask& task)
{
    // A task being added is not in the list yet: every task is earlier.
    bool earlier = true;
    for (const std::shared_ptr<VLTask>& other : std::as_const(m_tasks)) {
        if (other.get() == &task) {
            earlier = false;
            continue;
        }
        const bool failed = other->state() == VLTask::Error;
        // Before the task, failed and waiting ones go if it replaces their work; behind it, only
        // failed ones with the very same work. Running tasks are left alone on both sides.
        if (earlier ? (failed || other->state() == VLTask::Waiting) && task.replacesWorkOf(*other)
                    : failed && other->doesSameWorkAs(task))
            other->cancelTask();
    }
}

void VLTaskList::setTerminateAfterFinishActivities(bool terminate)
{
    m_terminateAfterFinishActivities = terminate;
}

void VLTaskList::taskWillStart(VLTask*)
{
    // A failed task restarted from its row leaves the failed ones.
    updateTasksCounts();
    // The error flag keeps its value here; it is judged anew when an end leaves nothing waiting.
    setActivities(true, m_activitiesHadErrors);
}

void VLTaskList::taskDidReachProgress(VLTask*)
{}

void VLTaskList::taskDidFinish(VLTask* task)
{
    if (m_cancelTasks)
        return;
    // An aborted task may go with this; its end report keeps it alive until it returns.
    std::erase_if(m_abortedTasks, [task](const auto& aborted) { return aborted.get() == task; });
    // Counting before the removal is enough, since done and cancelled tasks are in none of the
    // three counts.
    updateTasksCounts();
    const auto inList = std::find_if(m_tasks.cbegin(), m_tasks.cend(),
                                     [task](const auto& listed) { return listed.get() == task; });
    // An aborted task is no longer listed, so its late end removes no row and emits no signal.
    if ((task->state() == VLTask::Done || task->state() == VLTask::Cancelled) &&
        inList != m_tasks.cend()) {
        const int row = static_cast<int>(inList - m_tasks.cbegin());
        m_tasks.removeAt(row);
        Q_EMIT didRemoveTaskAtRows(row, row);
    }
    if (m_numberOfTasksWaiting > 0) {
        startTasks();
        return;
    }
    setActivities(false, m_numberOfTasksWithError != 0);
    requestTerminationIfAsked();
}

void VLTaskList::setActivities(bool active, bool hadErrors)
{
    if (active == m_activitiesActive && hadErrors == m_activitiesHadErrors)
        return;
    m_activitiesActive = active;
    m_activitiesHadErrors = hadErrors;
    Q_EMIT activitiesChanged();
}

void VLTaskList::requestTerminationIfAsked()
{
    if (!m_terminateAfterFinishActivities || hasUnfinishedTasks())
        return;
    // Cleared before the signal, so a slot that leads back here does not ask a second time.
    m_terminateAfterFinishActivities = false;
    Q_EMIT terminationRequested();
}
