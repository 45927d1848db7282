/*
 * Checks how the preview's page controller sizes, drags and renders a page, and how FrameFade runs
 * its two fades. The page tests call bindReport first, then change the settings behind
 * viewSettings() or send mouse events to a drag strip, and read the outcome from the controller's
 * views. Sizes are expected right after a change, while a rendering may still be pending until
 * finishRendering completes it. The fade test sets the time of its animations by hand and needs no
 * report.
 */
#include "previewtestsupport.h"
#include "reports/preview/framefade.h"
#include "reports/preview/kxprintpreviewheaderfooterview.h"
#include "reports/preview/kxprintpreviewpagebackgroundview.h"
#include "reports/preview/kxprintpreviewpageview.h"
#include "reports/preview/kxprintpreviewprogressview.h"

#include <QCursor>

namespace {

class KXPrintPreviewPageTest : public PreviewTest
{
protected:
    // Drags the strip of a band from its middle by a distance on screen, as one press, move
    // and release.
    void dragStrip(QWidget* band, qreal distance)
    {
        QWidget* strip = stripOf(band);
        // A fatal assertion leaves only this helper, so after a failure here the calling test goes
        // on with heights that were never dragged.
        ASSERT_NE(strip, nullptr);
        // Global positions keep the distance exact even when the strip moves along with the band's
        // edge during the drag.
        const QPointF press = strip->mapToGlobal(QRectF(strip->rect()).center());
        const QPointF end = press + QPointF(0, distance);
        sendMouseAtGlobal(*strip, QEvent::MouseButtonPress, press);
        // The stop at half the distance gives the drag an intermediate height, so the undo checks
        // can tell one step per drag from one step per move.
        sendMouseAtGlobal(*strip, QEvent::MouseMove, press + QPointF(0, distance / 2));
        sendMouseAtGlobal(*strip, QEvent::MouseMove, end);
        sendMouseAtGlobal(*strip, QEvent::MouseButtonRelease, end, Qt::NoButton);
    }

    // Matches a strip to its band by overlap and returns the first hit. Both geometries are
    // relative to a parent, so this holds only while strips and bands share the same one. The
    // result is null for a band without a strip.
    QWidget* stripOf(QWidget* band)
    {
        for (QWidget* strip : controller().pageView()->dragStrips()) {
            const QRect edge = strip->geometry();
            if (edge.intersects(band->geometry()))
                return strip;
        }
        return nullptr;
    }

    DVUndoManager& undoManager() { return viewSettings().undoManager(); }
};

TEST_F(KXPrintPreviewPageTest, PageShowsZoomedWithItsMarginsAndBands)
{
    bindReport();
    viewSettings().setUiScaleFactor(1.5);
    KXPrintPreviewPageController& page = controller();
    // A page of 595 x 842 points at 1.5 is 892.5 x 1263 pixels, and the half pixel rounds up.
    EXPECT_EQ(page.paperView()->size(), QSize(893, 1263));
    // Margins of 28 points take 42 pixels on each side: (595 - 56) * 1.5 = 808.5, rounded to 809,
    // and (842 - 56) * 1.5 = 1179.
    EXPECT_EQ(page.pageView()->geometry(), QRect(42, 42, 809, 1179));
    // The bands are placed in the page view, not on the paper, hence the left edge of 0. Their 24
    // points are 36 pixels, so the footer starts at 1179 - 36 = 1143.
    EXPECT_EQ(page.headerView()->geometry(), QRect(0, 0, 809, 36));
    EXPECT_EQ(page.footerView()->geometry(), QRect(0, 1143, 809, 36));
    // One pixel more than the page view on every side: 42 - 1 = 41 and 809 + 2 = 811.
    EXPECT_EQ(page.paperView()->contentRect(), QRect(41, 41, 811, 1181));
    // The centre view fills the viewport and centres the paper in it.
    EXPECT_EQ(center->size(), QSize(1000, 1400));
    // (1000 - 893) / 2 = 53.5 and (1400 - 1263) / 2 = 68.5, both rounded up.
    EXPECT_EQ(page.paperView()->pos(), QPoint(54, 69));
    EXPECT_EQ(center->currentDocumentRect(), page.paperView()->geometry());

    clip.resize(300, 300);
    // A viewport smaller than the paper no longer decides the size; the centre view stops at the
    // paper plus 25 pixels in width and in height.
    EXPECT_EQ(center->size(), QSize(918, 1288));
}

TEST_F(KXPrintPreviewPageTest, HeaderDragsStopAtTwelveAndAHundredPointsAsOneUndoStep)
{
    bindReport();
    viewSettings().setUiScaleFactor(1.5);
    QWidget* header = controller().headerView();
    // The controller gives its limits in screen pixels, 12 * 1.5 and 100 * 1.5, while the settings
    // hold points.
    EXPECT_EQ(controller().minHeightForView(header), 18);
    EXPECT_EQ(controller().maxHeightForView(header), 150);

    dragStrip(header, -30); // 36 - 30 on screen is 4 points on paper
    EXPECT_EQ(viewSettings().headerHeight(), 12);
    EXPECT_EQ(header->height(), 18);
    // 18 + 300 = 318 pixels would be 212 points, so the upper limit applies.
    dragStrip(header, 300);
    EXPECT_EQ(viewSettings().headerHeight(), 100);
    EXPECT_FALSE(controller().isResizing());

    // The height goes from 100 to 12 and then to the initial 24, one undo for each drag. Nothing
    // is left after that, so setting the zoom must not have recorded a step.
    undoManager().undo();
    EXPECT_EQ(viewSettings().headerHeight(), 12);
    undoManager().undo();
    EXPECT_EQ(viewSettings().headerHeight(), 24);
    EXPECT_FALSE(undoManager().canUndo());

    // The cursor points the one way left at a limit, both ways between them.
    QWidget* strip = stripOf(header);
    const QPointF press = strip->mapToGlobal(QRectF(strip->rect()).center());
    sendMouseAtGlobal(*strip, QEvent::MouseButtonPress, press);
    // The undone header is 36 pixels high again, so 40 up runs past the minimum of 18 and brings
    // the bitmap cursor. Ten down from the press gives 46, well between 18 and 150.
    sendMouseAtGlobal(*strip, QEvent::MouseMove, press + QPointF(0, -40));
    EXPECT_EQ(strip->cursor().shape(), Qt::BitmapCursor);
    sendMouseAtGlobal(*strip, QEvent::MouseMove, press + QPointF(0, 10));
    EXPECT_EQ(strip->cursor().shape(), Qt::SizeVerCursor);
    sendMouseAtGlobal(*strip, QEvent::MouseButtonRelease, press, Qt::NoButton);
}

TEST_F(KXPrintPreviewPageTest, FooterDraggedUpAtZoomTwoGrowsByHalfTheDistance)
{
    bindReport();
    viewSettings().setUiScaleFactor(2);
    const int layouts = view->layoutCount;
    // Up makes a footer taller: 10 pixels at zoom 2 are 5 points, so 24 becomes 29, shown as 58
    // pixels.
    dragStrip(controller().footerView(), -10);
    EXPECT_EQ(viewSettings().footerHeight(), 29);
    EXPECT_EQ(controller().footerView()->height(), 58);
    EXPECT_GT(view->layoutCount, layouts);
    // The drag rendered at once, without the placeholder.
    EXPECT_FALSE(controller().renderTimer().isActive());
    EXPECT_TRUE(controller().progressView()->isHidden());
    undoManager().undo();
    EXPECT_EQ(viewSettings().footerHeight(), 24);
    undoManager().redo();
    EXPECT_EQ(viewSettings().footerHeight(), 29);
}

TEST_F(KXPrintPreviewPageTest, HiddenBandsHaveNoDragStrips)
{
    // The header is off before the report is bound, the footer is switched off afterwards on the
    // live settings; the strips have to follow in both cases.
    settings->setDrawsHeader(false);
    bindReport();
    EXPECT_EQ(controller().pageView()->dragStrips().size(), 1);
    EXPECT_EQ(stripOf(controller().footerView()), controller().pageView()->dragStrips().first());
    viewSettings().setDrawsFooter(false);
    finishRendering();
    EXPECT_TRUE(controller().pageView()->dragStrips().isEmpty());
}

TEST_F(KXPrintPreviewPageTest, LayoutErrorShowsInPlaceOfThePageUntilItIsGone)
{
    bindReport();
    viewSettings().setMarginTop(500);
    // With 500 at the top alone, 842 - 528 = 314 points remain. The second 500 makes the margins
    // 1000, more than the paper is high.
    viewSettings().setMarginBottom(500);
    ASSERT_TRUE(view->hadError());
    EXPECT_TRUE(controller().paperView()->showError());
    EXPECT_EQ(controller().paperView()->errorMsg(), view->errorMsg());
    EXPECT_TRUE(controller().pageView()->isHidden());
    // The paper keeps its full size at zoom 1 although the page view on it is hidden, so the
    // message has room.
    EXPECT_EQ(controller().paperView()->size(), QSize(595, 842));

    viewSettings().setMarginBottom(28);
    viewSettings().setMarginTop(28);
    EXPECT_FALSE(controller().paperView()->showError());
    EXPECT_FALSE(controller().pageView()->isHidden());
}

TEST_F(KXPrintPreviewPageTest, SettingsChangeShowsThePlaceholderAndRendersOnce)
{
    bindReport();
    KXPrintPreviewContentView& content = *controller().contentView();
    // Attached after bindReport, so that renderings done while binding do not count.
    QSignalSpy renders(&content, &KXPrintPreviewContentView::renderingFinished);
    viewSettings().setMarginLeft(40);
    EXPECT_TRUE(content.isHidden());
    // isVisible() also needs the parents to be shown, whereas isHidden() only tells whether the
    // widget itself was hidden.
    EXPECT_TRUE(controller().progressView()->isVisible());
    EXPECT_TRUE(controller().progressView()->isSpinning());
    EXPECT_EQ(renders.count(), 0);

    EXPECT_TRUE(finishRendering());
    EXPECT_EQ(renders.count(), 1);
    EXPECT_FALSE(content.isHidden());
    EXPECT_TRUE(controller().progressView()->isHidden());
    EXPECT_FALSE(controller().progressView()->isSpinning());
}

TEST_F(KXPrintPreviewPageTest, PageTurnRendersWithoutPlaceholderOrLayout)
{
    bindReport();
    KXPrintPreviewContentView& content = *controller().contentView();
    QSignalSpy renders(&content, &KXPrintPreviewContentView::renderingFinished);
    const int layouts = view->layoutCount;
    view->nextPage();
    // The earlier page stays in view until the new one is rendered, since a page turn leaves the
    // layout as it is.
    EXPECT_FALSE(content.isHidden());
    EXPECT_TRUE(controller().progressView()->isHidden());
    EXPECT_TRUE(finishRendering());
    EXPECT_EQ(renders.count(), 1);
    EXPECT_EQ(view->layoutCount, layouts);
}

TEST_F(KXPrintPreviewPageTest, ZoomRendersAtOnceWithoutLayout)
{
    bindReport();
    KXPrintPreviewContentView& content = *controller().contentView();
    QSignalSpy renders(&content, &KXPrintPreviewContentView::renderingFinished);
    const int layouts = view->layoutCount;
    viewSettings().setUiScaleFactor(2);
    // Counted without finishRendering: the setter itself has to bring about the rendering and
    // leave no timer running.
    EXPECT_EQ(renders.count(), 1);
    EXPECT_FALSE(controller().renderTimer().isActive());
    EXPECT_EQ(view->layoutCount, layouts);
    EXPECT_EQ(controller().paperView()->size(), QSize(1190, 1684));
    // The rendered picture is measured in device pixels, the view in logical ones; at a ratio of 2
    // the picture is twice as wide and high.
    EXPECT_EQ(content.renderedContent().size(), content.size() * content.devicePixelRatio());

    // A zoom while the placeholder is up leaves the pending rendering to take it away.
    viewSettings().setMarginLeft(40);
    viewSettings().setUiScaleFactor(1);
    EXPECT_TRUE(finishRendering());
    EXPECT_FALSE(content.isHidden());
    EXPECT_TRUE(controller().progressView()->isHidden());
}

TEST_F(KXPrintPreviewPageTest, ZoomIsFollowedOnTheReportsNewSettings)
{
    bindReport();
    // The zoom below is set after the report got its settings anew, so the controller has to
    // follow the ones now in use and not just those it met in bindReport.
    view->setConfig(*settings);
    finishRendering();
    viewSettings().setUiScaleFactor(2);
    EXPECT_EQ(controller().paperView()->size(), QSize(1190, 1684));
}

TEST_F(KXPrintPreviewPageTest, PointerOverThePaperFadesTheFramesIn)
{
    bindReport();
    KXPrintPreviewPageBackgroundView& paper = *controller().paperView();
    const QPointF inside = QRectF(paper.rect()).center();
    QEnterEvent enter(inside, inside, paper.mapToGlobal(inside));
    QCoreApplication::sendEvent(&paper, &enter);
    EXPECT_TRUE(controller().mouseOverPage());
    EXPECT_TRUE(paper.mouseOverPage());
    EXPECT_TRUE(controller().headerView()->mouseOverPage());

    // Leaving onto a view of the page is no leaving.
    QCursor::setPos(paper.mapToGlobal(paper.rect().center()));
    // A leave event carries no position, so the outcome depends on where the cursor is placed
    // before it is sent. sendEvent does not take ownership, which lets the same event serve twice.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&paper, &leave);
    EXPECT_TRUE(controller().mouseOverPage());
    // The paper is centred at zoom 1, far from this corner, so the pointer is now really off it.
    QCursor::setPos(center->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&paper, &leave);
    EXPECT_FALSE(controller().mouseOverPage());
}

TEST(FrameFadeTest, ChangingDirectionStartsTheOtherFadeFromItsOwnStart)
{
    FrameFade fade;
    QSignalSpy steps(&fade, &FrameFade::stepped);
    // The return value tells whether the state changed, so repeating the current state gives false
    // and must not restart a fade.
    EXPECT_FALSE(fade.setMouseOverPage(false));
    EXPECT_TRUE(fade.setMouseOverPage(true));
    EXPECT_FALSE(fade.setMouseOverPage(true));
    // The frame counts as shown from the start of the fade-in, even while its colour is still
    // fully transparent.
    EXPECT_TRUE(fade.isShown());
    EXPECT_EQ(fade.color().alphaF(), 0);
    // Half of the 300 ms fade-in. The wide range below leaves room for a colour that changes in
    // steps.
    fade.fadeIn().setCurrentTime(150);
    const float halfway = fade.color().alphaF();
    EXPECT_GT(halfway, 0.3f);
    EXPECT_LT(halfway, 0.7f);
    // Cut short: the fade-out starts from full strength and keeps the frame drawn.
    EXPECT_TRUE(fade.setMouseOverPage(false));
    EXPECT_EQ(fade.color().alphaF(), 1);
    fade.fadeOut().setCurrentTime(350);
    EXPECT_TRUE(fade.isShown());
    EXPECT_LT(fade.color().alphaF(), 0.7f);
    // Re-entering during the fade-out fades in from nothing.
    EXPECT_TRUE(fade.setMouseOverPage(true));
    EXPECT_EQ(fade.color().alphaF(), 0);
    // Reaching the end time finishes the animation without an event loop, which is why isFading()
    // is false right away.
    fade.fadeIn().setCurrentTime(300);
    EXPECT_EQ(fade.color().alphaF(), 1);
    EXPECT_FALSE(fade.isFading());
    EXPECT_TRUE(fade.setMouseOverPage(false));
    fade.fadeOut().setCurrentTime(700);
    EXPECT_FALSE(fade.isShown());
    // Ten steps in and out at most.
    EXPECT_LE(steps.count(), 10 + 10 + 10 + 1);
}

} // namespace
