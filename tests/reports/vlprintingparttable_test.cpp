/*
 * Tests table rows, whose columns hold text or a picture. Measuring a row places its columns,
 * finds the height of the tallest and cuts wrapping text that is too long into pieces, which are
 * gathered page by page into overflow parts. The tests read the column frames and pieces after
 * measuring, then draw the row and compare pixels. Columns have to be filled before the row is
 * measured, because frames and pieces come from that step.
 */
#include "reportlayouttestsupport.h"

#include "reports/layout/printdrawcontext.h"
#include "reports/layout/textflow.h"
#include "reports/layout/textlines.h"
#include "reports/layout/vlprintingparttable.h"
#include "reports/layout/vlprintingparttablecolumn.h"

#include <QImage>
#include <QPainter>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr QRectF content(28, 28, 539, 786);

// The returned pointer refers to a column that the row keeps, so it must not be used after the row
// is gone.
VLPrintingPartTableColumn* addTextColumn(VLPrintingPartTable& row, qreal width, const QString& text,
                                         bool wraps = false)
{
    VLPrintingPartTableColumn* column = row.addColumnOfType(VLPrintingPartTable::TextColumn);
    column->setWidth(width);
    column->setFont(testFont());
    column->setWraps(wraps);
    column->setObjectValue(text);
    return column;
}

QImage whiteImage()
{
    QImage image(600, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

TEST(VLPrintingPartTable, RowOfMinimumHeightCentresItsLinesAndInsetsLaterTextColumns)
{
    VLPrintingPartTable row;
    row.setMarginLeft(13);
    row.setMarginTop(2);
    row.setMarginBottom(3);
    row.setMinRowHeight(16);
    addTextColumn(row, 100, u"First"_s);
    addTextColumn(row, 200, u"Second"_s);
    VLPrintingPartTableColumn* image = row.addColumnOfType(VLPrintingPartTable::ImageColumn);
    image->setWidth(16);
    addTextColumn(row, 120, u"Fourth"_s);

    const QRectF remaining(28, 100, 539, 300);
    // The lines are lower than the minimum of 16, so that minimum sets the height: 2 + 16 + 3 =
    // 21.
    EXPECT_EQ(row.sizeForRemainingRectContentRect(remaining, content), QSizeF(539, 2 + 16 + 3));
    const auto& columns = row.columns();
    EXPECT_EQ(columns[0]->frame().left(), 41);
    EXPECT_EQ(columns[0]->frame().width(), 100);
    // A text column after the first gives up 4 points at its left: it starts at 145 instead of 141
    // and is 196 wide instead of 200.
    EXPECT_EQ(columns[1]->frame().left(), 41 + 100 + 4);
    EXPECT_EQ(columns[1]->frame().width(), 196);
    // An image column gets no such inset and starts at 41 + 100 + 200 = 341. The text column after
    // it starts from 341 + 16 = 357, plus the 4 points.
    EXPECT_EQ(columns[2]->frame().left(), 341);
    EXPECT_EQ(columns[2]->frame().height(), 0);
    EXPECT_EQ(columns[3]->frame().left(), 357 + 4);

    // Drawn where the row ended up, each line moved down by half the spare height.
    const QRectF frame(28, 40, 539, 21);
    QImage drawn = whiteImage();
    QPainter painter(&drawn);
    row.drawInRect(frame, {painter, PrintOutput::Paper});
    painter.end();

    const qreal lineHeight = columns[0]->lineHeight();
    const qreal shift = std::round((16 - lineHeight) / 2);
    // If the line filled the row there would be no spare height, and the comparison below would
    // say nothing about centring.
    EXPECT_GT(shift, 0);
    QImage expected = whiteImage();
    QPainter expectedPainter(&expected);
    const std::pair<int, QString> cells[] = {{0, u"First"_s}, {1, u"Second"_s}, {3, u"Fourth"_s}};
    for (const auto& [index, text] : cells) {
        const QRectF column = columns[index]->frame();
        const auto lines = TextFlow(text, {testFont(), Qt::black, Qt::AlignLeft, false})
                               .linesForWidth(column.width());
        lines->draw(expectedPainter, QPointF(column.left(), 42 + shift), lines->all());
    }
    expectedPainter.end();
    EXPECT_EQ(drawn, expected);
}

// Two wrapping columns, the first needing two further pages, the second three.
TEST(VLPrintingPartTable, ColumnsNeedingTwoAndThreeMorePagesGiveThreeOverflowParts)
{
    const qreal line = testLineHeight();
    // Room for exactly ten lines, which is why both texts begin with ten that stay in the row
    // itself.
    const QRectF remaining(28, 700, 539, 10 * line);
    const int pageLines = int(content.height() / line);
    VLPrintingPartTable row;
    row.setMarginLeft(13);
    // Past those ten lines, the first column fills one page and puts 40 lines on a second; the
    // other fills two and puts 20 on a third.
    addTextColumn(row, 200, numberedLines(10 + pageLines + 40, u"A "_s).join(u'\n'), true);
    addTextColumn(row, 200, numberedLines(10 + 2 * pageLines + 20, u"B "_s).join(u'\n'), true);

    EXPECT_EQ(row.sizeForRemainingRectContentRect(remaining, content).height(), 10 * line);
    ASSERT_TRUE(row.hasOverflow());
    const auto& parts = row.overflowParts();
    ASSERT_EQ(parts.size(), 3u);
    const auto piecesOf = [&](size_t page) {
        return static_cast<VLPrintingPartTableOverflow&>(*parts[page]).columns();
    };
    EXPECT_EQ(piecesOf(0).size(), 2u);
    EXPECT_EQ(piecesOf(1).size(), 2u);
    // The first column has run out by the third page, so only the second column has a piece there.
    ASSERT_EQ(piecesOf(2).size(), 1u);
    // Pieces start at the top of the content, in their column; the last is as high as its
    // lines.
    EXPECT_EQ(piecesOf(0)[1]->frame(), QRectF(41 + 200 + 4, 28, 196, content.height()));
    EXPECT_EQ(piecesOf(1)[0]->frame(), QRectF(41, 28, 200, 40 * line));
    // With a single piece left, the part's frame is that of the piece, starting at 41 + 200 + 4 =
    // 245.
    EXPECT_EQ(parts[2]->frame(), QRectF(245, 28, 196, 20 * line));
    // The expected text skips the lines already shown, ten in the row and two full pages.
    EXPECT_EQ(piecesOf(2)[0]->text(),
              numberedLines(10 + 2 * pageLines + 20, u"B "_s).mid(10 + 2 * pageLines).join(u'\n'));
}

// The room is counted in lines, not points; the test multiplies it by the line height.
struct UncutColumnCase
{
    const char* name;
    bool wraps;
    qreal room;
};

class UncutColumn : public ::testing::TestWithParam<UncutColumnCase>
{};

TEST_P(UncutColumn, ReportsItsFullHeightAndMakesNoPieces)
{
    const qreal line = testLineHeight();
    VLPrintingPartTable row;
    addTextColumn(row, 200, numberedLines(30, u"Line "_s).join(u'\n'), GetParam().wraps);
    const QRectF remaining(28, 700, 539, GetParam().room * line);
    // All thirty lines count towards the height in both cases. Text that does not wrap is not cut
    // even with room for ten, and wrapping text is not cut when not even one line would fit.
    EXPECT_EQ(row.sizeForRemainingRectContentRect(remaining, content).height(), 30 * line);
    EXPECT_FALSE(row.hasOverflow());
    EXPECT_TRUE(row.columns()[0]->overflowColumns().empty());
}

INSTANTIATE_TEST_SUITE_P(Columns, UncutColumn,
                         ::testing::Values(UncutColumnCase{"NotWrapping", false, 10},
                                           UncutColumnCase{"NoRoomForALine", true, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VLPrintingPartTable, OnlyTextAndImageColumnsAreMade)
{
    VLPrintingPartTable row;
    EXPECT_NE(row.addColumnOfType(0), nullptr);
    EXPECT_NE(row.addColumnOfType(1), nullptr);
    // An unknown type gives null and, as the count below shows, adds no column to the row.
    EXPECT_EQ(row.addColumnOfType(2), nullptr);
    EXPECT_EQ(row.addColumnOfType(-1), nullptr);
    EXPECT_EQ(row.columns().size(), 2u);
}

TEST(VLPrintingPartTableColumnImage, MaskedSquarePictureIsDrawnAsADiscAndNoPictureAsNothing)
{
    VLPrintingPartTable row;
    VLPrintingPartTableColumn* column = row.addColumnOfType(VLPrintingPartTable::ImageColumn);
    column->setWidth(40);
    column->setImageSize(QSizeF(40, 40));
    column->setShouldMaskImage(true);
    const QRectF remaining(0, 0, 200, 200);
    // Without a picture the column takes no height, even though an image size of 40 by 40 is set.
    EXPECT_EQ(row.sizeForRemainingRectContentRect(remaining, content).height(), 0);

    QImage picture(4000, 4000, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    column->setObjectValue(picture);
    // The height is that of the image size, not of the 4000-pixel picture.
    EXPECT_EQ(row.sizeForRemainingRectContentRect(remaining, content).height(), 40);
    EXPECT_EQ(column->lineHeight(), 40);

    QImage drawn = whiteImage();
    QPainter painter(&drawn);
    row.drawInRect(QRectF(0, 0, 200, 40), {painter, PrintOutput::Screen});
    painter.end();
    // The disc has its centre at 20, 20 and a radius of 20. The pixels at 2, 2 and 38, 38 lie
    // inside the square but about 25 points from the centre, so the mask must leave them white.
    EXPECT_EQ(drawn.pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(drawn.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel(38, 38), qRgb(255, 255, 255));
}

} // namespace
