/*
 * Tests the project document window: which workspace a tab shows, which toolbar goes with it, and
 * what state survives tab switches, undo, minimising and a revert. The fixture installs a fake
 * workspace factory and a window controller factory, and showWindow() then has the document make
 * its controller through them. Tests drive that controller directly or by clicking the switcher,
 * then read back its tab, its toolbar and what the fakes logged or hold as their state. Both
 * factories are global, so they must be in place before a window is made and are cleared when the
 * fixture goes. The last test runs an application delegate instead, to bring in the main menu.
 */
#include "app/appdelegate.h"
#include "app/documentreviewdialogs.h"
#include "app/documentsession.h"
#include "app/documenttoolbaritems.h"
#include "app/mainmenu.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/segmentedcontrol.h"
#include "controls/touchbar.h"
#include "controls/vlactivitybutton.h"
#include "controls/vlbignumberviewcontroller.h"
#include "controls/vlbignumberwindow.h"
#include "controls/vltoolbar.h"
#include "controls/vltoolbaritem.h"
#include "controls/vlwindow.h"
#include "document/documentcontroller.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "fakeworkspaces.h"
#include "kit/strings.h"
#include "model/vldisplayconfig.h"
#include "undo/dvundomanager.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Gaps have identifiers too, so the expected lists below fix their position along with that of the
// real items.
const QString space = u"NSToolbarSpaceItem"_s;
const QString flexibleSpace = u"NSToolbarFlexibleSpaceItem"_s;

// Expected texts come from the string table, so the checks hold in whatever language the tests
// run.
QString text(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

// A project document whose window shows the fake workspaces.
class WindowTest : public ::testing::Test
{
protected:
    WindowTest()
    {
        // Both factories must be set before makeWindowControllers() runs. The lambda keeps a
        // pointer to this fixture and reads dialogs only when a window is made.
        WorkspaceFactory::install(makeFakeWorkspace);
        VLDocument::setWindowControllerFactory([this](VLDocument& project) {
            return std::make_unique<VLDocumentWindowController>(project, dialogs);
        });
    }
    ~WindowTest() override
    {
        // The window factory points at this fixture; left installed, it would let a later document
        // call into a destroyed object. The body of the destructor runs while the members still
        // exist.
        VLDocument::setWindowControllerFactory({});
        WorkspaceFactory::install({});
    }

    // Makes the controller, shows its window and waits until it is exposed. A test that needs a
    // certain display configuration or factory sets it before this call.
    VLDocumentWindowController& showWindow()
    {
        document.makeWindowControllers();
        VLDocumentWindowController& window = controller();
        window.window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.window()));
        return window;
    }

    VLDocumentWindowController& controller()
    {
        // The cast holds because the fixture's factory makes no other kind of controller. The
        // pointer is dereferenced unchecked, so showWindow() has to come first.
        return static_cast<VLDocumentWindowController&>(*document.controller());
    }

    // Asking for a workspace makes it if the window hasn't needed it yet, so a test that counts
    // the workspaces made must mind when it calls this. The cast relies on the factory making
    // fakes.
    FakeWorkspace& workspace(int index)
    {
        return static_cast<FakeWorkspace&>(controller().workspace(index));
    }

    QStringList toolbarIdentifiers()
    {
        QStringList identifiers;
        const QList<VLToolbarItem*> items = controller().toolbar().items();
        for (const VLToolbarItem* item : items)
            identifiers << item->itemIdentifier();
        return identifiers;
    }

    // Looked up anew at each call, so no test holds on to a view that a toolbar change might
    // replace.
    SegmentedControl& switcher()
    {
        return *static_cast<SegmentedControl*>(
            controller().toolbarItemWithidentifier(u"VLNavigation"_s)->view());
    }

    // Renames the project as one undo step while the workspace shows stateAtChange, then
    // moves its selection on to stateAfter.
    void renameProjectIn(int index, const QVariantMap& stateAtChange, const QVariantMap& stateAfter,
                         const QString& name = u"Harbour"_s)
    {
        controller().showTabWithIndex(index);
        // The first state is set before the undo group opens and the second after it closes.
        // Whenever in between the controller notes the state, it finds stateAtChange; finding
        // stateAfter on undo would mean it was read too late.
        workspace(index).shownState = stateAtChange;
        // The explicit group makes each rename a step of its own, which the test with two renames
        // needs to undo them one at a time.
        document.undoManager().beginUndoGrouping();
        document.changeProjectValueForKey(name, u"name"_s);
        document.undoManager().endUndoGrouping();
        workspace(index).shownState = stateAfter;
    }

    // Clicks the switcher's segment as the user does.
    void clickSwitcherSegment(int segment)
    {
        // The buttons come in child order, so the index names the segment as long as the control
        // adds its buttons from first to last.
        switcher().findChildren<QToolButton*>().at(segment)->click();
    }

    // The order matters: dialogs refers to documents, and the window controller owned through
    // document refers to dialogs. Members are destroyed in reverse, so the document goes first.
    DocumentController documents;
    DocumentReviewDialogs dialogs{documents};
    VLDocument document;
};

// One switch between two tabs. The items leave out the switcher, which the test puts in front
// itself.
struct ToolbarCase
{
    const char* name;
    int from;
    int to;
    QStringList items;
};

// GoogleTest finds this by the argument's type and prints the name of a failing case instead of
// its raw bytes.
void PrintTo(const ToolbarCase& toolbar, std::ostream* out)
{
    *out << toolbar.name;
}

class WorkspaceToolbar : public WindowTest, public ::testing::WithParamInterface<ToolbarCase>
{};

TEST_P(WorkspaceToolbar, FollowsTheSwitcherAndKeepsTheSwitcherFirst)
{
    const ToolbarCase& toolbar = GetParam();
    showWindow();
    // Kept as a pointer from before the switches, so the later comparison tells the same item from
    // a new one with the same identifier.
    const VLToolbarItem* navigation = controller().toolbar().items().front();
    // Starting on another tab makes the click a real change, which has to swap the items of one
    // workspace for those of the next.
    controller().showTabWithIndex(toolbar.from);
    clickSwitcherSegment(toolbar.to);

    EXPECT_EQ(controller().selectedTabIndex(), toolbar.to);
    // For PlanToInitiate this expects six entries: the switcher, a space, VLAddItem, a flexible
    // space, VLActivity and VLFeedback. Plan's two invitation items must be gone.
    EXPECT_EQ(toolbarIdentifiers(), QStringList{u"VLNavigation"_s} + toolbar.items);
    EXPECT_EQ(controller().toolbar().items().front(), navigation) << "the switcher stays";
    EXPECT_EQ(switcher().selectedSegment(), toolbar.to);
}

// A screen reader reads each item's view by the item's label, described by its tooltip, and
// every button inside a view, the segments and the search field's clear button among them, by
// a name.
TEST_P(WorkspaceToolbar, EveryItemReadsAsItsLabelAndEveryButtonHasAName)
{
    showWindow();
    controller().showTabWithIndex(GetParam().to);
    const QList<VLToolbarItem*> items = controller().toolbar().items();
    for (const VLToolbarItem* item : items) {
        // An item without a view has no widget to ask for an accessible name.
        if (!item->view())
            continue;
        const std::string identifier = item->itemIdentifier().toStdString();
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(item->view());
        EXPECT_FALSE(item->label().isEmpty()) << identifier;
        EXPECT_EQ(view->text(QAccessible::Name), item->label()) << identifier;
        // Some tooltips sit on the item, as with VLActivity, and some on the view, as with
        // VLWorkspaceOne. The item's own wins, and where both are empty no description is
        // demanded.
        const QString toolTip =
            item->toolTip().isEmpty() ? item->view()->toolTip() : item->toolTip();
        if (!toolTip.isEmpty()) {
            EXPECT_EQ(view->text(QAccessible::Description), toolTip) << identifier;
        }
        const QList<QAbstractButton*> buttons = item->view()->findChildren<QAbstractButton*>();
        // Views made of several buttons are searched as a whole, so a nameless button deep inside
        // one is found as well.
        for (QAbstractButton* button : buttons) {
            EXPECT_FALSE(
                QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).isEmpty())
                << identifier << " " << button->metaObject()->className();
        }
    }
}

// The tabs are 0 Initiate, 1 Plan, 2 Perform and 3 Archive, and each is the target of one case.
// The case name becomes part of the test name, so it has to be unique and may hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Workspaces, WorkspaceToolbar,
    ::testing::Values(
        ToolbarCase{"PlanToInitiate",
                    1,
                    0,
                    {space, u"VLAddItem"_s, flexibleSpace, u"VLActivity"_s, u"VLFeedback"_s}},
        ToolbarCase{"Plan",
                    0,
                    1,
                    {space, u"VLAddItem"_s, u"VLSendInvitations"_s, u"VLPrintInvitations"_s,
                     flexibleSpace, u"VLWorkspaceOne"_s, u"VLActivity"_s, u"VLFeedback"_s}},
        ToolbarCase{"Perform",
                    0,
                    2,
                    {space, u"VLAddItem"_s, u"VLSendMeetingMinutes"_s, u"VLPrintMeetingMinutes"_s,
                     space, u"VLViewOptions"_s, flexibleSpace, u"VLSearchEntry"_s, flexibleSpace,
                     u"VLWorkspaceTwo"_s, u"VLActivity"_s, u"VLFeedback"_s}},
        ToolbarCase{"PlanToArchive",
                    1,
                    3,
                    {space, flexibleSpace, u"VLSearchEntry"_s, flexibleSpace, u"VLWorkspaceOne"_s,
                     u"VLActivity"_s, u"VLFeedback"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ToolbarItemsComeWithTheirTooltipsAndButtonSizes)
{
    showWindow();
    // The minutes, search and view options items exist only on this tab; looking one up elsewhere
    // gives null, which the checks below would dereference.
    controller().showTabWithIndex(2);

    // The lookup runs at each call, because the items asked for after the switch to Plan are not
    // those of Perform.
    const auto item = [this](const QString& identifier) {
        return controller().toolbarItemWithidentifier(identifier);
    };
    EXPECT_EQ(item(u"VLSendMeetingMinutes"_s)->toolTip(), text(u"SendMeetingMinutesTooltip"_s));
    EXPECT_EQ(item(u"VLPrintMeetingMinutes"_s)->toolTip(), u"");
    EXPECT_EQ(item(u"VLActivity"_s)->toolTip(), text(u"BackgroundActivities"_s));
    EXPECT_EQ(item(u"VLFeedback"_s)->toolTip(), text(u"ProvideFeedback"_s));
    auto* panes = static_cast<SegmentedControl*>(item(u"VLWorkspaceTwo"_s)->view());
    EXPECT_EQ(panes->segmentToolTip(0), text(u"HideShowSidePane"_s));
    EXPECT_EQ(panes->segmentToolTip(1), text(u"HideShowDetailArea"_s));
    // These six buttons share one fixed size. The switches made of segments are left out, since
    // their width depends on their segments.
    for (const QString& button :
         {u"VLAddItem"_s, u"VLSendMeetingMinutes"_s, u"VLPrintMeetingMinutes"_s, u"VLViewOptions"_s,
          u"VLActivity"_s, u"VLFeedback"_s}) {
        EXPECT_EQ(item(button)->view()->size(), QSize(47, 27)) << button.toStdString();
    }
    EXPECT_NE(panes->size(), QSize(47, 27)) << "the pane switch keeps its own size";
    for (int segment = 0; segment < 4; ++segment)
        EXPECT_EQ(switcher().label(segment),
                  VLDocumentWindowController::localizedViewName(segment));

    // The invitation items can be looked up only once Plan's toolbar is in place.
    controller().showTabWithIndex(1);
    EXPECT_EQ(item(u"VLSendInvitations"_s)->toolTip(), text(u"SendInvitationsTooltip"_s));
    EXPECT_EQ(item(u"VLPrintInvitations"_s)->toolTip(), text(u"PrintInvitationsTooltip"_s));
    // Here the tooltip is on the view, not the item, which is why the accessibility test looks in
    // both places.
    EXPECT_EQ(item(u"VLWorkspaceOne"_s)->view()->toolTip(), text(u"HideShowSidePane"_s));
}

TEST_F(WindowTest, ToolbarCommandsSearchAndFindReachTheShownWorkspace)
{
    showWindow();
    // The focus check further down needs an active window, so the test stops here if it doesn't
    // get one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller().window()));
    controller().showTabWithIndex(2);
    FakeWorkspace& perform = workspace(2);
    // Showing the tab may have logged calls already; clearing leaves only what the toolbar causes.
    perform.log.clear();
    // These two buttons start disabled, and click() on a disabled button does nothing, so their
    // log entries would be missing.
    controller().setEnableSendMeetingMinutes(true);
    controller().setEnablePrintMeetingMinutes(true);
    const auto view = [this](const QString& identifier) {
        return controller().toolbarItemWithidentifier(identifier)->view();
    };

    // The clicks follow the order of the expected log, which therefore checks both the target of
    // each button and that each acts once.
    for (const QString& button : {u"VLAddItem"_s, u"VLSendMeetingMinutes"_s,
                                  u"VLPrintMeetingMinutes"_s, u"VLViewOptions"_s})
        static_cast<QAbstractButton*>(view(button))->click();
    QWidget* search = view(u"VLSearchEntry"_s);
    // Each key searches at once: typing "ab" gives "searchFor a" and then "searchFor ab".
    QTest::keyClicks(search, u"ab"_s);
    controller().performSearch();
    EXPECT_EQ(perform.log, (QStringList{u"addDefaultItem"_s, u"handleToolbarSend"_s,
                                        u"handleToolbarPrint"_s, u"showAppearenceOptions"_s,
                                        u"searchFor a"_s, u"searchFor ab"_s, u"performSearch"_s}));
    // keyClicks() sends keys to the widget without giving it focus, so this checks that the field
    // holds the focus once performSearch() has run.
    EXPECT_EQ(controller().window()->firstResponder(), search);

    const QList<QToolButton*> panes = view(u"VLWorkspaceTwo"_s)->findChildren<QToolButton*>();
    panes.at(0)->click();
    EXPECT_TRUE(perform.leftSidebarVisible);
    // Three clicks take the detail area from hidden to shown, hidden and shown again. Segment 0
    // isn't touched meanwhile, so the side pane has to stay visible.
    panes.at(1)->click();
    panes.at(1)->click();
    panes.at(1)->click();
    EXPECT_TRUE(perform.rightSidebarVisible);
    EXPECT_TRUE(perform.leftSidebarVisible) << "the detail segment leaves the side pane";

    controller().showTabWithIndex(1);
    // Plan's switch is asked for its first button only, the one for the side pane.
    view(u"VLWorkspaceOne"_s)->findChild<QToolButton*>()->click();
    EXPECT_TRUE(workspace(1).leftSidebarVisible);
}

TEST_F(WindowTest, AWorkspaceThatRefusesToBeLeftKeepsTabToolbarAndSwitcher)
{
    showWindow();
    controller().showTabWithIndex(1);
    const QStringList planItems = toolbarIdentifiers();
    // The pointers are kept next to the identifiers, because a toolbar rebuilt with the same items
    // would pass a comparison of identifiers alone.
    const QList<VLToolbarItem*> planToolbar = controller().toolbar().items();
    workspace(1).canHide = false;

    // The click aims at segment 3, so the switcher shows 1 afterwards only if the refusal reaches
    // it too.
    clickSwitcherSegment(3);
    EXPECT_EQ(controller().selectedTabIndex(), 1);
    EXPECT_EQ(toolbarIdentifiers(), planItems);
    EXPECT_EQ(controller().toolbar().items(), planToolbar) << "no item was made anew";
    EXPECT_EQ(switcher().selectedSegment(), 1);
    EXPECT_TRUE(workspace(1).isInitialized()) << "the workspace did not disappear";

    // The same click works once the workspace agrees, so a refusal leaves nothing behind that
    // blocks the next switch.
    workspace(1).canHide = true;
    clickSwitcherSegment(3);
    EXPECT_EQ(controller().selectedTabIndex(), 3);
}

// A number shown in large type over a workspace goes when the window shows another, each time.
TEST_F(WindowTest, ANumberInLargeTypeClosesWhenTheWindowShowsAnotherWorkspace)
{
    showWindow();
    controller().showTabWithIndex(0);
    // Going from 0 to 1 and back to 0 opens a second number after the first has closed, which
    // shows that closing works more than once.
    for (const int next : {1, 0}) {
        SCOPED_TRACE(next);
        VLBigNumberViewController::showWithNumber(u"+49 30 1234567"_s);
        // The pointer clears itself when the controller is deleted. That may happen later in the
        // event loop, hence the wait below rather than a direct check.
        QPointer<VLBigNumberViewController> largeType =
            VLBigNumberViewController::sharedController();
        ASSERT_TRUE(largeType);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(largeType->window()));
        controller().showTabWithIndex(next);
        EXPECT_TRUE(QTest::qWaitFor([&] { return largeType.isNull(); }));
    }
}

// A stored view index and the tab it should open. The stored value is unsigned and may lie beyond
// the last tab.
struct DisplayIndexCase
{
    const char* name;
    quint64 configured;
    int shown;
};

class ConfiguredWorkspace : public WindowTest,
                            public ::testing::WithParamInterface<DisplayIndexCase>
{};

TEST_P(ConfiguredWorkspace, OpensWithItsToolbarAndAppliesItsConfiguration)
{
    // Set before the window exists, so that the window opens on this tab and doesn't switch to it
    // afterwards.
    document.project()->displayConfig().setCurrentViewIndex(GetParam().configured);
    showWindow();

    const int shown = GetParam().shown;
    EXPECT_EQ(controller().selectedTabIndex(), shown);
    EXPECT_EQ(switcher().selectedSegment(), shown);
    EXPECT_EQ(toolbarIdentifiers(),
              QStringList{u"VLNavigation"_s} + documenttoolbar::itemIdentifiersForWorkspace(shown));
    EXPECT_TRUE(workspace(shown).log.contains(u"displayConfigDidChange"_s));
    EXPECT_TRUE(workspace(shown).isInitialized()) << "the shown window made it appear";
    // Asking for the other workspaces makes them here, so this also shows that being made doesn't
    // hand them the configuration.
    for (int index = 0; index < 4; ++index) {
        if (index != shown) {
            EXPECT_TRUE(workspace(index).log.isEmpty()) << index;
        }
    }
}

// 2 is a valid tab and opens as it is. 4 is the first index past the last tab, 3, and falls back
// to 0.
INSTANTIATE_TEST_SUITE_P(Indexes, ConfiguredWorkspace,
                         ::testing::Values(DisplayIndexCase{"Perform", 2, 2},
                                           DisplayIndexCase{"OutOfRange", 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, UndoReturnsToTheWorkspaceOfTheChangeWithItsStoredState)
{
    showWindow();
    const QVariantMap selectionAtChange{{u"meeting"_s, 5}};
    renameProjectIn(1, selectionAtChange, {{u"meeting"_s, 9}});
    // Leaving for Archive means the undo has to change the tab as well as the name.
    controller().showTabWithIndex(3);

    document.undoManager().undo();
    EXPECT_NE(document.project()->name(), u"Harbour");
    EXPECT_EQ(controller().selectedTabIndex(), 1);
    // Meeting 5 was selected when the name changed and 9 only afterwards, so 5 has to come back.
    EXPECT_EQ(workspace(1).shownState, selectionAtChange);
    // Position 3 follows the switcher, the space and VLAddItem at 0, 1 and 2.
    EXPECT_EQ(toolbarIdentifiers().at(3), u"VLSendInvitations") << "Plan's toolbar is back";
}

TEST_F(WindowTest, UndoInTheShownWorkspaceGivesItBackTheStateOfTheChange)
{
    showWindow();
    const QVariantMap selectionAtChange{{u"entry"_s, 3}};
    renameProjectIn(2, selectionAtChange, {{u"entry"_s, 6}});

    // No tab changes here, so the state can't arrive by way of a switch: the visible workspace
    // itself has to go from entry 6 back to 3.
    document.undoManager().undo();
    EXPECT_EQ(controller().selectedTabIndex(), 2);
    EXPECT_EQ(workspace(2).shownState, selectionAtChange);
}

TEST_F(WindowTest, RedoAfterUndoingAcrossTwoWorkspacesShowsWhereEachChangeWasMade)
{
    showWindow();
    const QVariantMap participantAtChange{{u"participant"_s, 2}};
    const QVariantMap meetingAtChange{{u"meeting"_s, 5}};
    // The first change belongs to Initiate with participant 2, the second to Plan with meeting 5.
    // Each then moves its selection on, to 7 and 9, so a state taken at the wrong time shows.
    renameProjectIn(0, participantAtChange, {{u"participant"_s, 7}}, u"Harbour"_s);
    renameProjectIn(1, meetingAtChange, {{u"meeting"_s, 9}}, u"Bridge"_s);
    DVUndoManager& undoManager = document.undoManager();
    // The first undo goes to Plan and takes back "Bridge", the second goes to Initiate and takes
    // back "Harbour". Plan is thus in front when the second one starts, and a redo mustn't take
    // that for the place of the change.
    undoManager.undo();
    undoManager.undo();
    ASSERT_EQ(controller().selectedTabIndex(), 0);

    undoManager.redo();
    EXPECT_EQ(document.project()->name(), u"Harbour");
    EXPECT_EQ(controller().selectedTabIndex(), 0) << "not Plan, shown when the rename was undone";
    EXPECT_EQ(workspace(0).shownState, participantAtChange);

    undoManager.redo();
    EXPECT_EQ(document.project()->name(), u"Bridge");
    EXPECT_EQ(controller().selectedTabIndex(), 1);
    EXPECT_EQ(workspace(1).shownState, meetingAtChange);

    // Moving to Archive first makes the undo find its way back to Plan from a third tab.
    controller().showTabWithIndex(3);
    undoManager.undo();
    EXPECT_EQ(document.project()->name(), u"Harbour");
    EXPECT_EQ(controller().selectedTabIndex(), 1) << "the undo of a redone change goes there too";
    EXPECT_EQ(workspace(1).shownState, meetingAtChange);
}

TEST_F(WindowTest, AWorkspaceIsMadeWhenTheWindowFirstNeedsIt)
{
    QList<int> made;
    // Replaces the fixture's factory with one that notes each index before making the fake. It
    // refers to the local list, and the fixture's destructor removes it.
    WorkspaceFactory::install([&made](VLDocument& project, int index) {
        made << index;
        return makeFakeWorkspace(project, index);
    });
    document.project()->displayConfig().setCurrentViewIndex(1);
    showWindow();
    EXPECT_EQ(made, QList<int>{1}) << "only the workspace shown";
    EXPECT_TRUE(workspace(1).view()->isVisible());

    clickSwitcherSegment(2);
    EXPECT_EQ(made, (QList<int>{1, 2}));
    EXPECT_TRUE(workspace(2).isInitialized());
    EXPECT_TRUE(workspace(2).view()->isVisible());
    EXPECT_TRUE(workspace(2).hooksWithoutWindow.isEmpty());
    // The one entry is the selected tab's index; workspaces without a state add none.
    EXPECT_EQ(controller().viewState().size(), 1) << "no workspace has a state yet";

    // Asked for, a workspace is made in its tab without appearing.
    EXPECT_FALSE(workspace(3).isInitialized());
    // The call to workspace(3) just above made it, although the tab was never shown.
    EXPECT_EQ(made, (QList<int>{1, 2, 3}));
    EXPECT_EQ(workspace(3).windowController(), &controller());
    EXPECT_FALSE(workspace(3).view()->isVisible());
    EXPECT_TRUE(controller().window()->isAncestorOf(workspace(3).view()));

    // A view state that names workspaces reaches those not made yet.
    controller().setViewState({{u"FakeInitiate"_s, QVariantMap{{u"meeting"_s, 5}}}});
    // Initiate hadn't been made, yet the view state names its class, so it is made to receive its
    // entry.
    EXPECT_EQ(made, (QList<int>{1, 2, 3, 0}));
    EXPECT_EQ(workspace(0).lastViewState(), (QVariantMap{{u"meeting"_s, 5}}));
}

TEST_F(WindowTest, ViewStateKeysTheWorkspacesByClassAndIgnoresOthers)
{
    showWindow();
    controller().showTabWithIndex(1);
    // Plan is visible and gives the state it shows, while the hidden Archive gives the last state
    // stored for it. The two with no state are left out of the result.
    workspace(1).shownState = {{u"meeting"_s, 2}};
    workspace(3).setLastViewState({{u"entry"_s, 4}});
    EXPECT_EQ(controller().viewState(),
              (QVariantMap{{u"VLSelectedTabViewItemIndex"_s, 1},
                           {u"FakePlan"_s, QVariantMap{{u"meeting"_s, 2}}},
                           {u"FakeArchive"_s, QVariantMap{{u"entry"_s, 4}}}}));

    // Entry 1 is there to be replaced by 8, and the unknown class name has to be passed over
    // without harm to the others.
    workspace(2).setLastViewState({{u"entry"_s, 1}});
    controller().setViewState({{u"FakePerform"_s, QVariantMap{{u"entry"_s, 8}}},
                               {u"VLNoSuchController"_s, QVariantMap{{u"x"_s, 1}}}});
    EXPECT_EQ(workspace(2).lastViewState(), (QVariantMap{{u"entry"_s, 8}}));
    // Archive held entry 4 until now. Setting a view state replaces the whole set, so a workspace
    // it doesn't name loses its old state.
    EXPECT_TRUE(workspace(3).lastViewState().isEmpty()) << "a missing entry gives none";
    EXPECT_TRUE(workspace(0).lastViewState().isEmpty());
    EXPECT_EQ(controller().selectedTabIndex(), 1) << "no tab index, no switch";
}

TEST_F(WindowTest, AReplacedDisplayConfigurationShowsItsWorkspaceAndForgetsTheViewStates)
{
    showWindow();
    controller().showTabWithIndex(1);
    workspace(1).shownState = {{u"meeting"_s, 2}};
    workspace(3).setLastViewState({{u"entry"_s, 4}});

    // Changing the index alone isn't relied on to move the window; the explicit call below makes
    // it read the configuration again.
    document.project()->displayConfig().setCurrentViewIndex(3);
    controller().displayConfigDidChange();
    EXPECT_EQ(controller().selectedTabIndex(), 3);
    EXPECT_EQ(switcher().selectedSegment(), 3);
    // This includes Plan, which was visible with meeting 2: leaving it for the new configuration
    // mustn't store that selection again.
    for (int index = 0; index < 4; ++index)
        EXPECT_TRUE(workspace(index).lastViewState().isEmpty()) << index;

    // The configuration still names the visible tab, so a second call brings no switch, only the
    // one call to the workspace.
    workspace(3).log.clear();
    controller().displayConfigDidChange();
    EXPECT_EQ(workspace(3).log, QStringList{u"displayConfigDidChange"_s})
        << "the shown one applies it";
}

TEST_F(WindowTest, MinimisingSavesTheShownStateAndRestoringAppliesIt)
{
    showWindow();
    controller().showTabWithIndex(1);
    FakeWorkspace& plan = workspace(1);
    const QVariantMap shown{{u"meeting"_s, 3}};
    plan.shownState = shown;

    // A minimised window counts as leaving the workspace: it disappears and its state moves to the
    // last view state.
    controller().window()->showMinimized();
    EXPECT_FALSE(plan.isInitialized());
    EXPECT_EQ(plan.lastViewState(), shown);

    // With the visible state emptied, meeting 3 can come back only from what was stored on
    // minimising.
    plan.shownState.clear();
    plan.log.clear();
    controller().window()->showNormal();
    EXPECT_TRUE(plan.isInitialized());
    EXPECT_EQ(plan.shownState, shown);
    // The data is reloaded before the state is applied, so the selection is set on the reloaded
    // data.
    EXPECT_EQ(plan.log, (QStringList{u"reloadData"_s, u"setViewState"_s}));
}

TEST_F(WindowTest, ARevertMakesTheWorkspacesAnewOnTheTabAndStatesTheyShowed)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Reverted.velmora"_s);
    // A revert reads the document's file again, so the document needs one before the test begins.
    ASSERT_TRUE(document.saveAs(path, nullptr));
    showWindow();
    controller().showTabWithIndex(2);
    const QVariantMap shownState{{u"entry"_s, 3}};
    const QVariantMap lastState{{u"meeting"_s, 4}};
    // Perform has a visible state and the hidden Plan a stored one, because the revert has to
    // carry both kinds over to new workspaces.
    workspace(2).shownState = shownState;
    workspace(1).setLastViewState(lastState);
    // Clears itself when the workspace is deleted, which tells a new workspace from the old one
    // given new data.
    const QPointer<VLViewController> shown = &controller().workspace(2);
    document.changeProjectValueForKey(u"Harbour"_s, u"name"_s);

    // A revert that fails keeps the project, and the workspaces that show it.
    const QString away = path + u".away"_s;
    // With the file moved away the revert can't read it. It has to fail before it takes down any
    // workspace.
    ASSERT_TRUE(QDir().rename(path, away));
    EXPECT_FALSE(document.revert(nullptr));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isInitialized());
    ASSERT_TRUE(QDir().rename(away, path));

    ASSERT_TRUE(document.revert(nullptr));
    EXPECT_FALSE(shown) << "it showed the project that went";
    EXPECT_EQ(controller().selectedTabIndex(), 2);
    EXPECT_EQ(switcher().selectedSegment(), 2);
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(workspace(index).windowController(), &controller());
        EXPECT_TRUE(workspace(index).hooksWithoutWindow.isEmpty());
        // All four belong to the window again, but only the one on the visible tab has appeared.
        EXPECT_EQ(workspace(index).isInitialized(), index == 2);
    }
    EXPECT_EQ(workspace(2).shownState, shownState);
    EXPECT_EQ(workspace(1).lastViewState(), lastState);
    EXPECT_TRUE(workspace(2).view()->isVisible());
}

TEST_F(WindowTest, PrintAndSendItemsAnswerOnlyWhileInTheToolbar)
{
    showWindow();
    EXPECT_EQ(VLDocumentWindowController::localizedViewName(3), text(u"Archive"_s));
    EXPECT_EQ(VLDocumentWindowController::localizedViewName(4), u"");

    // On the first tab neither item is in the toolbar, so the setters have nothing to act on and
    // the getters answer false.
    controller().setEnablePrintMeetingInvitation(true);
    controller().setEnableSendMeetingMinutes(true);
    EXPECT_EQ(controller().toolbarItemWithidentifier(u"VLPrintInvitations"_s), nullptr);
    EXPECT_FALSE(controller().enablePrintMeetingInvitation());
    EXPECT_FALSE(controller().enableSendMeetingMinutes());

    controller().showTabWithIndex(1);
    // The earlier request to enable the item wasn't remembered: a new item starts disabled until
    // someone enables it.
    EXPECT_FALSE(controller().enablePrintMeetingInvitation()) << "the workspace enables it";
    controller().setEnablePrintMeetingInvitation(true);
    EXPECT_TRUE(controller().enablePrintMeetingInvitation());
    EXPECT_FALSE(controller().enableSendMeetingInvitation());
    EXPECT_FALSE(controller().enablePrintMeetingMinutes());
}

TEST_F(WindowTest, ActivityStateOutlivesTheSwitchThatMakesItsButtonAnew)
{
    showWindow();
    // Set while the first tab's button exists. The switch makes a new button, so the controller
    // has to keep the state and hand it on.
    controller().setActivitiesHadErrors(true);
    controller().setActivitiesActive(true);
    controller().showTabWithIndex(2);
    const auto* button = static_cast<VLActivityButton*>(
        controller().toolbarItemWithidentifier(u"VLActivity"_s)->view());
    EXPECT_TRUE(button->isAnimating());

    controller().setActivitiesActive(false);
    EXPECT_FALSE(button->isAnimating());
}

TEST_F(WindowTest, ApplicationItemsRunTheCommandInstalledForThem)
{
    QList<QAbstractButton*> clicked;
    documenttoolbar::setApplicationCommand(
        u"VLActivity"_s, [&clicked](QAbstractButton& button) { clicked << &button; });
    // The command has to be installed before the window makes its items, since an item without one
    // comes out disabled.
    showWindow();
    // Removed at once, because the lambda refers to a local list and the registry is shared. The
    // item already made keeps its command, as the click below shows.
    documenttoolbar::setApplicationCommand(u"VLActivity"_s, {});

    VLToolbarItem* activity = controller().toolbarItemWithidentifier(u"VLActivity"_s);
    VLToolbarItem* feedback = controller().toolbarItemWithidentifier(u"VLFeedback"_s);
    EXPECT_TRUE(activity->isEnabled());
    EXPECT_FALSE(feedback->isEnabled()) << "nothing is installed for it";
    static_cast<QAbstractButton*>(activity->view())->click();
    EXPECT_EQ(clicked, QList<QAbstractButton*>{static_cast<QAbstractButton*>(activity->view())});
}

TEST(DocumentWindow, TouchBarAndToolbarSwitcherFollowTheViewMenu)
{
    // Goes through the application's own objects, so the menu command takes the path it takes in
    // the running program.
    AppDelegate delegate;
    delegate.session().newDocument();
    auto* project = static_cast<VLDocument*>(delegate.session().documents().documents().back());
    auto& controller = static_cast<VLDocumentWindowController&>(*project->controller());
    // The menu command is meant for the window in front, so that has to be this one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));

    TouchBar& bar = controller.touchBar();
    EXPECT_EQ(bar.defaultItemIdentifiers().front(), u"falkenrod.velmora.viewpopover");
    auto* popover = static_cast<TouchBarPopoverItem*>(
        bar.itemForIdentifier(u"falkenrod.velmora.viewpopover"_s));
    ASSERT_NE(popover, nullptr);
    auto* control = static_cast<TouchBarSegmentedControlItem*>(
        popover->popoverTouchBar().itemForIdentifier(u"falkenrod.velmora.viewcontrol"_s));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->selectedSegment(), 0);

    // The menu is the starting point here: the controller, the toolbar switcher, the Touch Bar
    // control and the popover's title all have to follow to tab 2.
    delegate.mainMenu().item(MainMenu::Item::ShowPerform)->trigger();
    const auto* switcher = static_cast<SegmentedControl*>(
        controller.toolbarItemWithidentifier(u"VLNavigation"_s)->view());
    EXPECT_EQ(controller.selectedTabIndex(), 2);
    EXPECT_EQ(switcher->selectedSegment(), 2);
    EXPECT_EQ(control->selectedSegment(), 2);
    EXPECT_EQ(popover->collapsedRepresentation().title(),
              VLDocumentWindowController::localizedViewName(2));

    // The other direction: a tap on the Touch Bar moves the controller and the toolbar switcher.
    control->tap(3);
    EXPECT_EQ(controller.selectedTabIndex(), 3);
    EXPECT_EQ(switcher->selectedSegment(), 3);
    EXPECT_EQ(bar.itemForIdentifier(u"falkenrod.velmora.unknown"_s), nullptr);
}

} // namespace
