// What the document window offers its workspaces: switching from the View menu and the
// switcher, the items menus' shortcuts, the Touch Bar behind the window's own, the window
// itself and the meetings' mail host.
#include "app/appdelegate.h"
#include "app/documentsession.h"
#include "app/mail/vlmeetingmail.h"
#include "app/mainmenu.h"
#include "app/meetingmailhost.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/kxmenu.h"
#include "controls/segmentedcontrol.h"
#include "controls/touchbar.h"
#include "controls/vltoolbaritem.h"
#include "controls/vlwindow.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "fakeworkspaces.h"
#include "kit/defaults.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"
#include "reports/layout/meetingreportdocuments.h"
#include "reportsettings/kxprintinfo.h"
#include "tests/support/recordingmailhost.h"

#include <QAccessible>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Item = MainMenu::Item;

namespace {

// The application's delegate with one project window in front, its workspaces fakes.
class EntryPointsTest : public ::testing::Test
{
protected:
    // The report set-up and the factory come before the delegate, so that windows opened later
    // find both in place.
    EntryPointsTest()
    {
        installMeetingReports();
        WorkspaceFactory::install(makeFakeWorkspace);
        delegate = std::make_unique<AppDelegate>();
    }
    // The delegate goes first and takes its windows with it. The factory is emptied only when no
    // window is left that was filled by it.
    ~EntryPointsTest() override
    {
        delegate.reset();
        WorkspaceFactory::install({});
    }

    // Opens a new project, makes it the current one for the helpers below and waits until its
    // window is active, since key presses and shortcuts need the active window. The new document
    // is taken from the end of the list, so a second call moves the helpers to the second window.
    VLDocumentWindowController& openProjectWindow()
    {
        delegate->session().newDocument();
        document = static_cast<VLDocument*>(delegate->session().documents().documents().back());
        auto& window = controller();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.window()));
        return window;
    }
    // Looks the controller up through the current document each time, so it follows the window
    // opened last.
    VLDocumentWindowController& controller()
    {
        return static_cast<VLDocumentWindowController&>(*document->controller());
    }
    // The cast holds only while the factory in use makes fakes. With an empty factory the
    // workspaces are of the base type and this must not be called.
    FakeWorkspace& workspace(int index)
    {
        return static_cast<FakeWorkspace&>(controller().workspace(index));
    }
    QWidget& switcher()
    {
        return *controller().toolbarItemWithidentifier(u"VLNavigation"_s)->view();
    }
    int switcherSegment() { return static_cast<SegmentedControl&>(switcher()).selectedSegment(); }
    // The buttons are found in the order they were added, so a button's place is its segment
    // number, which also equals the tab index.
    void clickSwitcherSegment(int segment)
    {
        switcher().findChildren<QToolButton*>().at(segment)->click();
    }
    // Digit keys have consecutive codes, so adding 2 to the key for 0 gives the key for 2. The
    // press goes to the window, as a user's would.
    void press(Qt::KeyboardModifier modifier, int digit)
    {
        QTest::keyClick(controller().window(), Qt::Key(Qt::Key_0 + digit), modifier);
    }

    std::unique_ptr<AppDelegate> delegate;
    // Owned by the session, and null until a window is opened; the controller and workspace
    // helpers need it set.
    VLDocument* document = nullptr;
};

TEST_F(EntryPointsTest, AltDigitsAndTheSwitcherShowTheWorkspacesAndARefusingOneKeepsItsTab)
{
    openProjectWindow();
    for (int index = 0; index < VLDocumentWindowController::workspaceCount; ++index) {
        // The digits count from one and the tabs from zero, so Alt+1 shows tab 0.
        press(Qt::AltModifier, index + 1);
        EXPECT_EQ(controller().selectedTabIndex(), index);
        EXPECT_EQ(switcherSegment(), index);
    }

    // The loop above ended on tab 3, which now refuses to be hidden. Both ways of leaving it, the
    // menu's shortcut and the switcher, have to respect that.
    workspace(3).canHide = false;
    for (const bool bySwitcher : {false, true}) {
        if (bySwitcher)
            clickSwitcherSegment(1);
        else
            press(Qt::AltModifier, 2);
        const char* way = bySwitcher ? "switcher" : "View menu";
        EXPECT_EQ(controller().selectedTabIndex(), 3) << way;
        // A click may already have moved the button's own selection, so a refused switch must also
        // set the switcher back.
        EXPECT_EQ(switcherSegment(), 3) << way;
        // Still initialized means the workspace was never told to disappear; asking it must come
        // before any of the disappearing calls.
        EXPECT_TRUE(workspace(3).isInitialized()) << way;
    }
}

TEST_F(EntryPointsTest, ControlDigitReachesTheItemsMenuOfTheShownWorkspaceOnly)
{
    QList<int> added;
    // Replaced before the window is opened, so that its workspaces come from this factory. The
    // list is captured by reference and must outlive every use of the menus.
    WorkspaceFactory::install([&added](VLDocument& project, int index) {
        std::unique_ptr<VLViewController> workspace = makeFakeWorkspace(project, index);
        // The first workspace adds nothing.
        if (index > 0) {
            auto& fake = static_cast<FakeWorkspace&>(*workspace);
            fake.items = std::make_unique<QMenu>();
            // Each action records its own workspace's index, so the list shows which menu ran and
            // how often.
            const auto add = [&added, index] {
                added << index;
            };
            // The key is a bare "1", reached with Control, and shares its digit with the View
            // menu's Alt+1. The test tells the two apart by their effects.
            kx::addItemWithTitle(*fake.items, u"Add"_s, fake.items.get(), add, u"1"_s);
        }
        return workspace;
    });
    openProjectWindow();
    ASSERT_EQ(controller().selectedTabIndex(), 0);
    // The shown workspace has no items menu, so the main menu has nothing to offer here.
    ASSERT_FALSE(delegate->mainMenu().item(Item::AddNewItem)->isEnabled());
    // Switching checks the main menu's items again, and leaves the workspace's alone.
    controller().showTabWithIndex(1);

    press(Qt::ControlModifier, 1);
    EXPECT_EQ(added, QList<int>{1});
    EXPECT_EQ(controller().selectedTabIndex(), 1) << "the View menu's item did not run";

    controller().showTabWithIndex(2);
    press(Qt::ControlModifier, 1);
    // Only one more entry: workspace 1 also has a Control+1 item, but it is hidden now and must
    // stay silent.
    EXPECT_EQ(added, (QList<int>{1, 2}));

    // The workspace enables the items while the menu shows; a shortcut still reaches them.
    QMenu& menu = *workspace(2).items;
    QAction* item = menu.actions().front();
    // Makes the workspace refuse the item when it is asked to validate it.
    workspace(2).refused << item;
    // popup() returns at once, where exec() would block the test until the menu closed.
    menu.popup({});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_FALSE(item->isEnabled());
    menu.hide();
    // Disabling lasts only as long as the menu shows. A disabled action ignores its shortcut, so
    // leaving it disabled would cut off the key until the menu was next opened.
    EXPECT_TRUE(item->isEnabled());

    controller().editPrintInfoForReport(VLReportInvitation);
    ASSERT_TRUE(controller().isPrintPreviewActive());
    press(Qt::ControlModifier, 1);
    EXPECT_EQ(added, (QList<int>{1, 2})) << "the preview covers the workspace";
    controller().hidePrintPreview();
    // The same press works again once the preview is gone, which adds the second 2 and shows that
    // the shortcut was held back and not lost.
    press(Qt::ControlModifier, 1);
    EXPECT_EQ(added, (QList<int>{1, 2, 2}));
}

TEST_F(EntryPointsTest, AddAndFindAreEnabledOnlyWhileTheShownWorkspaceAnswersThem)
{
    QAction* add = delegate->mainMenu().item(Item::AddNewItem);
    QAction* find = delegate->mainMenu().item(Item::Find);
    // An empty factory leaves the window with the base workspaces, which have no items menu and do
    // not search.
    WorkspaceFactory::install({});
    openProjectWindow();
    // The items are checked by hand because the test never opens the menu that would ask for it.
    delegate->mainMenu().validateItems();
    EXPECT_FALSE(add->isEnabled()) << "the base workspaces";
    EXPECT_FALSE(find->isEnabled()) << "the base workspaces";

    // Only workspace 1 gets a menu and answers a search, so workspace 2 serves as the
    // counterexample within one window.
    WorkspaceFactory::install([](VLDocument& project, int index) {
        std::unique_ptr<VLViewController> workspace = makeFakeWorkspace(project, index);
        if (index == 1) {
            auto& plan = static_cast<FakeWorkspace&>(*workspace);
            plan.items = std::make_unique<QMenu>();
            plan.searches = true;
        }
        return workspace;
    });
    // Opens a second project, since the first window keeps the base workspaces it was made with.
    openProjectWindow();
    for (const int index : {1, 2}) {
        controller().showTabWithIndex(index);
        delegate->mainMenu().validateItems();
        EXPECT_EQ(add->isEnabled(), index == 1) << index;
        EXPECT_EQ(find->isEnabled(), index == 1) << index;
    }
    // A shortcut reaches the item without the menu being validated again.
    find->setEnabled(true);
    // Triggering a disabled action does nothing, so it is enabled first. What is tested is the
    // handler's own check of the shown workspace, which does not rely on the item's enabled state.
    find->trigger();
    EXPECT_FALSE(workspace(2).log.contains(u"performSearch"_s));
    controller().showTabWithIndex(1);
    find->trigger();
    EXPECT_TRUE(workspace(1).log.contains(u"performSearch"_s));
}

TEST_F(EntryPointsTest, F10OpensTheMenuBar)
{
    openProjectWindow();
    QMenuBar* bar = controller().window()->menuBar();
    QAction* first = bar->actions().first();
    QTest::keyClick(controller().window(), Qt::Key_F10);
    EXPECT_EQ(bar->activeAction(), first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->menu()->isVisible(); }));
    // An open popup takes the mouse and keyboard, so it is closed before the test ends.
    first->menu()->hide();
}

TEST_F(EntryPointsTest, AScreenReaderPressingAWorkspaceButtonSwitchesAsAClickDoes)
{
    openProjectWindow();
    // Fetched once, as the buttons stay the same while the selection moves.
    const QList<QToolButton*> segments = switcher().findChildren<QToolButton*>();
    // A screen reader runs the first action it is offered, or the press by its name.
    const auto press = [&segments](int segment, bool byName) {
        // Goes through the accessibility interface and not click(), the way an assistive tool
        // would reach the button. The assertions leave only this helper when they fail, not the
        // whole test.
        QAccessibleActionInterface* actions =
            QAccessible::queryAccessibleInterface(segments.at(segment))->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_FALSE(actions->actionNames().isEmpty());
        actions->doAction(byName ? QAccessibleActionInterface::pressAction()
                                 : actions->actionNames().first());
    };
    // Tab 2 is reached by the first action offered and tab 3 by the press action's name, so both
    // ways have to switch the tab and the switcher.
    for (const auto& [segment, byName] : {std::pair{2, false}, std::pair{3, true}}) {
        press(segment, byName);
        EXPECT_EQ(controller().selectedTabIndex(), segment);
        EXPECT_EQ(switcherSegment(), segment);
    }

    workspace(3).canHide = false;
    // Tab 3 is shown from the last round and now refuses, so the press on segment 1 must change
    // neither the tab nor the switcher.
    press(1, false);
    EXPECT_EQ(controller().selectedTabIndex(), 3);
    EXPECT_EQ(switcherSegment(), 3) << "the switcher shows the workspace that stays";
}

// A workspace's bar of two items: a button and a popover whose collapsed button adds.
std::unique_ptr<TouchBar> makeWorkspaceBar(QStringList& tapped)
{
    // The bar gets a list of identifiers and a function that builds an item for each. The list of
    // taps is captured by reference and so has to outlive the last tap.
    return std::make_unique<TouchBar>(
        QStringList{u"test.button"_s, u"test.popover"_s, TouchBar::otherItemsProxyItemIdentifier},
        [&tapped](const QString& identifier) -> std::unique_ptr<TouchBarItem> {
            if (identifier == u"test.button")
                return std::make_unique<TouchBarButtonItem>(identifier, u"State"_s,
                                                            [&tapped] { tapped << u"state"_s; });
            // Null stands for an identifier this bar does not build itself.
            if (identifier != u"test.popover")
                return nullptr;
            // The popover's inner bar is empty and needs no builder, because the test taps just
            // the collapsed button.
            auto popover = std::make_unique<TouchBarPopoverItem>(
                identifier, std::make_unique<TouchBar>(QStringList{}, nullptr));
            popover->collapsedRepresentation().setAction([&tapped] { tapped << u"add"_s; });
            return popover;
        });
}

TEST_F(EntryPointsTest, TheShownWorkspacesTouchBarStandsBehindTheWindowsProxy)
{
    QStringList tapped;
    openProjectWindow();
    // Set while tab 0 is shown, so the window must pick the bar up when it switches to tab 1.
    workspace(1).bar = makeWorkspaceBar(tapped);
    TouchBar& windowBar = controller().touchBar();
    EXPECT_EQ(windowBar.defaultItemIdentifiers().back(), TouchBar::otherItemsProxyItemIdentifier);
    EXPECT_EQ(windowBar.otherItemsTouchBar(), nullptr) << "Initiate offers no bar";

    controller().showTabWithIndex(1);
    TouchBar* shown = windowBar.otherItemsTouchBar();
    // The same object, not a copy, so taps reach the workspace's own items.
    ASSERT_EQ(shown, workspace(1).bar.get());
    auto& button = static_cast<TouchBarButtonItem&>(*shown->itemForIdentifier(u"test.button"_s));
    button.setEnabled(false);
    // Tapped once while disabled and once while enabled. If the first counted, the list below
    // would hold the state entry twice.
    button.tap();
    button.setEnabled(true);
    button.tap();
    static_cast<TouchBarPopoverItem&>(*shown->itemForIdentifier(u"test.popover"_s))
        .collapsedRepresentation()
        .tap();
    EXPECT_EQ(tapped, (QStringList{u"state"_s, u"add"_s})) << "a disabled button does nothing";

    controller().showTabWithIndex(3);
    // Tab 3 has no bar, so the one from tab 1 must be taken away and not left standing.
    EXPECT_EQ(windowBar.otherItemsTouchBar(), nullptr);
    controller().showTabWithIndex(1);
    controller().editPrintInfoForReport(VLReportInvitation);
    // The bar is asked for again after the preview opens, so the check is on the one that counts
    // while the preview is active.
    EXPECT_EQ(controller().touchBar().otherItemsTouchBar(), nullptr)
        << "the preview covers the workspace";
}

TEST_F(EntryPointsTest, WorkspacesKnowTheirWindowBeforeItsFirstCall)
{
    VLDocumentWindowController& window = openProjectWindow();
    for (int index = 0; index < VLDocumentWindowController::workspaceCount; ++index) {
        EXPECT_EQ(workspace(index).windowController(), &window) << index;
        // The fake lists the hooks that ran while it had no window. The list must be empty for
        // hidden workspaces too, so all of them are checked and not just the shown one.
        EXPECT_TRUE(workspace(index).hooksWithoutWindow.isEmpty())
            << index << ": " << workspace(index).hooksWithoutWindow.join(u", "_s).toStdString();
    }
    EXPECT_TRUE(workspace(0).isInitialized()) << "the shown workspace has appeared";

    // The spy starts after the window has opened, so signals from opening are not counted and one
    // call gives exactly one signal.
    QSignalSpy invalidated(&window, &VLDocumentWindowController::restorableStateInvalidated);
    workspace(0).invalidateRestorableState();
    EXPECT_EQ(invalidated.size(), 1);
}

TEST_F(EntryPointsTest, TheInstalledMailHostReceivesAMeetingsInvitation)
{
    // No keyring and no password set: the task logs in without one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // These settings are shared by the whole process, so they are set before the mail is sent and
    // are still there after the test.
    Defaults& defaults = Defaults::shared();
    defaults.setValue(u"KXDefaultEmailDelivery"_s, 2);
    defaults.setValue(u"KXDefaultAlwaysPreviewDocuments"_s, true);
    defaults.setValue(u"KXDefaultSMTPFromEmail"_s, u"ada@example.org"_s);
    openProjectWindow();
    VLProject& project = *document->project();
    auto person = std::make_shared<VLParticipant>();
    // The identifier is taken from the project before the participant is added to it, and the
    // meeting below does the same with its own.
    person->setUid(project.nextParticipantId());
    person->setLastName(u"Berger"_s);
    person->setEmail(u"ben@example.org"_s);
    document->addParticipant(person);
    auto meeting = std::make_shared<VLMeeting>();
    meeting->setProject(&project);
    meeting->setUid(project.nextMeetingId());
    meeting->setState(VLMeeting::Active);
    meeting->setName(u"Review"_s);
    // A fixed time in UTC, so the invitation does not depend on the clock or the time zone of the
    // machine.
    meeting->setStart(QDateTime(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc()));
    meeting->setFinish(meeting->start().addSecs(3600));
    document->addMeeting(meeting);
    auto member = std::make_shared<VLMeetingParticipant>();
    // The link to the meeting is a plain pointer, so the meeting has to outlive its member. Both
    // ends are set before the document is told of the member.
    member->setMeeting(meeting.get());
    member->setParticipant(person);
    document->meetingAddMeetingParticipant(meeting, member);

    RecordingMailHost host;
    // The answer the recorded sheet gives, as if the user had confirmed this one recipient.
    host.sheetAnswer = {u"ben@example.org"_s};
    setMeetingMailHost(&host);
    // The host is looked up through the global function, as the application does, which shows that
    // the installed one is used. The mail object ends with this statement, while its task stays in
    // the host's list.
    VLMeetingMail(*document, meeting, meetingMailHost()).sendInviations();
    // The host is a local object, so it is taken out before it goes. The last line of the test
    // checks that the application's own host is then back.
    setMeetingMailHost(nullptr);

    EXPECT_EQ(host.sheetShown, 1);
    ASSERT_TRUE(meeting->lastInvitation());
    // The sheet must be handed the same file the meeting recorded as its last invitation.
    EXPECT_EQ(host.sheetPdf, meeting->lastInvitation()->filePath());
    EXPECT_EQ(host.sheetRecipients, QStringList{u"ben@example.org"_s});
    EXPECT_EQ(host.list.tasks().size(), 1);
    // Stops the queued task, so that no delivery runs on while the host and its list are
    // destroyed.
    host.list.abortAllTasks();
    EXPECT_EQ(&meetingMailHost(), &ApplicationMeetingMailHost::shared());
}

} // namespace
