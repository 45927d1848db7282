/*
 * Checks how text is split into lines and how those lines are shared out over pages. A TextFlow is
 * made from a string with attributes or from a QTextDocument, and linesForWidth turns it into
 * lines for one width. The tests then ask those lines for their count, text, width and height by
 * line range. pourLines takes finished lines and divides them into ranges by the height available.
 */
#include "reportlayouttestsupport.h"

#include "kit/textmeasuring.h"
#include "reports/layout/textflow.h"
#include "reports/layout/textlines.h"
#include "reportsettings/kxprinttokenattachmentcell.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

TextAttributes attributes(bool wraps)
{
    TextAttributes attributes;
    attributes.font = testFont();
    attributes.wraps = wraps;
    return attributes;
}

const QString longParagraph =
    u"A paragraph long enough to need several lines when it is set in a narrow column of a "
    "report, so that wrapping and cutting have something to work on."_s;

TEST(TextFlow, ParagraphsStartAtLineBreaksAndATrailingBreakAddsNone)
{
    // All three kinds of line end occur here, and a carriage return with its line feed counts as
    // one break. The final one would make a fifth, empty line if it were not dropped.
    const TextFlow flow(u"first\r\nsecond\rthird\nfourth\n"_s, attributes(true));
    const auto lines = flow.linesForWidth(400);
    EXPECT_EQ(lines->count(), 4);
    EXPECT_EQ(lines->text(lines->all()), u"first\nsecond\nthird\nfourth"_s);
    EXPECT_TRUE(TextFlow(QString(), attributes(true)).isEmpty());
}

TEST(TextFlow, WrappingKeepsEveryWordAndTruncatingShowsOneLineEachWithAnEllipsis)
{
    const auto wrapped = TextFlow(longParagraph, attributes(true)).linesForWidth(120);
    EXPECT_GT(wrapped->count(), 3);
    EXPECT_LE(wrapped->usedWidth(wrapped->all()), 120);
    // Each wrapped line ends at a blank that its text leaves out, so joining the lines with single
    // blanks must give back the paragraph.
    EXPECT_EQ(wrapped->text(wrapped->all()).split(u'\n').join(u' '), longParagraph);

    const auto truncated =
        TextFlow(longParagraph + u'\n' + longParagraph, attributes(false)).linesForWidth(120);
    ASSERT_EQ(truncated->count(), 2);
    EXPECT_LE(truncated->usedWidth(truncated->all()), 120);
    for (const QString& line : truncated->text(truncated->all()).split(u'\n')) {
        EXPECT_TRUE(line.endsWith(u'…')) << line.toStdString();
        // Without its last character, the ellipsis, the line must be an unaltered beginning of the
        // paragraph.
        EXPECT_TRUE(longParagraph.startsWith(line.chopped(1)));
    }
}

// A key too long for a line starts on the line after its label and breaks anywhere; the words
// after it break at word boundaries.
TEST(TextFlow, AKeyTooLongForALineAloneBreaksAnywhere)
{
    // One character over the limit, the shortest run that is broken anywhere instead of being kept
    // as a word.
    const QString key(kx::longestWordWrappedRun + 1, u'k');
    const QString words = u" then the words of the note that follow it"_s;
    const auto lines = TextFlow(u"Key: "_s + key + words, attributes(true)).linesForWidth(120);
    const QStringList texts = lines->text(lines->all()).split(u'\n');
    ASSERT_GT(texts.size(), 3);
    EXPECT_EQ(texts.first().trimmed(), u"Key:"_s);
    // The lines leave out the blanks they end in.
    EXPECT_EQ(texts.join(QString()).remove(u' '), QString(u"Key: "_s + key + words).remove(u' '));
    const QStringList shownWords = texts.join(u' ').split(u' ', Qt::SkipEmptyParts);
    // A word cut in two would show up in the list as two fragments and not be found, so this holds
    // only if the breaks fall between words.
    for (const QString& word : words.split(u' ', Qt::SkipEmptyParts))
        EXPECT_TRUE(shownWords.contains(word)) << word.toStdString();
}

TEST(TextFlow, LinesForAWidthAreMadeOnce)
{
    const TextFlow flow(longParagraph, attributes(true));
    const auto first = flow.linesForWidth(150);
    // The comparison is of pointers, not of contents: asking again for the same width must hand
    // out the very same lines.
    EXPECT_EQ(flow.linesForWidth(150), first);
    const auto other = flow.linesForWidth(300);
    EXPECT_NE(other, first);
    EXPECT_LT(other->count(), first->count());
    // Lines made earlier stay as they were for the containers that hold them.
    EXPECT_EQ(flow.linesForWidth(150), first);
}

TEST(TextFlow, AttributedTextKeepsItsRunsAndLeavesOutEmbeddedObjects)
{
    QTextDocument text;
    QTextCursor cursor(&text);
    QTextCharFormat large;
    large.setFont(testFont(20));
    cursor.insertText(u"Large "_s, large);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      KXPrintTokenAttachmentCell::tokenFormat(u"KXPrintPageNumber"_s, large));
    cursor.insertText(u" small"_s, QTextCharFormat());
    cursor.insertBlock();
    QTextCharFormat plain;
    plain.setFont(testFont(8));
    cursor.insertText(u"next"_s, plain);

    const auto lines = TextFlow(text).linesForWidth(400);
    ASSERT_EQ(lines->count(), 2);
    // The two blanks are the one after the first word and the one before the second; the embedded
    // object between them leaves no character behind.
    EXPECT_EQ(lines->text(lines->all()), u"Large  small\nnext"_s);
    // The sizes 20 and 8 stand at 2.5 to 1, so the first line is more than twice as high only if
    // both runs kept their own fonts.
    EXPECT_GT(lines->height({0, 1}), 2 * lines->height({1, 1}));
}

TEST(TextFlow, PouringGivesEveryLaterContainerALineSoThatItEnds)
{
    const auto lines =
        TextFlow(numberedLines(10, u"Line "_s).join(u'\n'), attributes(true)).linesForWidth(300);
    const qreal lineHeight = lines->height({0, 1});

    const auto pieces = pourLines(*lines, 2.5 * lineHeight, 3 * lineHeight);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].count, 2);
    EXPECT_EQ(pieces[1].count, 3);
    EXPECT_EQ(pieces[3].first, 8);
    EXPECT_EQ(pieces[3].count, 2);

    // No room at all: nothing stays in front, and each page takes one line.
    const auto forced = pourLines(*lines, 0, 0);
    // One empty piece in front and ten of one line make eleven. If a later container could take no
    // line, the pouring would never come to an end.
    ASSERT_EQ(forced.size(), 11u);
    EXPECT_EQ(forced[0].count, 0);
    EXPECT_EQ(forced[10].first, 9);
}

TEST(TextFlow, LineHeightOfAFontIsTheHeightOfItsLaidOutLines)
{
    for (const qreal size : {7.0, 8.0, 11.0, 12.0, 36.0}) {
        TextAttributes set = attributes(true);
        set.font = testFont(size);
        const auto lines = TextFlow(u"Xy"_s, set).linesForWidth(500);
        // The height asked of the font alone is a whole number, so the laid-out height is rounded
        // up before the two are compared.
        EXPECT_EQ(TextFlow::lineHeightOfFont(set.font), std::ceil(lines->height(lines->all())))
            << size;
    }
}

} // namespace
