/*
 * Drives an undo manager through registering, grouping, undoing and redoing, and checks its
 * stacks, notifications, delegate calls and errors. A registration opens an event group when no
 * group is open; a pass of the event loop, or closeEventGroup in the tests, ends it as one undo
 * step. Undoing performs a step's tasks last to first, and what they register meanwhile becomes
 * the redo step. Tests watch this through string lists that the tasks append to, or through
 * UndoableValue models whose changes can be undone. Most steps therefore have to be closed before
 * the stacks are counted.
 */
#include "undo/dvundogroup.h"
#include "undo/dvundomanager.h"
#include "undo/undoinconsistency.h"
#include "undotestsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Runs the misuse and hands back the reason of the exception it raises, after checking the
// exception's name. If nothing is raised, the fixed text makes the caller's comparison fail with a
// readable message. Exceptions of other types pass through to the test framework.
QString undoMisuseReason(const std::function<void()>& misuse)
{
    try {
        misuse();
    } catch (const KXException& exception) {
        EXPECT_EQ(exception.name(), UndoInconsistencyException);
        return exception.reason();
    }
    return u"(nothing raised)"_s;
}

} // namespace

TEST(DVUndoManager, RegistrationsOfOnePassOfTheEventLoopFormOneStep)
{
    DVUndoManager undoManager;
    QStringList performed;
    int target = 0;
    registerLogged(undoManager, &target, u"first"_s, performed);
    registerLogged(undoManager, &target, u"second"_s, performed);
    // The first registration opened the event group and the second joined it, so the level is 1,
    // not 2.
    EXPECT_EQ(undoManager.groupingLevel(), 1);
    EXPECT_FALSE(undoManager.canRedo()) << "nothing was undone";

    spinEventLoop();
    EXPECT_EQ(undoManager.groupingLevel(), 0);
    registerLogged(undoManager, &target, u"third"_s, performed);
    ASSERT_TRUE(closeEventGroup(undoManager));

    // Steps and changes are counted apart: first and second share one step and third has its own,
    // so there are two undo steps but three changes.
    ASSERT_EQ(undoManager.numberOfUndoActions(), 2);
    EXPECT_EQ(undoManager.undoStack().first()->tasks().size(), 2);
    EXPECT_EQ(undoManager.changeCount(), 3);
    undoManager.undo();
    undoManager.undo();
    EXPECT_EQ(performed, (QStringList{u"third"_s, u"second"_s, u"first"_s}));
    EXPECT_FALSE(undoManager.canUndo());
}

// Closing the event's group early ends its step there; a group opened inside it keeps it open.
TEST(DVUndoManager, EventGroupClosedNowEndsItsStepWithinThePass)
{
    DVUndoManager undoManager;
    QStringList performed;
    int target = 0;
    registerLogged(undoManager, &target, u"first"_s, performed);
    // The explicit group nests inside the event group, which raises the level to 2. Closing the
    // event group now would cut off the inner one, so the call leaves both open.
    undoManager.beginUndoGrouping();
    undoManager.closeEventGroupNow();
    EXPECT_EQ(undoManager.groupingLevel(), 2) << "a group open inside stays";
    undoManager.endUndoGrouping();

    // With the inner group ended, the event group is the innermost one and can close. The next
    // registration then has to open a new group, although the event loop has not run in between.
    undoManager.closeEventGroupNow();
    EXPECT_EQ(undoManager.groupingLevel(), 0);
    registerLogged(undoManager, &target, u"second"_s, performed);
    ASSERT_TRUE(closeEventGroup(undoManager));
    ASSERT_EQ(undoManager.numberOfUndoActions(), 2);
    undoManager.undo();
    EXPECT_EQ(performed, QStringList{u"second"_s});

    // Without an event group, an explicit group is left alone.
    undoManager.beginUndoGrouping();
    undoManager.closeEventGroupNow();
    EXPECT_EQ(undoManager.groupingLevel(), 1);
    undoManager.endUndoGrouping();
}

TEST(DVUndoManager, NestedGroupsPerformTheirTasksLastToFirst)
{
    DVUndoManager undoManager;
    QStringList performed;
    int target = 0;
    // The outer group holds 1, the subgroup with 2 and 3, and then 4. Going backwards, 4 runs
    // first, then the subgroup runs backwards in its own place as 3 and 2, and 1 comes last.
    undoManager.beginUndoGrouping();
    registerLogged(undoManager, &target, u"1"_s, performed);
    undoManager.beginUndoGrouping();
    registerLogged(undoManager, &target, u"2"_s, performed);
    registerLogged(undoManager, &target, u"3"_s, performed);
    undoManager.endUndoGrouping();
    registerLogged(undoManager, &target, u"4"_s, performed);
    undoManager.endUndoGrouping();

    ASSERT_EQ(undoManager.numberOfUndoActions(), 1);
    undoManager.undo();
    EXPECT_EQ(performed, (QStringList{u"4"_s, u"3"_s, u"2"_s, u"1"_s}));
}

TEST(DVUndoManager, PostsTheNotificationsOfAChangeItsUndoAndItsRedo)
{
    DVUndoManager undoManager;
    UndoableValue model{undoManager};
    NotificationLog log(undoManager);

    model.setValue(5);
    // An undo step exists just after its group is closed, and the two close notifications are part
    // of the sequence expected here.
    ASSERT_TRUE(closeEventGroup(undoManager));
    EXPECT_EQ(log.names, (QStringList{NSUndoManagerDidOpenUndoGroupNotification,
                                      NSUndoManagerCheckpointNotification,
                                      NSUndoManagerWillCloseUndoGroupNotification,
                                      NSUndoManagerDidCloseUndoGroupNotification}));
    // An ordinary group closes with empty user info; a discardable one carries a key there.
    EXPECT_TRUE(log.userInfos.last().isEmpty());

    // Undo and redo post the same sequence and differ in the will and did names. The open
    // notification in the middle belongs to the group that collects the inverses. No close
    // notification is expected for it.
    const auto stepNotifications = [](const QString& will, const QString& did) {
        return QStringList{NSUndoManagerCheckpointNotification, will,
                           NSUndoManagerDidOpenUndoGroupNotification,
                           NSUndoManagerCheckpointNotification, did};
    };
    log.names.clear();
    undoManager.undo();
    EXPECT_EQ(model.value, 0);
    EXPECT_EQ(log.names, stepNotifications(NSUndoManagerWillUndoChangeNotification,
                                           NSUndoManagerDidUndoChangeNotification));

    log.names.clear();
    undoManager.redo();
    EXPECT_EQ(model.value, 5);
    EXPECT_EQ(log.names, stepNotifications(NSUndoManagerWillRedoChangeNotification,
                                           NSUndoManagerDidRedoChangeNotification));
}

TEST(DVUndoManager, DiscardableGroupIsMarkedOnDidClose)
{
    DVUndoManager undoManager;
    UndoableValue model{undoManager};
    NotificationLog log(undoManager);
    undoManager.beginUndoGrouping();
    model.setValue(1);
    // The flag has to be set while the group is open, since it is reported in the user info of the
    // notification posted when that group closes.
    undoManager.setActionIsDiscardable(true);
    undoManager.endUndoGrouping();

    ASSERT_EQ(log.names.last(), NSUndoManagerDidCloseUndoGroupNotification);
    EXPECT_EQ(log.userInfos.last(), (QVariantMap{{NSUndoManagerGroupIsDiscardableKey, true}}));
}

TEST(DVUndoManager, EmptyExplicitGroupIsDroppedWithoutDidClose)
{
    DVUndoManager undoManager;
    NotificationLog log(undoManager);
    // Dropping the empty inner group leaves the outer one empty, so it is dropped in turn. Neither
    // reaches the undo stack, and observers hear of no close, not even the announcement that one
    // is coming.
    undoManager.beginUndoGrouping();
    undoManager.beginUndoGrouping();
    undoManager.endUndoGrouping();
    undoManager.endUndoGrouping();

    EXPECT_EQ(undoManager.numberOfUndoActions(), 0);
    EXPECT_EQ(undoManager.groupingLevel(), 0);
    EXPECT_FALSE(log.names.contains(NSUndoManagerDidCloseUndoGroupNotification));
    EXPECT_FALSE(log.names.contains(NSUndoManagerWillCloseUndoGroupNotification));

    // With discarding turned off, the same kind of empty group becomes an undo step and its close
    // is posted.
    undoManager.setAutomaticallyDiscardsEmptyGroups(false);
    undoManager.beginUndoGrouping();
    undoManager.endUndoGrouping();
    EXPECT_EQ(undoManager.numberOfUndoActions(), 1);
    EXPECT_EQ(log.names.last(), NSUndoManagerDidCloseUndoGroupNotification);
}

TEST(DVUndoManager, UndoClosesOneOpenGroupButRefusesTwo)
{
    DVUndoManager undoManager;
    UndoableValue model{undoManager};
    undoManager.beginUndoGrouping();
    model.setValue(1);
    // One open group is closed by undo itself and then undone at once, so no call to
    // endUndoGrouping is needed or made here.
    undoManager.undo();
    EXPECT_EQ(model.value, 0);
    EXPECT_EQ(undoManager.groupingLevel(), 0);
    EXPECT_EQ(undoManager.numberOfRedoActions(), 1);

    undoManager.beginUndoGrouping();
    undoManager.beginUndoGrouping();
    model.setValue(2);
    // With two levels open, undo raises before it changes anything: the value stays 2 and both
    // groups remain open.
    EXPECT_EQ(undoMisuseReason([&] { undoManager.undo(); }),
              u"can't undo with a nested group open"_s);
    EXPECT_EQ(model.value, 2);
    EXPECT_EQ(undoManager.groupingLevel(), 2);
}

TEST(DVUndoManager, RedoRefusesAnOpenEventGroup)
{
    DVUndoManager undoManager;
    UndoableValue model{undoManager};
    model.setValue(1);
    ASSERT_TRUE(closeEventGroup(undoManager));
    undoManager.undo();

    int other = 0;
    QStringList performed;
    // Registering opens an event group and, as the next test shows, also empties the redo stack.
    // Redo still complains about the open group, so that check comes before any look at the stack.
    // Unlike undo, redo does not close a single open group for the caller.
    undoManager.registerUndoWithTarget(&other, {u"other"_s, [&] {
                                                    performed << u"other"_s;
                                                }});
    EXPECT_EQ(undoMisuseReason([&] { undoManager.redo(); }),
              u"can't redo - a group is still open"_s);
    EXPECT_EQ(undoManager.groupingLevel(), 1) << "the event group stays open";
    EXPECT_EQ(model.value, 0);
}

TEST(DVUndoManager, NewChangeClearsTheRedoStackButTheInversesOfAnUndoDoNot)
{
    DVUndoManager undoManager;
    UndoableValue model{undoManager};
    for (int value : {1, 2}) {
        model.setValue(value);
        ASSERT_TRUE(closeEventGroup(undoManager));
    }
    // Each undo registers an inverse, which goes to the redo stack without clearing it. The value
    // goes from 2 to 1 to 0 while the redo stack grows to two steps.
    undoManager.undo();
    undoManager.undo();
    EXPECT_EQ(model.value, 0);
    EXPECT_EQ(undoManager.numberOfRedoActions(), 2) << "the second undo kept the first redo step";

    undoManager.redo();
    EXPECT_EQ(model.value, 1);
    EXPECT_EQ(undoManager.numberOfRedoActions(), 1);
    EXPECT_EQ(undoManager.numberOfUndoActions(), 1);

    // A fresh change makes the remaining redo step obsolete. The redo stack is already empty here,
    // while the event group is still open, so the clearing does not wait for the close.
    model.setValue(7);
    EXPECT_EQ(undoManager.numberOfRedoActions(), 0);
    ASSERT_TRUE(closeEventGroup(undoManager));
    EXPECT_FALSE(undoManager.canRedo());
}

TEST(DVUndoManager, LevelsOfUndoTrimTheOldestGroups)
{
    DVUndoManager undoManager;
    UndoableValue model{undoManager};
    undoManager.setLevelsOfUndo(3);
    // Four steps against a limit of three: the step that would restore 0 is dropped. Three undos
    // then lead from 4 through 3 and 2 to 1, and no further.
    for (int value = 1; value <= 4; ++value) {
        undoManager.beginUndoGrouping();
        model.setValue(value);
        undoManager.endUndoGrouping();
    }
    ASSERT_EQ(undoManager.numberOfUndoActions(), 3);
    for (int i = 0; i < 3; ++i)
        undoManager.undo();
    EXPECT_EQ(model.value, 1) << "the oldest change is no longer undoable";
    EXPECT_EQ(undoManager.numberOfRedoActions(), 3);

    undoManager.redo();
    // The redo left one undo step and two redo steps. The limit applies to each stack separately,
    // so a limit of 2 removes nothing here, though the stacks hold three steps together. The two
    // redos below then reach 3 and 4.
    undoManager.setLevelsOfUndo(2);
    EXPECT_EQ(undoManager.numberOfUndoActions(), 1);
    EXPECT_EQ(undoManager.numberOfRedoActions(), 2);
    undoManager.redo();
    undoManager.redo();
    EXPECT_EQ(model.value, 4) << "the newest redo steps were kept";
}

TEST(DVUndoManager, UndoLeavesOneRedoGroupCarryingTheUndoneName)
{
    DVUndoManager undoManager;
    UndoableValue model{undoManager};
    EXPECT_EQ(undoManager.undoMenuItemTitle(), u"Can’t Undo"_s);
    undoManager.beginUndoGrouping();
    model.setValue(1);
    model.setValue(2);
    undoManager.endUndoGrouping();
    EXPECT_EQ(undoManager.undoMenuItemTitle(), u"Undo"_s);
    // No group is open any more, so the name goes to the step on top of the undo stack. The
    // percent sign must come through to the menu titles unchanged.
    undoManager.setActionName(u"Typing 100%"_s);
    EXPECT_EQ(undoManager.undoMenuItemTitle(), u"Undo Typing 100%"_s);

    undoManager.undo();
    EXPECT_EQ(model.value, 0);
    ASSERT_EQ(undoManager.numberOfRedoActions(), 1);
    // Undoing performed two tasks and each registered its inverse, first the one that sets 2, then
    // the one that sets 1. Redo runs them backwards as well, so the value passes through 1 and
    // ends at 2.
    EXPECT_EQ(undoManager.peekRedo()->tasks().size(), 2);
    EXPECT_EQ(undoManager.redoActionName(), u"Typing 100%"_s);
    EXPECT_EQ(undoManager.redoMenuItemTitle(), u"Redo Typing 100%"_s);
    EXPECT_EQ(undoManager.undoMenuItemTitle(), u"Can’t Undo"_s);

    undoManager.redo();
    EXPECT_EQ(model.value, 2);
    EXPECT_EQ(undoManager.undoActionName(), u"Typing 100%"_s);
    EXPECT_EQ(undoManager.redoMenuItemTitle(), u"Can’t Redo"_s);
}

TEST(DVUndoManager, ActionNameGivenWhileUndoingNamesTheRedoGroup)
{
    DVUndoManager undoManager;
    int target = 0;
    // The task registers its own inverse while it is being undone, so a redo group exists for the
    // inner name to apply to.
    undoManager.registerUndoWithTarget(&target, {u"rename"_s, [&] {
                                                     undoManager.registerUndoWithTarget(
                                                         &target, {u"rename"_s, [] {
                                                                   }});
                                                     undoManager.setActionName(u"Inner"_s);
                                                 }});
    ASSERT_TRUE(closeEventGroup(undoManager));
    undoManager.setActionName(u"Outer"_s);

    undoManager.undo();
    EXPECT_EQ(undoManager.redoActionName(), u"Outer"_s)
        << "the undone group's name replaces the one given while undoing";
    // Forces the state without a running undo, to show that a name given while undoing goes to the
    // group on top of the redo stack. The state is put back to collecting before the result is
    // read.
    undoManager.setUndoManagerState(DVUndoManager::State::Undoing);
    undoManager.setActionName(u"Renamed"_s);
    undoManager.setUndoManagerState(DVUndoManager::State::Collecting);
    EXPECT_EQ(undoManager.redoActionName(), u"Renamed"_s);
}

// A manager whose delegate hands out the view state of a tab and logs its calls.
class DVUndoManagerWithDelegate : public testing::Test
{
protected:
    // The constructor's body runs after all members are built, so the delegate handed over here is
    // complete.
    DVUndoManagerWithDelegate() { undoManager.setDelegate(&delegate); }
    // Stands in for the user switching tabs. The new state has no effect on a group until a later
    // registration picks it up.
    void showTab(const QString& tab) { delegate.viewState = QVariantMap{{u"tab"_s, tab}}; }

    DVUndoManager undoManager;
    // Must stay ahead of the delegate, which is built from it; members are initialized in the
    // order of their declaration. Tasks and delegate write to this one list, so it shows how their
    // calls interleave.
    QStringList log;
    RecordingDelegate delegate{log};
    int target = 0;
};

TEST_F(DVUndoManagerWithDelegate, SurroundsTheTasksOfGroupsWithUserInfo)
{

    // Registered without a window: no user info, no delegate calls.
    registerLogged(undoManager, &target, u"without view state"_s, log);
    ASSERT_TRUE(closeEventGroup(undoManager));
    EXPECT_FALSE(undoManager.peekUndo()->userInfo().has_value());

    showTab(u"Plan"_s);
    // The group takes Plan with its first task, and the second task replaces it with Perform.
    // Archive is shown after the last registration and is never picked up. Undoing therefore calls
    // the delegate with Perform around both tasks, including the one registered under Plan.
    undoManager.beginUndoGrouping();
    registerLogged(undoManager, &target, u"first"_s, log);
    showTab(u"Perform"_s);
    registerLogged(undoManager, &target, u"second"_s, log);
    showTab(u"Archive"_s); // no task follows
    undoManager.endUndoGrouping();

    undoManager.undo();
    undoManager.undo();
    EXPECT_EQ(log, (QStringList{u"will Perform"_s, u"second"_s, u"first"_s, u"did Perform"_s,
                                u"without view state"_s}));
}

TEST_F(DVUndoManagerWithDelegate, SubgroupsCallItForThemselvesAndRefreshTheParentsUserInfo)
{

    showTab(u"Plan"_s);
    undoManager.beginUndoGrouping();
    registerLogged(undoManager, &target, u"outer task"_s, log);
    // The inner task is registered under Perform, and that state replaces Plan in the outer group
    // as well. On undo both groups announce Perform: the outer pair encloses everything, and the
    // inner pair encloses just the inner task.
    showTab(u"Perform"_s);
    undoManager.beginUndoGrouping();
    registerLogged(undoManager, &target, u"inner task"_s, log);
    undoManager.endUndoGrouping();
    undoManager.endUndoGrouping();

    undoManager.undo();
    EXPECT_EQ(log, (QStringList{u"will Perform"_s, u"will Perform"_s, u"inner task"_s,
                                u"did Perform"_s, u"outer task"_s, u"did Perform"_s}));
}

TEST_F(DVUndoManagerWithDelegate, RedoCallsItLikeUndoWithTheViewStateOfTheChange)
{
    UndoableValue email{undoManager};
    UndoableValue location{undoManager};
    showTab(u"Initiate"_s);
    email.setValue(1);
    ASSERT_TRUE(closeEventGroup(undoManager));
    showTab(u"Plan"_s);
    location.setValue(2);
    ASSERT_TRUE(closeEventGroup(undoManager));
    // Archive is what the view shows during all the undos and redos below. It must not turn up in
    // the log, because a group made by undo or redo takes over the view state of the group it
    // reverses.
    showTab(u"Archive"_s);

    undoManager.undo();
    undoManager.undo();
    EXPECT_EQ(log,
              (QStringList{u"will Plan"_s, u"did Plan"_s, u"will Initiate"_s, u"did Initiate"_s}));
    log.clear();
    // Redo takes the steps in the order they were made, so Initiate with the email comes before
    // Plan with the location. The last undo reverses the location again and returns to Plan.
    undoManager.redo();
    EXPECT_EQ(email.value, 1);
    undoManager.redo();
    EXPECT_EQ(location.value, 2);
    undoManager.undo();
    EXPECT_EQ(location.value, 0);
    EXPECT_EQ(log, (QStringList{u"will Initiate"_s, u"did Initiate"_s, u"will Plan"_s,
                                u"did Plan"_s, u"will Plan"_s, u"did Plan"_s}))
        << "a redo, and the undo after it, go where the change was made, not where the view "
           "stood when its inverse was registered";
}

TEST_F(DVUndoManagerWithDelegate, AnUndoWithoutViewStateLeavesARedoWithoutOne)
{
    UndoableValue model{undoManager};
    model.setValue(1); // registered while there was no window
    ASSERT_TRUE(closeEventGroup(undoManager));
    // A view state is available by the time of the undo, but the redo group follows the undone
    // group, which had none, and does not pick up Plan.
    showTab(u"Plan"_s);

    undoManager.undo();
    ASSERT_EQ(undoManager.numberOfRedoActions(), 1);
    EXPECT_FALSE(undoManager.peekRedo()->userInfo().has_value());
    undoManager.redo();
    EXPECT_EQ(model.value, 1);
    EXPECT_TRUE(log.isEmpty()) << "neither step moved the view";
}

TEST(DVUndoManager, GroupOfEmptySubgroupsIsNotUndone)
{
    DVUndoManager undoManager;
    NotificationLog log(undoManager);
    // Without this the empty groups would be dropped as they close, and there would be no step to
    // test.
    undoManager.setAutomaticallyDiscardsEmptyGroups(false);
    undoManager.beginUndoGrouping();
    undoManager.beginUndoGrouping();
    undoManager.endUndoGrouping();
    undoManager.beginUndoGrouping();
    undoManager.endUndoGrouping();
    undoManager.endUndoGrouping();
    ASSERT_EQ(undoManager.numberOfUndoActions(), 1);
    // A step on the stack is enough for canUndo, even when it holds nothing but empty subgroups.
    // Undo looks deeper, finds no task to perform, and leaves the step in place without announcing
    // an undo.
    ASSERT_TRUE(undoManager.canUndo());

    log.names.clear();
    undoManager.undo();
    EXPECT_EQ(undoManager.numberOfUndoActions(), 1) << "the group stays on the stack";
    EXPECT_EQ(undoManager.numberOfRedoActions(), 0);
    EXPECT_FALSE(log.names.contains(NSUndoManagerWillUndoChangeNotification));
}

struct CoalescingCase
{
    // Used as the suffix of the generated test's name, so it must be unique among the cases and
    // consist of letters, digits or underscores.
    const char* name;
    DVUndoManager::CoalescingKind kind;
    // The index picks one of the two targets in the test body, so it must be 0 or 1. The order
    // matters, since coalescing compares a new task with earlier ones.
    QList<std::pair<int, QString>> registrations; // target index, operation
    qsizetype expectedTasks;
};

class DVUndoManagerCoalescing : public testing::TestWithParam<CoalescingCase>
{};

TEST_P(DVUndoManagerCoalescing, DropsRepeatedTasks)
{
    const CoalescingCase& testCase = GetParam();
    DVUndoManager undoManager;
    undoManager.enableUndoTaskCoalescing();
    undoManager.setCoalescingKind(testCase.kind);
    // Two elements give two distinct addresses, which is all that tells the targets apart.
    int targets[2] = {};
    QStringList performed;
    for (const auto& [target, operation] : testCase.registrations)
        registerLogged(undoManager, &targets[target], operation, performed);
    ASSERT_TRUE(closeEventGroup(undoManager));
    EXPECT_EQ(undoManager.peekUndo()->tasks().size(), testCase.expectedTasks);
    // A dropped repeat is not counted as a change either, so one expected number serves both
    // checks.
    EXPECT_EQ(undoManager.changeCount(), testCase.expectedTasks);
}

// LastTask compares a new task with the latest one alone, so a, b, a keeps all three. AnyTask
// looks through the earlier ones too: the second a is dropped despite the b between, but the same
// operation on the other target stays, giving 3. In both kinds target and operation must match.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DVUndoManagerCoalescing,
    testing::Values(CoalescingCase{"LastTaskRepeated",
                                   DVUndoManager::CoalescingKind::LastTask,
                                   {{0, u"a"_s}, {0, u"a"_s}, {0, u"a"_s}},
                                   1},
                    CoalescingCase{"LastTaskInterrupted",
                                   DVUndoManager::CoalescingKind::LastTask,
                                   {{0, u"a"_s}, {0, u"b"_s}, {0, u"a"_s}},
                                   3},
                    CoalescingCase{"LastTaskOtherTarget",
                                   DVUndoManager::CoalescingKind::LastTask,
                                   {{0, u"a"_s}, {1, u"a"_s}},
                                   2},
                    CoalescingCase{"AnyTaskInterrupted",
                                   DVUndoManager::CoalescingKind::AnyTask,
                                   {{0, u"a"_s}, {0, u"b"_s}, {0, u"a"_s}, {1, u"a"_s}},
                                   3}),
    [](const testing::TestParamInfo<CoalescingCase>& info) { return info.param.name; });

TEST(DVUndoManager, RemoveAllActionsWithTargetKeepsOtherTasksAndTheOpenGroup)
{
    DVUndoManager undoManager;
    QStringList performed;
    int removed = 0, kept = 0;
    // The first step holds just a task of the removed target; the second holds one of each target.
    for (const auto* target : {&removed, &kept}) {
        undoManager.beginUndoGrouping();
        registerLogged(undoManager, &removed, u"removed"_s, performed);
        if (target == &kept)
            registerLogged(undoManager, &kept, u"kept"_s, performed);
        undoManager.endUndoGrouping();
    }
    // An open group whose only task is a still-open empty subgroup.
    undoManager.beginUndoGrouping();
    undoManager.beginUndoGrouping();

    undoManager.removeAllActionsWithTarget(&removed);
    // The first step lost its only task and disappeared. The two that remain are the second step,
    // now with just its kept task, and the outer open group, which is already on the stack. The
    // open groups survive although they are empty at this point.
    ASSERT_EQ(undoManager.numberOfUndoActions(), 2);
    EXPECT_EQ(undoManager.undoStack().first()->tasks().size(), 1);

    // Lands in the inner group, which proves that the removal left both open groups usable. The
    // two calls below that end them would otherwise have nothing to match.
    registerLogged(undoManager, &kept, u"late"_s, performed);
    undoManager.endUndoGrouping();
    undoManager.endUndoGrouping();
    undoManager.undo();
    undoManager.undo();
    EXPECT_EQ(performed, (QStringList{u"late"_s, u"kept"_s}));
}

TEST_F(DVUndoManagerWithDelegate, ExplodeTopUndoActionMakesOneNamedGroupPerTask)
{
    showTab(u"Plan"_s);
    undoManager.beginUndoGrouping();
    registerLogged(undoManager, &target, u"setName"_s, log);
    undoManager.beginUndoGrouping();
    registerLogged(undoManager, &target, u"setDate"_s, log);
    undoManager.endUndoGrouping();
    undoManager.endUndoGrouping();
    undoManager.setActionName(u"Edit"_s);

    // Splits the step into one group per direct member, in the same order, so the later member
    // stays on top and is undone first. The new names combine the old name, a position counted
    // from 1, and the selector or a placeholder for a subgroup.
    undoManager.explodeTopUndoAction();
    ASSERT_EQ(undoManager.numberOfUndoActions(), 2);
    EXPECT_EQ(undoManager.undoStack().at(0)->actionName(), u"Edit (1: setName)"_s);
    EXPECT_EQ(undoManager.undoStack().at(1)->actionName(), u"Edit (2: <subgroup>)"_s);
    // The new wrapper groups have no view state. The delegate is therefore called once, for the
    // subgroup inside, and not a second time for its wrapper.
    EXPECT_FALSE(undoManager.peekUndo()->userInfo().has_value());

    undoManager.undo();
    EXPECT_EQ(log, (QStringList{u"will Plan"_s, u"setDate"_s, u"did Plan"_s}))
        << "the subgroup keeps its own view state";
}

TEST(DVUndoManager, ExceptionWhilePerformingCleansUpAndPassesOn)
{
    DVUndoManager undoManager;
    UndoableValue model{undoManager};
    int target = 0;
    undoManager.beginUndoGrouping();
    model.setValue(4);
    // Registered last, so it is performed first and throws before the model's inverse gets its
    // turn. That is why no redo step is left behind.
    undoManager.registerUndoWithTarget(&target, {u"fail"_s, [] {
                                                     throw std::runtime_error("disk full");
                                                 }});
    undoManager.endUndoGrouping();

    EXPECT_THROW(undoManager.undo(), std::runtime_error);
    // The failed step is gone from the undo stack and the manager is neither undoing nor inside a
    // group. Without that cleanup the registration below could not form a new step.
    EXPECT_FALSE(undoManager.isUndoing());
    EXPECT_EQ(undoManager.groupingLevel(), 0);
    EXPECT_EQ(undoManager.numberOfUndoActions(), 0);
    EXPECT_EQ(undoManager.numberOfRedoActions(), 0) << "nothing was registered before the failure";
    model.setValue(5);
    ASSERT_TRUE(closeEventGroup(undoManager));
    EXPECT_TRUE(undoManager.canUndo());
}

TEST(DVUndoManager, ExceptionOfAnObserverWhileClosingIsIgnored)
{
    DVUndoManager undoManager;
    UndoableValue model{undoManager};
    // Throws at each close of a group. Unlike an exception from a task, which undo passes on, this
    // one must not escape from endUndoGrouping, or the group would be left half closed.
    const ObserverToken failing = NotificationCenter::defaultCenter().addObserver(
        NSUndoManagerWillCloseUndoGroupNotification, &undoManager,
        [](const Notification&) { throw std::runtime_error("observer failed"); });
    undoManager.setLevelsOfUndo(1);
    for (int value : {1, 2}) {
        undoManager.beginUndoGrouping();
        model.setValue(value);
        EXPECT_NO_THROW(undoManager.endUndoGrouping());
    }
    EXPECT_EQ(undoManager.groupingLevel(), 0);
    EXPECT_FALSE(undoManager.currentGroup());
    // Two steps were closed under a limit of one. The trimming happens as part of closing, so the
    // count shows that closing ran to its end despite the observer.
    EXPECT_EQ(undoManager.numberOfUndoActions(), 1) << "the levels were still applied";
}

TEST(DVUndoManager, ResetStopsThePendingCloseOfTheEventGroup)
{
    DVUndoManager undoManager;
    UndoableValue model{undoManager};
    model.setValue(1);
    // Ends the open event group, keeps its step, and cancels the close that was waiting for the
    // event loop.
    undoManager.reset();
    EXPECT_EQ(undoManager.groupingLevel(), 0);
    EXPECT_EQ(undoManager.numberOfUndoActions(), 1) << "reset keeps the stacks";

    // Opened in the same pass as the reset. A leftover close would hit this group when the loop
    // runs, and the level would drop to 0.
    undoManager.beginUndoGrouping();
    spinEventLoop();
    EXPECT_EQ(undoManager.groupingLevel(), 1) << "an explicit group stays open";
}

TEST(DVUndoManager, ExplicitGroupIsNotClosedByTheCloseOfAnEarlierEventGroup)
{
    DVUndoManager undoManager;
    UndoableValue model{undoManager};
    model.setValue(1);
    undoManager.undo(); // closes the event group within the same pass
    // This group now stands at the level where the event group was, so a late close could mistake
    // it for that one. It must survive the loop and gather both later changes into one step, which
    // a single undo takes back to 0.
    undoManager.beginUndoGrouping();
    spinEventLoop();
    EXPECT_EQ(undoManager.groupingLevel(), 1);
    model.setValue(2);
    model.setValue(3);
    undoManager.endUndoGrouping();
    undoManager.undo();
    EXPECT_EQ(model.value, 0);
}

TEST(DVUndoManager, DisabledRegistrationRecordsNothing)
{
    DVUndoManager undoManager;
    UndoableValue model{undoManager};
    // Disabling is counted: after two calls one enable is not enough, and registration stays off
    // until the second enable below.
    undoManager.disableUndoRegistration();
    undoManager.disableUndoRegistration();
    undoManager.enableUndoRegistration();
    model.setValue(1);
    // While registration is off, opening a group is ignored as well, so the level stays 0 and no
    // matching end is called.
    undoManager.beginUndoGrouping();
    EXPECT_EQ(undoManager.groupingLevel(), 0);
    undoManager.enableUndoRegistration();
    EXPECT_TRUE(undoManager.isUndoRegistrationEnabled());
    EXPECT_EQ(undoManager.changeCount(), 0);
    EXPECT_EQ(undoManager.numberOfUndoActions(), 0);
}

TEST(DVUndoManager, MisuseRaisesItsReason)
{
    int target = 0;
    // Makes a new task at each call. It refers to the local target, so the cases that use it
    // capture by reference.
    const auto task = [&] {
        return std::make_shared<DVConcreteUndoTask>(&target, UndoInvocation{u"t"_s, [] {
                                                                            }});
    };
    const struct
    {
        std::function<void(DVUndoManager&)> misuse;
        QString reason;
    } cases[] = {
        {[](DVUndoManager& m) {
             // Plain undo would close a single open group first; undoNestedGroup does not, and
             // raises instead.
             m.beginUndoGrouping();
             m.undoNestedGroup();
         },
         u"can't undo - a group is still open"_s},
        {[](DVUndoManager& m) {
             // The state is set by hand, which reaches the check without calling undo from inside
             // a running redo.
             m.setUndoManagerState(DVUndoManager::State::Redoing);
             m.undo();
         },
         u"can't undo - already undoing or redoing"_s},
        {[](DVUndoManager& m) {
             m.setUndoManagerState(DVUndoManager::State::Undoing);
             m.redo();
         },
         u"can't redo - already undoing or redoing"_s},
        {[](DVUndoManager& m) { m.enableUndoRegistration(); },
         u"inconsistent state - undo enabled when not previously disabled"_s},
        {[](DVUndoManager& m) {
             // The selector is present but the callable is empty, and that alone makes the
             // invocation invalid.
             m.forwardInvocation({u"t"_s, {}});
         },
         u"-forwardInvocation: was passed an invalid nil invocation"_s},
        {[&](DVUndoManager& m) {
             m.registerUndoWithTarget(&target, {u"t"_s, {}});
         },
         u"invalid (NULL) selector passed to registerUndoWithTarget:selector:object:"_s},
        {[](DVUndoManager& m) { m.submitUndoTask(nullptr); },
         u"invalid task was nil in -submitUndoTask:"_s},
        {[&](DVUndoManager& m) {
             // With grouping by event off, no group is opened for the task, and none was opened by
             // hand.
             m.setGroupsByEvent(false);
             m.submitUndoTask(task());
         },
         u"invalid attempt to add undo task with no open group"_s},
        {[&](DVUndoManager& m) {
             // Grouping by event is still on, but no group can open while registration is
             // disabled. The level is then 0 where the task needs 1.
             m.disableUndoRegistration();
             m.submitUndoTask(task());
         },
         u"internal inconsistency - group level should be 1 here"_s},
        {[](DVUndoManager& m) { m.pushGroupOntoUndoStack(nullptr); },
         u"invalid attempt to push a nil group onto undo stack"_s},
        {[](DVUndoManager& m) { m.pushGroupOntoRedoStack(nullptr); },
         u"invalid attempt to push a nil group onto redo stack"_s},
        {[&](DVUndoManager& m) {
             // The manager returns a reference to its proxy, so the proxy's own address can be
             // passed back as a target.
             DVUndoManagerProxy& proxy = m.prepareWithInvocationTarget(&target);
             m.prepareWithInvocationTarget(&proxy);
         },
         u"bizarre internal inconsistency - attempt to set proxy as its own target"_s},
        {[&](DVUndoManager& m) {
             DVUndoManagerProxy& proxy = m.prepareWithInvocationTarget(&target);
             proxy.forwardInvocation({u"t"_s, [] {
                                      }});
             // The first call used up the prepared target. Each forwarded invocation needs a
             // preparation of its own, so this second one raises.
             proxy.forwardInvocation({u"t"_s, [] {
                                      }});
         },
         u"invalid forwardInvocation (proxy) without preparing"_s},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.reason.toStdString());
        // Each case gets a new manager, because the misuses leave forced states, open groups or
        // disabled registration behind. The trace set above names the failing case by its reason.
        DVUndoManager undoManager;
        EXPECT_EQ(undoMisuseReason([&] { testCase.misuse(undoManager); }), testCase.reason);
    }
}
