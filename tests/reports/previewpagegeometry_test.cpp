/*
 * Checks the arithmetic behind the print preview on plain numbers, without creating a widget.
 * Sizes in points and a zoom go in, and whole-pixel rectangles, paper origins, view sizes and
 * dragged band heights come out. The tests share no state, so they can run in any order.
 */
#include "reports/preview/previewpagegeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(PreviewPageGeometryTest, ZoomRoundsEveryLengthHalfAwayFromZero)
{
    const PreviewPageGeometry geometry =
        PreviewPageGeometry::forPage({QSizeF(595, 842), 28, 28, 28, 28, 1.5, true, 24, true, 24});
    // 595 * 1.5 = 892.5 becomes 893, while 842 * 1.5 is exactly 1263.
    EXPECT_EQ(geometry.paperSize, QSize(893, 1263));
    EXPECT_EQ(geometry.pageRect, QRect(42, 42, 893 - 84, 1263 - 84));
    // Band and content rectangles count from the corner of pageRect, not of the paper, hence x = 0
    // despite the 42 pixel margin.
    EXPECT_EQ(geometry.headerRect, QRect(0, 0, 809, 36));
    EXPECT_EQ(geometry.contentRect, QRect(0, 36, 809, 1179 - 72));
    EXPECT_EQ(geometry.footerRect, QRect(0, 1179 - 36, 809, 36));
}

TEST(PreviewPageGeometryTest, HiddenBandsLeaveTheWholePageToTheContent)
{
    const PreviewPageGeometry geometry =
        PreviewPageGeometry::forPage({QSizeF(595, 842), 28, 28, 28, 28, 1, false, 24, false, 30});
    EXPECT_TRUE(geometry.headerRect.isEmpty());
    EXPECT_TRUE(geometry.footerRect.isEmpty());
    // 595 - 56 = 539 and 842 - 56 = 786: the heights 24 and 30 take no room while their bands are
    // off.
    EXPECT_EQ(geometry.contentRect, QRect(0, 0, 539, 786));
}

TEST(PreviewPageGeometryTest, NineAlignmentsPlaceThePaper)
{
    const QSize area(300, 200);
    const QSize paper(101, 51);
    // Centring halves the free space and rounds up: (300 - 101) / 2 = 99.5 gives 100. The far
    // edges are 199 and 149. The order is that of the alignment numbers.
    const QPoint expected[9] = {{100, 75}, {100, 149}, {0, 149}, {199, 149}, {0, 75},
                                {100, 0},  {0, 0},     {199, 0}, {199, 75}};
    for (unsigned alignment = 0; alignment < 9; ++alignment)
        EXPECT_EQ(alignedPaperOrigin(alignment, area, paper), expected[alignment]) << alignment;
}

TEST(PreviewPageGeometryTest, CenterViewFillsItsClipAndLeavesRoomAroundThePaper)
{
    // Each axis takes the larger of the clip and the paper plus 25, so here only the height
    // outgrows the clip: 850 + 25 = 875.
    EXPECT_EQ(centerViewSize(QSize(1000, 800), QSize(600, 850)), QSize(1000, 875));
    EXPECT_EQ(centerViewSize(QSize(300, 300), QSize(600, 850)), QSize(625, 875));
}

TEST(PreviewPageGeometryTest, DraggedBandHeightsFollowWholePointsAndStopAtTheLimits)
{
    struct Case
    {
        bool header;
        qreal pointerY;
        qreal height;
        BandHeightDrag::Limit limit;
    };
    // Pressed at y 100 on a band of 36 points, limits 18 and 150 (zoom 1.5).
    const Case cases[] = {
        {true, 110.7, 47, BandHeightDrag::Limit::None}, // down grows the header
        {false, 89.5, 46, BandHeightDrag::Limit::None}, // up grows the footer
        {true, 80, 18, BandHeightDrag::Limit::Lower},
        {false, 300, 18, BandHeightDrag::Limit::Lower},
        {true, 250, 150, BandHeightDrag::Limit::Upper},
    };
    for (const Case& test : cases) {
        // A travel of 10.7 adds 11 and one of 10.5 adds 10. Header at 80: 36 - 20 = 16, held at
        // 18.
        const BandHeightDrag drag =
            BandHeightDrag::follow(36, 100, test.pointerY, test.header, 18, 150);
        EXPECT_EQ(drag.height, test.height) << test.pointerY;
        EXPECT_EQ(drag.limit, test.limit) << test.pointerY;
    }
}

} // namespace
