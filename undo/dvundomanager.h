#pragma once

#include "undo/dvundomanagerproxy.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

class DVUndoGroup;
class DVUndoManagerDelegate;
class DVUndoTask;
class QTimer;
struct UndoInvocation;

// Posted through NotificationCenter::defaultCenter() with the manager as object.
inline const QString NSUndoManagerCheckpointNotification =
    QStringLiteral("NSUndoManagerCheckpointNotification");
inline const QString NSUndoManagerDidOpenUndoGroupNotification =
    QStringLiteral("NSUndoManagerDidOpenUndoGroupNotification");
inline const QString NSUndoManagerWillCloseUndoGroupNotification =
    QStringLiteral("NSUndoManagerWillCloseUndoGroupNotification");
// User info: NSUndoManagerGroupIsDiscardableKey = true when the top undo group is discardable.
inline const QString NSUndoManagerDidCloseUndoGroupNotification =
    QStringLiteral("NSUndoManagerDidCloseUndoGroupNotification");
inline const QString NSUndoManagerWillUndoChangeNotification =
    QStringLiteral("NSUndoManagerWillUndoChangeNotification");
inline const QString NSUndoManagerDidUndoChangeNotification =
    QStringLiteral("NSUndoManagerDidUndoChangeNotification");
inline const QString NSUndoManagerWillRedoChangeNotification =
    QStringLiteral("NSUndoManagerWillRedoChangeNotification");
inline const QString NSUndoManagerDidRedoChangeNotification =
    QStringLiteral("NSUndoManagerDidRedoChangeNotification");
inline const QString NSUndoManagerGroupIsDiscardableKey =
    QStringLiteral("NSUndoManagerGroupIsDiscardableKey");

// Records undo tasks in groups and performs one group as one undo or redo step; the inverses
// that the undone operations register become the redo step. A task registered with no group
// open joins an event group that closes once control is back in the event loop. Main thread
// only; misuse raises the KXException named UndoInconsistencyException.
class DVUndoManager
{
public:
    enum class State { Collecting = 0, Undoing = 1, Redoing = 2 };
    // Which tasks of the open group a new task is compared with when coalescing.
    enum class CoalescingKind { LastTask = 0, AnyTask = 1 };
    using GroupStack = QList<std::shared_ptr<DVUndoGroup>>;

    DVUndoManager();
    ~DVUndoManager();
    DVUndoManager(const DVUndoManager&) = delete;
    DVUndoManager& operator=(const DVUndoManager&) = delete;

    DVUndoManagerDelegate* delegate() const { return m_delegate; }
    void setDelegate(DVUndoManagerDelegate* delegate) { m_delegate = delegate; }

    // Grouping.
    void beginUndoGrouping();
    void endUndoGrouping();
    qint64 groupingLevel() const { return m_groupLevel; }
    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent) { m_groupsByEvent = groupsByEvent; }
    void conditionallyBeginUndoGrouping();
    // Closes the group of the current pass of the event loop now, when one is open and no
    // group is open inside it, so that what is registered next becomes a step of its own.
    void closeEventGroupNow();

    // Undo and redo.
    bool canUndo() const;
    bool canRedo();
    void undo();
    void undoNestedGroup();
    void redo();
    bool isUndoing() const { return m_state == State::Undoing; }
    bool isRedoing() const { return m_state == State::Redoing; }
    State undoManagerState() const { return m_state; }
    void setUndoManagerState(State state) { m_state = state; }
    void popUndoAndPerformTasks();
    void popRedoAndPerformTasks();

    // Registration.
    void enableUndoRegistration();
    void disableUndoRegistration() { --m_enableLevel; }
    bool isUndoRegistrationEnabled() const { return m_enableLevel >= 0; }
    // The next call handed to the returned recorder becomes one undo task for the target.
    DVUndoManagerProxy& prepareWithInvocationTarget(const void* target);
    void forwardInvocation(UndoInvocation invocation);
    void registerUndoWithTarget(const void* target, UndoInvocation invocation);
    void setNextTarget(const void* target) { m_nextTarget = target; }
    // False when the task was coalesced away.
    bool submitUndoTask(std::shared_ptr<DVUndoTask> task);
    void enableUndoTaskCoalescing() { m_coalescing = true; }
    void disableUndoTaskCoalescing() { m_coalescing = false; }
    bool isUndoTaskCoalescingEnabled() const { return m_coalescing; }
    CoalescingKind coalescingKind() const { return m_coalescingKind; }
    void setCoalescingKind(CoalescingKind kind) { m_coalescingKind = kind; }
    bool automaticallyDiscardsEmptyGroups() const { return m_autoDeleteEmptyGroups; }
    void setAutomaticallyDiscardsEmptyGroups(bool discards) { m_autoDeleteEmptyGroups = discards; }

    // Names; while undoing they apply to the top redo group, else to the top undo group.
    void setActionName(const QString& name);
    void setActionIsDiscardable(bool discardable);
    QString undoActionName() const;
    QString redoActionName() const;
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle();
    QString undoMenuTitleForUndoActionName(const QString& name) const;
    QString redoMenuTitleForUndoActionName(const QString& name);

    // The stacks.
    quint64 levelsOfUndo() const { return m_levelsOfUndo; }
    void setLevelsOfUndo(quint64 levels);
    void removeAllActions();
    void removeAllActionsWithTarget(const void* target);
    // Drops every redo step; the undo steps stay.
    void removeAllRedoActions() { m_redoStack.clear(); }
    void reset();
    void checkpoint();
    qint64 changeCount() const { return m_changeCount; }
    void resetChangeCount() { m_changeCount = 0; }
    void explodeTopUndoAction();
    const std::shared_ptr<DVUndoGroup>& currentGroup() const { return m_openGroup; }
    const GroupStack& undoStack() const { return m_undoStack; }
    const GroupStack& redoStack() const { return m_redoStack; }
    std::shared_ptr<DVUndoGroup> peekUndo() const;
    std::shared_ptr<DVUndoGroup> peekRedo() const;
    qsizetype numberOfUndoActions() const { return m_undoStack.size(); }
    qsizetype numberOfRedoActions() const { return m_redoStack.size(); }
    void pushGroupOntoUndoStack(std::shared_ptr<DVUndoGroup> group);
    void pushGroupOntoRedoStack(std::shared_ptr<DVUndoGroup> group);
    std::shared_ptr<DVUndoGroup> popUndo();
    std::shared_ptr<DVUndoGroup> popRedo();
    void clearRedoStack();

    QString description() const;

private:
    struct Step;

    void recordInvocation(const void* target, UndoInvocation invocation,
                          const QString& nullInvocationReason);
    bool coalescesWithOpenGroup(const DVUndoTask& task) const;
    GroupStack& stackOfNewGroups();
    void closeOutermostGroup(const std::shared_ptr<DVUndoGroup>& group, bool hasTask);
    void finishOutermostClose();
    void closeEventGroup();
    void performStep(const Step& step);
    void finishStep(const Step& step, const std::shared_ptr<DVUndoGroup>& group);
    void trimToLevels(GroupStack& stack) const;
    void removeTasksWithTarget(GroupStack& stack, const void* target);
    void post(const QString& name, const QVariantMap& userInfo = {});

    GroupStack m_undoStack;
    GroupStack m_redoStack;
    const void* m_nextTarget = nullptr;
    // Held, not only referred to, so that a group removed from its stack while open cannot
    // leave a dangling reference behind.
    std::shared_ptr<DVUndoGroup> m_openGroup;
    DVUndoManagerProxy m_proxy{*this};
    qint64 m_groupLevel = 0;
    quint64 m_levelsOfUndo = 0;
    qint64 m_enableLevel = 0;
    qint64 m_changeCount = 0;
    State m_state = State::Collecting;
    CoalescingKind m_coalescingKind = CoalescingKind::LastTask;
    bool m_groupsByEvent = true;
    bool m_coalescing = false;
    bool m_autoDeleteEmptyGroups = true;
    bool m_isRemovingTargets = false;
    bool m_isInCheckpoint = false;
    DVUndoManagerDelegate* m_delegate = nullptr;
    // Closes the event group once the current pass of the event loop is over.
    std::unique_ptr<QTimer> m_eventGroupCloser;
};
