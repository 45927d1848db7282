/*
 * Tests single report parts: text, section headers and rules. A part is first measured against the
 * rest of a page and the full content area, which also makes the overflow pieces for the following
 * pages, and is then drawn into a given frame. Measurements are compared with sums of margins and
 * line heights, and drawings are judged by the pixels they leave on a white image.
 */
#include "reportlayouttestsupport.h"

#include "reports/layout/printdrawcontext.h"
#include "reports/layout/textflow.h"
#include "reports/layout/vlprintingpartsectionheader.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An A4 page of 595 by 842 points with 28 points taken off on every side. The remaining area below
// ends at the same bottom edge, 600 + 214 = 28 + 786 = 814.
constexpr QRectF content(28, 28, 539, 786);
constexpr QRectF remaining(28, 600, 539, 214);

QImage whitePage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

bool isWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// A null string, an empty one and one of nothing but blanks and line ends must be treated alike;
// the name becomes the suffix of the test's name.
struct EmptyTextCase
{
    const char* name;
    QString text;
};

class EmptyTextPart : public ::testing::TestWithParam<EmptyTextCase>
{};

TEST_P(EmptyTextPart, MeasuresItsMarginsAndDrawsNothing)
{
    auto part = textPart(GetParam().text);
    part->setMarginTop(12);
    part->setMarginBottom(3);
    // No line is counted for such a text, so the height is the margins alone, 12 + 3 = 15.
    EXPECT_EQ(part->sizeForRemainingRectContentRect(remaining, content), QSizeF(539, 15));
    EXPECT_FALSE(part->hasOverflow());

    QImage page = whitePage(200, 100);
    QPainter painter(&page);
    part->drawInRect(QRectF(0, 0, 200, 100), {painter, PrintOutput::Paper});
    painter.end();
    EXPECT_TRUE(isWhite(page));
}

INSTANTIATE_TEST_SUITE_P(Texts, EmptyTextPart,
                         ::testing::Values(EmptyTextCase{"Null", QString()},
                                           EmptyTextCase{"Empty", u""_s},
                                           EmptyTextCase{"BlanksAndLineEnds", u" \t\r\n \n"_s}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VLPrintingPartText, TextThatDoesNotWrapKeepsItsFullHeightAndIsNeverCut)
{
    const QStringList paragraphs = numberedLines(40, u"A paragraph far too long for the room "
                                                     "it is given on this page, number "_s);
    auto part = textPart(paragraphs.join(u'\n'), false);
    const QSizeF size = part->sizeForRemainingRectContentRect(QRectF(28, 600, 200, 100), content);
    // Each paragraph takes one line however long it is, so forty of them give forty line heights,
    // whatever room was offered.
    EXPECT_EQ(size.height(), 40 * testLineHeight());
    EXPECT_TRUE(part->overflowParts().empty());
    EXPECT_FALSE(part->hasOverflow());
    const QStringList shown = part->text().split(u'\n');
    ASSERT_EQ(shown.size(), 40);
    EXPECT_TRUE(shown.front().endsWith(u'…'));
}

// A wrapping text of lines that fill the rest of the page, one further page and five lines
// of a second one.
TEST(VLPrintingPartText, WrapALittleOverOnePageGivesTwoPiecesTheLastTwoPointsTaller)
{
    const qreal line = testLineHeight();
    // Rounded down, since a line that fits in part goes to the next page. With a line height of
    // 13, for example, 16 lines fit in the 214 points left and 60 in the 786 of a page, which
    // makes a text of 16 + 60 + 5 = 81 lines.
    const int firstLines = int(remaining.height() / line);
    const int pageLines = int(content.height() / line);
    const QStringList lines = numberedLines(firstLines + pageLines + 5, u"Line "_s);
    auto part = textPart(lines.join(u'\n'));

    const QSizeF size = part->sizeForRemainingRectContentRect(remaining, content);
    EXPECT_EQ(size.height(), firstLines * line);
    ASSERT_TRUE(part->hasOverflow());
    const auto& pieces = part->overflowParts();
    ASSERT_EQ(pieces.size(), 2u);
    // A piece in the middle takes the whole content area, although its lines may not fill it to
    // the last point.
    EXPECT_EQ(pieces[0]->frame(), content);
    // The last piece is 2 points taller than its five lines and leaves a gap of 10 below.
    EXPECT_EQ(pieces[1]->frame(), QRectF(content.topLeft(), QSizeF(539, 5 * line + 2 + 10)));

    QStringList shown{part->text()};
    for (const auto& piece : pieces)
        shown << piece->text();
    // The part's own text followed by its pieces must give the full text, so no line is lost or
    // repeated where the text is cut.
    EXPECT_EQ(shown.join(u'\n'), lines.join(u'\n'));
}

TEST(VLPrintingPartText, MeasuringTwiceLeavesOneSetOfPieces)
{
    auto part = textPart(numberedLines(300, u"Line "_s).join(u'\n'));
    part->setMarginLeft(13);
    part->setMarginTop(4);
    part->sizeForRemainingRectContentRect(remaining, content);
    QStringList first;
    for (const auto& piece : part->overflowParts())
        first << piece->text();

    // Measuring again must replace the pieces of the first call; adding to them would show every
    // overflowing line twice.
    part->sizeForRemainingRectContentRect(remaining, content);
    QStringList second;
    for (const auto& piece : part->overflowParts())
        second << piece->text();
    EXPECT_EQ(second, first);
    // Pieces keep the margins inside their frames.
    EXPECT_EQ(part->overflowParts().front()->frame().topLeft(), QPointF(41, 32));
}

TEST(VLPrintingPartSectionHeader, ImageIndentsTheTitleAndTheTitleStandsOutOnTheBand)
{
    VLPrintingPartSectionHeader header;
    header.setMarginLeft(13);
    header.setMarginTop(12);
    const QRectF frame(28, 100, 539, 30);
    // The title starts 13 points further in than the left margin, and 12 points down from the
    // frame's top at 100. An image moves it another 18 to the right, from 54 to 72, and leaves its
    // height alone.
    EXPECT_EQ(header.titleOrigin(frame), QPointF(28 + 13 + 13, 112));
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    header.setImage(icon);
    EXPECT_EQ(header.titleOrigin(frame), QPointF(28 + 13 + 13 + 18, 112));

    header.setBackgroundColor(QColor(138, 139, 138));
    // The text colour follows the band: black on this middle grey, white on the dark blue below.
    EXPECT_EQ(header.textColor(), QColor(Qt::black));
    header.setBackgroundColor(QColor(20, 40, 90));
    EXPECT_EQ(header.textColor(), QColor(Qt::white));

    header.setFont(testFont(11));
    header.setString(u"Agenda"_s);
    // The top margin of 12, one line rounded up to whole points, and 2 points more.
    EXPECT_EQ(header.sizeForRemainingRectContentRect(remaining, content).height(),
              12 + std::ceil(TextFlow::lineHeightOfFont(testFont(11))) + 2);
}

TEST(VLPrintingPartSectionHeader, HugeImageIsDrawnWithinItsBoxBeforeTheTitle)
{
    VLPrintingPartSectionHeader header;
    header.setBackgroundColor(Qt::white);
    QImage huge(2400, 1600, QImage::Format_ARGB32);
    huge.fill(Qt::red);
    header.setImage(huge);
    QImage page = whitePage(100, 40);
    QPainter painter(&page);
    header.drawInRect(QRectF(0, 0, 100, 40), {painter, PrintOutput::Screen});
    painter.end();
    // Scaled down to 14 points wide, at the top of its box, 13 points in.
    const QRect box(13, 1, 14, 14);
    int redOutside = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // The limits leave some room for blended edge pixels, so that a faint pink fringe does
            // not count as red.
            const bool red = qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) < 100;
            redOutside += red && !box.contains(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(redOutside, 0);
    // Without this check the test would also pass if no image had been drawn at all.
    EXPECT_EQ(page.pixel(20, 4), qRgb(255, 0, 0));
}

struct RuleCase
{
    PrintOutput output;
    int pixelsAtFortyTimes;
};

class RuleWidth : public ::testing::TestWithParam<RuleCase>
{};

// Drawn forty times enlarged, a 0.25-point rule is 10 pixels thick and a 0.5-point one 20.
TEST_P(RuleWidth, IsAHairlineOnScreenAndTwiceThatOnPaper)
{
    VLPrintingPartLine rule;
    rule.setMarginTop(2);
    rule.setMarginBottom(1);
    // The margins of 2 and 1 leave 1 point of the height for the rule itself, more than either
    // thickness needs.
    EXPECT_EQ(rule.sizeForRemainingRectContentRect(remaining, content), QSizeF(539, 4));

    QImage page = whitePage(400, 400);
    QPainter painter(&page);
    // At this scale the frame of 10 by 5 points covers 400 by 200 pixels, which makes fractions of
    // a point countable.
    painter.scale(40, 40);
    rule.drawInRect(QRectF(0, 0, 10, 5), {painter, GetParam().output});
    painter.end();
    // Counts the pixels that are not white down the middle column; the rule is the only thing
    // drawn, so their number is its thickness.
    int thickness = 0;
    for (int y = 0; y < page.height(); ++y)
        thickness += page.pixel(200, y) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_EQ(thickness, GetParam().pixelsAtFortyTimes);
    // The rule stands on the bottom margin: 4 points down, 40 times enlarged.
    EXPECT_NE(page.pixel(200, 160), qRgb(255, 255, 255));
}

INSTANTIATE_TEST_SUITE_P(Outputs, RuleWidth,
                         ::testing::Values(RuleCase{PrintOutput::Screen, 10},
                                           RuleCase{PrintOutput::Paper, 20}),
                         [](const auto& info) {
                             return info.param.output == PrintOutput::Screen ? "Screen" : "Paper";
                         });

} // namespace
