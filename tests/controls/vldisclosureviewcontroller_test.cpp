/*
 * Checks a disclosure panel that opens and closes, then a view that stacks others and a clip view
 * that holds its content still while it is resized. The fixture puts content 80 high into a panel
 * inside a window, and the tests compare the open flag, the button and the closing height after
 * each change. The panel's state is a map entry named by its identifier plus "Contentheight",
 * where 0 means closed. A toggle is animated, so tests that toggle show the window first, and the
 * open flag follows when the animation ends.
 */
#include "controls/editingveto.h"
#include "controls/rwcollapseableclipview.h"
#include "controls/vldisclosureviewcontroller.h"
#include "controls/vlstackview.h"
#include "controls/vlwindow.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A field whose edit cannot end while it says so.
class StubbornField : public QLineEdit, public EditingVeto
{
public:
    using QLineEdit::QLineEdit;
    bool canEndEditing() override { return m_canEnd; }
    bool m_canEnd = true;
};

class DisclosureFixture : public ::testing::Test
{
protected:
    DisclosureFixture()
    {
        auto* content = new QWidget;
        content->resize(300, 80);
        m_panel.loadView(content);
        m_panel.setIdentifier(u"PrefsProps"_s);
        m_window.setCentralWidget(m_panel.view());
    }

    // A failed ASSERT leaves this helper but not the test that called it.
    void showWindow()
    {
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // Declared before the panel, so the window outlives the panel controller.
    VLWindow m_window;
    VLDisclosureViewController m_panel{nullptr};
};

} // namespace

TEST_F(DisclosureFixture, StartsOpenAtItsContentHeight)
{
    EXPECT_TRUE(m_panel.isPanelExpanded());
    EXPECT_EQ(m_panel.contentHeight(), 80);
    EXPECT_TRUE(m_panel.disclosureButton()->isChecked());
    EXPECT_EQ(m_panel.viewState(), (QVariantMap{{u"PrefsPropsContentheight"_s, 80.0}}));
}

TEST_F(DisclosureFixture, KeepsItsHeightInTheViewState)
{
    m_panel.setViewState({{u"PrefsPropsContentheight"_s, 0.0}});
    EXPECT_FALSE(m_panel.isPanelExpanded());
    EXPECT_FALSE(m_panel.disclosureButton()->isChecked());
    EXPECT_EQ(m_panel.closingHeight(), 0);
    // A closed panel writes 0, not the height it would open to.
    EXPECT_EQ(m_panel.viewState().value(u"PrefsPropsContentheight"_s).toDouble(), 0);

    m_panel.setViewState({{u"PrefsPropsContentheight"_s, 120.0}});
    EXPECT_TRUE(m_panel.isPanelExpanded());
    EXPECT_EQ(m_panel.closingHeight(), 120);

    // An entry under another identifier is ignored, so its 0 does not close the panel.
    m_panel.setViewState({{u"OtherContentheight"_s, 0.0}});
    EXPECT_TRUE(m_panel.isPanelExpanded());
}

TEST_F(DisclosureFixture, WithoutIdentifierKeepsNoState)
{
    m_panel.setIdentifier({});
    EXPECT_TRUE(m_panel.viewState().isEmpty());
    // The bare key is what an empty identifier would produce; it must not be read either.
    m_panel.setViewState({{u"Contentheight"_s, 0.0}});
    EXPECT_TRUE(m_panel.isPanelExpanded());
}

TEST_F(DisclosureFixture, ContentHeightOfAClosedPanelWaitsForTheNextOpening)
{
    m_panel.hidePanel();
    m_panel.setContentHeight(150);
    EXPECT_FALSE(m_panel.isPanelExpanded());
    // The new height is kept aside while closed and takes effect in setIsPanelExpanded below.
    EXPECT_EQ(m_panel.closingHeight(), 0);
    m_panel.setIsPanelExpanded(true);
    EXPECT_EQ(m_panel.closingHeight(), 150);
}

TEST_F(DisclosureFixture, ToggleAnimatesAndIgnoresRequestsMeanwhile)
{
    showWindow();
    m_panel.toggleDisclosure();
    EXPECT_TRUE(m_panel.isAnimating());
    // The button changes at the start of the animation, the panel's own flag at its end.
    EXPECT_FALSE(m_panel.disclosureButton()->isChecked());
    // Were this second toggle obeyed or queued, the panel would be open again after the wait.
    m_panel.toggleDisclosure();
    m_panel.setIsPanelExpanded(false);
    EXPECT_TRUE(m_panel.isPanelExpanded()); // still open until the animation ends
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_panel.isAnimating(); }));
    EXPECT_FALSE(m_panel.isPanelExpanded());
    EXPECT_EQ(m_panel.closingHeight(), 0);

    QTest::mouseClick(m_panel.titleTextButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_panel.isAnimating(); }));
    EXPECT_TRUE(m_panel.isPanelExpanded());
    // The content height of 80 survived the closing.
    EXPECT_EQ(m_panel.closingHeight(), 80);
}

TEST_F(DisclosureFixture, RestoringTheStateEndsARunningAnimation)
{
    showWindow();
    m_panel.toggleDisclosure();
    m_panel.setViewState({{u"PrefsPropsContentheight"_s, 120.0}});
    EXPECT_FALSE(m_panel.isAnimating());
    // Gives a leftover animation time to finish; if it still ran, it would close the panel that
    // the restored state opened.
    QTest::qWait(400);
    EXPECT_TRUE(m_panel.isPanelExpanded());
    EXPECT_EQ(m_panel.closingHeight(), 120);
}

TEST_F(DisclosureFixture, ToggleIsRefusedWhileAnEditCannotEnd)
{
    auto* field = new StubbornField;
    // The field sits outside the panel, so an edit elsewhere in the window blocks the toggle too.
    m_window.setMenuWidget(field);
    showWindow();
    ASSERT_TRUE(m_window.makeFirstResponder(field));
    field->m_canEnd = false;
    m_panel.toggleDisclosure();
    EXPECT_FALSE(m_panel.isAnimating());
    EXPECT_TRUE(m_panel.isPanelExpanded());

    field->m_canEnd = true;
    m_panel.toggleDisclosure();
    EXPECT_TRUE(m_panel.isAnimating());
    // A toggle that goes ahead has first ended the edit, which leaves the window without a first
    // responder.
    EXPECT_EQ(m_window.firstResponder(), nullptr);
}

TEST(VLStackView, StacksViewsTopToBottom)
{
    VLStackView stack;
    stack.resize(300, 10);
    QList<QWidget*> views;
    for (int height : {100, 50, 80}) {
        auto* view = new QWidget;
        view->resize(300, height);
        views << view;
    }
    stack.setViews(views);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    // 100 + 50 + 80 = 230; the height of 10 set above is replaced. Each view starts where the one
    // before it ends, at 0, 100 and 150.
    EXPECT_EQ(stack.height(), 230);
    EXPECT_EQ(stack.views(), views);
    EXPECT_EQ(views[0]->geometry(), QRect(0, 0, 300, 100));
    EXPECT_EQ(views[1]->geometry(), QRect(0, 100, 300, 50));
    EXPECT_EQ(views[2]->geometry(), QRect(0, 150, 300, 80));
}

TEST(RWCollapseableClipView, PinsItsContentWhileTheWidthAnimates)
{
    RWCollapseableClipView clip;
    clip.resize(200, 100);
    auto* content = new QWidget(&clip);
    clip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&clip));
    // Makes the content fill the clip, which gives it the width of 200 that is held below.
    clip.restoreConstraints();
    EXPECT_EQ(content->geometry(), QRect(0, 0, 200, 100));

    clip.willCollapse(false);
    clip.resize(120, 100);
    EXPECT_TRUE(clip.isAnimating());
    // With false the right edges stay together: the content keeps its 200, so its left edge is at
    // 120 - 200 = -80.
    EXPECT_EQ(content->geometry(), QRect(-80, 0, 200, 100));
    clip.didCollpase();
    EXPECT_FALSE(clip.isAnimating());

    clip.willExpand(true);
    clip.resize(160, 100);
    // With true the left edges stay together, and the content is already 200 wide while the clip
    // has reached 160.
    EXPECT_EQ(content->geometry(), QRect(0, 0, 200, 100));
    clip.didExpand();
    // Once the expansion has ended, the content follows the clip's width again.
    EXPECT_EQ(content->geometry(), QRect(0, 0, 160, 100));
}
