/*
 * Checks a controller that lays out a content pane between optional left and right panes, with a
 * one-pixel divider beside each side pane that is open. The fixture loads the panes into a root
 * view of known size, shows it and only then starts recording notifications, so a test sees just
 * what its own steps post. The tests then set widths, resize the view, drag the dividers or
 * animate a pane, and compare exact rectangles, the order of notifications and the drag state.
 */
#include "controls/rwhorizontalsplitviewcontroller.h"
#include "controls/rwsplitview.h"
#include "tests/support/notificationrecorder.h"

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using Split = RWHorizontalSplitViewController;

namespace {

QWidget* paneOfWidth(int width)
{
    auto* pane = new QWidget;
    pane->resize(width, 100);
    return pane;
}

class SplitFixture : public ::testing::Test
{
protected:
    // A 800 x 400 root view with a left pane of 250 and, when asked, a right pane of 300.
    void load(bool withLeft = true, bool withRight = true)
    {
        m_split = new Split;
        m_view.reset(m_split->view());
        m_view->resize(800, 400);
        if (withLeft)
            m_split->setLeftPane(paneOfWidth(250));
        m_split->setContentPane(paneOfWidth(100));
        if (withRight)
            m_split->setRightPane(paneOfWidth(300));
        m_split->viewDidLoad();
        m_view->show();
        // A press starts a drag only in the active window, so the mouse tests depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
        // Made last, so that anything posted while loading stays out of the list.
        m_recorder = std::make_unique<NotificationRecorder>(m_split);
    }

    QRect content() const { return m_split->contentPane()->geometry(); }
    QStringList posted() const { return m_recorder->names(); }

    Split* m_split = nullptr;
    std::unique_ptr<RWSplitView> m_view;
    std::unique_ptr<NotificationRecorder> m_recorder;
};

} // namespace

TEST_F(SplitFixture, LoadsThePanesSideBySide)
{
    load();
    EXPECT_EQ(m_split->leftPane()->geometry(), QRect(0, 0, 250, 400));
    // The 800 points split into 250 + 1 + 248 + 1 + 300, which puts the dividers at x 250 and x
    // 499.
    EXPECT_EQ(content(), QRect(251, 0, 248, 400));
    EXPECT_EQ(m_split->rightPane()->geometry(), QRect(500, 0, 300, 400));
    EXPECT_TRUE(m_split->isInDividerRect({250, 10}));
    EXPECT_TRUE(m_split->isInDividerRect({499, 10}));
    EXPECT_FALSE(m_split->isInDividerRect({260, 10}));
}

TEST_F(SplitFixture, ContentOnlyFillsTheViewWithoutDividers)
{
    load(false, false);
    EXPECT_EQ(content(), QRect(0, 0, 800, 400));
    // Tries points close to both edges, where no pane means no divider to take hold of.
    for (double x : {0.0, 2.0, 797.0, 799.0})
        EXPECT_FALSE(m_split->isInDividerRect({x, 10}));
    EXPECT_FALSE(m_split->mouseDown({1, 10}));
    EXPECT_EQ(m_split->cursorForPoint({1, 10}), Split::Cursor::Arrow);
}

TEST_F(SplitFixture, SettingTheLeftWidthCollapsesExpandsOrIgnores)
{
    load();
    m_split->setLeftPaneWidth(-5);
    EXPECT_TRUE(posted().isEmpty());
    EXPECT_EQ(m_split->leftPaneWidth(), 250);

    m_split->setLeftPaneWidth(0);
    EXPECT_EQ(posted(), (QStringList{Split::leftPaneWillCollapse, Split::leftPaneDidCollapse}));
    EXPECT_TRUE(m_split->isLeftPaneCollapsed());
    // The width is remembered through the collapse. The pane is moved to x -250, just outside the
    // view, and the content takes over its space and its divider: 250 + 1 + 248 = 499.
    EXPECT_EQ(m_split->leftPaneWidth(), 250);
    EXPECT_EQ(content(), QRect(0, 0, 499, 400));
    EXPECT_EQ(m_split->leftPane()->x(), -250);

    m_recorder->clear();
    m_split->setLeftPaneWidth(220);
    EXPECT_EQ(posted(), (QStringList{Split::leftPaneWillExpand, Split::leftPaneDidExpand}));
    EXPECT_FALSE(m_split->isLeftPaneCollapsed());
    EXPECT_EQ(m_split->leftPane()->geometry(), QRect(0, 0, 220, 400));
    // The right divider stays at x 499, so the content gets 499 - 221 = 278.
    EXPECT_EQ(content(), QRect(221, 0, 278, 400));
}

TEST_F(SplitFixture, SettingTheRightWidthMovesItsDivider)
{
    load();
    m_split->setRightPaneWidth(200);
    EXPECT_EQ(m_split->rightPane()->geometry(), QRect(600, 0, 200, 400));
    // The right pane starts at 800 - 200 = 600 and its divider at 599, which leaves 599 - 251 =
    // 348. Once it is collapsed, the content reaches the edge: 800 - 251 = 549.
    EXPECT_EQ(content(), QRect(251, 0, 348, 400));
    m_split->setRightPaneWidth(0);
    EXPECT_TRUE(m_split->isRightPaneCollapsed());
    EXPECT_EQ(m_split->rightPane()->x(), 800);
    EXPECT_EQ(content(), QRect(251, 0, 549, 400));
}

TEST_F(SplitFixture, ResizingChangesOnlyTheContent)
{
    load();
    m_view->resize(1000, 300);
    EXPECT_EQ(m_split->leftPane()->geometry(), QRect(0, 0, 250, 300));
    EXPECT_EQ(m_split->rightPane()->geometry(), QRect(700, 0, 300, 300));
    // The 200 points gained go to the content alone: 248 + 200 = 448.
    EXPECT_EQ(content(), QRect(251, 0, 448, 300));
}

TEST_F(SplitFixture, RestoredWidthsNeverMakeTheContentNegative)
{
    load();
    m_split->setLeftPaneWidth(700);
    // Panes of 700 and 300 do not fit into 800, so the content stops at zero width while the right
    // pane keeps its size and place.
    EXPECT_EQ(content().width(), 0);
    EXPECT_EQ(m_split->rightPane()->geometry(), QRect(500, 0, 300, 400));
}

TEST_F(SplitFixture, DraggingTheLeftDividerCollapsesExpandsAndClamps)
{
    load(true, false);
    m_split->setLeftPaneMinWidth(200);
    m_split->setLeftPaneMaxWidth(350);
    // The divider can be grabbed a little beside its single pixel: it lies at x 250, and the press
    // is at 252.
    QTest::mousePress(m_view.get(), Qt::LeftButton, {}, QPoint(252, 100));
    ASSERT_TRUE(m_split->isDragging());

    QTest::mouseMove(m_view.get(), QPoint(90, 100));
    EXPECT_TRUE(m_split->isLeftPaneCollapsed());
    EXPECT_EQ(m_split->cursor(), Split::Cursor::ResizeRight);

    // The pane collapsed at x 90 and opens again at 150 within the same drag, with the 250 it had
    // before and not a width taken from the mouse.
    QTest::mouseMove(m_view.get(), QPoint(150, 100));
    EXPECT_FALSE(m_split->isLeftPaneCollapsed());
    EXPECT_EQ(m_split->leftPaneWidth(), 250);

    // From the starting width of 250, x 300 gives 250 + (300 - 252) = 298 and x 210 gives 208. At
    // x 420 the result of 418 is cut to 350, and at x 201 the result of 199 is raised to 200.
    struct Step
    {
        int x;
        double width;
        Split::Cursor cursor;
    };
    using enum Split::Cursor;
    // Widths follow the mouse in whole points from the press at 252, within 200..350; at or
    // below x 200 the width stays.
    for (const Step& step : {Step{300, 298, ResizeLeftRight}, Step{420, 350, ResizeLeft},
                             Step{210, 208, ResizeLeftRight}, Step{201, 200, ResizeRight},
                             Step{190, 200, ResizeLeftRight}}) {
        QTest::mouseMove(m_view.get(), QPoint(step.x, 100));
        EXPECT_EQ(m_split->leftPaneWidth(), step.width) << "x " << step.x;
        EXPECT_EQ(m_split->cursor(), step.cursor) << "x " << step.x;
    }
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, QPoint(190, 100));
    EXPECT_FALSE(m_split->isDragging());
    // The resize is posted once, at the release, however many moves came before it.
    EXPECT_EQ(posted(), (QStringList{Split::leftPaneWillCollapse, Split::leftPaneDidCollapse,
                                     Split::leftPaneWillExpand, Split::leftPaneDidExpand,
                                     Split::leftPaneDidResize}));
    EXPECT_EQ(m_split->cursor(), Split::Cursor::Arrow);
}

TEST_F(SplitFixture, DraggingTheRightDividerResizesTheRightPane)
{
    load();
    m_split->setRightPaneMinWidth(250);
    QTest::mousePress(m_view.get(), Qt::LeftButton, {}, QPoint(499, 100));
    QTest::mouseMove(m_view.get(), QPoint(459, 100));
    // Moving the divider 40 to the left widens the right pane: 300 + 40 = 340.
    EXPECT_EQ(m_split->rightPaneWidth(), 340);
    // The pane would be 300 - 201 = 99 wide here, far below its minimum of 250, so it collapses
    // instead of stopping at the minimum.
    QTest::mouseMove(m_view.get(), QPoint(700, 100));
    EXPECT_TRUE(m_split->isRightPaneCollapsed());
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, QPoint(700, 100));
    EXPECT_EQ(posted().last(), Split::rightPaneDidResize);
}

TEST_F(SplitFixture, MouseUpWithoutMovePostsDidResize)
{
    load();
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(500, 100));
    // The notification marks the end of a drag and not a change of width, so a plain click on the
    // divider posts it too.
    EXPECT_EQ(posted(), QStringList{Split::rightPaneDidResize});
    EXPECT_EQ(m_split->rightPaneWidth(), 300);
}

TEST_F(SplitFixture, PressInsideThePaneNextToTheDividerStartsADragOnlyInTheActiveWindow)
{
    load();
    // The pane's own view takes every press it gets.
    struct Surface : QWidget
    {
        using QWidget::QWidget;
        int presses = 0;
        void mousePressEvent(QMouseEvent* event) override
        {
            ++presses;
            event->accept();
        }
    };
    auto* child = new Surface(m_split->leftPane());
    child->setGeometry(0, 0, 250, 400);
    child->show();

    // Pane and child both start at x 0, so this is also x 248 in the root view, two points short
    // of the divider. The controller takes the press before the child sees it.
    QTest::mousePress(child, Qt::LeftButton, {}, QPoint(248, 100));
    EXPECT_TRUE(m_split->isDragging());
    EXPECT_EQ(child->presses, 0);
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, QPoint(248, 100));
    EXPECT_FALSE(m_split->isDragging());

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // With another window active, the same press goes to the child and starts no drag.
    QTest::mousePress(child, Qt::LeftButton, {}, QPoint(248, 100));
    EXPECT_FALSE(m_split->isDragging());
    EXPECT_EQ(child->presses, 1);
}

TEST_F(SplitFixture, DragEndsWhenTheWindowIsDeactivated)
{
    load();
    QTest::mousePress(m_view.get(), Qt::LeftButton, {}, QPoint(250, 100));
    ASSERT_TRUE(m_split->isDragging());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(m_split->isDragging());
    // Losing the active window ends the drag just as a release does, with the same notification.
    EXPECT_EQ(posted(), QStringList{Split::leftPaneDidResize});
}

TEST_F(SplitFixture, AnimatedRightExpandRestoresTheWidthItHad)
{
    load();
    m_split->collapseRightPaneAnimated(true);
    // The first notification is posted at once and the second only when the animation is over, so
    // the list holds one name here.
    EXPECT_EQ(posted(), QStringList{Split::rightPaneWillCollapse});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_split->isRightPaneCollapsed(); }));
    EXPECT_EQ(content(), QRect(251, 0, 549, 400));

    m_recorder->clear();
    m_split->expandRightPaneAnimated(true);
    EXPECT_EQ(posted(), QStringList{Split::rightPaneWillExpand});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_split->isAnimating(); }));
    EXPECT_EQ(posted(), (QStringList{Split::rightPaneWillExpand, Split::rightPaneDidExpand}));
    // The width of 300 survived the collapse, so the pane returns to 800 - 300 = 500.
    EXPECT_EQ(m_split->rightPane()->geometry(), QRect(500, 0, 300, 400));
    EXPECT_EQ(content(), QRect(251, 0, 248, 400));
}

TEST_F(SplitFixture, InstantExpandAfterAnimatedCollapseKeepsTheWidth)
{
    load();
    m_split->collapseLeftPaneAnimated(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_split->isLeftPaneCollapsed(); }));
    m_split->expandLeftPaneAnimated(false);
    // Read without any wait, because an expansion that is not animated must be complete when the
    // call returns.
    EXPECT_EQ(m_split->leftPane()->geometry(), QRect(0, 0, 250, 400));
}
