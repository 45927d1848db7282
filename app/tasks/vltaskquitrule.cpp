#include "app/tasks/vltaskquitrule.h"

#include "app/tasks/vltasklist.h"

#include <QScopedValueRollback>

VLTaskQuitRule::VLTaskQuitRule(VLTaskList& tasks, Alert alert)
    : m_tasks(tasks)
    , m_alert(std::move(alert))
{}

bool VLTaskQuitRule::allowsQuit()
{
    if (m_alertShown)
        return false;
    // A failed task restarted from its row runs before the list hears of its start.
    m_tasks.updateTasksCounts();
    if (!m_tasks.hasUnfinishedTasks())
        return true;
    int answer = Cancel;
    {
        // Tasks that end meanwhile only update the counts.
        const QScopedValueRollback shown(m_alertShown, true);
        answer = m_alert();
    }
    m_tasks.updateTasksCounts();
    switch (answer) {
    case Wait:
        m_tasks.setTerminateAfterFinishActivities(m_tasks.hasUnfinishedTasks());
        return !m_tasks.hasUnfinishedTasks();
    case AbortTasks:
        m_tasks.setTerminateAfterFinishActivities(false);
        m_tasks.abortAllTasks();
        return true;
    default:
        m_tasks.setTerminateAfterFinishActivities(false);
        return false;
    }
}
