/*
 * Writes laid-out reports to PDF files and reads them back with Poppler's command line tools, so
 * that the checks rest on what a PDF reader finds in the file. The fixture fills the header and
 * footer settings in its constructor; a test changes them where it needs to and then lays out a
 * view, either the sample report through writeSample() or parts of its own through makeView(). The
 * view is kept beside the file, because its page count and its content, header and footer
 * rectangles are what the file is measured against. The last tests cover targets that cannot be
 * written and a report that has no pages.
 */
#include "reportlayouttestsupport.h"

#include "reports/layout/vlprintingpartsectionheader.h"
#include "reports/layout/vlprintingparttable.h"
#include "reports/layout/vlprintingparttablecolumn.h"
#include "reportsettings/kxprinttokenattachmentcell.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// One paragraph that runs over the rest of the first page and two more.
const QStringList notePhrases = numberedLines(900, u"Minutes note line "_s);

// Fills a band cell with plain text and print field tokens ("[Name]").
void setCellText(QTextDocument& cell, const QString& text)
{
    // Clearing first lets a test replace a text that the fixture's constructor has already put
    // into the cell; without it the new text would be added to the old one.
    cell.clear();
    QTextCursor cursor(&cell);
    QTextCharFormat format;
    format.setFont(testFont(8));
    static const QRegularExpression field(u"\\[(\\w+)\\]"_s);
    qsizetype from = 0;
    // "Page [KXPrintPageNumber] of [KXPrintPageCount]" goes in as "Page ", a token, " of " and a
    // second token; from holds the end of the last match, so the brackets themselves are left out.
    for (const auto& match : field.globalMatch(text)) {
        cursor.insertText(text.mid(from, match.capturedStart() - from), format);
        // A field takes up one object replacement character in the text. Its name, captured
        // without the brackets, is carried by the character format alone.
        cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                          KXPrintTokenAttachmentCell::tokenFormat(match.captured(1), format));
        from = match.capturedEnd();
    }
    // A text without fields has left from at 0 and is inserted here as a whole.
    cursor.insertText(text.mid(from), format);
}

// A title, a rule, a section band, a table of two rows and a note long enough for three
// pages in all.
void buildSampleReport(TestReportView& report)
{
    auto title = std::make_unique<VLPrintingPartText>();
    title->setFont(report.titleFont());
    title->setTextColor(report.attentionColor());
    title->setString(u"Quarterly Review"_s);
    report.addPrintingPart(std::move(title));
    report.addPrintingPart(std::make_unique<VLPrintingPartLine>());

    auto band = std::make_unique<VLPrintingPartSectionHeader>();
    band->setFont(report.sectionTitleFont());
    band->setBackgroundColor(report.attentionColor());
    band->setMarginTop(12);
    band->setSpareHeight(16);
    band->setString(u"Participants"_s);
    report.addPrintingPart(std::move(band));
    for (const auto& [name, company] : {std::pair{u"Ada Quill"_s, u"Harbour Works"_s},
                                        std::pair{u"Bo Lindqvist"_s, u"Pier Office"_s}}) {
        // Each participant is a table part of its own with one row, two columns of 150 and 250
        // points wide.
        auto row = std::make_unique<VLPrintingPartTable>();
        row->setMarginLeft(13);
        row->setMinRowHeight(16);
        for (const auto& [text, width] : {std::pair{name, 150.0}, std::pair{company, 250.0}}) {
            // The column is reached through a plain pointer, which is used up before row is moved
            // into the report below.
            VLPrintingPartTableColumn* column = row->addColumnOfType(0);
            column->setFont(report.contentFont());
            column->setWidth(width);
            column->setObjectValue(text);
        }
        report.addPrintingPart(std::move(row));
    }
    auto note = std::make_unique<VLPrintingPartText>();
    note->setFont(report.contentFont());
    note->setWraps(true);
    note->setMarginTop(8);
    // Joining with "; " and not with line breaks keeps the 900 phrases in one paragraph. As the
    // phrases are numbered, a lost, repeated or misplaced one shows up when the text is read back.
    note->setString(notePhrases.join(u"; "_s));
    report.addPrintingPart(std::move(note));
}

class KXPrintViewPdfTest : public ReportTest
{
protected:
    // Both bands are switched on and filled before a view exists. Tests rely on these values: the
    // header height of 30 decides the size of the scaled picture, and the 8 point text is the
    // measure for the styled footer text.
    KXPrintViewPdfTest()
    {
        document.project()->setName(u"Harbour Works"_s);
        settings->setDrawsHeader(true);
        settings->setHeaderHeight(30);
        settings->setDrawsFooter(true);
        settings->setFooterHeight(20);
        settings->setFooterColumns(1);
        setCellText(settings->headerLeftText(), u"Velmora report"_s);
        setCellText(settings->headerMiddleText(), u"[KXPrintProjectName]"_s);
        setCellText(settings->headerRightText(),
                    u"Page [KXPrintPageNumber] of [KXPrintPageCount]"_s);
        setCellText(settings->footerLeftText(), u"Confidential footer"_s);
    }

    // Lays out the sample, writes it to path and hands back the view for comparison. A failed
    // write is recorded with EXPECT_TRUE, because gtest's ASSERT macros return without a value and
    // do not compile in a function that returns one.
    std::unique_ptr<TestReportView> writeSample(const QString& path)
    {
        auto view = makeView(buildSampleReport);
        view->setPrintJobTitle(u"Quarterly Review"_s);
        EXPECT_TRUE(view->generatePdfDataAtURL(QUrl::fromLocalFile(path)));
        return view;
    }

    // gtest builds a new fixture object for each test, so tests do not meet each other's files;
    // the folder is removed together with the object.
    QTemporaryDir folder;
};

// An orientation setting and the "Page size" that pdfinfo reports for it: 0 gives the upright A4
// sheet, 1 the same sheet with width and height swapped.
struct PaperCase
{
    int orientation;
    const char* pageSize;
};

class KXPrintViewPaper : public KXPrintViewPdfTest, public ::testing::WithParamInterface<PaperCase>
{};

TEST_P(KXPrintViewPaper, PdfHasTheReportsPagesOnItsPaper)
{
    // The orientation has to be set before writeSample(), which lays the report out.
    settings->setPaperOrientation(GetParam().orientation);
    const QString path = folder.filePath(u"report.pdf"_s);
    const auto view = writeSample(path);
    const auto info = pdfInfo(path);
    // Compared with the view and not with a fixed number, since the same note may need another
    // number of pages on the wider, lower sheet.
    EXPECT_EQ(info.value(u"Pages"_s), QString::number(view->pageCount()));
    EXPECT_EQ(info.value(u"Page size"_s), QString::fromLatin1(GetParam().pageSize));
    EXPECT_EQ(info.value(u"Title"_s), u"Quarterly Review"_s);
}

INSTANTIATE_TEST_SUITE_P(Orientations, KXPrintViewPaper,
                         ::testing::Values(PaperCase{0, "595 x 842 pts (A4)"},
                                           PaperCase{1, "842 x 595 pts (A4)"}),
                         [](const auto& info) {
                             // gtest appends this to the test's name, so it must differ between
                             // the cases and hold no blanks or punctuation.
                             return info.param.orientation == 0 ? "Portrait" : "Landscape";
                         });

TEST_F(KXPrintViewPdfTest, ThreePageReportReadsBackWordForWord)
{
    const QString path = folder.filePath(u"report.pdf"_s);
    const auto view = writeSample(path);
    ASSERT_EQ(view->pageCount(), 3);
    const QString text = pdfText(path);
    const QStringList pages = text.split(u'\f');
    // A form feed ends a page, so three pages can split into four pieces with the last one empty;
    // hence at least 3 and not exactly 3.
    ASSERT_GE(pages.size(), 3);
    for (int page = 0; page < 3; ++page) {
        EXPECT_TRUE(pages[page].contains(u"Page %1 of 3"_s.arg(page + 1))) << page;
        EXPECT_TRUE(pages[page].contains(u"Harbour Works"_s));
        EXPECT_TRUE(pages[page].contains(u"Confidential footer"_s));
    }
    EXPECT_TRUE(pages[0].contains(u"Quarterly Review"_s));
    EXPECT_TRUE(pages[0].contains(u"Participants"_s));
    EXPECT_TRUE(pages[0].contains(u"Bo Lindqvist"_s));
    // Every phrase of the note once, in order, across the pages' content.
    static const QRegularExpression phrase(u"Minutes\\s+note\\s+line\\s+(\\d+)"_s);
    // A line break may fall between the words of a phrase, which is why the pattern takes any
    // white space. Each hit is put together again with single blanks, and comparing the two lists
    // then covers wording, number and order at once.
    QStringList found;
    for (const auto& match : phrase.globalMatch(pdfText(path, view->contentRect())))
        found << u"Minutes note line "_s + match.captured(1);
    EXPECT_EQ(found, notePhrases);
}

// The PDF's text held the font's ligatures ("Kick-o\uFB00", "\uFB01nal"), so that a search
// for the words as typed missed them: it holds the plain letters, in every kind of text.
TEST_F(KXPrintViewPdfTest, TheTextHoldsThePlainLettersOfLigatures)
{
    // The words bring the letter groups ff, fi, fl and ffl, which fonts commonly draw as one
    // glyph.
    const QString phrase = u"Kick-off final offer for fluffy waffles"_s;
    setCellText(settings->headerLeftText(), phrase);
    const auto view = makeView([&phrase](TestReportView& report) {
        auto title = std::make_unique<VLPrintingPartText>();
        title->setFont(report.titleFont());
        title->setWraps(true);
        title->setString(phrase);
        report.addPrintingPart(std::move(title));
        auto row = std::make_unique<VLPrintingPartTable>();
        VLPrintingPartTableColumn* column = row->addColumnOfType(0);
        column->setFont(report.contentFont());
        column->setWidth(400);
        column->setObjectValue(phrase);
        report.addPrintingPart(std::move(row));
        report.addPrintingPart(textPart(phrase));
    });
    const QString path = folder.filePath(u"ligatures.pdf"_s);
    ASSERT_TRUE(view->generatePdfDataAtURL(QUrl::fromLocalFile(path)));

    // As read, not taken apart as pdfText() does.
    const QString text = QString::fromUtf8(popplerOutput(u"pdftotext"_s, {path, u"-"_s}));
    static const QRegularExpression space(u"\\s+"_s);
    // Splitting at white space makes it unimportant where the wrapped title breaks. The count
    // below compares whole words, so "offer" is not found inside another word.
    const QStringList words = text.split(space, Qt::SkipEmptyParts);
    // The phrase stands in four places, the header, the title, the table cell and the text part,
    // and no word occurs twice in it. The count of 4 also needs the report to stay on one page, as
    // the header would print again on a second.
    for (const QString& word : phrase.split(u' '))
        EXPECT_EQ(words.count(word), 4) << word.toStdString() << " in " << text.toStdString();
    // U+FB00 to U+FB06 are Unicode's Latin ligatures, from ff to st.
    static const QRegularExpression ligature(u"[\\x{FB00}-\\x{FB06}]"_s);
    EXPECT_FALSE(text.contains(ligature)) << text.toStdString();
}

// A note holding a meeting link too long for a line: the link alone breaks anywhere, and every
// other word stands whole on its line.
TEST_F(KXPrintViewPdfTest, ALongLinkAloneBreaksAnywhere)
{
    QString link = u"https://meet.example.com/j/4815162342?pwd="_s;
    // The link starts with 42 characters, and 33 pieces of 8 bring it to 306, the first length
    // that is not below 300.
    while (link.size() < 300)
        link += u"Xk9QzT4b"_s;
    const QStringList phrases = numberedLines(80, u"Minutes note line "_s);
    // With 40 phrases on either side, the link breaks in the middle of a paragraph, so words
    // before and after it are checked as well.
    const QString note = phrases.mid(0, 40).join(u"; "_s) + u"; read them at "_s + link + u' ' +
                         phrases.mid(40).join(u"; "_s);
    const auto view = makeView([&](TestReportView& report) {
        auto part = std::make_unique<VLPrintingPartText>();
        part->setFont(report.contentFont());
        part->setWraps(true);
        part->setString(note);
        report.addPrintingPart(std::move(part));
    });
    const QString path = folder.filePath(u"link.pdf"_s);
    ASSERT_TRUE(view->generatePdfDataAtURL(QUrl::fromLocalFile(path)));
    const QString text = pdfText(path, view->contentRect());
    static const QRegularExpression phrase(u"Minutes note line (\\d+)"_s);
    QStringList found;
    // Line feeds turn into blanks, so a phrase wrapped between two words still matches. A word
    // broken inside gets a blank in its middle, fails to match and is then missing from the list.
    for (const auto& match : phrase.globalMatch(QString(text).replace(u'\n', u' ')))
        found << u"Minutes note line "_s + match.captured(1);
    EXPECT_EQ(found, phrases);
    static const QRegularExpression blanks(u"\\s"_s);
    // Without white space the pieces of the link close up again, which shows that no character was
    // lost or added at the breaks.
    EXPECT_TRUE(QString(text).remove(blanks).contains(link));
}

// A word of the PDF and the rectangle it takes up, in points from the page's top left corner.
struct WordBox
{
    QString word;
    QRectF box;
};

// Runs pdftotext with -bbox, which writes a page tag followed by one word tag per word, and sorts
// the words into one list per page. A page without words still gets its empty list, so the size of
// the result is the number of pages.
std::vector<std::vector<WordBox>> wordBoxesByPage(const QString& path)
{
    const QString html =
        QString::fromUtf8(popplerOutput(u"pdftotext"_s, {u"-bbox"_s, path, u"-"_s}));
    static const QRegularExpression pageOrWord(
        uR"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    std::vector<std::vector<WordBox>> pages;
    for (const auto& match : pageOrWord.globalMatch(html)) {
        // The page alternative of the pattern has no groups, so an empty first capture means that
        // a new page starts. Its list must be opened before a word is added, since words go to
        // pages.back().
        if (match.captured(1).isEmpty()) {
            pages.emplace_back();
            continue;
        }
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        // Compatibility normalization turns ligatures into plain letters, so a test can look up a
        // word as it is typed.
        pages.back().push_back({match.captured(5).normalized(QString::NormalizationForm_KC),
                                QRectF(topLeft, bottomRight)});
    }
    return pages;
}

TEST_F(KXPrintViewPdfTest, EveryWordStandsInTheContentRectOrItsBand)
{
    const QString path = folder.filePath(u"report.pdf"_s);
    const auto view = writeSample(path);
    const auto pages = wordBoxesByPage(path);
    ASSERT_EQ(int(pages.size()), view->pageCount());
    const QRectF areas[] = {view->contentRect(), view->headerRect(), view->footerRect()};
    int words = 0;
    for (const auto& page : pages) {
        for (const WordBox& word : page) {
            ++words;
            // A word must lie wholly in one of the three areas, with 1 point of tolerance on each
            // side; one that straddles two areas fails.
            const bool inside =
                std::any_of(std::begin(areas), std::end(areas), [&](const QRectF& area) {
                    return area.adjusted(-1, -1, 1, 1).contains(word.box);
                });
            EXPECT_TRUE(inside) << word.word.toStdString() << " at " << word.box.x() << ", "
                                << word.box.y() << ", " << word.box.width() << " x "
                                << word.box.height();
        }
    }
    // Without words the loops above would check nothing and still pass.
    EXPECT_GT(words, 150);
}

TEST_F(KXPrintViewPdfTest, HeaderImageIsDrawnScaledDownIntoTheBand)
{
    QImage logo(2000, 1000, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    settings->setHeaderImage(logo);
    const QString path = folder.filePath(u"logo.pdf"_s);
    const auto view = writeSample(path);
    // At 72 dots per inch a pixel is one point, so the view's rectangles serve as pixel positions.
    // With -singlefile the first page alone is written, as page.png without a page number.
    popplerOutput(u"pdftoppm"_s, {u"-r"_s, u"72"_s, u"-singlefile"_s, u"-png"_s, path,
                                  folder.filePath(u"page"_s)});
    const QImage page(folder.filePath(u"page.png"_s));
    ASSERT_FALSE(page.isNull());
    // The band is 30 points high: the picture is 60 x 30 at its top left.
    const QRectF band = view->headerRect();
    const auto isRed = [&](qreal x, qreal y) {
        const QRgb pixel = page.pixel(int(band.x() + x), int(band.y() + y));
        return qRed(pixel) > 200 && qGreen(pixel) < 60;
    };
    // Against a picture of 60 x 30, the first two points lie just inside opposite corners, the
    // third 3 points past its right edge and the fourth 3 points below it.
    EXPECT_TRUE(isRed(2, 2));
    EXPECT_TRUE(isRed(57, 27));
    EXPECT_FALSE(isRed(63, 15));
    EXPECT_FALSE(isRed(30, 33));
    EXPECT_TRUE(pdfText(path, band).contains(u"Velmora report"_s));
}

TEST_F(KXPrintViewPdfTest, StyledRunsOfBandTextsKeepWeightSlantAndSize)
{
    // Texts are stored in "Helvetica Neue", which DejaVu Sans stands in for here.
    QTextCharFormat styled;
    styled.setFontFamilies(QStringList{KXPrintInfo::defaultFontFamily});
    styled.setFontWeight(QFont::Bold);
    styled.setFontItalic(true);
    styled.setFontPointSize(16);
    // A new cursor stands at the start of the document, so "Draft " goes in front of "Confidential
    // footer" and both share a line.
    QTextCursor(&settings->footerLeftText()).insertText(u"Draft "_s, styled);
    settings->setFooterHeight(30); // room for a line of the larger size
    const QString path = folder.filePath(u"styled.pdf"_s);
    writeSample(path);

    EXPECT_TRUE(popplerOutput(u"pdffonts"_s, {path}).contains("DejaVuSans-BoldOblique"));
    const auto words = wordBoxesByPage(path).front();
    const auto heightOf = [&](const QString& text) {
        const auto word = std::find_if(words.begin(), words.end(),
                                       [&](const WordBox& box) { return box.word == text; });
        // A missing word has height 0. Either way the ratio below becomes 0, infinite or not a
        // number, and the comparison fails.
        return word == words.end() ? 0.0 : word->box.height();
    };
    // 16 points against the 8 points of setCellText() make 2.0.
    EXPECT_NEAR(heightOf(u"Draft"_s) / heightOf(u"Confidential"_s), 2.0, 0.1);
}

// The name becomes part of the test's name; the path is taken relative to the temporary folder.
struct FailedTargetCase
{
    const char* name;
    QString relativePath;
};

class KXPrintViewFailedPdf : public KXPrintViewPdfTest,
                             public ::testing::WithParamInterface<FailedTargetCase>
{};

TEST_P(KXPrintViewFailedPdf, LeavesNothingAtTheTargetAndAnswersFalse)
{
    // One case uses this folder as the target itself; the other aims into a folder that does not
    // exist.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"existing folder"_s));
    const QString path = folder.filePath(GetParam().relativePath);
    const auto view = makeView(buildSampleReport);
    EXPECT_FALSE(view->generatePdfDataAtURL(QUrl::fromLocalFile(path)));
    // isFile() and not exists(), since in the second case a folder rightly stands at the path. The
    // listing after it would also show a partly written file left under another name.
    EXPECT_FALSE(QFileInfo(path).isFile());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, KXPrintViewFailedPdf,
    ::testing::Values(FailedTargetCase{"MissingFolder", u"missing/report.pdf"_s},
                      FailedTargetCase{"FolderInTheWay", u"existing folder"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KXPrintViewPdfTest, ReportWithoutPagesWritesNoPdf)
{
    const QString path = folder.filePath(u"empty.pdf"_s);
    // Without parts to lay out the view has no pages, and writing answers false for a local and
    // for a web address alike.
    const auto empty = makeView({});
    EXPECT_EQ(empty->pageCount(), 0);
    EXPECT_FALSE(empty->generatePdfDataAtURL(QUrl::fromLocalFile(path)));
    EXPECT_FALSE(empty->generatePdfDataAtURL(QUrl(u"https://example.org/report.pdf"_s)));
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
