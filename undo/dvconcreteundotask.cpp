/*
 * Calls the stored closure when its group is performed, and quietly does nothing if the target is
 * null or the closure is empty.
 */
#include "undo/dvconcreteundotask.h"

using namespace Qt::Literals::StringLiterals;

DVConcreteUndoTask::DVConcreteUndoTask(const void* target, UndoInvocation invocation)
    : m_invocation(std::move(invocation))
    , m_target(target)
{}

void DVConcreteUndoTask::perform()
{
    if (m_target && m_invocation.call)
        m_invocation.call();
}

QString DVConcreteUndoTask::description() const
{
    // The multi-argument arg() fills all places in one pass, so a selector that contains %1 is
    // shown unchanged.
    return u"%1 target = <0x%2>, selector: %3"_s.arg(baseDescription("DVConcreteUndoTask"),
                                                     QString::number(quintptr(m_target), 16),
                                                     m_invocation.selector);
}
