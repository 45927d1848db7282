/*
 * Keeps a tree of undo tasks in the order they were added and plays it back in reverse. Lookup by
 * target and selector covers direct tasks, while removal and the test for content go down into
 * subgroups. When a nested group closes, the manager follows its parent link to make the outer
 * group the open one again.
 */
#include "undo/dvundogroup.h"

#include "undo/dvconcreteundotask.h"
#include "undo/dvundomanager.h"
#include "undo/dvundomanagerdelegate.h"
#include "undo/undoinconsistency.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

void DVUndoGroup::addTask(std::shared_ptr<DVUndoTask> task)
{
    if (!task)
        raiseUndoInconsistency(
            u"invalid attempt to add a nil task to group %1"_s.arg(description()));
    // The back reference is weak because this group owns the task; a strong one would form a cycle
    // and neither would be freed.
    task->setParentGroup(weak_from_this());
    m_tasks.append(std::move(task));
    if (m_delegate)
        m_userInfo = m_delegate->getUserInfoForUndoOperation();
}

std::shared_ptr<DVUndoTask> DVUndoGroup::taskAtIndex(qsizetype index) const
{
    if (index < 0 || index >= m_tasks.size())
        raiseUndoInconsistency(
            u"invalid task index (%1) in group %2"_s.arg(QString::number(index), description()));
    return m_tasks.at(index);
}

std::shared_ptr<DVConcreteUndoTask> DVUndoGroup::lastTaskIfConcrete() const
{
    // Null for an empty group and also when the last entry is a subgroup, so coalescing does not
    // reach past it.
    return m_tasks.isEmpty() ? nullptr
                             : std::dynamic_pointer_cast<DVConcreteUndoTask>(m_tasks.last());
}

DVUndoGroup::TaskList DVUndoGroup::tasksWithTargetSelector(const void* target,
                                                           const QString& selector) const
{
    // Only this shortcut can return subgroups; the loop below skips whatever is not a concrete
    // task.
    if (!target && selector.isNull())
        return m_tasks;
    TaskList found;
    for (const auto& task : m_tasks) {
        const auto concrete = std::dynamic_pointer_cast<DVConcreteUndoTask>(task);
        if (!concrete)
            continue;
        if ((!target || concrete->target() == target) &&
            (selector.isNull() || concrete->selector() == selector))
            found.append(task);
    }
    return found;
}

bool DVUndoGroup::hasTask() const
{
    // Two empty subgroups give false although m_tasks has size 2; one concrete task at any depth
    // gives true.
    return std::any_of(m_tasks.cbegin(), m_tasks.cend(), [](const auto& task) {
        const auto group = std::dynamic_pointer_cast<DVUndoGroup>(task);
        return !group || group->hasTask();
    });
}

bool DVUndoGroup::isOrEncloses(const DVUndoGroup* group) const
{
    // Walks up from the given group: if A holds B and B holds C, A is compared with C, B and then
    // itself. The ancestor pointer keeps the parent alive while the raw pointer is in use, and a
    // null group gives false at once.
    for (std::shared_ptr<DVUndoGroup> ancestor; group; group = ancestor.get()) {
        if (group == this)
            return true;
        ancestor = group->parentGroup();
    }
    return false;
}

void DVUndoGroup::removeTasksWithTargetUndoManager(const void* target,
                                                   const DVUndoManager& undoManager)
{
    const DVUndoGroup* openGroup = undoManager.currentGroup().get();
    const TaskList tasks = m_tasks;
    for (const auto& task : tasks) {
        bool remove = false;
        if (const auto group = std::dynamic_pointer_cast<DVUndoGroup>(task)) {
            // Subgroups are pruned first, so one that just lost its last task is dropped in the
            // same pass.
            group->removeTasksWithTargetUndoManager(target, undoManager);
            // A group that holds the open group stays, or the open group would lose its place.
            remove = !group->hasTask() && !group->isOrEncloses(openGroup);
        } else {
            const auto concrete = std::dynamic_pointer_cast<DVConcreteUndoTask>(task);
            remove = concrete && concrete->target() == target;
        }
        if (remove)
            m_tasks.removeOne(task);
    }
}

void DVUndoGroup::perform()
{
    // Decided before any task runs, so the will and did calls rest on the same answer and the same
    // information even if a task changes this group.
    const bool tellDelegate = m_delegate && m_userInfo && !m_tasks.isEmpty();
    const QVariantMap userInfo = m_userInfo.value_or(QVariantMap());
    if (tellDelegate)
        m_delegate->undoManagerWillUndoWithUserInfo(userInfo);
    const TaskList tasks = m_tasks; // a task may remove others while it runs
    for (auto it = tasks.crbegin(); it != tasks.crend(); ++it)
        (*it)->perform();
    if (tellDelegate)
        m_delegate->undoManagerDidUndoWithUserInfo(userInfo);
}

QString DVUndoGroup::description() const
{
    QStringList taskDescriptions;
    for (const auto& task : m_tasks)
        taskDescriptions.append(task->description());
    return u"%1 '%2' %3 tasks: (%4)"_s.arg(baseDescription("DVUndoGroup"), m_actionName,
                                           QString::number(m_tasks.size()),
                                           taskDescriptions.join(u", "_s));
}
