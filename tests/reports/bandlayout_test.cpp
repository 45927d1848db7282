#include "reports/layout/bandlayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Cell = KXPrintInfo::Cell;

// A band of the A4 content width below a 28-point margin, 24 points high.
constexpr QRectF band(28, 28, 539, 24);

struct BandCase
{
    int columns;
    std::vector<QRectF> rects;
    std::vector<Cell> cells;
};

class BandColumns : public ::testing::TestWithParam<BandCase>
{};

// The columns share the band less 1.5 points all round, 7 points apart; the last one reaches
// to 2 points before the band's right edge when it ends short of that.
TEST_P(BandColumns, ShareTheBandAndShowTheirCells)
{
    const BandLayout layout = BandLayout::forBand(band, QSizeF(), GetParam().columns);
    EXPECT_TRUE(layout.imageRect.isNull());
    ASSERT_EQ(layout.columnCount, int(GetParam().rects.size()));
    for (int index = 0; index < layout.columnCount; ++index) {
        EXPECT_EQ(layout.columns[index], GetParam().rects[index]) << index;
        EXPECT_EQ(BandLayout::cellOfColumn(index, GetParam().columns), GetParam().cells[index]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, BandColumns,
    ::testing::Values(
        BandCase{3,
                 {{29.5, 29.5, 174, 21}, {210.5, 29.5, 174, 21}, {391.5, 29.5, 174, 21}},
                 {Cell::Left, Cell::Middle, Cell::Right}},
        BandCase{2, {{29.5, 29.5, 264, 21}, {300.5, 29.5, 264.5, 21}}, {Cell::Left, Cell::Right}},
        BandCase{1, {{29.5, 29.5, 536, 21}}, {Cell::Left}}, BandCase{0, {}, {}}));

TEST(BandLayout, ImageIsScaledDownToTheBandAndTheColumnsStartRightOfIt)
{
    const BandLayout tall = BandLayout::forBand(band, QSizeF(100, 60), 1);
    EXPECT_EQ(tall.imageRect, QRectF(28, 28, 40, 24));
    EXPECT_EQ(tall.columns[0].left(), 28 + 40 + 1.5);
    EXPECT_EQ(tall.columns[0].right(), 567 - 1.5);

    const BandLayout wide = BandLayout::forBand(band, QSizeF(1078, 12), 1);
    EXPECT_EQ(wide.imageRect, QRectF(28, 28, 539, 6));

    const BandLayout small = BandLayout::forBand(band, QSizeF(10.5, 8), 3);
    EXPECT_EQ(small.imageRect, QRectF(28, 28, 10.5, 8));
    EXPECT_EQ(small.columns[0].left(), 28 + 11 + 1.5);
}

} // namespace
