/*
 * Checks toolbar identifiers, a spinning button, spacing and separator items, a status view and
 * the animation functions, with no state shared between the tests. The centring arithmetic is
 * called with plain numbers, while the items laid out in a window are measured once it is exposed.
 * Effects that come later are waited for in the event loop; the others are read right after the
 * call.
 */
#include "controls/kxanimation.h"
#include "controls/kxcenteringspaceitem.h"
#include "controls/kxsplitview.h"
#include "controls/kxtoolbarstatusview.h"
#include "controls/kxtrackingseparatortoolbaritem.h"
#include "controls/vlactivitybutton.h"
#include "controls/vltoolbar.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(VLToolbar, EachDocumentWindowGetsItsOwnIdentifier)
{
    const VLToolbar first(VLToolbar::documentWindowToolbarIdentifier);
    const VLToolbar second(VLToolbar::documentWindowToolbarIdentifier);
    EXPECT_TRUE(first.identifier().startsWith(u"VLDocumentWindowToolbar"_s));
    EXPECT_TRUE(second.identifier().startsWith(u"VLDocumentWindowToolbar"_s));
    EXPECT_NE(first.identifier(), second.identifier());
    EXPECT_EQ(VLToolbar(u"KXNewsToolbar"_s).identifier(), u"KXNewsToolbar"_s);
}

TEST(VLActivityButton, WarningWaitsForTheSpinToEnd)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    const QIcon own(pixmap);
    VLActivityButton button(own);
    button.show();
    button.startAnimation();
    EXPECT_TRUE(button.isAnimating());
    button.setShowWarningIcon(true);
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.rotation() > 10; }));

    button.stopAnimation();
    EXPECT_FALSE(button.isAnimating());
    // Copies of a QIcon share its cache key, so equal keys mean that the button shows its own
    // icon. The warning asked for during the spin is not carried over: it takes another call once
    // the button stands still.
    EXPECT_EQ(button.icon().cacheKey(), own.cacheKey());
    button.setShowWarningIcon(true);
    EXPECT_NE(button.icon().cacheKey(), own.cacheKey());
    button.setShowWarningIcon(false);
    EXPECT_EQ(button.icon().cacheKey(), own.cacheKey());
}

TEST(KXCenteringSpaceItem, CentresTheFollowingItem)
{
    EXPECT_EQ(KXCenteringSpaceItem::centeringWidth(1000, 200, false, 0, false), 0);
    // Half of 1000, less the 200 and half of the 300, leaves 150; the result is 6 less, 144, and a
    // further 100 less when the last argument is true. With 600 in place of 200 the sum is
    // negative and is cut to 0.
    EXPECT_EQ(KXCenteringSpaceItem::centeringWidth(1000, 200, true, 300, true), 44);
    EXPECT_EQ(KXCenteringSpaceItem::centeringWidth(1000, 200, true, 300, false), 144);
    EXPECT_EQ(KXCenteringSpaceItem::centeringWidth(1000, 600, true, 300, false), 0);
}

TEST(KXCenteringSpaceItem, AsTheLastItemHasNoWidth)
{
    QMainWindow window;
    auto* toolbar = new VLToolbar(u"Test"_s);
    window.addToolBar(toolbar);
    toolbar->addAction(u"First"_s);
    auto* space = new KXCenteringSpaceItem(u"KXCenteringSpace"_s, toolbar);
    toolbar->addAction(space);
    window.resize(800, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(space->label(), QString());
    EXPECT_EQ(space->paletteLabel(), u"Centering Space Item"_s);
    // The space is the last action, so nothing follows that it could centre; with both limits at 0
    // it takes up no room.
    EXPECT_EQ(space->minSize().width(), 0);
    EXPECT_EQ(space->maxSize().width(), 0);
}

TEST(KXTrackingSeparatorToolbarItem, FollowsThePaneAndIsZeroWhileItIsCollapsed)
{
    QMainWindow window;
    auto* toolbar = new VLToolbar(u"KXNewsToolbar"_s);
    window.addToolBar(toolbar);
    auto* split = new KXSplitView;
    auto* sidebar = new QWidget;
    split->addWidget(sidebar);
    split->addWidget(new QWidget);
    window.setCentralWidget(split);
    auto* item = KXTrackingSeparatorToolbarItem::
        trackingSeparatorToolbarItemWithIdentifierSplitViewDividerIndex(
            u"KXToolbarSidebarTrackingItem"_s, split, 0, toolbar);
    toolbar->addAction(item);
    window.resize(800, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    split->setSizes({250, 550});
    QTest::qWait(10);
    EXPECT_EQ(item->lastWidth(), sidebar->width());
    const int right = sidebar->mapTo(&window, QPoint(sidebar->width(), 0)).x();
    // The width is the pane's right edge in window coordinates less 5, and never below 0: an edge
    // at 250 gives 245.
    EXPECT_EQ(item->width(), std::max(0, right - 5));

    sidebar->hide();
    // Read without a wait in between, so hiding the pane has to reach the item at once.
    EXPECT_EQ(item->width(), 0);
    EXPECT_EQ(item->lastWidth(), 0);
    sidebar->show();
    split->setSizes({300, 500});
    QTest::qWait(10);
    EXPECT_EQ(item->lastWidth(), sidebar->width());
    EXPECT_GT(item->width(), 0);
}

TEST(KXToolbarStatusView, ErrorCounterSitsRightAndSendsOnlyWhenReleasedOnIt)
{
    KXToolbarStatusView status;
    status.resize(400, 25);
    QTextDocument text(u"Sending invitations"_s);
    status.setStatusStringErrorsWarningsShowProgress(&text, 3, 0, false);
    status.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));
    EXPECT_EQ(status.statusString(), u"Sending invitations"_s);
    EXPECT_TRUE(status.warningRect().isNull());
    const QRectF errors = status.errorRect();
    EXPECT_DOUBLE_EQ(errors.right(), 398);
    EXPECT_LE(status.statusTextRect().right(), errors.left());

    QSignalSpy actions(&status, &KXToolbarStatusView::action);
    QTest::mousePress(&status, Qt::LeftButton, {}, errors.center().toPoint());
    // Letting go away from the counter calls the action off; both the press and the release must
    // fall on it.
    QTest::mouseRelease(&status, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(actions.count(), 0);
    QTest::mouseClick(&status, Qt::LeftButton, {}, errors.center().toPoint());
    ASSERT_EQ(actions.count(), 1);
    EXPECT_EQ(actions.at(0).at(0).value<KXToolbarStatusView*>(), &status);

    status.setShowProgress(true);
    EXPECT_TRUE(status.showProgress());
    EXPECT_EQ(status.statusTextRect().x(), 2 + 7 + 19);
}

TEST(KXAnimation, RunsTheBlockInAContextAndCompletesOnce)
{
    QWidget widget;
    widget.setWindowOpacity(0.0);
    EXPECT_FALSE(kx::isInAnimationContext());
    int completions = 0;
    bool insideOuter = false, insideInner = false;
    kx::animateWithDuration(
        0.05,
        [&] {
            insideOuter = kx::isInAnimationContext();
            // Inside the block a property change is animated and the animation is returned.
            // Outside, as at the end of this test, the value is set at once and the result is
            // null.
            EXPECT_NE(kx::kxAnimator(&widget).setProperty("windowOpacity", 1.0), nullptr);
            kx::animate([&] { insideInner = kx::isInAnimationContext(); });
        },
        [&] { ++completions; });
    // The flags are read right after the call, so both blocks must have run before it returned;
    // the completion alone comes later.
    EXPECT_TRUE(insideOuter);
    EXPECT_TRUE(insideInner);
    EXPECT_FALSE(kx::isInAnimationContext());
    EXPECT_TRUE(QTest::qWaitFor([&] { return completions == 1; }));
    EXPECT_EQ(widget.windowOpacity(), 1.0);
    QTest::qWait(50);
    EXPECT_EQ(completions, 1);

    EXPECT_EQ(kx::kxAnimator(&widget).setProperty("windowOpacity", 0.5), nullptr);
    // QWidget stores the opacity in steps of 1/255, so 0.5 reads back as 127 / 255, about 0.498.
    EXPECT_NEAR(widget.windowOpacity(), 0.5, 0.01);
}
