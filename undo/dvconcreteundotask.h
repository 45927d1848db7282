#pragma once

#include "undo/dvundotask.h"

#include <QString>

#include <functional>

// One recorded call: the name of the operation (what coalescing and the names of exploded
// groups compare and show) and the closure that makes it, with its arguments bound.
struct UndoInvocation
{
    QString selector;
    std::function<void()> call;

    bool isNull() const { return !call; }
};

// An undo task that makes one recorded call on its target. The target is an identity only:
// coalescing and removeAllActionsWithTarget() compare it, and a task whose target is null
// performs nothing. The closure keeps alive whatever it captured.
class DVConcreteUndoTask final : public DVUndoTask
{
public:
    DVConcreteUndoTask(const void* target, UndoInvocation invocation);

    const void* target() const { return m_target; }
    void setTarget(const void* target) { m_target = target; }
    const QString& selector() const { return m_invocation.selector; }

    void perform() override;
    QString description() const override;

private:
    UndoInvocation m_invocation;
    const void* m_target;
};
