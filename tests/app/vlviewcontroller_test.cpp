/*
 * Exercises the life cycle of a document window's workspace from both ends. A plain controller,
 * made without a window, shows that the base hooks are inert and permissive. A fake subclass then
 * goes through appear, disappear and appear again, and its log and shown state reveal what the
 * base does between those calls.
 */
#include "app/vlviewcontroller.h"
#include "controls/vltoolbaritem.h"
#include "document/vldocument.h"
#include "fakeworkspaces.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(VLViewController, TheBaseAddsNothingBlocksNothingAndAllowsEverything)
{
    VLDocument document;
    VLViewController workspace(document);
    EXPECT_EQ(workspace.itemsMenu(), nullptr);
    EXPECT_EQ(workspace.touchBar(), nullptr);
    EXPECT_EQ(workspace.windowController(), nullptr) << "no window made it";
    EXPECT_EQ(workspace.localizedAddButtonTooltip(), u"");
    EXPECT_EQ(workspace.localizedAppearenceOptionsButtonTooltip(), u"");
    EXPECT_TRUE(workspace.canHideView());
    EXPECT_TRUE(workspace.validateMenuItem(QAction(u"Find"_s)));
    EXPECT_TRUE(workspace.validateToolbarItem(VLToolbarItem(u"VLAddItem"_s)));
    EXPECT_FALSE(workspace.isInitialized());

    workspace.setIsLeftSidebarVisible(true);
    workspace.setIsRightSidebarVisible(true);
    workspace.setViewState({{u"meeting"_s, 1}});
    workspace.searchFor(u"harbour"_s);
    // The five handlers share one signature, so their member pointers form a single list. Each
    // gets a null sender, which the base has to accept.
    for (auto command :
         {&VLViewController::addDefaultItem, &VLViewController::addItem,
          &VLViewController::handleToolbarPrint, &VLViewController::handleToolbarSend,
          &VLViewController::showAppearenceOptions})
        (workspace.*command)(nullptr);
    EXPECT_FALSE(workspace.isLeftSidebarVisible());
    EXPECT_FALSE(workspace.isRightSidebarVisible());
    EXPECT_TRUE(workspace.viewState().isEmpty());
    EXPECT_FALSE(document.isDocumentEdited());
}

TEST(VLViewController, DisappearingSavesTheViewStateAndAppearingAppliesIt)
{
    VLDocument document;
    FakePlan workspace(document);
    const QVariantMap shown{{u"meeting"_s, 7}};
    workspace.shownState = shown;
    workspace.viewWillAppear();
    workspace.viewDidAppear();
    EXPECT_TRUE(workspace.isInitialized());

    workspace.viewWillDisappear();
    workspace.viewDidDisappear();
    EXPECT_FALSE(workspace.isInitialized());
    EXPECT_EQ(workspace.lastViewState(), shown);

    workspace.shownState = {{u"meeting"_s, 1}};
    workspace.log.clear();
    workspace.viewWillAppear();
    EXPECT_EQ(workspace.log, (QStringList{u"reloadData"_s, u"setViewState"_s}))
        << "reloaded before the state is applied";
    EXPECT_EQ(workspace.shownState, shown);
}

} // namespace
