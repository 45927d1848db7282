/*
 * Drives the first workspace of a document window and checks how the open or closed state of its
 * three stacked panels travels between the panels, the display configuration and the saved view
 * state. The fixture looks everything up in the live window, so a test sets flags or panels, calls
 * the controller and compares triples of booleans. Other tests measure panel heights in a shown
 * window, run the add commands from the menu and the touch bar against the project's lists, and
 * open the people picker on a temporary contacts folder. Workspace 0 has to be showing first,
 * which SetUp sees to.
 */
#include "workspaces/initiate/vlprefscontroller.h"

#include "controls/kxmenu.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/touchbar.h"
#include "controls/vldisclosureviewcontroller.h"
#include "controls/vlstackview.h"
#include "document/import/contactssource.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "document/vlresource.h"
#include "kit/defaults.h"
#include "model/vldisplayconfig.h"
#include "tests/support/pythontool.h"
#include "tests/support/workspacetest.h"
#include "workspaces/initiate/vlmeetingtypesviewcontroller.h"
#include "workspaces/initiate/vlparticipantsimportcontroller.h"
#include "workspaces/initiate/vlparticipantsviewcontroller.h"
#include "workspaces/initiate/vlpeoplepickercontroller.h"
#include "workspaces/initiate/vlprojectpropsviewcontroller.h"

#include <QMenu>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// panels(), flags(), setFlags() and panelsOpen() share one order: project, participants, meeting
// types. Keep it the same in all four, since the tests compare their triples position by position.
class PrefsTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // Tests start with the panels already on display, so a later switch to workspace 1 really
        // leaves them.
        window.showWorkspace(0);
    }
    VLPrefsController& prefs() const { return window.workspace<VLPrefsController>(); }
    VLViewConfigInitiate& config() const
    {
        return window.project().displayConfig().configInitiate();
    }
    std::vector<VLDisclosureViewController*> panels() const
    {
        // The order is also the one expected from top to bottom in the stack view.
        return {&prefs().projectPropsController(), &prefs().participantsController(),
                &prefs().meetingTypesController()};
    }
    std::array<bool, 3> flags() const
    {
        return {config().projectPropsExpanded(), config().participantsPropsExpanded(),
                config().meetingTypesExpanded()};
    }
    // Const because it changes the project's configuration and no member of the fixture. It writes
    // the flags only and leaves the panels to follow when the controller is told.
    void setFlags(const std::array<bool, 3>& flags) const
    {
        config().setProjectPropsExpanded(flags[0]);
        config().setParticipantsPropsExpanded(flags[1]);
        config().setMeetingTypesExpanded(flags[2]);
    }
    std::array<bool, 3> panelsOpen() const
    {
        return {panels()[0]->isPanelExpanded(), panels()[1]->isPanelExpanded(),
                panels()[2]->isPanelExpanded()};
    }
};

struct ConfigCase
{
    const char* name;
    bool active;
    // A row without a state reaches the controller as an empty map, through value_or in the test.
    std::optional<QVariantMap> lastViewState;
    // The expected flags in panel order, so {false, true, true} means that only the project panel
    // is closed.
    std::array<bool, 3> flagsAfter;
};

class PrefsConfigTest : public PrefsTest, public testing::WithParamInterface<ConfigCase>
{};

// The configuration starts as all open, no, yes, no; the panels show closed, open, open.
TEST_P(PrefsConfigTest, WritesThePanelsStateIntoTheConfiguration)
{
    const ConfigCase& test = GetParam();
    prefs().projectPropsController().setIsPanelExpanded(false);
    prefs().participantsController().setIsPanelExpanded(true);
    prefs().meetingTypesController().setIsPanelExpanded(true);
    // The flags come after the panels, so anything that toggling a panel might write to the
    // configuration is overwritten. Panels and flags now differ in the first two places, which
    // tells a copy from the panels apart from no change.
    setFlags({true, false, true});
    prefs().setLastViewState(test.lastViewState.value_or(QVariantMap()));
    // An active view copies its panels, giving {false, true, true}. An inactive one goes by the
    // last view state: height 0 means closed, 120 means open, and an unnamed panel counts as
    // closed, giving {false, true, false}. With an empty state the flags stay {true, false, true}.
    prefs().updateDisplayConfigIsActiveView(test.active);
    EXPECT_EQ(flags(), test.flagsAfter);
}

// The instantiation has no prefix, so the lambda alone names the cases. GoogleTest needs such
// names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    , PrefsConfigTest,
    testing::Values(
        ConfigCase{"ActiveTakesThePanels", true, std::nullopt, {false, true, true}},
        // Closed (0), open (120), and a panel the state does not name.
        ConfigCase{"InactiveTakesTheLastViewState",
                   false,
                   QVariantMap{{u"PrefsPropsContentheight"_s, 0.0},
                               {u"PrefsParticipantsContentheight"_s, 120.0}},
                   {false, true, false}},
        ConfigCase{"InactiveWithoutStateChangesNothing", false, std::nullopt, {true, false, true}}),
    [](const testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, PanelsFollowTheConfigurationWithoutViewStateAndTheStateWithOne)
{
    EXPECT_EQ(prefs().stackView().views(),
              (QList<QWidget*>{panels()[0]->view(), panels()[1]->view(), panels()[2]->view()}));
    setFlags({false, true, false});
    // A leftover height of 80 would mean an open project panel, while its flag says closed. The
    // configuration change has to drop this state and apply the flags.
    prefs().setLastViewState({{u"PrefsPropsContentheight"_s, 80.0}});
    prefs().displayConfigDidChange();
    EXPECT_TRUE(prefs().lastViewState().isEmpty());
    EXPECT_EQ(panelsOpen(), (std::array<bool, 3>{false, true, false}));

    const QVariantMap state = prefs().viewState();
    for (const QString& key : {u"PrefsPropsContentheight"_s, u"PrefsParticipantsContentheight"_s,
                               u"PrefsMeetingtypesContentheight"_s}) {
        EXPECT_TRUE(state.contains(key)) << key.toStdString();
    }
    // Heights carry the open state: 0 for a closed panel, more than 0 for an open one. The
    // inactive case of the configuration test reads the same encoding.
    EXPECT_EQ(state.value(u"PrefsPropsContentheight"_s).toDouble(), 0.0);
    EXPECT_GT(state.value(u"PrefsParticipantsContentheight"_s).toDouble(), 0.0);

    // Plan and back: the state left wins over the configuration.
    setFlags({true, true, true});
    window.showWorkspace(1);
    window.showWorkspace(0);
    // The flags were all open when the workspace was left, so only the heights saved on leaving
    // can give closed, open, closed here.
    EXPECT_EQ(panelsOpen(), (std::array<bool, 3>{false, true, false}));
}

// The participants panel kept its own height, its card scrolling, while the bottom of the
// window stayed empty.
TEST_F(PrefsTest, ParticipantsPanelTakesTheHeightTheOtherPanelsLeaveFree)
{
    QWidget& shown = window.window();
    shown.show();
    // The heights below come from real layout, so the window must be on screen before they are
    // measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    const VLDisclosureViewController& participants = prefs().participantsController();
    const QWidget& viewport = *prefs().scrollView().viewport();
    // Resizing does not have to reach the viewport at once. When the window shrinks from 1400 to
    // its minimum, the wait ends once the viewport has dropped below the new window height.
    const auto resized = [&](int height) {
        shown.resize(shown.width(), height);
        return QTest::qWaitFor([&] { return viewport.height() < height; });
    };
    // As low as the window goes.
    const int low = shown.minimumHeight();
    ASSERT_TRUE(resized(low));
    // At this height nothing is free to share out, so this is the panel's own height and the
    // baseline for the rest of the test.
    const double own = participants.contentHeight();
    EXPECT_GT(prefs().stackView().height(), viewport.height()) << "the column scrolls";

    ASSERT_TRUE(resized(1400));
    EXPECT_GT(participants.contentHeight(), own);
    // Equal heights mean that the column fills the viewport exactly, with neither a gap below nor
    // anything to scroll.
    EXPECT_TRUE(QTest::qWaitFor([&] { return prefs().stackView().height() == viewport.height(); }))
        << prefs().stackView().height() << " in " << viewport.height();

    // Closing the project panel frees its height, and the participants panel has to take that as
    // well, beyond what it had gained from the taller window.
    const double beside = participants.contentHeight();
    prefs().projectPropsController().setIsPanelExpanded(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return participants.contentHeight() > beside; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return prefs().stackView().height() == viewport.height(); }));

    ASSERT_TRUE(resized(low));
    // The extra height is given back in full: growing and shrinking must not shift the panel's own
    // height, even with the project panel now closed.
    EXPECT_EQ(participants.contentHeight(), own);
}

TEST_F(PrefsTest, AddMenuRunsItsThreeTagsOnlyAndSitsOnFileAdd)
{
    QMenu* menu = prefs().itemsMenu();
    ASSERT_TRUE(menu);
    // A second call returns the same menu, so its actions can be held on to.
    EXPECT_EQ(prefs().itemsMenu(), menu);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    for (int index = 0; index < 3; ++index) {
        // Tags start at 1 and match the digit in the shortcut: index 0 has tag 1 and Control+1,
        // index 2 has tag 3 and Control+3.
        EXPECT_EQ(kx::menuItemTag(*items[index]), index + 1);
        EXPECT_EQ(items[index]->shortcut(),
                  QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_1 + index))));
    }
    EXPECT_TRUE(prefs().validateMenuItem(*items[0]));
    EXPECT_TRUE(prefs().validateMenuItem(*items[1]));
    EXPECT_TRUE(prefs().validateMenuItem(*items[2]));

    VLProject& project = window.project();
    const auto counts = [&project] {
        return std::pair(project.participants().size(), project.distributionGroups().size());
    };
    const auto before = counts();
    const auto types = project.meetingTypes().size();
    // 0 and 4 lie just outside the valid tags 1 to 3 and must add nothing.
    for (int tag : {0, 4})
        prefs().addNewItem(tag);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(project.meetingTypes().size(), types);
    // Each valid tag may lengthen its own list by one and leave the other lists alone, so the
    // expected pair grows one half at a time.
    prefs().addNewItem(VLPrefsController::AddMeetingTypeTag);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(project.meetingTypes().size(), types + 1);
    prefs().addNewItem(VLPrefsController::AddParticipantTag);
    EXPECT_EQ(counts(), std::pair(before.first + 1, before.second));
    prefs().addNewItem(VLPrefsController::AddGroupTag);
    EXPECT_EQ(counts(), std::pair(before.first + 1, before.second + 1));
}

TEST_F(PrefsTest, TouchBarHoldsTheAddButtonsBehindOnePopoverItem)
{
    TouchBar& bar = *prefs().touchBar();
    EXPECT_EQ(prefs().touchBar(), &bar);
    EXPECT_EQ(bar.defaultItemIdentifiers(),
              (QStringList{VLPrefsController::touchBarAddItemIdentifier,
                           TouchBar::otherItemsProxyItemIdentifier}));
    EXPECT_EQ(bar.itemForIdentifier(u"falkenrod.velmora.initiating.unknown"_s), nullptr);
    // The cast gives null for an item of another class, and the assertion stops the test before it
    // is used.
    auto* popover = dynamic_cast<TouchBarPopoverItem*>(
        bar.itemForIdentifier(VLPrefsController::touchBarAddItemIdentifier));
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->identifier(), u"falkenrod.velmora.initiating.additem"_s);
    TouchBar& held = popover->popoverTouchBar();
    ASSERT_EQ(held.defaultItemIdentifiers(),
              QStringList{u"falkenrod.velmora.initiating.addgroupitem"_s});
    auto* group = dynamic_cast<TouchBarGroupItem*>(
        held.itemForIdentifier(u"falkenrod.velmora.initiating.addgroupitem"_s));
    ASSERT_TRUE(group);
    QStringList identifiers;
    std::vector<TouchBarButtonItem*> buttons;
    for (const auto& item : group->items()) {
        identifiers << item->identifier();
        // The group keeps ownership of its items; these pointers are only borrowed for the taps
        // below.
        buttons.push_back(dynamic_cast<TouchBarButtonItem*>(item.get()));
        ASSERT_TRUE(buttons.back());
    }
    EXPECT_EQ(identifiers, (QStringList{u"falkenrod.velmora.initiating.addgroup"_s,
                                        u"falkenrod.velmora.initiating.addparticipant"_s,
                                        u"falkenrod.velmora.initiating.addmeetingtype"_s}));

    VLProject& project = window.project();
    const auto groups = project.distributionGroups().size();
    const auto participants = project.participants().size();
    buttons[0]->tap();
    EXPECT_EQ(project.distributionGroups().size(), groups + 1);
    buttons[1]->tap();
    EXPECT_EQ(project.participants().size(), participants + 1);
    const auto types = project.meetingTypes().size();
    ASSERT_TRUE(buttons[2]->isEnabled());
    buttons[2]->tap();
    EXPECT_EQ(project.meetingTypes().size(), types + 1);
}

TEST_F(PrefsTest, ATapOnTheTouchBarAddButtonImportsFromTheContacts)
{
    QTemporaryDir contacts;
    QString failure;
    // A vCard name puts the family name first, so "Lang", "Ivo" is expected back from the picker
    // as "Ivo Lang".
    ASSERT_TRUE(runPythonTool(u"make_vcards.py"_s, {contacts.path()},
                              R"({"team.vcf": [{"n": ["Lang", "Ivo", "", "", ""]}]})", &failure))
        << failure.toStdString();
    Defaults::shared().setValue(ContactsSource::folderKey, contacts.path());
    window.showWorkspace(0);
    auto* popover = dynamic_cast<TouchBarPopoverItem*>(
        prefs().touchBar()->itemForIdentifier(VLPrefsController::touchBarAddItemIdentifier));
    ASSERT_TRUE(popover);
    ASSERT_TRUE(popover->collapsedRepresentation().isEnabled());
    popover->collapsedRepresentation().tap();

    // The picker opens some time after the tap, and a shared controller that is not null shows
    // that it has arrived.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return VLPeoplePickerController::sharedController() != nullptr; }, 5000));
    VLPeoplePickerController* picker = VLPeoplePickerController::sharedController();
    QStringList names;
    for (const VLResource& person : picker->people())
        names << person.displayName();
    EXPECT_EQ(names, QStringList{u"Ivo Lang"_s});
    // The import works on the participants table of this very panel.
    EXPECT_EQ(VLParticipantsImportController::shared().view(),
              &prefs().participantsController().participantsTable());
    picker->hidePopover();
    // The defaults are shared by the process, while the folder is deleted with this test, so the
    // key must not go on pointing there.
    Defaults::shared().setValue(ContactsSource::folderKey, QString());
}

} // namespace
