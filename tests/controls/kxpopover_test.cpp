/*
 * Checks popovers on two levels: placement, outline and view sizes computed without a shown
 * window, and live popovers hung on a focused field. The placement functions use bottom-up screen
 * coordinates, with edges 0 to 3 meaning left of, below, right of and above the anchor, while the
 * live tests read Qt's top-down widget coordinates. Each live test calls showWindow() first,
 * because focus can be checked only in an active window. Where animation is switched off,
 * isShown() changes within the call itself. The error popover is one shared object that lives on
 * from one test to the next.
 */
#include "controls/kxerrordisplayview.h"
#include "controls/kxerrorpopover.h"
#include "controls/kxpopover.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/screencompositing.h"
#include "controls/vlpopover.h"

#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using Edge = KXPopoverBackgroundView::Edge;

namespace {

const QRectF screen(0, 0, 1000, 800); // bottom-up

// The widget has no parent: the tests hand it straight to a popover and never delete it
// themselves.
QWidget* contentOfSize(int width, int height)
{
    auto* content = new QWidget;
    content->resize(width, height);
    return content;
}

// A window with a focused field, on which popovers are shown.
class PopoverFixture : public ::testing::Test
{
protected:
    // The layout makes the field a child of the window, so m_field needs no delete. The stretch
    // keeps the field at the top and leaves the lower part of the window empty, where a press
    // meets no field.
    PopoverFixture()
    {
        m_window->setGeometry(100, 100, 400, 300);
        auto* column = new QVBoxLayout(m_window.get());
        m_field = new QLineEdit;
        column->addWidget(m_field);
        column->addStretch();
    }

    // Waits for activation before focusing, since hasFocus() is true only in the active window. It
    // returns void because the ASSERT macros leave the function with a plain return.
    void showWindow()
    {
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        m_field->setFocus();
        ASSERT_TRUE(m_field->hasFocus());
    }

    // Held by pointer so that a test can destroy the window early; m_field dangles from then on.
    std::unique_ptr<QWidget> m_window = std::make_unique<QWidget>();
    QLineEdit* m_field = nullptr;
};

// What the screen shows of a window's rendering over a backdrop: blended where a compositing
// manager runs; where none runs, the X server shows the rendering's premultiplied colours as
// they are, so its transparent parts come out black.
QImage asOnScreen(const QImage& rendering, bool composites, const QColor& backdrop)
{
    QImage screen(rendering.size(), QImage::Format_RGB32);
    if (composites) {
        screen.fill(backdrop);
        // The painter is a temporary, so it has finished with the image before the image is
        // returned.
        QPainter(&screen).drawImage(0, 0, rendering);
        return screen;
    }
    // In this format the colours are already multiplied by alpha, and the loop drops the alpha:
    // white at alpha 128 is stored as 128, 128, 128 and comes out mid-grey, and alpha 0 comes out
    // black.
    const QImage premultiplied = rendering.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x)
            screen.setPixel(x, y, qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
    }
    return screen;
}

// Forces the compositing answer for one scope. The destructor clears the override rather than
// restoring an earlier one, so use one at a time; a copy would clear it too soon, hence no
// copying.
class ScreenCompositesOverride
{
public:
    explicit ScreenCompositesOverride(bool composites)
    {
        kx::setScreenCompositesOverride(composites);
    }
    ~ScreenCompositesOverride() { kx::setScreenCompositesOverride(std::nullopt); }
    ScreenCompositesOverride(const ScreenCompositesOverride&) = delete;
    ScreenCompositesOverride& operator=(const ScreenCompositesOverride&) = delete;
};

// Answers the closing question with mayClose and counts the closings that really took place.
struct RecordingDelegate : KXPopoverDelegate
{
    bool popoverShouldClose(KXPopover*) override { return mayClose; }
    void popoverDidClose(KXPopover*) override { ++closed; }
    bool mayClose = true;
    int closed = 0;
};

} // namespace

TEST(KXPopoverPlacement, TestsTheEdgesInTheirOrder)
{
    // Each row is the preferred edge, its opposite, then the two remaining edges. The fifth entry
    // shows that the walk then swaps between those last two and never returns to the preferred
    // edge, so a caller has to count its steps.
    const QList<QList<unsigned>> orders{
        {0, 2, 3, 1, 3}, {1, 3, 2, 0, 2}, {2, 0, 3, 1, 3}, {3, 1, 2, 0, 2}};
    for (unsigned preferred = 0; preferred < 4; ++preferred) {
        QList<unsigned> tested{preferred};
        while (tested.size() < 5)
            tested << KXPopover::nextEdgeForEdgePreferredEdge(tested.last(), preferred);
        EXPECT_EQ(tested, orders[preferred]) << "preferred " << preferred;
    }
    // A number that is no edge comes back unchanged.
    EXPECT_EQ(KXPopover::nextEdgeForEdgePreferredEdge(7, 1), 7u);
}

TEST(KXPopoverPlacement, StandsCentredBelowTheAnchor)
{
    unsigned edge = 99;
    const QRectF anchor(400, 500, 80, 20);
    const QRectF frame =
        KXPopover::popoverRectForContentSizeScreenPositioningRectPreferredEdgePopoverEdge(
            {100, 40}, anchor, Edge::MinYEdge, &edge, screen);
    EXPECT_EQ(edge, 1u);
    // The anchor's middle is x = 440 and half of 107 is rounded down to 53, so x is 387. The top,
    // 442 + 58 = 500, touches the anchor's bottom. The content takes 100 by 40 of this; the rest
    // is margin and arrow.
    EXPECT_EQ(frame, QRectF(440 - 53, 500 - 58, 107, 58));
    EXPECT_EQ(
        KXPopoverBackgroundView::contentViewFrameForContentFramePopoverEdge({0, 0, 100, 40}, 1),
        QRectF(5, 5, 100, 40));
}

TEST(KXPopoverPlacement, TooTallAboveGoesRightOrLeft)
{
    // Above the anchor 800 - 320 = 480 is free and below it 300, both too little for 790. Beside
    // it the height fits, and the right side, tested before the left, has 850 of width.
    unsigned edge = 99;
    const QRectF anchor(100, 300, 50, 20);
    KXPopover::popoverRectForContentSizeScreenPositioningRectPreferredEdgePopoverEdge(
        {200, 790}, anchor, Edge::MaxYEdge, &edge, screen);
    EXPECT_EQ(edge, 2u);
    KXPopover::popoverRectForContentSizeScreenPositioningRectPreferredEdgePopoverEdge(
        {990, 790}, anchor, Edge::MaxYEdge, &edge, screen);
    EXPECT_EQ(edge, 3u); // fits nowhere: the preferred edge, fitted into the screen
}

// An anchor near a screen edge, the side preferred and the side taken.
struct SideCase
{
    const char* name;
    QRectF anchor;
    unsigned preferred;
    unsigned taken;
    // GoogleTest finds this by argument lookup and prints the name in place of the raw bytes.
    friend void PrintTo(const SideCase& c, std::ostream* out) { *out << c.name; }
};

class KXPopoverSideTest : public testing::TestWithParam<SideCase>
{};

// Beside a button near the screen's edge, the popover slid back over the button it was opened
// from: it opens on a side with room, clear of its anchor.
TEST_P(KXPopoverSideTest, OpensWhereItFitsWithoutCoveringTheAnchor)
{
    unsigned edge = 99;
    const QRectF frame =
        KXPopover::popoverRectForContentSizeScreenPositioningRectPreferredEdgePopoverEdge(
            {200, 300}, GetParam().anchor, GetParam().preferred, &edge, screen);
    EXPECT_EQ(edge, GetParam().taken);
    // Both conditions are needed: a frame merely pushed back into the screen could cover the
    // anchor. In TopScreenEdgeBeside, a frame 300 high centred on y = 780 would pass the top at
    // 800, so it must also slide down along the anchor's side.
    EXPECT_FALSE(frame.intersects(GetParam().anchor)) << frame.x() << ", " << frame.y();
    EXPECT_TRUE(screen.contains(frame));
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Edges, KXPopoverSideTest,
    testing::Values(SideCase{"RoomOnTheRight", {400, 400, 20, 20}, Edge::MaxXEdge, Edge::MaxXEdge},
                    SideCase{"RightScreenEdge", {960, 400, 20, 20}, Edge::MaxXEdge, Edge::MinXEdge},
                    SideCase{"LeftScreenEdge", {10, 400, 20, 20}, Edge::MinXEdge, Edge::MaxXEdge},
                    SideCase{"BottomScreenEdge", {400, 10, 80, 20}, Edge::MinYEdge, Edge::MaxYEdge},
                    SideCase{"TopScreenEdgeBeside", {960, 770, 20, 20}, Edge::MaxXEdge,
                             Edge::MinXEdge}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KXPopoverPlacement, NearTheLeftEdgeTheArrowStillPointsAtTheAnchor)
{
    const QRectF anchor(2, 500, 10, 20);
    unsigned edge = 0;
    const QRectF frame =
        KXPopover::popoverRectForContentSizeScreenPositioningRectPreferredEdgePopoverEdge(
            {100, 40}, anchor, Edge::MinYEdge, &edge, screen);
    // Centred on x = 7 the frame would start at 7 - 53 = -46, so it is moved to 0 and the arrow
    // has to leave the middle.
    EXPECT_EQ(frame.x(), 0);

    // Body (5, 5)-(105, 45) of the background, anchor middle at x 7: lo = -4, so the base
    // starts at 5 and ends at 26 - 2 * 9 = 8.
    const QPainterPath path =
        KXPopoverBackgroundView::popoverPath({5, 5, 100, 40}, Edge::MaxYEdge, {7, 60});
    // Gathers the ends of straight lines; the path's starting point and its curves are passed
    // over.
    QList<QPointF> vertices;
    for (int i = 0; i < path.elementCount(); ++i) {
        if (path.elementAt(i).isLineTo())
            vertices << QPointF(path.elementAt(i));
    }
    EXPECT_TRUE(vertices.contains(QPointF(5, 45)));
    EXPECT_TRUE(vertices.contains(QPointF(7, 56)));
    EXPECT_TRUE(vertices.contains(QPointF(8, 45)));
    // The tip rises 11 above the body's top at 45, to 56, although the point aimed at lies at y =
    // 60.
    EXPECT_EQ(path.boundingRect(), QRectF(5, 5, 100, 51));
}

TEST(KXErrorDisplayView, HasAMinimumSizeAndWrapsAt200)
{
    KXErrorDisplayView view;
    view.setErrorString(u"No"_s);
    // So short a text lands exactly on the minimum width. Heights depend on the font, so they are
    // only bounded or compared with each other.
    EXPECT_EQ(view.width(), 70);
    EXPECT_GE(view.height(), 23);
    const int oneLine = view.height();
    view.setErrorString(
        u"This date lies after the end of the meeting, which is not allowed here at all."_s);
    EXPECT_LE(view.width(), 210);
    EXPECT_GT(view.height(), oneLine);
}

TEST_F(PopoverFixture, ShowsBesideAFieldWithoutTakingItsFocus)
{
    showWindow();
    KXPopover popover(contentOfSize(100, 40));
    popover.setAnimates(false);
    // An empty rectangle stands for the whole field, as the position checks below show.
    popover.showRelativeToRectOfViewPreferredEdge({}, m_field, Edge::MinYEdge);
    ASSERT_TRUE(popover.isShown());
    // Activation changes arrive through the event loop, so a stolen focus would show only after it
    // has run.
    QTest::qWait(50);
    EXPECT_TRUE(m_field->hasFocus());
    EXPECT_TRUE(m_window->isActiveWindow());
    EXPECT_EQ(popover.popoverWindow()->size(), QSize(107, 58));
    // The bottom margin of 5 seen from the top: 58 - 5 - 40 = 13, the space that holds the arrow.
    EXPECT_EQ(popover.contentView()->pos(), QPoint(5, 13));
    // The arrow's tip, in the window's top-down coordinates, is straight below the field's
    // middle: the window is centred on it.
    const QPoint fieldMiddle = m_field->mapToGlobal(m_field->rect().center());
    EXPECT_NEAR(popover.popoverWindow()->geometry().center().x(), fieldMiddle.x(), 1);
    EXPECT_EQ(popover.popoverWindow()->y(), m_field->mapToGlobal(QPoint(0, m_field->height())).y());
    popover.close();
    EXPECT_FALSE(popover.isShown());
    // The content is back at the size it was made with.
    EXPECT_EQ(popover.contentView()->size(), QSize(100, 40));
}

TEST_F(PopoverFixture, CornersShowTheWindowBehindOrTheOwnBackgroundNeverBlack)
{
    showWindow();
    const QColor backdrop(200, 120, 40);
    struct Case
    {
        bool composites;
        unsigned appearance;
        unsigned edge;
    };
    const Case cases[] = {{true, 0, Edge::MinYEdge},  {true, 1, Edge::MaxXEdge},
                          {false, 0, Edge::MinYEdge}, {false, 0, Edge::MaxXEdge},
                          {false, 1, Edge::MaxYEdge}, {false, 1, Edge::MinXEdge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "composites " << c.composites << ", appearance "
                                        << c.appearance << ", edge " << c.edge);
        // Declared before the popover and so destroyed after it: the override covers the popover's
        // whole life.
        const ScreenCompositesOverride compositing(c.composites);
        KXPopover popover(contentOfSize(100, 40));
        popover.setAnimates(false);
        popover.setPopoverAppearance(c.appearance);
        popover.showRelativeToRectOfViewPreferredEdge({}, m_field, c.edge);
        ASSERT_TRUE(popover.isShown());
        QWidget& window = *popover.popoverWindow();
        const QImage screen = asOnScreen(window.grab().toImage(), c.composites, backdrop);
        const QColor ownBackground = screen.pixelColor(
            popover.contentView()->mapTo(&window, popover.contentView()->rect().center()));
        // Without this check, black corners on a black background would pass as the popover's own
        // colour.
        EXPECT_NE(ownBackground, QColor(Qt::black));
        // Inside a frame line, if there is one.
        const int right = screen.width() - 3, bottom = screen.height() - 3;
        for (const QPoint corner :
             {QPoint(2, 2), QPoint(right, 2), QPoint(2, bottom), QPoint(right, bottom)}) {
            const QColor shown = screen.pixelColor(corner);
            EXPECT_TRUE(shown == backdrop || shown == ownBackground)
                << "corner " << corner.x() << "," << corner.y() << " shows "
                << qPrintable(shown.name());
        }
        popover.close();
    }
}

TEST_F(PopoverFixture, DelegateMayKeepItOpenAndOwnerOnlyClosesVLPopover)
{
    showWindow();
    // Declared before the popover, so that it outlives the object holding its address.
    RecordingDelegate delegate;
    KXPopover popover(contentOfSize(80, 30));
    popover.setAnimates(false);
    popover.setDelegate(&delegate);
    popover.showRelativeToRectOfViewPreferredEdge({}, m_field, Edge::MinYEdge);
    delegate.mayClose = false;
    // Even close() asks the delegate, and a refusal leaves the popover open and uncounted, which
    // is why the count below is 1.
    popover.close();
    EXPECT_TRUE(popover.isShown());
    delegate.mayClose = true;
    popover.performClose();
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(delegate.closed, 1);

    VLPopover owned(contentOfSize(80, 30));
    owned.setAnimates(false);
    owned.showRelativeToRectOfViewPreferredEdge({}, m_field, Edge::MinYEdge);
    // VLPopover ignores performClose(); close() is its way out.
    owned.performClose();
    EXPECT_TRUE(owned.isShown());
    owned.close();
    EXPECT_FALSE(owned.isShown());
}

TEST_F(PopoverFixture, TransientClosesOnAPressOutside)
{
    showWindow();
    KXPopover popover(contentOfSize(80, 30));
    popover.setAnimates(false);
    popover.setBehavior(KXPopover::Transient);
    popover.showRelativeToRectOfViewPreferredEdge({}, m_field, Edge::MinYEdge);
    // A press within the popover's own window must not count as outside.
    QTest::mousePress(popover.popoverWindow()->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(popover.isShown());
    QTest::mousePress(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(200, 250));
    EXPECT_FALSE(popover.isShown());
}

TEST_F(PopoverFixture, FadesInAndOut)
{
    showWindow();
    KXPopover popover(contentOfSize(80, 30));
    popover.setFadeDuration(0.05);
    popover.showRelativeToRectOfViewPreferredEdge({}, m_field, Edge::MinYEdge);
    // Full opacity is awaited first, so that closing starts from a finished fade-in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return popover.popoverWindow()->windowOpacity() == 1.0; }));
    popover.close();
    EXPECT_TRUE(popover.isShown()); // until the fade ends
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popover.isShown(); }));
}

TEST_F(PopoverFixture, ErrorPopoverRestartsItsTimeAndClosesAfterIt)
{
    showWindow();
    KXErrorPopover::showRelativeToRectOfViewErrorString({}, m_field, u"Invalid date"_s);
    KXErrorPopover* popover = KXErrorPopover::sharedPopover();
    ASSERT_TRUE(popover->isShown());
    EXPECT_EQ(popover->errorView()->errorString(), u"Invalid date"_s);
    // Makes a restart visible: a clock running on from the first call would have lost these 300
    // ms.
    QTest::qWait(300);
    KXErrorPopover::showRelativeToRectOfViewErrorString({}, m_field, u"Still invalid"_s);
    EXPECT_GT(popover->remainingTime(), 4800);
    EXPECT_TRUE(m_field->hasFocus());
    // The limit is given because over 4800 ms may remain, too close to the default wait of 5000.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popover->isShown(); }, 6000));
    EXPECT_EQ(popover->remainingTime(), -1);
}

TEST_F(PopoverFixture, ErrorPopoverClosesWithItsAnchorAndOutlivesTheWindow)
{
    showWindow();
    KXErrorPopover::showRelativeToRectOfViewErrorString({}, m_field, u"Invalid date"_s);
    QPointer<KXErrorPopover> popover = KXErrorPopover::sharedPopover();
    ASSERT_TRUE(popover->isShown());
    // Takes the field, the popover's anchor, with it. The QPointer would turn null if the shared
    // popover were destroyed too.
    m_window.reset();
    ASSERT_FALSE(popover.isNull());
    EXPECT_FALSE(popover->isShown());

    QWidget other;
    other.show();
    KXErrorPopover::showRelativeToRectOfViewErrorString({}, &other, u"Again"_s);
    EXPECT_TRUE(popover->isShown());
    // Closes the shared popover before its anchor, a local widget, goes out of scope.
    KXErrorPopover::closePopover();
}
