/*
 * Runs the report printing path with a runner standing in for the print dialog, so no window has
 * to be answered. The fixture installs the printing hook, sets up a landscape page, and collects
 * the errors that reach the presenter. The tests send a view through the print helper and check
 * the outcome together with the PDF it leaves, the errors, or whether the dialog came up.
 */
#include "reportlayouttestsupport.h"

#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "reports/layout/meetingreportdocuments.h"
#include "reports/reportprinting.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A report of a few pages of numbered lines.
void buildReport(TestReportView& report)
{
    report.addPrintingPart(textPart(numberedLines(200, u"Printed line "_s).join(u'\n')));
}

class ReportPrintingTest : public ReportTest
{
protected:
    ReportPrintingTest()
    {
        // The hook goes in before a test prints; the views made later take their orientation and
        // margin from these settings.
        installReportPrinting();
        kx::setErrorPresenter([this](const KXError& error) { presented << error; });
        settings->setPaperOrientation(1);
        settings->setMarginLeft(40);
    }
    ~ReportPrintingTest() override
    {
        // Both hooks are global and the presenter captures this fixture, so they are cleared here,
        // before the members it writes to are destroyed.
        setPrintDialogRunner({});
        kx::setErrorPresenter({});
    }

    // Prints the view, the dialog answered by the runner; the outcome, once there is one.
    std::optional<bool> print(KXPrintView& view, PrintDialogRunner runner)
    {
        setPrintDialogRunner(std::move(runner));
        std::optional<bool> outcome;
        // The outcome stays empty if the callback has not run by the time print returns, which
        // lets a test tell a missing answer from false. The callback writes to a local, so the
        // runner has to answer before this function ends.
        view.print([&](bool printed) { outcome = printed; });
        return outcome;
    }

    QTemporaryDir folder;
    QList<KXError> presented;
};

TEST_F(ReportPrintingTest, PrinterGetsTheSamePagesAndTextAsThePdf)
{
    const auto view = makeView(buildReport);
    const QString pdf = folder.filePath(u"written.pdf"_s);
    ASSERT_TRUE(view->generatePdfDataAtURL(QUrl::fromLocalFile(pdf)));

    const QString printed = folder.filePath(u"printed.pdf"_s);
    const auto outcome = print(*view, [&](QPrintDialog& dialog, auto done) {
        QPrinter& printer = *dialog.printer();
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_EQ(printer.pageLayout().margins(QPageLayout::Point).left(), 40);
        // The printer is turned into a PDF writer before done is called, so that the pages land in
        // a file that can be compared.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        done(true);
    });
    ASSERT_EQ(outcome, std::optional<bool>(true));

    const auto written = pdfInfo(pdf);
    const auto sent = pdfInfo(printed);
    EXPECT_EQ(sent.value(u"Pages"_s), QString::number(view->pageCount()));
    EXPECT_EQ(written.value(u"Pages"_s), QString::number(view->pageCount()));
    // An A4 sheet is 595 by 842 points upright; landscape swaps the two.
    EXPECT_EQ(sent.value(u"Page size"_s), u"842 x 595 pts (A4)"_s);
    EXPECT_EQ(written.value(u"Page size"_s), u"842 x 595 pts (A4)"_s);
    EXPECT_EQ(pdfText(printed), pdfText(pdf));
    EXPECT_TRUE(pdfText(printed).contains(u"Printed line 200"_s));
}

// A printer that cannot print is shown as an error; a cancelled dialog shows nothing.
TEST_F(ReportPrintingTest, NoPrinterOrACancelledDialogPrintsNothing)
{
    const auto view = makeView(buildReport);
    // No printer is installed here, and the dialog was left at the system's printer.
    EXPECT_EQ(print(*view, [](QPrintDialog&, auto done) { done(true); }),
              std::optional<bool>(false));
    // An assertion rather than an expectation, because the next line reads the first element.
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(presented[0].code(), MeetingReportDocuments::PrintFailed);
    EXPECT_EQ(print(*view, [](QPrintDialog&, auto done) { done(false); }),
              std::optional<bool>(false));
    // The count is still the one error of the first attempt, so cancelling added none.
    EXPECT_EQ(presented.size(), 1);

    // A view without parts has nothing to print: the outcome is false and the runner is not
    // called.
    const auto empty = makeView({});
    bool dialogShown = false;
    EXPECT_EQ(print(*empty,
                    [&](QPrintDialog&, auto done) {
                        dialogShown = true;
                        done(true);
                    }),
              std::optional<bool>(false));
    EXPECT_FALSE(dialogShown);
}

} // namespace
