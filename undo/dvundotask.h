#pragma once

#include <QString>

#include <memory>

class DVUndoGroup;

// One step of an undo group: a recorded call or a nested group. The group that holds a
// task owns it; the task only refers back to that group.
class DVUndoTask
{
public:
    virtual ~DVUndoTask();

    std::shared_ptr<DVUndoGroup> parentGroup() const { return m_groupRef.lock(); }
    void setParentGroup(std::weak_ptr<DVUndoGroup> group) { m_groupRef = std::move(group); }

    virtual void perform() = 0;
    virtual QString description() const = 0;

protected:
    DVUndoTask() = default;
    DVUndoTask(const DVUndoTask&) = delete;
    DVUndoTask& operator=(const DVUndoTask&) = delete;

    // "<ClassName: 0x...>", the start of every description.
    QString baseDescription(const char* className) const;

private:
    std::weak_ptr<DVUndoGroup> m_groupRef;
};
