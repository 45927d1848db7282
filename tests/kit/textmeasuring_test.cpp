#include "kit/textmeasuring.h"

#include "kit/attributedstring.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QFont testFont()
{
    return QFont(u"DejaVu Sans"_s, 12);
}

qreal lineHeight()
{
    const QFontMetricsF metrics(testFont());
    return metrics.ascent() + metrics.descent();
}

qreal widthOf(const QString& text)
{
    return kx::widthForHeightFont(text, lineHeight(), testFont());
}

} // namespace

TEST(TextMeasuring, SizesFollowLinesAndIgnoreATrailingLineBreak)
{
    const QFont font = testFont();
    EXPECT_EQ(kx::sizeForWidthHeightFont(u""_s, 100, 100, font), QSizeF());

    const qreal one = kx::heightForWidthFont(u"word"_s, 500, font);
    EXPECT_GT(one, 0);
    EXPECT_DOUBLE_EQ(kx::heightForWidthFont(u"word\n"_s, 500, font), one);
    EXPECT_NEAR(kx::heightForWidthFont(u"word\nword"_s, 500, font), 2 * one, 1.0);

    // Wrapping in a narrow box adds lines; the box's height limits the lines counted.
    const QString sentence = u"one two three four five six seven eight"_s;
    const qreal wide = kx::widthForHeightFont(sentence, kx::unboundedLength, font);
    EXPECT_GT(kx::heightForWidthFont(sentence, wide / 3, font), 2 * one);
    EXPECT_LE(kx::sizeForWidthHeightFont(sentence, wide / 3, one * 1.5, font).height(), one * 1.5);
    EXPECT_LE(kx::sizeForWidthHeightFont(sentence, wide / 3, kx::unboundedLength, font).width(),
              wide / 3);
    // A second paragraph beyond the height does not count towards the width.
    EXPECT_DOUBLE_EQ(kx::widthForHeightFont(u"ab\n" + sentence, one, font),
                     kx::widthForHeightFont(u"ab"_s, one, font));
}

TEST(TextMeasuring, AttributesAndAttributedTextMeasureAlike)
{
    QTextCharFormat attributes;
    attributes.setFont(QFont(u"DejaVu Sans"_s, 24));
    const QString text = u"Measured text"_s;
    const QSizeF plain = kx::sizeForWidthHeightAttributes(text, 1000, 1000, attributes);
    const auto document = kx::attributedStringWithStringAttributes(text, attributes);
    EXPECT_EQ(kx::sizeForWidthHeight(*document, 1000, 1000), plain);
    EXPECT_GT(plain.width(), kx::widthForHeightFont(text, 1000, testFont()));
    EXPECT_DOUBLE_EQ(kx::heightForWidth(*document, 1000), plain.height());
    EXPECT_DOUBLE_EQ(kx::widthForHeight(*document, 1000), plain.width());
}

TEST(TextMeasuring, LongestFittingPrefixIsNarrowerThanTheWidth)
{
    const QString caption = u"Quarterly planning meeting"_s;
    const qreal width = widthOf(u"Quarterly plan"_s) + 0.5;
    const qsizetype length =
        kx::getMaximumLengthOfFirstLineWithFontCaptionWidth(testFont(), caption, width);
    EXPECT_LT(widthOf(caption.left(length)), width);
    EXPECT_GE(widthOf(caption.left(length + 1)), width);
    EXPECT_EQ(kx::getMaximumLengthOfFirstLineWithFontCaptionWidth(testFont(), u""_s, 10), 0);
}

TEST(TextMeasuring, WrappingBreaksAfterTheLastNonAlphanumericCharacter)
{
    const QFont font = testFont();
    const QString fits = u"Short"_s;
    EXPECT_EQ(kx::stringByWrappingAndTruncatingWithFontWidth(fits, font, widthOf(fits)), fits);

    const qreal width = widthOf(u"Budget review-"_s) + 2;
    EXPECT_EQ(
        kx::stringByWrappingAndTruncatingWithFontWidth(u"Budget review-minutes"_s, font, width),
        u"Budget review-\nminutes"_s);
    EXPECT_EQ(
        kx::stringByWrappingAndTruncatingWithFontWidth(u"Budget review minutes"_s, font, width),
        u"Budget review\nminutes"_s);
}

TEST(TextMeasuring, ALongSecondLineIsShortenedInTheMiddle)
{
    const QFont font = testFont();
    const qreal width = widthOf(u"Annual report "_s) + 1;
    const QString wrapped = kx::stringByWrappingAndTruncatingWithFontWidth(
        u"Annual report of the extraordinarily long committee"_s, font, width);
    const QStringList lines = wrapped.split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], u"Annual report"_s);
    EXPECT_TRUE(lines[1].contains(u'\u2026'));
    EXPECT_TRUE(lines[1].startsWith(u"of"_s));
    EXPECT_TRUE(lines[1].endsWith(u"committee"_s.right(2)));
    EXPECT_LE(widthOf(lines[1]), width);

    EXPECT_EQ(kx::middleTruncatedCaptionWithFontWidth(u"First\n"_s + lines[1], font, width),
              u"First\n"_s + lines[1]);
    const QString shortened = kx::middleTruncatedCaptionWithFontWidth(
        u"First\nof the extraordinarily long committee"_s, font, width);
    EXPECT_TRUE(shortened.startsWith(u"First\nof"_s));
    EXPECT_TRUE(shortened.contains(u'\u2026'));
    EXPECT_EQ(kx::middleTruncatedCaptionWithFontWidth(u"First\nWW"_s, font, 1), u"First\nWW"_s);
    // When no shortening fits, the line stays as it was.
    EXPECT_EQ(kx::middleTruncatedCaptionWithFontWidth(u"First\nWWWW"_s, font, 1), u"First\nWWWW"_s);
}

TEST(TextMeasuring, GradientTextPaintsOnlyTheGlyphs)
{
    QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QLinearGradient gradient;
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    QTextCharFormat attributes;
    attributes.setFont(QFont(u"DejaVu Sans"_s, 24, QFont::Bold));
    {
        QPainter painter(&image);
        kx::drawInRectWithAttributesAndGradientFlipped(painter, u"IIII"_s, QRectF(10, 0, 100, 40),
                                                       attributes, gradient, false);
    }
    int painted = 0;
    int redder = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255) {
                ++painted;
                redder += y > 20 && qRed(pixel) > qBlue(pixel) ? 1 : 0;
                redder -= y <= 20 && qRed(pixel) > qBlue(pixel) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(painted, 50);
    EXPECT_LT(painted, 100 * 40 / 2);
    EXPECT_EQ(qAlpha(image.pixel(5, 20)), 0);
    // Not flipped, the gradient starts at the bottom.
    EXPECT_GT(redder, 0);
}

// A document wraps at word boundaries, a word wider than the line broken anywhere, unless its
// runs too long for word wrapping hold more characters in all than it lays out in bounded time.
TEST(TextMeasuring, RunsTooLongForWordWrappingWrapTheTextAnywhere)
{
    const QString run(kx::longestWordWrappedRun, u'k');
    // Long runs of the given length with the blank that ends each.
    const auto runs = [](qsizetype length, int count) {
        return QString(QString(length - 1, u'k') + u' ').repeated(count);
    };
    constexpr qsizetype allowed = kx::longestWordWrappedRuns;
    QString ideographs;
    for (int index = 0; index < 2000; ++index)
        ideographs += QChar(0x4E00 + index % 200);
    // Runs of 201 characters, one of them ending at 4,096: 38 short words, then runs ending at
    // 76 + 201 * n, at 4,096 for n = 20.
    const QString runsAcrossAStretchsEnd =
        u"x "_s.repeated(38) + QString(QString(200, u'k') + u' ').repeated(60);
    struct Case
    {
        const char* name;
        QString text;
        QTextOption::WrapMode expected;
    };
    const Case cases[] = {
        {"Empty", {}, QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"Prose", u"words of a note "_s.repeated(2000), QTextOption::WrapAtWordBoundaryOrAnywhere},
        // A meeting link among words, far into a long text.
        {"LinkAmongWords", u"words of a note "_s.repeated(300) + run + u"k end"_s,
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"RunsAtTheirLimit", u"Keys: "_s + runs(allowed / 2, 2) + u"end"_s,
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        // A run counts up to the next break opportunity, after the blank that ends it.
        {"RunsOverTheirLimit", u"Keys: "_s + runs(allowed / 2, 2) + u" end"_s,
         QTextOption::WrapAnywhere},
        {"RunOverTheLimitFarIn",
         u"words of a note "_s.repeated(255) + u"wor"_s + runs(allowed + 1, 1) + u"end"_s,
         QTextOption::WrapAnywhere},
        {"RunOverTheLimitAtTheEnd",
         u"words of a note "_s.repeated(300) + QString(allowed + 1, u'k'),
         QTextOption::WrapAnywhere},
        {"ManyLinks", u"see "_s + runs(300, 13) + u"end"_s,
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"TooManyLinks", u"see "_s + runs(300, 13) + run + u"k end"_s, QTextOption::WrapAnywhere},
        {"RunsSplitByLineBreaks", QString(QString(200, u'k') + u'\n').repeated(40),
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"RunsUnderTheLimitAcrossAStretchsEnd", runsAcrossAStretchsEnd,
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        // Ideographs break between any two of them, spaces or not.
        {"Ideographs", ideographs, QTextOption::WrapAtWordBoundaryOrAnywhere},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(kx::wrapModeForText(test.text), test.expected);
    }
}

// An address too long for its room is cut in its local part, so that its domain stays in view;
// where the domain leaves no room for the local part, in the middle.
TEST(TextMeasuring, ACutAddressKeepsItsDomain)
{
    const QFontMetrics metrics(testFont());
    const QString address = u"anna.bergstrom-lindqvist@harbour-works.example.com"_s;
    const QString domain = u"@harbour-works.example.com"_s;
    const int whole = metrics.horizontalAdvance(address);
    const int domainWidth = metrics.horizontalAdvance(domain);
    // Qt measures the fractions of a pixel that the advance rounds.
    EXPECT_EQ(kx::elidedAddress(address, metrics, whole + 1), address);
    for (const int width : {whole - 1, domainWidth + metrics.horizontalAdvance(u"an…"_s)}) {
        SCOPED_TRACE(width);
        const QString cut = kx::elidedAddress(address, metrics, width);
        ASSERT_TRUE(cut.endsWith(u'…' + domain)) << cut.toStdString();
        EXPECT_GE(cut.size(), domain.size() + 2);
        EXPECT_TRUE(address.startsWith(cut.chopped(domain.size() + 1)));
        EXPECT_LE(metrics.horizontalAdvance(cut), width);
    }
    // Too narrow for the domain and a letter of the local part.
    const int narrow = domainWidth;
    const QString middle = kx::elidedAddress(address, metrics, narrow);
    EXPECT_EQ(middle, metrics.elidedText(address, Qt::ElideMiddle, narrow));
    EXPECT_TRUE(middle.startsWith(u'a') && middle.endsWith(u"com"_s)) << middle.toStdString();
    // A text without a domain is cut at its end.
    const QString name = u"Anna Bergström-Lindqvist of Harbour Works"_s;
    EXPECT_EQ(kx::elidedAddress(name, metrics, 80), metrics.elidedText(name, Qt::ElideRight, 80));
}

// Cut at its end as Qt cuts it, however long the text.
TEST(TextMeasuring, ATextCutAtItsEndIsCutAsQtCutsIt)
{
    const QFontMetrics metrics(testFont());
    QString marks;
    for (int index = 0; index < 3000; ++index)
        marks += u"\u0301"_s;
    const QStringList texts{
        u"Anna Berg"_s,
        u"Annabella "_s.repeated(3000),
        QString(30000, u'W'),
        // A pair of surrogates across the start measured first.
        QString(2 * 120 + 15, u'i') + u"\U0001D4B3"_s.repeated(300),
        // Marks of no width: the whole text is measured.
        u"e"_s + marks + u" Berg"_s,
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        for (const int width : {0, 40, 120, 5000}) {
            SCOPED_TRACE(width);
            EXPECT_EQ(kx::elidedAtTheEnd(text, metrics, width),
                      metrics.elidedText(text, Qt::ElideRight, width));
        }
    }
}
