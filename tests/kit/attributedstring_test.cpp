/*
 * Tests the conversion of QTextDocument to RTF and back, along with HTML export and the check for
 * empty texts. Documents come from richDocument, from short texts built in place, or from RTF in
 * the tests or their data files. describeRuns flattens a document into strings, so that two
 * documents compare as lists and a mismatch shows the paragraph and attribute. Some tests fix the
 * exact RTF written, so a change in the order of the writer's control words fails them even if the
 * result still reads back. The tests share no state.
 */
#include "kit/attributedstring.h"
#include "tests/support/testdata.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// One line per run of text: block number, alignment and the attributes RTF carries.
QStringList describeRuns(const QTextDocument& document)
{
    // Walks blocks, then the fragments in each. A fragment is a stretch of equal format, so the
    // list also shows where the formatting changes.
    QStringList runs;
    int number = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++number) {
        // The alignment is the Qt flag in hexadecimal: 1 left, 2 right, 4 centred, 8 justified. A
        // centred second paragraph starts with "1 4".
        const QString paragraph = QString::number(number) + u' ' +
                                  QString::number(int(block.blockFormat().alignment()), 16);
        // An empty paragraph has no fragments; without this line its number and alignment would
        // drop out of the comparison.
        if (block.begin().atEnd())
            runs.append(paragraph + u" (empty)"_s);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Attributes that the run leaves unset come from the document's default font. The
            // family is the one asked for, so it need not be installed.
            const QFont font = format.font().resolve(document.defaultFont());
            // No brush means that the run sets no colour, which must stay distinct from explicit
            // black, "#000000".
            const QString colour = format.foreground().style() == Qt::NoBrush
                                       ? u"auto"_s
                                       : format.foreground().color().name();
            runs.append(paragraph + u" \"" + it.fragment().text() + u"\" " + font.family() + u' ' +
                        QString::number(font.pointSizeF()) + u' ' + colour +
                        (font.bold() ? u" bold"_s : u""_s) +
                        (font.italic() ? u" italic"_s : u""_s) +
                        (font.underline() ? u" underline"_s : u""_s) +
                        (font.strikeOut() ? u" strike"_s : u""_s));
        }
    }
    return runs;
}

QByteArray testData(const QString& name)
{
    QFile file(testDataPath(u"rtf/" + name));
    // A file that does not open is reported here, but the test goes on with empty bytes, which the
    // reader refuses.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Sets family, size and weight explicitly, so that expected texts do not depend on the system's
// default font.
QTextCharFormat format(qreal points, QFont::Weight weight = QFont::Normal)
{
    QTextCharFormat result;
    result.setFontFamilies({u"DejaVu Sans"_s});
    result.setFontPointSize(points);
    result.setFontWeight(weight);
    return result;
}

// Builds four paragraphs that cover what the round trip must keep: mixed runs with RTF's special
// characters, a centred one with a line break, an empty right-aligned one and a justified one.
std::unique_ptr<QTextDocument> richDocument()
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    cursor.insertText(u"Plain {braces} \\ and tab\there "_s, format(12));
    cursor.insertText(u"bold"_s, format(12, QFont::Bold));
    QTextCharFormat italic = format(18);
    italic.setFontItalic(true);
    italic.setFontUnderline(true);
    italic.setForeground(QColor(200, 10, 20));
    // Three cases for the writer: a Latin letter, the euro sign and a character beyond 16 bits,
    // which QString holds as two surrogates.
    cursor.insertText(u" big red \u00e9\u20ac\U0001F600"_s, italic);

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    QTextCharFormat struck = format(9);
    struck.setFontStrikeOut(true);
    struck.setFontFamilies({u"DejaVu Serif"_s});
    // U+2028 breaks the line within the paragraph, so both lines stay in one block and one run.
    cursor.insertText(u"line one\u2028line two"_s, struck);

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    // The next insertBlock follows at once, which leaves this paragraph empty; only its alignment
    // can be compared.
    cursor.insertBlock(right);
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    cursor.insertBlock(justified);
    QTextCharFormat blue = format(12);
    blue.setForeground(QColor(0, 0, 255));
    cursor.insertText(u"last"_s, blue);
    return document;
}

} // namespace

TEST(AttributedString, RtfRoundTripKeepsTextAndAttributes)
{
    const auto original = richDocument();
    const QByteArray rtf = kx::rtfData(*original);
    // The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass
    // the comparison.
    for (const char byte : rtf)
        ASSERT_LT(uchar(byte), 0x80) << "RTF is written as ASCII";

    const auto read = kx::attributedStringWithRTFData(rtf);
    ASSERT_TRUE(read);
    EXPECT_EQ(describeRuns(*read), describeRuns(*original)) << rtf.toStdString();
    // toPlainText turns U+2028 into a newline just as it does a paragraph end, so only
    // describeRuns above tells the two apart.
    EXPECT_EQ(read->toPlainText(), original->toPlainText());
}

TEST(AttributedString, RtfOfASmallTextIsStable)
{
    const auto document = kx::attributedStringWithStringAttributes(u"Hi {x}\t"_s, format(12));
    QTextCursor cursor(document.get());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(u"\u00e9"_s, format(10, QFont::Bold));
    EXPECT_EQ(kx::rtfString(*document), u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                                        "{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu Sans;}}\n"
                                        "{\\colortbl;}\n"
                                        "\\pard\\ql\\f0 Hi \\{x\\}\\tab\\fs20\\b\\u233?}"_s);
}

TEST(AttributedString, AttachmentsBecomeTheirStringInBrackets)
{
    auto document = kx::attributedStringWithStringAttributes(u"Page "_s, format(12));
    QTextCursor cursor(document.get());
    cursor.movePosition(QTextCursor::End);
    // An attachment is one object replacement character whose format carries the string to print.
    QTextCharFormat token = format(12);
    token.setObjectType(QTextFormat::UserObject);
    token.setProperty(kx::attachmentStringProperty, u"KXPrintPageNumber"_s);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), token);
    cursor.insertText(u" of"_s, format(12));

    const auto fromString = kx::attributedStringWithRTFString(kx::rtfString(*document));
    ASSERT_TRUE(fromString);
    // rtfString puts the attachment's string in brackets, as ordinary text that survives reading.
    EXPECT_EQ(fromString->toPlainText(), u"Page [KXPrintPageNumber] of"_s);
    const auto fromData = kx::attributedStringWithRTFData(kx::rtfData(*document));
    ASSERT_TRUE(fromData);
    // rtfData leaves the attachment out. The two spaces are those that stood on either side of it.
    EXPECT_EQ(fromData->toPlainText(), u"Page  of"_s);
}

TEST(AttributedString, ReadsRtfOfTheTextSystem)
{
    const auto read = kx::attributedStringWithRTFData(testData(u"textsystem.rtf"_s));
    ASSERT_TRUE(read);
    EXPECT_EQ(
        describeRuns(*read),
        (QStringList{u"0 2 \"Page [KXPrintPageNumber] of [KXPrintPageCount]\" Helvetica 10 auto"_s,
                     u"1 1 \"Euro \u20ac and \u00e9\" Helvetica 10 #0000ff bold"_s,
                     u"2 1 \"Tab\tend {braces}\" Helvetica 10 auto"_s}));
}

TEST(AttributedString, ReadsRtfOfAWordProcessor)
{
    const auto read = kx::attributedStringWithRTFData(testData(u"wordprocessor.rtf"_s));
    ASSERT_TRUE(read);
    // Spaces between the styled words are runs of their own, because the attributes change on both
    // sides. The last line is the empty paragraph at the end of the text.
    EXPECT_EQ(
        describeRuns(*read),
        (QStringList{u"0 1 \"Hello \" Calibri 11 auto"_s, u"0 1 \"bold\" Calibri 11 auto bold"_s,
                     u"0 1 \" \" Calibri 11 auto"_s, u"0 1 \"italic\" Calibri 11 auto italic"_s,
                     u"0 1 \" \" Calibri 11 auto"_s, u"0 1 \"under\" Calibri 11 auto underline"_s,
                     u"0 1 \" \" Calibri 11 auto"_s, u"0 1 \"gone\" Calibri 11 auto strike"_s,
                     u"1 4 \"Centered red caf\u00e9 \u20ac\" Calibri 11 #ff0000"_s,
                     // Paragraph attributes hold until the next \pard.
                     u"2 4 \"1.\t\" Calibri 11 auto"_s,
                     u"2 4 \"\u041f\u0440\u0438\u0432\u0435\u0442\" Arial 11 auto"_s,
                     u"2 4 \" link\u2028next\" Calibri 11 auto"_s, u"3 4 (empty)"_s}));
}

TEST(AttributedString, ToleratesDamagedRtfAndRefusesOtherData)
{
    // Data without an RTF header, empty data and blank strings give no document at all, rather
    // than an empty one.
    EXPECT_FALSE(kx::attributedStringWithRTFData("plain text"));
    EXPECT_FALSE(kx::attributedStringWithRTFData(QByteArray()));
    EXPECT_FALSE(kx::attributedStringWithRTFString(u" \n"_s));

    // The end of the input closes both open groups, and the hex escape with a single digit is
    // dropped.
    const auto unclosed = kx::attributedStringWithRTFData("{\\rtf1 {\\b open \\'4");
    ASSERT_TRUE(unclosed);
    EXPECT_EQ(unclosed->toPlainText(), u"open "_s);
    const auto extraBraces =
        kx::attributedStringWithRTFData("{\\rtf1 a}} b {\\unknownword c}{\\*\\unknown d}");
    ASSERT_TRUE(extraBraces);
    // The first closing brace ends the RTF group; everything after it is ignored, so neither " b "
    // nor the unknown words reach the text.
    EXPECT_EQ(extraBraces->toPlainText(), u"a"_s);
    const auto unicode = kx::attributedStringWithRTFData(
        "{\\rtf1\\uc2 \\u-10179\\'3f\\'3f\\u-8704??{\\uc0\\u8364} x\\uc1\\u8364\\'80 y}");
    ASSERT_TRUE(unicode);
    EXPECT_EQ(unicode->toPlainText(), u"\U0001F600\u20ac x\u20ac y"_s);
}

// Each run of the text, with its font family.
QList<QTextFragment> runsOf(const QTextDocument& document)
{
    // Empty paragraphs add nothing here, unlike in describeRuns.
    QList<QTextFragment> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.append(it.fragment());
    }
    return runs;
}

TEST(AttributedString, RtfRunsCarryTheirFamilyAsFormatKey)
{
    // The key makes each run's format quick to find among thousands of fonts' formats.
    const auto read = kx::attributedStringWithRTFData(testData(u"many-fonts.rtf"_s));
    ASSERT_TRUE(read);
    const QList<QTextFragment> runs = runsOf(*read);
    // Neighbouring runs of equal format would merge into one fragment, so the count shows that all
    // 40 stayed apart. It also guards the loop.
    ASSERT_EQ(runs.size(), 40);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const QTextCharFormat format = runs[i].charFormat();
        const QString family = u"Family "_s + QString::number(i);
        EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{family});
        EXPECT_EQ(format.property(kx::fontFamilyKeyProperty).toString(), family);
    }
}

TEST(AttributedString, ReadingRtfIsOneEditOfTheDocument)
{
    // Inserted one by one, every run laid out its whole paragraph again.
    const auto read = kx::attributedStringWithRTFData(testData(u"many-sizes.rtf"_s));
    ASSERT_TRUE(read);
    EXPECT_EQ(runsOf(*read).size(), 80);
    // One undo takes back one edit. Had the reader inserted the runs in separate edits, the
    // earlier ones would still be in the document.
    read->undo();
    EXPECT_TRUE(read->isEmpty()) << qPrintable(read->toPlainText());
}

TEST(AttributedString, RtfTablesHoldEachFontAndColourOnceInTheOrderOfFirstUse)
{
    const auto fonts = kx::attributedStringWithRTFData(testData(u"many-fonts.rtf"_s));
    ASSERT_TRUE(fonts);
    const QByteArray rtf = kx::rtfData(*fonts);
    QByteArray fontTable = "{\\fonttbl";
    // Expects \f0 to \f39 in the order of the runs. The closing brace added in the check rules out
    // further entries.
    for (int i = 0; i < 40; ++i)
        fontTable += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 Family " +
                     QByteArray::number(i) + ";}";
    EXPECT_TRUE(rtf.contains(QByteArray(fontTable + "}\n"))) << rtf.toStdString();
    const auto again = kx::attributedStringWithRTFData(rtf);
    ASSERT_TRUE(again);
    EXPECT_EQ(describeRuns(*again), describeRuns(*fonts));

    auto colours = kx::attributedStringWithStringAttributes(QString(), format(12));
    QTextCursor cursor(colours.get());
    // Red, blue, red, translucent blue and green give \cf1, \cf2, \cf1, \cf2 and \cf3. The table
    // holds no alpha, so both blues share an entry. Entry 0 is the empty one before the first
    // semicolon.
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::red),
                                 QColor(0, 0, 255, 100), QColor(Qt::green)}) {
        QTextCharFormat coloured = format(12);
        coloured.setForeground(colour);
        cursor.insertText(u"x"_s, coloured);
    }
    EXPECT_TRUE(kx::rtfData(*colours).contains(
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;"
        "\\red0\\green255\\blue0;}\n\\pard\\ql\\f0\\cf1 x\\cf2 x\\cf1 x\\cf2 x\\cf3 x}"));
}

TEST(AttributedString, MultibyteSequencesDoNotRunOnIntoTheNextRun)
{
    // The code page's decoder serves every run; a lead byte cut off at the end of one run
    // is dropped, not joined to the next run's first byte.
    const auto read = kx::attributedStringWithRTFData(
        "{\\rtf1\\ansicpg932 \\'82\\'a0\\'82{\\b \\'b1x}\\'82\\'a0}");
    ASSERT_TRUE(read);
    // In code page 932 the bytes 82 A0 are U+3042, and B1 alone is U+FF71. Joined across the run
    // boundary, 82 B1 would give U+3053 instead. The last pair shows that decoding recovers
    // afterwards.
    EXPECT_EQ(read->toPlainText(), u"\u3042\uFF71x\u3042"_s);
}

TEST(AttributedString, EmptinessHtmlAndNewTexts)
{
    // The cast picks the overload for documents, as a bare nullptr names no type.
    EXPECT_TRUE(kx::isNullOrEmpty(static_cast<const QTextDocument*>(nullptr)));
    const auto blank = kx::attributedStringWithStringAttributes(u" \t\n"_s, format(12));
    // Spaces, tabs and line ends alone count as empty.
    EXPECT_TRUE(kx::isNullOrEmpty(blank.get()));
    const auto text =
        kx::attributedStringWithStringAttributes(u"Minutes & more"_s, format(12, QFont::Bold));
    EXPECT_FALSE(kx::isNullOrEmpty(text.get()));
    // An empty document gives no RTF header either; comparing with == accepts a null string as
    // well.
    EXPECT_EQ(kx::rtfString(QTextDocument()), u""_s);

    const QString html = kx::htmlString(*text);
    EXPECT_TRUE(html.contains(u"Minutes &amp; more"_s));
    // Which number stands for bold depends on the HTML export of the Qt in use, so either passes.
    EXPECT_TRUE(html.contains(u"font-weight:700"_s) || html.contains(u"font-weight:600"_s));
}
