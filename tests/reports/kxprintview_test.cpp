/*
 * Checks the report view from its settings to its output: page geometry and fonts, the spreading
 * of parts over pages, navigation, notifications, print fields and paper size labels. A test
 * usually adjusts the settings, has makeView build a view whose callback adds the parts, and then
 * inspects the resulting pages through partsByPage. Settings meant for the first layout must be
 * changed before makeView; later changes go through the view's own config. Many expected numbers
 * come from a page of 595 x 842 with margins of 28, which leaves a content area of 539 x 786
 * starting at (28, 28).
 */
#include "reportlayouttestsupport.h"

#include "kit/kxclock.h"
#include "kit/processglobals.h"
#include "kit/strings.h"
#include "model/vlparticipant.h"
#include "reports/layout/pagemodeldump.h"
#include "reports/layout/vlprintingparttable.h"
#include "reportsettings/kxprinttokenattachmentcell.h"
#include "tests/support/notificationrecorder.h"

#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using KXPrintViewTest = ReportTest;

TEST_F(KXPrintViewTest, PageGeometryComesFromTheSettingsWithBandsTouchingTheContent)
{
    settings->setMarginLeft(30);
    settings->setMarginTop(20);
    settings->setDrawsHeader(true);
    settings->setHeaderHeight(40);
    settings->setDrawsFooter(true);
    settings->setFooterHeight(24);
    const auto view = makeView({});
    view->config()->setUiScaleFactor(2);
    // The right and bottom margins stay at 28, so the printable area is 595 - 30 - 28 = 537 wide
    // and 842 - 20 - 28 = 794 high. The bands are taken out of it: content starts at 20 + 40 = 60
    // and is 794 - 40 - 24 = 730 high, so it ends at 790, where the footer begins.
    view->tile();
    EXPECT_EQ(view->pageRect(), QRectF(0, 0, 595, 842));
    EXPECT_EQ(view->printableRect(), QRectF(30, 20, 537, 794));
    EXPECT_EQ(view->headerRect(), QRectF(30, 20, 537, 40));
    EXPECT_EQ(view->contentRect(), QRectF(30, 60, 537, 730));
    EXPECT_EQ(view->footerRect(), QRectF(30, 790, 537, 24));
    // Only the frame follows the scale factor of 2; the rectangles above stay in unscaled points.
    EXPECT_EQ(view->frame(), QRectF(0, 0, 1190, 1684));
    EXPECT_EQ(view->titleFont().pointSizeF(), 36);
    EXPECT_EQ(view->smallHeaderFont().weight(), QFont::Light);
    EXPECT_EQ(view->attentionColor(), QColor(138, 139, 138));
}

TEST_F(KXPrintViewTest, FamilyThatCannotBeShownGivesTheDefaultFonts)
{
    settings->setFontFamily(u"No Such Family Here"_s);
    const auto view = makeView({});
    // The missing family stays in the settings as it was entered; the replacement shows up only in
    // the fonts made from it.
    EXPECT_EQ(view->fontFamily(), u"No Such Family Here"_s);
    EXPECT_EQ(view->contentFont().family(), KXPrintInfo::defaultFontFamily);
    EXPECT_EQ(view->boldContentFont().weight(), QFont::Bold);
    EXPECT_EQ(view->sectionTitleFont().pointSizeF(), 11);
}

TEST_F(KXPrintViewTest, PreviewDrawsTheContentOfTheCurrentPageAtTheOrigin)
{
    settings->setDrawsHeader(true);
    settings->setHeaderHeight(50);
    const auto view = makeView([](TestReportView& report) {
        report.addPrintingPart(textPart(numberedLines(120, u"Line "_s).join(u'\n')));
    });
    view->nextPage();
    const QSize pageSize = view->pageRect().size().toSize();
    // Neither this image nor the preview is filled beforehand, so they can match only if both
    // drawing calls paint the background too.
    QImage page(pageSize, QImage::Format_ARGB32);
    QPainter pagePainter(&page);
    view->drawPage(pagePainter, PrintOutput::Screen);
    pagePainter.end();

    const QRect content = view->contentRect().toAlignedRect();
    QImage preview(content.size(), QImage::Format_ARGB32);
    QPainter previewPainter(&preview);
    view->drawPreviewContentInRect(previewPainter, QRectF(QPointF(), content.size()));
    previewPainter.end();
    EXPECT_EQ(preview, page.copy(content));
    // A copy shifted by 10 pixels must differ. Without this, two evenly coloured images would pass
    // the comparison above.
    EXPECT_NE(preview, page.copy(content.translated(0, 10)));
}

TEST_F(KXPrintViewTest, PartThatExactlyFillsThePageStaysAndTheNextStartsANewPage)
{
    const auto view = makeView([](TestReportView& report) {
        // 386 + 400 is exactly the 786 points of the content area, so the second part must still
        // count as fitting. Its top is 28 + 386 = 414.
        report.addPrintingPart(block(386));
        report.addPrintingPart(block(400));
        report.addPrintingPart(block(10));
    });
    const auto pages = partsByPage(*view);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 2u);
    EXPECT_EQ(pages[0][1]->frame(), QRectF(28, 414, 539, 400));
    EXPECT_EQ(pages[1][0]->frame(), QRectF(28, 28, 539, 10));
}

TEST_F(KXPrintViewTest, SpareHeightMovesAPartToANewPageWithoutItsTopMargin)
{
    const auto view = makeView([](TestReportView& report) {
        report.addPrintingPart(block(770));
        // The part needs 4 + 10 = 14 points with its top margin, but 30 with its spare height. On
        // the new page the margin drops to 0, so the frame starts right at 28.
        report.addPrintingPart(block(10, 16, 4)); // fits the 16 points left, its spare not
    });
    const auto pages = partsByPage(*view);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1][0]->frame(), QRectF(28, 28, 539, 10));
    EXPECT_EQ(pages[1][0]->marginTop(), 0);
}

TEST_F(KXPrintViewTest, GroupThatDoesNotFitMovesToTheNextPageTogether)
{
    const auto view = makeView([](TestReportView& report) {
        report.addPrintingPart(block(736));
        std::vector<std::unique_ptr<VLPrintingPart>> group;
        // 786 - 736 leaves 50 points: enough for one part of 30, not for both. Added one by one,
        // the first would stay behind on the first page.
        group.push_back(block(30));
        group.push_back(block(30));
        report.addPrintingParts(std::move(group));
    });
    const auto pages = partsByPage(*view);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[1].size(), 2u);
    EXPECT_EQ(pages[1][0]->frame().top(), 28);
    EXPECT_EQ(pages[1][1]->frame().top(), 58);
}

TEST_F(KXPrintViewTest, ThreePageTextIsFollowedRightBelowItsLastPiece)
{
    const qreal line = testLineHeight();
    const int pageLines = int(contentRect.height() / line);
    // The block leaves 786 - 300 = 486 points on the first page. With lines of 14 points, for
    // example, 34 fit there and 56 on a full page, so 34 + 56 + 12 = 102 lines leave exactly 12
    // for the third page.
    const QStringList lines = numberedLines(int(486 / line) + pageLines + 12, u"Line "_s);
    const auto view = makeView([&](TestReportView& report) {
        report.addPrintingPart(block(300));
        report.addPrintingPart(textPart(lines.join(u'\n')));
        report.addPrintingPart(block(20));
    });
    const auto pages = partsByPage(*view);
    ASSERT_EQ(pages.size(), 3u);
    // The first piece ends with its last whole line; the remainder below it is not counted in its
    // height.
    EXPECT_EQ(pages[0][1]->frame(), QRectF(28, 328, 539, int(486 / line) * line));
    EXPECT_EQ(pages[1][0]->kindName(), u"TextOverflow"_s);
    ASSERT_EQ(pages[2].size(), 2u);
    const QRectF lastPiece = pages[2][0]->frame();
    // The last piece is 12 points higher than its lines, and the next part must start below that
    // extra space.
    EXPECT_EQ(lastPiece.height(), 12 * line + 2 + 10);
    EXPECT_EQ(pages[2][1]->frame(), QRectF(28, lastPiece.bottom(), 539, 20));
}

TEST_F(KXPrintViewTest, EveryLineOfALongNoteAppearsOnceAcrossItsPieces)
{
    const QStringList lines = numberedLines(400, u"Note line "_s);
    const auto view = makeView([&](TestReportView& report) {
        report.addPrintingPart(block(123));
        auto note = textPart(lines.join(u'\n'));
        note->setMarginTop(7);
        note->setMarginBottom(5);
        report.addPrintingPart(std::move(note));
    });
    QStringList shown;
    for (const auto& page : partsByPage(*view))
        for (const VLPrintingPart* part : page)
            if (part->kindName().startsWith(u"Text"_s))
                shown << part->text().split(u'\n');
    // Equal lists mean that no line is lost or repeated at a cut, and that no piece begins or ends
    // with a stray newline, which would show up as an empty entry.
    EXPECT_EQ(shown, lines);
    EXPECT_GT(view->pageCount(), 5);
}

TEST_F(KXPrintViewTest, NoPageStaysBlank)
{
    const QString tall = numberedLines(100, u"Line "_s).join(u'\n');
    const auto view = makeView([&](TestReportView& report) {
        // Parts made with false are placed whole. One that is taller than a page can never fit, so
        // it has to stay where it is once it is first on a page; moving it on again would leave a
        // blank page behind.
        report.addPrintingPart(textPart(tall, false)); // taller than a page, first on it
        report.addPrintingPart(block(10));
        report.addPrintingPart(textPart(tall, false)); // taller than a page, after others
        auto spare = textPart(tall, false);
        // Spare height makes the part need even more room, and this must not start yet another
        // page either.
        spare->setSpareHeight(16);
        report.addPrintingPart(std::move(spare));
    });
    const auto pages = partsByPage(*view);
    ASSERT_EQ(pages.size(), 4u);
    for (const auto& page : pages)
        EXPECT_EQ(page.size(), 1u);
}

TEST_F(KXPrintViewTest, WrappingTextWithNoRoomLeftIsCutFromTheTopOfTheNextPage)
{
    const QStringList lines = numberedLines(100, u"Line "_s);
    const auto view = makeView([&](TestReportView& report) {
        // Only 6 of 786 points are left, less than the top margin of 12, so no line can go on the
        // first page. The text then starts at 28 without the margin and still begins with its
        // first line.
        report.addPrintingPart(block(780));
        auto text = textPart(lines.join(u'\n'));
        text->setMarginTop(12);
        report.addPrintingPart(std::move(text));
    });
    const auto pages = partsByPage(*view);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1][0]->frame().top(), 28);
    EXPECT_EQ(pages[1][0]->text().split(u'\n').first(), u"Line 1"_s);
}

TEST_F(KXPrintViewTest, NoRoomForContentFailsTheLayoutAtOnce)
{
    // The margins take 800 of the 842 points and the footer the other 42, which leaves a content
    // height of exactly 0.
    settings->setMarginTop(400);
    settings->setMarginBottom(400);
    settings->setDrawsFooter(true);
    settings->setFooterHeight(42);
    const auto view = makeView(
        [](TestReportView& report) { report.addPrintingPart(textPart(u"Never laid out"_s)); });
    EXPECT_TRUE(view->hadError());
    EXPECT_FALSE(view->hadPaperSizeError());
    EXPECT_EQ(view->errorMsg(),
              Strings::text(u"KXPrintPreviewViewStrings"_s, u"NoContentAreaErrorMsg"_s));
    EXPECT_EQ(view->pageCount(), 0);
    // The report's own layout must not have been entered at all, which is why the count is checked
    // and not just the missing pages.
    EXPECT_EQ(view->layoutCount, 0);
}

TEST_F(KXPrintViewTest, PaperSmallerThanTheReportsMinimumFailsWithTheNeededSize)
{
    // The page of 595 x 842 is smaller than this minimum in both directions. The view is built
    // directly because the minimum is a constructor argument.
    TestReportView view(document.project(), {}, QSizeF(600, 900));
    view.setConfig(*settings);
    EXPECT_TRUE(view.hadError());
    EXPECT_TRUE(view.hadPaperSizeError());
    EXPECT_EQ(view.neededSize(), QSizeF(600, 900));
    // In inches the minimum is 8.33 x 12.5; with a tenth added, 8.43 x 12.6 rounds to 8 x 13.
    EXPECT_EQ(view.errorMsg(),
              Strings::text(u"KXPrintPreviewViewStrings"_s, u"PageSizeToSmallErrorMsg"_s) +
                  u" (Minimum 8 x 13 in)"_s);
    EXPECT_EQ(view.pageCount(), 0);
}

TEST_F(KXPrintViewTest, ShorterLayoutShowsItsLastPage)
{
    int blocks = 5;
    const auto view = makeView([&](TestReportView& report) {
        // The callback reads the captured count on every layout, so changing it and laying out
        // again yields fewer pages. Two blocks of 700 never share a page of 786.
        for (int index = 0; index < blocks; ++index)
            report.addPrintingPart(block(700));
    });
    view->lastPage();
    EXPECT_EQ(view->curPage(), 4);
    blocks = 3;
    view->calculateLayout();
    EXPECT_EQ(view->curPage(), 2);
    // The move back shows that the current page was really stored as 2; had it only been reported
    // as 2, this would lead to 3.
    view->priorPage();
    EXPECT_EQ(view->curPage(), 1);
}

TEST_F(KXPrintViewTest, NavigationStaysWithinThePagesAndAnnouncesEveryMove)
{
    const auto view = makeView([](TestReportView& report) {
        for (int index = 0; index < 3; ++index)
            report.addPrintingPart(block(700));
    });
    NotificationRecorder recorder(view.get());
    // The valid pages are 0 to 2. Going back from 0, setting 3 and the third step forward change
    // nothing; the moves to 1, to 2 and back to 0 give the three notifications. Setting 3 is
    // ignored, not limited to 2.
    view->priorPage();
    view->setCurPage(3);
    view->nextPage();
    view->nextPage();
    view->nextPage();
    view->firstPage();
    EXPECT_EQ(view->curPage(), 0);
    EXPECT_EQ(recorder.names(), QStringList(3, KXPrintViewDidChangeNotification));
}

TEST_F(KXPrintViewTest, ChangeThatNeedsNoNewPagesReTilesAndPostsBothNotifications)
{
    const auto view = makeView([](TestReportView& report) { report.addPrintingPart(block(10)); });
    // The address is kept only for comparison: the same page object afterwards means that the
    // pages were not rebuilt.
    const KXPrintPage* page = view->pages().front().get();
    NotificationRecorder recorder(view.get());

    view->config()->setHeaderColumns(2);
    EXPECT_EQ(view->layoutCount, 1);
    EXPECT_EQ(view->pages().front().get(), page);
    EXPECT_EQ(recorder.names(),
              QStringList({KXPrintViewWillChangeNotification, KXPrintViewDidChangeNotification}));

    recorder.clear();
    // A margin changes the content area, so this time the report is laid out again, yet observers
    // still get just one pair of notifications.
    view->config()->setMarginTop(40);
    EXPECT_EQ(view->layoutCount, 2);
    EXPECT_EQ(view->contentRect().top(), 40);
    EXPECT_EQ(recorder.names(),
              QStringList({KXPrintViewWillChangeNotification, KXPrintViewDidChangeNotification}));

    // The view follows its own copy only.
    settings->setMarginTop(80);
    EXPECT_EQ(view->layoutCount, 2);
}

TEST_F(KXPrintViewTest, PageNumbersCountFromOneOrFromTheCustomStart)
{
    const auto view = makeView([](TestReportView& report) {
        for (int index = 0; index < 3; ++index)
            report.addPrintingPart(block(700));
    });
    EXPECT_EQ(view->currentPageNumber(), 1u);
    view->config()->setCustomPageNumbers(true);
    view->config()->setCustomPageNumberStart(7);
    EXPECT_EQ(view->currentPageNumber(), 7u);
    view->setCurPage(2);
    bool found = false;
    // The number is the custom start plus the page index: 7 + 2 = 9. The print field has to agree
    // with the page number of the view.
    EXPECT_EQ(view->displayValueForPrintField(u"KXPrintPageNumber"_s, &found), u"9"_s);
    EXPECT_TRUE(found);
}

// Stored times are wall-clock times: the system date and time fields show them as they are,
// in a system zone two hours east of GMT as anywhere else.
TEST(KXPrintViewFields, ShowTheirValuesAndOtherNamesNone)
{
    // Clock and zone are shared by the whole process. Converting 23:30 to this zone would show
    // 1:30 AM on March 5, so the values expected below prove that no conversion takes place.
    kx::Clock::setSystemTimeZone(QTimeZone(2 * 3600));
    kx::Clock::setNowProvider(
        [] { return QDateTime(QDate(2026, 3, 4), QTime(23, 30), QTimeZone::utc()); });
    VLDocument document;
    document.setFilePath(u"/projects/Board Meetings.velmora"_s);
    VLProject& project = *document.project();
    project.setName(u"Harbour Works"_s);
    project.setCreated(QDateTime(QDate(2025, 12, 1), QTime(14, 5), QTimeZone::utc()));
    auto author = std::make_shared<VLParticipant>();
    author->setDisplayName(u"Ada Quill"_s);
    project.setAuthor(author);
    TestReportView view(&project, [](TestReportView& report) {
        report.addPrintingPart(block(700));
        report.addPrintingPart(block(700));
    });
    view.setConfig(*project.printInfoForReport(VLReportInvitation));

    // The second name is in lower case on purpose: looking up a value ignores case. The file name
    // is shown as a URL, with its space encoded.
    const std::pair<QString, QString> fields[] = {
        {u"KXPrintPageNumber"_s, u"1"_s},
        {u"kxprintpagecount"_s, u"2"_s},
        {u"KXPrintSystemDate"_s, u"Mar 4, 2026"_s},
        {u"KXPrintSystemTime"_s, u"11:30 PM"_s},
        {u"KXPrintProjectName"_s, u"Harbour Works"_s},
        {u"KXPrintFilename"_s, u"file:///projects/Board%20Meetings.velmora"_s},
        {u"KXPrintAuthor"_s, u"Ada Quill"_s},
        {u"KXPrintCreated"_s, u"Dec 1, 2025 2:05 PM"_s},
    };
    for (const auto& [field, value] : fields) {
        bool found = false;
        EXPECT_EQ(view.displayValueForPrintField(field, &found), value) << field.toStdString();
        EXPECT_TRUE(found);
        EXPECT_TRUE(KXPrintView::isPrintFieldIdentifier(field));
    }
    // The flag starts as true so that the call has to clear it for an unknown name.
    bool found = true;
    EXPECT_EQ(view.displayValueForPrintField(u"KXPrintWeather"_s, &found), QString());
    EXPECT_FALSE(found);
    EXPECT_FALSE(KXPrintView::isPrintFieldIdentifier(u"KXPrintWeather"_s));
    // Both overrides are removed again, or later tests in the process would see the fixed time and
    // zone.
    kx::Clock::setNowProvider({});
    kx::Clock::setSystemTimeZone(std::nullopt);
}

TEST_F(KXPrintViewTest, TokensShowTheirValuesInTheAttributesOfTheTokenAndUnknownOnesStay)
{
    const auto view = makeView([](TestReportView& report) { report.addPrintingPart(block(10)); });
    QTextDocument text;
    QTextCursor cursor(&text);
    cursor.insertText(u"Page "_s);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      KXPrintTokenAttachmentCell::tokenFormat(u"KXPrintPageNumber"_s, bold));
    cursor.insertText(u" of "_s);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      KXPrintTokenAttachmentCell::tokenFormat(u"KXPrintPageCount"_s, bold));
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      KXPrintTokenAttachmentCell::tokenFormat(u"KXPrintWeather"_s, bold));

    // The two known tokens become ordinary text, while the unknown one keeps its object
    // replacement character at the end.
    const auto shown = view->textStorageForDisplayPrintFields(text);
    EXPECT_EQ(shown->toPlainText(), u"Page 1 of 1"_s + QChar(QChar::ObjectReplacementCharacter));
    QTextCursor number(shown.get());
    // "Page " takes positions 0 to 4 and the page number stands at 5; the cursor reads the format
    // of the character before it.
    number.setPosition(6);
    EXPECT_EQ(number.charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(KXPrintTokenAttachmentCell::isToken(number.charFormat()));
    EXPECT_EQ(text.toPlainText().count(QChar::ObjectReplacementCharacter), 3); // unchanged
}

// Sets the length unit of a locale for the life of the object.
class ScopedLocale
{
public:
    explicit ScopedLocale(const QLocale& locale)
    {
        // The default locale has to be set first, because initProcessGlobals derives the length
        // unit from it.
        QLocale::setDefault(locale);
        kx::initProcessGlobals();
    }
    ~ScopedLocale()
    {
        QLocale::setDefault(m_saved);
        kx::initProcessGlobals();
    }

private:
    // A default-constructed QLocale is a copy of the current default. As a member it is
    // initialised before the constructor's body runs, so it holds the locale from before the
    // change.
    QLocale m_saved;
};

TEST_F(KXPrintViewTest, PaperSizeLabelsAddATenthOfTheUnitAndRoundToWholeUnits)
{
    const auto view = makeView({});
    // In inches the size is 8.26 x 11.69, or 8.36 x 11.79 with the tenth added, which rounds to 8
    // x 12.
    EXPECT_EQ(view->localizedPaperSizeLabel(QSizeF(595, 842)), u" (Minimum 8 x 12 in)"_s);
    EXPECT_EQ(view->localizedPaperSizeLabelForPopover(QSizeF(595, 842)), u"Minimum 8 x 12 in"_s);
    // The object needs a name: a temporary would restore the old locale at the end of this
    // statement.
    const ScopedLocale metric(QLocale(QLocale::German, QLocale::Germany));
    // Here the labels add 1 mm: 209.9 x 297.04 becomes 210.9 x 298.04 and is shown as 211 x 298.
    // The plain conversion below adds nothing and gives 210.
    EXPECT_EQ(view->localizedPaperSizeLabel(QSizeF(595, 842)), u" (Minimum 211 x 298 mm)"_s);
    EXPECT_EQ(KXPrintView::localizedPaperSizeFromPoints(595), 210);
}

TEST(KXPrintViewScreen, ResolutionFromThePhysicalWidthOrTheLogicalOneWithoutIt)
{
    // 203.2 mm are 8 inches, and 800 / 8 = 100 dpi. Without a physical width the logical
    // resolution counts, and without either the result is 72.
    EXPECT_DOUBLE_EQ(KXPrintView::resolutionOfScreen(800, 203.2, 96), 100);
    EXPECT_DOUBLE_EQ(KXPrintView::resolutionOfScreen(2560, 0, 144), 144);
    EXPECT_DOUBLE_EQ(KXPrintView::resolutionOfScreen(0, 0, 0), 72);
}

TEST_F(KXPrintViewTest, ViewWithoutSettingsOrPagesDrawsAndWritesNothing)
{
    TestReportView view(nullptr, {});
    EXPECT_EQ(view.config(), nullptr);
    view.calculateLayout();
    view.nextPage();
    view.lastPage();
    EXPECT_EQ(view.curPage(), 0);
    // The page number is 1 even when there are no pages.
    EXPECT_EQ(view.currentPageNumber(), 1u);
    QImage image(50, 50, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    view.drawPage(painter, PrintOutput::Screen);
    view.drawPreviewContentInRect(painter, QRectF(0, 0, 50, 50));
    painter.end();
    EXPECT_EQ(image.pixel(25, 25), QColor(Qt::gray).rgb());
    // The flag starts as true, so print must call back with false, and must do so before it
    // returns.
    bool printed = true;
    view.print([&](bool done) { printed = done; });
    EXPECT_FALSE(printed);
    EXPECT_TRUE(pageModelDump(view).isEmpty());
}

TEST_F(KXPrintViewTest, PageModelDumpListsPagesAndTheirParts)
{
    const auto view = makeView([](TestReportView& report) {
        report.addPrintingPart(textPart(u"Title"_s));
        report.addPrintingPart(std::make_unique<VLPrintingPartLine>());
    });
    const qreal line = testLineHeight();
    // The adjacent literals are joined before arg is applied; the first call fills %1, the second
    // %2. The line part starts directly below the text, at 28 plus one line height.
    EXPECT_EQ(pageModelDump(*view), u"Page 1 (28, 28, 539 x 786)\n"
                                    "  Text (28, 28, 539 x %1) \"Title\"\n"
                                    "  Line (28, %2, 539 x 1) \"\"\n"_s.arg(line)
                                        .arg(28 + line));
}

} // namespace
