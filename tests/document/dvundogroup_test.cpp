/*
 * Builds trees of undo tasks from single tasks and nested groups, then checks how they are
 * searched, performed and pruned. A performed task appends its selector to a string list, so that
 * list shows both which tasks ran and in what order. Targets are addresses of local integers and
 * serve as identities; their values are not read.
 */
#include "undo/dvconcreteundotask.h"
#include "undo/dvundogroup.h"
#include "undo/dvundomanager.h"
#include "undo/undoinconsistency.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The task keeps the raw list pointer, so the list must outlive the last perform. With the default
// null the task runs without leaving a trace.
std::shared_ptr<DVConcreteUndoTask> makeTask(const void* target, const QString& selector,
                                             QStringList* performed = nullptr)
{
    return std::make_shared<DVConcreteUndoTask>(target,
                                                UndoInvocation{selector, [performed, selector] {
                                                                   if (performed)
                                                                       *performed << selector;
                                                               }});
}

std::shared_ptr<DVUndoGroup> makeGroup(const DVUndoGroup::TaskList& tasks)
{
    auto group = std::make_shared<DVUndoGroup>();
    for (const auto& task : tasks)
        group->addTask(task);
    return group;
}

} // namespace

TEST(DVUndoGroup, HasTaskIgnoresEmptySubgroups)
{
    int target = 0;
    EXPECT_FALSE(makeGroup({})->hasTask());
    EXPECT_FALSE(makeGroup({makeGroup({}), makeGroup({makeGroup({})})})->hasTask());
    EXPECT_TRUE(makeGroup({makeGroup({}), makeGroup({makeTask(&target, u"a"_s)})})->hasTask());
    EXPECT_TRUE(makeGroup({makeTask(nullptr, u"a"_s)})->hasTask());
}

TEST(DVUndoGroup, FindsConcreteTasksByTargetAndSelector)
{
    int first = 0, second = 0;
    // Four direct members: three concrete tasks and an empty subgroup. A null target or an empty
    // selector matches anything, and with both the subgroup counts too, hence 4. A selector alone
    // leaves it out: "a" gives 2.
    const auto group = makeGroup({makeTask(&first, u"a"_s), makeTask(&second, u"a"_s),
                                  makeGroup({}), makeTask(&first, u"b"_s)});
    EXPECT_EQ(group->tasksWithTargetSelector(nullptr, QString()).size(), 4);
    EXPECT_EQ(group->tasksWithTargetSelector(&first, QString()).size(), 2);
    EXPECT_EQ(group->tasksWithTargetSelector(nullptr, u"a"_s).size(), 2);
    EXPECT_EQ(group->tasksWithTargetSelector(&first, u"b"_s).size(), 1);
    EXPECT_EQ(group->tasksWithTargetSelector(&second, u"b"_s).size(), 0);
    EXPECT_EQ(group->lastTaskIfConcrete(), group->tasks().last());
    EXPECT_FALSE(makeGroup({makeGroup({})})->lastTaskIfConcrete());
}

TEST(DVUndoGroup, TaskOfANullTargetPerformsNothing)
{
    QStringList performed;
    int target = 0;
    const auto withTarget = makeTask(&target, u"kept"_s, &performed);
    // The task built without a target is skipped by both calls of perform. The other logs once,
    // then loses its target, so the second call adds nothing.
    const auto group = makeGroup({makeTask(nullptr, u"no target"_s, &performed), withTarget});
    group->perform();
    withTarget->setTarget(nullptr);
    group->perform();
    EXPECT_EQ(performed, QStringList{u"kept"_s});
}

TEST(DVUndoGroup, RemovesTasksOfATargetAtEveryDepth)
{
    DVUndoManager undoManager;
    QStringList performed;
    int removed = 0, kept = 0;
    const auto group = makeGroup(
        {makeTask(&removed, u"r1"_s, &performed),
         makeGroup({makeTask(&removed, u"r2"_s, &performed)}),
         makeGroup({makeTask(&kept, u"k1"_s, &performed), makeTask(&removed, u"r3"_s, &performed)}),
         makeTask(&kept, u"k2"_s, &performed)});
    // The direct r1 goes, and so does the subgroup that held just r2. The other subgroup shrinks
    // to k1, leaving it and k2 as the two members. Performing runs backwards, so k2 comes before
    // k1.
    group->removeTasksWithTargetUndoManager(&removed, undoManager);
    ASSERT_EQ(group->tasks().size(), 2) << "the emptied subgroup went too";
    group->perform();
    EXPECT_EQ(performed, (QStringList{u"k2"_s, u"k1"_s}));
}

TEST(DVUndoGroup, MisuseRaisesItsReason)
{
    const auto group = makeGroup({});
    try {
        group->addTask(nullptr);
        ADD_FAILURE() << "a nil task was added";
    } catch (const KXException& exception) {
        // Just the start is compared, because the text goes on with the group's address, which
        // differs between runs.
        EXPECT_TRUE(exception.reason().startsWith(
            u"invalid attempt to add a nil task to group <DVUndoGroup: 0x"_s))
            << exception.reason().toStdString();
    }
    try {
        group->taskAtIndex(0);
        ADD_FAILURE() << "no task at index 0";
    } catch (const KXException& exception) {
        EXPECT_TRUE(
            exception.reason().startsWith(u"invalid task index (0) in group <DVUndoGroup"_s))
            << exception.reason().toStdString();
    }
}
