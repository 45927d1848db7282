/*
 * Compares the lines that kx::LineBreaker makes with those of QTextLayout for the same text,
 * option and width, on texts with very long runs that have no break opportunity. One helper drives
 * both ways through the same loop, and the resulting start, length and position have to be equal.
 * The texts are placed around kx::longestWordWrappedRun, the length that separates ordinary runs
 * from long ones. The last test checks directly how longRuns finds such runs.
 */
#include "kit/linebreaker.h"

#include <QFont>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Line
{
    int start;
    int length;
    // Centred text shifts with the width of its line, so x also reveals a difference in the
    // measured width.
    qreal x;

    bool operator==(const Line&) const = default;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& stream, const Line& line)
{
    // GoogleTest uses this to print lines when a comparison fails, in the form [12+34 at 5.5].
    return stream << '[' << line.start << '+' << line.length << " at " << line.x << ']';
}

QFont testFont()
{
    QFont font(u"DejaVu Sans"_s);
    // A size in pixels keeps the text's measures independent of the screen's resolution.
    font.setPixelSize(11);
    return font;
}

QTextOption optionWrapping(QTextOption::WrapMode mode)
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(mode);
    return option;
}

// The lines as Qt's own layout makes them, or as a LineBreaker does.
std::vector<Line> lines(const QString& text, const QTextOption& option, qreal width, bool byBreaker)
{
    QTextLayout layout(text, testFont());
    layout.setTextOption(option);
    layout.beginLayout();
    kx::LineBreaker breaker(layout);
    std::vector<Line> made;
    for (;;) {
        // The breaker receives the width while creating the line. A line from Qt has no width
        // until setLineWidth, and its length and position are read after that.
        QTextLine line = byBreaker ? breaker.createLine(width) : layout.createLine();
        if (!line.isValid())
            break;
        if (!byBreaker)
            line.setLineWidth(width);
        made.push_back({line.textStart(), line.textLength(), line.x()});
    }
    layout.endLayout();
    // Whatever the breaker does to the layout while it works, the wrap mode has to be the caller's
    // again at the end.
    EXPECT_EQ(layout.textOption().wrapMode(), option.wrapMode());
    return made;
}

QString link(int length)
{
    QString made = u"https://meet.example.com/j/4815162342?pwd="_s;
    while (made.size() < length)
        made += u"Xk9QzT4b"_s;
    // The loop adds eight characters at a time, so the cut is what makes the length exact, as the
    // cases near the limit need.
    return made.left(length);
}

// A run of letters with accents, combining marks and characters beyond the basic plane, none of
// which may be split.
QString runOfClusters(int clusters)
{
    QString run;
    // Three clusters take 2, 2 and 1 UTF-16 units, so 900 clusters make 1500 units. A break at an
    // arbitrary unit could land inside one.
    for (int index = 0; index < clusters; ++index)
        run += index % 3 == 0 ? u"e\u0301"_s : index % 3 == 1 ? u"\U0001D4B3"_s : u"k"_s;
    return run;
}

struct BreakCase
{
    const char* name;
    QString text;
};

class LineBreakerLines : public ::testing::TestWithParam<BreakCase>
{};

} // namespace

// Word wrapping's own lines, from a layout that lays out a line starting in a long run anywhere.
TEST_P(LineBreakerLines, AreQtsWordWrappedLines)
{
    const QTextOption option = optionWrapping(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // At width 0 nothing fits and the lines must still move on through the text; 2500 lets a line
    // take in much of a long run.
    for (const qreal width : {0.0, 9.0, 60.0, 200.0, 2500.0}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(lines(GetParam().text, option, width, true),
                  lines(GetParam().text, option, width, false));
    }
}

// The blank at the end gives a break opportunity right before the link that follows.
const QString words = u"Minutes of the harbour meeting, read them at the link "_s;

// In RunAtTheLimit the link is one short of the limit and its blank fills it up exactly, since
// blanks count towards a run. LinkFirstAndLast ends one above it. The ideographs are long without
// blanks, yet lines may break between them, so they form no long run.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreakerLines,
    ::testing::Values(
        BreakCase{"LinkAmongWords", words + link(300) + u" and bring questions along"_s},
        BreakCase{"LinkFirstAndLast",
                  link(400) + u' ' + words + link(kx::longestWordWrappedRun + 1)},
        BreakCase{"LinksSideBySide", words + link(600) + u' ' + link(700) + u"  "_s + link(300)},
        BreakCase{"LinkAfterALineBreak", words + QChar::LineSeparator + link(500) + u" end"_s},
        BreakCase{"LinkEndingInBlanks", words + link(500) + u"      "_s + words},
        BreakCase{"Clusters", words + runOfClusters(900) + u' ' + words + runOfClusters(400)},
        BreakCase{"RunAtTheLimit", words + link(kx::longestWordWrappedRun - 1) + u' ' + words},
        BreakCase{"Ideographs", words + QString(800, QChar(0x4E2D)) + u' ' + words}),
    [](const auto& info) { return info.param.name; });

// Other wrappings are Qt's own, the layout's option untouched.
TEST(LineBreaker, OtherWrappingsAreQtsOwn)
{
    const QString text = words + link(600) + u' ' + words;
    for (const auto mode : {QTextOption::NoWrap, QTextOption::WrapAnywhere, QTextOption::WordWrap,
                            QTextOption::ManualWrap}) {
        SCOPED_TRACE(int(mode));
        const QTextOption option = optionWrapping(mode);
        EXPECT_EQ(lines(text, option, 200, true), lines(text, option, 200, false));
    }
}

// A run counts from a break opportunity to the next, the blanks after it included.
TEST(LineBreaker, LongRunsReachFromABreakOpportunityToTheNext)
{
    const QString run(kx::longestWordWrappedRun, u'k');
    // The first run starts after the 5 characters of "Key: " and takes in two blanks. The
    // shortened one has the limit less 2 plus a blank, one below the limit, so it is left out. The
    // last adds "k" and the line feed, and ends with the text.
    const QString text = u"Key: "_s + run + u"  end "_s + run.chopped(2) + u' ' + run + u"k\n"_s;
    const std::vector<kx::TextRun> runs = kx::longRuns(text);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].start, 5);
    EXPECT_EQ(runs[0].end, 5 + run.size() + 2);
    EXPECT_EQ(runs[1].start, text.size() - run.size() - 2);
    EXPECT_EQ(runs[1].end, text.size());
}
