#pragma once

#include "undo/dvundotask.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class DVConcreteUndoTask;
class DVUndoManager;
class DVUndoManagerDelegate;

// Undo tasks performed together as one step, the newest first. A group is itself a task, so
// groups nest; it carries the user information its delegate gave when its last task came in.
// Groups are always made with std::make_shared.
class DVUndoGroup final : public DVUndoTask, public std::enable_shared_from_this<DVUndoGroup>
{
public:
    using TaskList = QList<std::shared_ptr<DVUndoTask>>;

    DVUndoGroup() = default;

    void addTask(std::shared_ptr<DVUndoTask> task);
    std::shared_ptr<DVUndoTask> taskAtIndex(qsizetype index) const;
    std::shared_ptr<DVConcreteUndoTask> lastTaskIfConcrete() const;
    const TaskList& tasks() const { return m_tasks; }
    // The concrete tasks for the target and operation; a null argument matches every one.
    TaskList tasksWithTargetSelector(const void* target, const QString& selector) const;
    // Whether performing the group would do anything; empty subgroups do not count.
    bool hasTask() const;
    // Whether the group is the given one or holds it at any depth.
    bool isOrEncloses(const DVUndoGroup* group) const;
    void removeTasksWithTargetUndoManager(const void* target, const DVUndoManager& undoManager);

    const QString& actionName() const { return m_actionName; }
    void setActionName(const QString& name) { m_actionName = name; }
    bool actionIsDiscardable() const { return m_actionIsDiscardable; }
    void setActionIsDiscardable(bool discardable) { m_actionIsDiscardable = discardable; }
    const std::optional<QVariantMap>& userInfo() const { return m_userInfo; }
    void setUserInfo(std::optional<QVariantMap> userInfo) { m_userInfo = std::move(userInfo); }
    DVUndoManagerDelegate* delegate() const { return m_delegate; }
    void setDelegate(DVUndoManagerDelegate* delegate) { m_delegate = delegate; }

    // Runs the tasks from the last to the first, between the delegate's will and did calls
    // when the group carries user information.
    void perform() override;
    QString description() const override;

private:
    QString m_actionName;
    TaskList m_tasks;
    bool m_actionIsDiscardable = false;
    DVUndoManagerDelegate* m_delegate = nullptr;
    std::optional<QVariantMap> m_userInfo;
};
