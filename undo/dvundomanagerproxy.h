#pragma once

struct UndoInvocation;
class DVUndoManager;

// The recorder that prepareWithInvocationTarget() returns: the next call handed to it becomes
// one undo task for the prepared target, and the preparation is used up.
class DVUndoManagerProxy
{
public:
    explicit DVUndoManagerProxy(DVUndoManager& undoManager);
    DVUndoManagerProxy(const DVUndoManagerProxy&) = delete;
    DVUndoManagerProxy& operator=(const DVUndoManagerProxy&) = delete;

    void dvumSetTarget(const void* target);
    void forwardInvocation(UndoInvocation invocation);

private:
    DVUndoManager& m_undoManager;
    const void* m_nextTarget = nullptr;
};
