/*
 * Holds one target between two calls: dvumSetTarget() stores it, and forwardInvocation() passes it
 * to the manager before the invocation itself. A null target counts as none prepared.
 */
#include "undo/dvundomanagerproxy.h"

#include "undo/dvconcreteundotask.h"
#include "undo/dvundomanager.h"
#include "undo/undoinconsistency.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

DVUndoManagerProxy::DVUndoManagerProxy(DVUndoManager& undoManager)
    : m_undoManager(undoManager)
{}

void DVUndoManagerProxy::dvumSetTarget(const void* target)
{
    if (target == this)
        raiseUndoInconsistency(
            u"bizarre internal inconsistency - attempt to set proxy as its own target"_s);
    m_nextTarget = target;
}

void DVUndoManagerProxy::forwardInvocation(UndoInvocation invocation)
{
    if (!m_nextTarget)
        raiseUndoInconsistency(u"invalid forwardInvocation (proxy) without preparing"_s);
    // The exchange clears the target before the manager runs, so each preparation serves one call.
    m_undoManager.setNextTarget(std::exchange(m_nextTarget, nullptr));
    m_undoManager.forwardInvocation(std::move(invocation));
}
