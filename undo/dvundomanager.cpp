/*
 * Records undoable calls in nested groups and plays them back, using two stacks whose last entry
 * is the next step. A submitted task goes into the open group; when grouping by event, one is
 * opened on demand and a zero-interval timer closes it from the event loop. Undo and redo share
 * performStep(), which opens a group on the opposite stack, runs the old group so that calls
 * registered meanwhile become its inverse, and then removes the old one. m_state selects the stack
 * for new groups, so it must be set before that group opens and reset after it closes.
 */
#include "undo/dvundomanager.h"

#include "kit/notificationcenter.h"
#include "kit/strings.h"
#include "undo/dvconcreteundotask.h"
#include "undo/dvundogroup.h"
#include "undo/undoinconsistency.h"

#include <QScopedValueRollback>
#include <QStringList>
#include <QtDebug>
#include <QTimer>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString StringsTable = u"LocalizeableStrings"_s;

// Rethrows the exception being handled just to learn its type, so it may be called only while a
// catch block is running; elsewhere the bare throw would end the program.
QString currentExceptionText()
{
    try {
        throw;
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return u"unknown exception"_s;
    }
}

QString menuTitle(bool possible, const QString& actionName, const QString& actionKey,
                  const QString& plainKey, const QString& nothingKey)
{
    if (!possible)
        return Strings::text(StringsTable, nothingKey);
    // A null name means none was set; an empty but non-null name still takes the text with a place
    // for it.
    if (actionName.isNull())
        return Strings::text(StringsTable, plainKey);
    return Strings::text(StringsTable, actionKey).arg(actionName);
}

QString stackDescription(const DVUndoManager::GroupStack& stack)
{
    QStringList groups;
    for (const auto& group : stack)
        groups.append(group->description());
    return u"("_s + groups.join(u", "_s) + u")"_s;
}

std::shared_ptr<DVUndoGroup> top(const DVUndoManager::GroupStack& stack)
{
    return stack.isEmpty() ? nullptr : stack.last();
}

std::shared_ptr<DVUndoGroup> pop(DVUndoManager::GroupStack& stack)
{
    return stack.isEmpty() ? nullptr : stack.takeLast();
}

} // namespace

// What tells an undo step from a redo step: where the group comes from, where the inverses
// go and what is posted around it.
struct DVUndoManager::Step
{
    // Pointers to members, so that one function can work on either stack with the roles swapped.
    GroupStack DVUndoManager::*source;
    GroupStack DVUndoManager::*inverses;
    State state;
    const QString& willNotification;
    const QString& didNotification;
    QString verb;
};

DVUndoManager::DVUndoManager()
    : m_eventGroupCloser(std::make_unique<QTimer>())
{
    // A zero interval fires when the event loop next handles timers, so changes made in one event
    // share a group. The connection ends with the timer, which this object owns, so the lambda is
    // not called after the manager is gone.
    m_eventGroupCloser->setSingleShot(true);
    m_eventGroupCloser->setInterval(0);
    QObject::connect(m_eventGroupCloser.get(), &QTimer::timeout, [this] { closeEventGroup(); });
}

DVUndoManager::~DVUndoManager() = default;

void DVUndoManager::beginUndoGrouping()
{
    if (!isUndoRegistrationEnabled())
        return;
    auto group = std::make_shared<DVUndoGroup>();
    const bool nested = m_groupLevel > 0;
    if (nested) {
        if (!m_openGroup)
            raiseUndoInconsistency(
                u"internal inconsistency - group level was > 0 but no open group was found"_s);
        // The parent link set here is what endUndoGrouping() follows to reopen the enclosing
        // group.
        m_openGroup->addTask(group);
    } else {
        stackOfNewGroups().append(group);
    }
    m_openGroup = group;
    group->setDelegate(m_delegate);
    // The new group is already open, so whatever observers register now lands in it. An outermost
    // group posts no checkpoint: the level is still 0 here, and a registration could open a second
    // group.
    if (m_state != State::Undoing && nested)
        checkpoint();
    ++m_groupLevel;
    post(NSUndoManagerDidOpenUndoGroupNotification);
}

void DVUndoManager::endUndoGrouping()
{
    if (m_groupLevel <= 0)
        return;
    // Comes before the level drops, so that work registered by observers still joins the group
    // being closed and counts for hasTask() below.
    checkpoint();
    --m_groupLevel;
    if (!m_openGroup)
        raiseUndoInconsistency(
            u"bad group state - attempt to close a nested group with no group open"_s);
    const std::shared_ptr<DVUndoGroup> closing = m_openGroup;
    const bool hasTask = closing->hasTask();
    if (m_groupLevel > 0) {
        auto parent = closing->parentGroup();
        if (!parent)
            raiseUndoInconsistency(u"nested group could not be restored - bad parent group ref"_s);
        m_openGroup = std::move(parent);
    } else {
        closeOutermostGroup(closing, hasTask);
    }
    const bool discarded = !hasTask && m_autoDeleteEmptyGroups;
    if (discarded || m_state != State::Collecting)
        return;
    QVariantMap userInfo;
    if (const auto group = peekUndo(); group && group->actionIsDiscardable())
        userInfo.insert(NSUndoManagerGroupIsDiscardableKey, true);
    post(NSUndoManagerDidCloseUndoGroupNotification, userInfo);
}

void DVUndoManager::closeOutermostGroup(const std::shared_ptr<DVUndoGroup>& group, bool hasTask)
{
    // Observers may throw. A standard exception is logged and dropped, another type is passed on,
    // but finishOutermostClose() does its bookkeeping in either case.
    try {
        if (m_autoDeleteEmptyGroups && !hasTask)
            stackOfNewGroups().removeOne(group);
        else if (m_state == State::Collecting)
            post(NSUndoManagerWillCloseUndoGroupNotification);
    } catch (const std::exception& exception) {
        qWarning().noquote() << u"an exception occurred while closing an undo group - ignored: %1"_s
                                    .arg(QString::fromUtf8(exception.what()));
    } catch (...) {
        finishOutermostClose();
        throw;
    }
    finishOutermostClose();
}

void DVUndoManager::finishOutermostClose()
{
    m_openGroup.reset();
    // With every group closed, a pending close of the event group would only close a later,
    // explicitly opened group too early.
    m_eventGroupCloser->stop();
    if (m_levelsOfUndo != 0 && !m_isRemovingTargets)
        trimToLevels(m_undoStack);
}

void DVUndoManager::conditionallyBeginUndoGrouping()
{
    if (!m_groupsByEvent || m_groupLevel > 0)
        return;
    beginUndoGrouping();
    if (m_groupLevel != 1)
        raiseUndoInconsistency(u"internal inconsistency - group level should be 1 here"_s);
    // Started only for a group opened on demand, so an active timer tells closeEventGroupNow()
    // that the outermost group belongs to the event.
    m_eventGroupCloser->start();
}

void DVUndoManager::closeEventGroupNow()
{
    // Closing the outermost group stops the pending close.
    if (m_eventGroupCloser->isActive() && m_groupLevel == 1)
        endUndoGrouping();
}

void DVUndoManager::closeEventGroup()
{
    // Runs from the event loop, which no exception may reach.
    try {
        endUndoGrouping();
    } catch (...) {
        qWarning().noquote() << u"could not close the undo group of the event: %1"_s.arg(
            currentExceptionText());
    }
}

bool DVUndoManager::canUndo() const
{
    return !m_undoStack.isEmpty() && m_state == State::Collecting;
}

bool DVUndoManager::canRedo()
{
    // Observers may register pending work now, which clears the redo stack, so the answer is taken
    // afterwards.
    checkpoint();
    return !m_redoStack.isEmpty() && m_state == State::Collecting;
}

void DVUndoManager::undo()
{
    if (m_groupLevel > 1)
        raiseUndoInconsistency(u"can't undo with a nested group open"_s);
    // Closes an outermost group that is still open; at level 0 it returns at once.
    endUndoGrouping();
    undoNestedGroup();
}

void DVUndoManager::undoNestedGroup()
{
    if (m_state != State::Collecting)
        raiseUndoInconsistency(u"can't undo - already undoing or redoing"_s);
    if (m_groupLevel > 0)
        raiseUndoInconsistency(u"can't undo - a group is still open"_s);
    checkpoint();
    popUndoAndPerformTasks();
}

void DVUndoManager::redo()
{
    if (m_state != State::Collecting)
        raiseUndoInconsistency(u"can't redo - already undoing or redoing"_s);
    // Unlike undo(), this does not close an open group, so even an event group has to be closed
    // beforehand.
    if (m_groupLevel > 0)
        raiseUndoInconsistency(u"can't redo - a group is still open"_s);
    checkpoint();
    popRedoAndPerformTasks();
}

void DVUndoManager::popUndoAndPerformTasks()
{
    performStep({&DVUndoManager::m_undoStack, &DVUndoManager::m_redoStack, State::Undoing,
                 NSUndoManagerWillUndoChangeNotification, NSUndoManagerDidUndoChangeNotification,
                 u"Undo"_s});
}

void DVUndoManager::popRedoAndPerformTasks()
{
    performStep({&DVUndoManager::m_redoStack, &DVUndoManager::m_undoStack, State::Redoing,
                 NSUndoManagerWillRedoChangeNotification, NSUndoManagerDidRedoChangeNotification,
                 u"Redo"_s});
}

void DVUndoManager::performStep(const Step& step)
{
    // The group is only looked at, not popped; it stays on its stack until finishStep() removes
    // it.
    const std::shared_ptr<DVUndoGroup> group = top(this->*step.source);
    if (!group || !group->hasTask())
        return;
    post(step.willNotification);
    // Must precede beginUndoGrouping(), which picks the stack for the new group by the state.
    m_state = step.state;
    // While undoing the new group goes onto the redo stack, while redoing onto the undo stack;
    // it collects the inverses that the performed tasks register.
    beginUndoGrouping();
    try {
        group->perform();
    } catch (...) {
        qWarning().noquote()
            << u"an exception occurred while performing %1 - undo manager will be cleaned up: %2"_s
                   .arg(step.verb, currentExceptionText());
        // Cleanup comes before the rethrow, so the manager is back to collecting when the caller
        // sees the exception.
        finishStep(step, group);
        throw;
    }
    finishStep(step, group);
}

void DVUndoManager::finishStep(const Step& step, const std::shared_ptr<DVUndoGroup>& group)
{
    // With registration off no group was opened for this step, so the top of the stack would be an
    // older, unrelated one.
    if (isUndoRegistrationEnabled()) {
        if (const auto inverses = top(this->*step.inverses)) {
            inverses->setActionName(group->actionName());
            // The inverses were registered while the view still stood where it was before this
            // step; performing them is to bring it back to where the change was made.
            inverses->setUserInfo(group->userInfo());
        }
    }
    // The performed group, even when a task moved other groups meanwhile.
    (this->*step.source).removeOne(group);
    // The state is still Undoing or Redoing here, so an inverse group left empty is looked for on
    // the stack it was put on, and the closing notifications meant for newly collected groups are
    // not posted.
    endUndoGrouping();
    m_state = State::Collecting;
    post(step.didNotification);
}

void DVUndoManager::enableUndoRegistration()
{
    // Each call takes back one disabling, so the level may climb to 0 but not above it: from -2 it
    // takes two calls.
    if (m_enableLevel >= 0)
        raiseUndoInconsistency(u"inconsistent state - undo enabled when not previously disabled"_s);
    ++m_enableLevel;
}

DVUndoManagerProxy& DVUndoManager::prepareWithInvocationTarget(const void* target)
{
    m_proxy.dvumSetTarget(target);
    return m_proxy;
}

void DVUndoManager::forwardInvocation(UndoInvocation invocation)
{
    recordInvocation(m_nextTarget, std::move(invocation),
                     u"-forwardInvocation: was passed an invalid nil invocation"_s);
}

void DVUndoManager::registerUndoWithTarget(const void* target, UndoInvocation invocation)
{
    recordInvocation(
        target, std::move(invocation),
        u"invalid (NULL) selector passed to registerUndoWithTarget:selector:object:"_s);
}

void DVUndoManager::recordInvocation(const void* target, UndoInvocation invocation,
                                     const QString& nullInvocationReason)
{
    // Cleared before any return, so a prepared target serves one recording at most, even when
    // registration is off. The target argument is a copy and keeps its value.
    m_nextTarget = nullptr;
    if (!isUndoRegistrationEnabled())
        return;
    if (invocation.isNull())
        raiseUndoInconsistency(nullInvocationReason);
    submitUndoTask(std::make_shared<DVConcreteUndoTask>(target, std::move(invocation)));
}

bool DVUndoManager::submitUndoTask(std::shared_ptr<DVUndoTask> task)
{
    if (!task)
        raiseUndoInconsistency(u"invalid task was nil in -submitUndoTask:"_s);
    // A coalesced task is dropped and the older one kept, since that one restores the earliest
    // state. If a value goes from 1 to 2 to 3 in one group, the recorded calls would be set 1 and
    // set 2; keeping only set 1 undoes both changes. During undo and redo no inverse is dropped.
    if (m_coalescing && m_state == State::Collecting && m_openGroup &&
        coalescesWithOpenGroup(*task))
        return false;
    conditionallyBeginUndoGrouping();
    if (!m_openGroup)
        raiseUndoInconsistency(u"invalid attempt to add undo task with no open group"_s);
    ++m_changeCount;
    m_openGroup->addTask(std::move(task));
    // A new change makes the redo steps stale. While undoing, the redo stack is receiving the
    // inverses, and while redoing, the steps left on it are still wanted.
    if (m_state == State::Collecting)
        clearRedoStack();
    return true;
}

bool DVUndoManager::coalescesWithOpenGroup(const DVUndoTask& task) const
{
    const auto* concrete = dynamic_cast<const DVConcreteUndoTask*>(&task);
    if (!concrete)
        return false;
    // Matches anywhere among the group's direct tasks; the other kind compares just the newest
    // one, so a different call in between stops the merging.
    if (m_coalescingKind == CoalescingKind::AnyTask)
        return !m_openGroup->tasksWithTargetSelector(concrete->target(), concrete->selector())
                    .isEmpty();
    const auto last = m_openGroup->lastTaskIfConcrete();
    return last && last->target() == concrete->target() && last->selector() == concrete->selector();
}

DVUndoManager::GroupStack& DVUndoManager::stackOfNewGroups()
{
    return m_state == State::Undoing ? m_redoStack : m_undoStack;
}

void DVUndoManager::setActionName(const QString& name)
{
    // The top group may be open or already closed, so a name can still be given after the group
    // has ended. During a step, finishStep() later replaces it with the name of the performed
    // group.
    if (const auto group = top(stackOfNewGroups()))
        group->setActionName(name);
}

void DVUndoManager::setActionIsDiscardable(bool discardable)
{
    if (const auto group = top(stackOfNewGroups()))
        group->setActionIsDiscardable(discardable);
}

QString DVUndoManager::undoActionName() const
{
    const auto group = peekUndo();
    return group ? group->actionName() : QString();
}

QString DVUndoManager::redoActionName() const
{
    const auto group = peekRedo();
    return group ? group->actionName() : QString();
}

QString DVUndoManager::undoMenuItemTitle() const
{
    return undoMenuTitleForUndoActionName(undoActionName());
}

QString DVUndoManager::redoMenuItemTitle()
{
    return redoMenuTitleForUndoActionName(redoActionName());
}

QString DVUndoManager::undoMenuTitleForUndoActionName(const QString& name) const
{
    return menuTitle(canUndo(), name, u"UndoAction"_s, u"Undo"_s, u"NothingToUndo"_s);
}

QString DVUndoManager::redoMenuTitleForUndoActionName(const QString& name)
{
    return menuTitle(canRedo(), name, u"RedoAction"_s, u"Redo"_s, u"NothingToRedo"_s);
}

void DVUndoManager::setLevelsOfUndo(quint64 levels)
{
    m_levelsOfUndo = levels;
    if (levels == 0 || m_isRemovingTargets)
        return;
    trimToLevels(m_undoStack);
    trimToLevels(m_redoStack);
}

void DVUndoManager::trimToLevels(GroupStack& stack) const
{
    // Drops the oldest groups from the front: with 5 groups and a limit of 3 the first two go.
    // Callers must rule out a limit of 0, which stands for unlimited and would empty the stack
    // here.
    while (quint64(stack.size()) > m_levelsOfUndo)
        stack.removeFirst();
}

void DVUndoManager::removeAllActions()
{
    if (m_isRemovingTargets)
        return;
    m_undoStack.clear();
    m_redoStack.clear();
    reset();
}

void DVUndoManager::removeAllActionsWithTarget(const void* target)
{
    // Dropping a task can destroy objects that its closure alone kept alive, and their destructors
    // may call in here again. The flag makes such nested calls, as well as clearing and trimming,
    // leave the stacks alone, and the rollback resets it even when an exception passes.
    if (!m_isRemovingTargets) {
        const QScopedValueRollback removing(m_isRemovingTargets, true);
        removeTasksWithTarget(m_undoStack, target);
        removeTasksWithTarget(m_redoStack, target);
    }
    // Otherwise a prepared call could still be recorded for the target just removed.
    m_nextTarget = nullptr;
}

void DVUndoManager::removeTasksWithTarget(GroupStack& stack, const void* target)
{
    const GroupStack groups = stack;
    for (const auto& group : groups) {
        group->removeTasksWithTargetUndoManager(target, *this);
        // A group that holds the open group stays, or the open group would lose its place.
        if (!group->hasTask() && !group->isOrEncloses(m_openGroup.get()))
            stack.removeOne(group);
    }
}

void DVUndoManager::reset()
{
    // Without this the timer could fire later and close a group opened after the reset.
    m_eventGroupCloser->stop();
    m_groupLevel = 0;
    m_coalescingKind = CoalescingKind::LastTask;
    m_nextTarget = nullptr;
    m_openGroup.reset();
    m_groupsByEvent = true;
    m_enableLevel = 0;
    m_state = State::Collecting;
}

void DVUndoManager::checkpoint()
{
    // An observer may call back, for instance canRedo(), which checkpoints again; without the flag
    // that would recurse without end.
    if (m_isInCheckpoint)
        return;
    const QScopedValueRollback inCheckpoint(m_isInCheckpoint, true);
    post(NSUndoManagerCheckpointNotification);
}

void DVUndoManager::explodeTopUndoAction()
{
    if (!canUndo())
        return;
    const std::shared_ptr<DVUndoGroup> exploded = popUndo();
    const DVUndoGroup::TaskList tasks = exploded->tasks();
    for (qsizetype index = 0; index < tasks.size(); ++index) {
        const auto& task = tasks.at(index);
        auto group = std::make_shared<DVUndoGroup>();
        // Added before the delegate is set, so the delegate is not asked for information about the
        // present moment; the new group carries none.
        group->addTask(task);
        group->setDelegate(m_delegate);
        const auto concrete = std::dynamic_pointer_cast<DVConcreteUndoTask>(task);
        const QString operation = concrete ? concrete->selector() : u"<subgroup>"_s;
        // A step named Move with the calls setX and setY becomes Move (1: setX) and Move (2:
        // setY). They are pushed in recording order, so setY ends on top and is still undone
        // first.
        group->setActionName(
            u"%1 (%2: %3)"_s.arg(exploded->actionName(), QString::number(index + 1), operation));
        pushGroupOntoUndoStack(std::move(group));
    }
}

std::shared_ptr<DVUndoGroup> DVUndoManager::peekUndo() const
{
    return top(m_undoStack);
}

std::shared_ptr<DVUndoGroup> DVUndoManager::peekRedo() const
{
    return top(m_redoStack);
}

void DVUndoManager::pushGroupOntoUndoStack(std::shared_ptr<DVUndoGroup> group)
{
    if (!group)
        raiseUndoInconsistency(u"invalid attempt to push a nil group onto undo stack"_s);
    // Only appends: the limit on levels is not applied and the redo stack is left alone.
    m_undoStack.append(std::move(group));
}

void DVUndoManager::pushGroupOntoRedoStack(std::shared_ptr<DVUndoGroup> group)
{
    if (!group)
        raiseUndoInconsistency(u"invalid attempt to push a nil group onto redo stack"_s);
    m_redoStack.append(std::move(group));
}

std::shared_ptr<DVUndoGroup> DVUndoManager::popUndo()
{
    return pop(m_undoStack);
}

std::shared_ptr<DVUndoGroup> DVUndoManager::popRedo()
{
    return pop(m_redoStack);
}

void DVUndoManager::clearRedoStack()
{
    if (!m_isRemovingTargets)
        m_redoStack.clear();
}

QString DVUndoManager::description() const
{
    // Each group's description lists its tasks in full, so the text grows with everything on both
    // stacks.
    return u"<DVUndoManager: 0x%1> g-level = %2, state = %3, u-stack: %4, r-stack: %5"_s.arg(
        QString::number(quintptr(this), 16), QString::number(m_groupLevel),
        QString::number(int(m_state)), stackDescription(m_undoStack),
        stackDescription(m_redoStack));
}

void DVUndoManager::post(const QString& name, const QVariantMap& userInfo)
{
    NotificationCenter::defaultCenter().post(name, this, userInfo);
}
