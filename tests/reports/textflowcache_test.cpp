#include "reportlayouttestsupport.h"

#include "reports/layout/printdrawcontext.h"
#include "reports/layout/reportparts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Short enough for every part to fit one page, long enough to wrap in 200 points.
const QString sharedText =
    u"The same words in every part of the report, long enough to wrap in a narrow column"_s;

std::unique_ptr<VLPrintingPart> narrowText(const QFont& font, const QColor& color, bool wraps)
{
    auto part = std::make_unique<VLPrintingPartText>();
    part->setFont(font);
    part->setTextColor(color);
    part->setWraps(wraps);
    part->setMarginRight(339);
    part->setString(sharedText);
    return part;
}

std::unique_ptr<VLPrintingPart> rowOfOneColumn(const QFont& font, Qt::Alignment alignment)
{
    return ReportRow(0, 30).text(200, font, sharedText, alignment).take();
}

QFont boldTestFont()
{
    QFont font = testFont();
    font.setBold(true);
    return font;
}

// Each makes a part showing the shared text in its own way.
const std::vector<std::function<std::unique_ptr<VLPrintingPart>()>> partMakers{
    [] { return narrowText(testFont(), Qt::black, true); },
    [] { return narrowText(testFont(11), Qt::black, true); },
    [] { return narrowText(boldTestFont(), Qt::black, true); },
    [] { return narrowText(testFont(), Qt::red, true); },
    [] { return narrowText(testFont(), Qt::black, false); },
    [] { return rowOfOneColumn(testFont(), Qt::AlignLeft); },
    [] { return rowOfOneColumn(testFont(), Qt::AlignRight); },
    [] { return rowOfOneColumn(testFont(14), Qt::AlignLeft); },
};

QImage drawn(const VLPrintingPart& part, const QRectF& frame)
{
    QImage image(frame.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-frame.topLeft());
    part.drawInRect(frame, {painter, PrintOutput::Paper});
    return image;
}

class TextFlowCacheTest : public ReportTest
{};

// Parts of one layout share the lines of a text they show alike; a part that shows it in
// another font, colour, alignment or wrapping must still get lines of its own.
TEST_F(TextFlowCacheTest, PartsShowingOneTextDifferentlyEachLookAsTheyWouldAlone)
{
    const auto view = makeView([](TestReportView& report) {
        for (const auto& make : partMakers)
            report.addPrintingPart(make());
    });
    ASSERT_EQ(view->pageCount(), 1);
    const auto& placed = view->pages().front()->printingParts();
    ASSERT_EQ(placed.size(), partMakers.size());
    for (size_t index = 0; index < placed.size(); ++index) {
        SCOPED_TRACE(index);
        const VLPrintingPart& inReport = *placed[index];
        const QRectF frame = inReport.frame();
        const auto alone = partMakers[index]();
        const QRectF remaining(frame.x(), frame.y(), frame.width(),
                               contentRect.bottom() - frame.y());
        EXPECT_EQ(alone->sizeForRemainingRectContentRect(remaining, contentRect).height(),
                  frame.height());
        EXPECT_EQ(inReport.text(), alone->text());
        EXPECT_EQ(drawn(inReport, frame), drawn(*alone, frame));
    }
}

} // namespace
