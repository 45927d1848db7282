/*
 * Prints PDF files through the shared printer into other PDF files and inspects the results. A
 * test writes a source file, points the printer at an output with printerInto(), calls
 * printPdfFile(), accepts the print dialog found under the window and waits for the job's finished
 * signal. Results are read back with the pdfinfo and pdftotext commands, which have to be
 * installed, and with QPdfDocument where the look of a page matters. The printer object is the
 * same for all jobs, so its output file is set anew before each one.
 */
#include "app/pdfprinting.h"
#include "app/shellmessages.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "tests/support/testfiles.h"

#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// pdfinfo's report on the file, with the size of each page.
QString pdfInfo(const QString& path)
{
    QProcess pdfinfo;
    // The range makes pdfinfo list the size of each page, not just of the first; 999 lies well
    // above the page counts used here.
    pdfinfo.start(u"pdfinfo"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"999"_s, path});
    // An empty report stands for a missing command, a timeout or a file it cannot read.
    // infoField() then finds nothing, so comparisons with an expected value fail.
    if (!pdfinfo.waitForFinished() || pdfinfo.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdfinfo.readAllStandardOutput());
}

// The bounds of the dark pixels of a rendered page.
QRect inkBounds(const QImage& page)
{
    // A default QRect is null, and uniting it with another gives the other, so the first dark
    // pixel starts the bounds. A page without ink returns the null rectangle.
    QRect ink;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            // The alpha check is needed because a transparent pixel can have a grey value of 0 and
            // would count as ink.
            if (qAlpha(pixel) > 128 && qGray(pixel) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

QString infoField(const QString& info, const QString& field)
{
    // With the multiline option ^ and $ match at every line, so "Pages" finds the value 3 in
    // "Pages: 3" and skips the "Page 1 size:" lines. Without a match the captured text is empty.
    const QRegularExpression line(u"^"_s + QRegularExpression::escape(field) + u":\\s*(.*)$"_s,
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

class PdfPrintingTest : public ::testing::Test
{
protected:
    PdfPrintingTest()
    {
        kx::setErrorPresenter([this](const KXError& error) { presented << error; });
        window.show();
    }
    // Has to happen before the members go: presented is destroyed ahead of window, whose remaining
    // child dialogs and jobs are deleted with it.
    ~PdfPrintingTest() override { kx::setErrorPresenter({}); }

    // A portrait, a landscape and a small page, each with a word on it.
    QString writeSource()
    {
        const QString path = folder.filePath(u"source.pdf"_s);
        QPdfWriter writer(path);
        // At 72 dots per inch one unit is one point, so the word starts 40 points from the left
        // with its baseline 60 points down.
        writer.setResolution(72);
        const QPageSize sizes[] = {QPageSize(QPageSize::A4), QPageSize(QPageSize::A4),
                                   QPageSize(QPageSize::A6)};
        const QPageLayout::Orientation orientations[] = {
            QPageLayout::Portrait, QPageLayout::Landscape, QPageLayout::Portrait};
        QPainter painter;
        for (int page = 0; page < 3; ++page) {
            // A new layout applies to the page begun next, so it is set before begin() for the
            // first page and before newPage() for the others.
            writer.setPageLayout(QPageLayout(sizes[page], orientations[page], QMarginsF()));
            if (page == 0)
                painter.begin(&writer);
            else
                writer.newPage();
            painter.drawText(QPointF(40, 60), u"Page %1"_s.arg(page + 1));
        }
        painter.end();
        return path;
    }

    // Pages of the paper, the small one unless told, each with its number on it.
    QString writePages(int count, QPageSize::PageSizeId paper = QPageSize::A6)
    {
        const QString path = folder.filePath(u"pages.pdf"_s);
        QPdfWriter writer(path);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(paper), QPageLayout::Portrait, QMarginsF()));
        // Constructing the painter begins the first page, so the layout must be set before, and
        // newPage() is needed only from the second page on.
        QPainter painter(&writer);
        for (int page = 0; page < count; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(QPointF(40, 60), u"Page %1"_s.arg(page + 1));
        }
        painter.end();
        return path;
    }

    // The shared printer writing a PDF file of A4 paper.
    QPrinter& printerInto(const QString& path)
    {
        QPrinter& printer = shell::sharedPrinter();
        // PDF output needs no printer installed on the machine.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return printer;
    }

    // Accepts the print dialog and waits for the job it starts, `whileRunning` called at every
    // turn of the event loop meanwhile; the outcome, none when no job ended within a bound only
    // a hang exceeds.
    std::optional<shell::PdfPrintJob::Outcome>
    printThroughDialog(const std::function<void(QProgressDialog&)>& whileRunning = {})
    {
        // printPdfFile() must have been called before; it leaves the open dialog as a child of the
        // window.
        auto* dialog = window.findChild<QPrintDialog*>();
        if (!dialog)
            return std::nullopt;
        dialog->accept();
        // Looked up right after accept(), before any event is handled, so accepting has to create
        // both the job and its progress dialog at once. If either is missing, the result is none.
        auto* job = window.findChild<shell::PdfPrintJob*>();
        // A guarded pointer, since the dialog may be deleted while the timer below still fires.
        QPointer<QProgressDialog> progress = window.findChild<QProgressDialog*>();
        if (!job || !progress)
            return std::nullopt;
        QSignalSpy finished(job, &shell::PdfPrintJob::finished);
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, [&] {
            if (progress && whileRunning)
                whileRunning(*progress);
        });
        // An interval of 0 fires whenever the event loop has nothing else waiting. If the job
        // blocked this thread, whileRunning would not be called between pages.
        turns.start(0);
        if (!finished.wait(30000))
            return std::nullopt;
        return finished.at(0).at(0).value<shell::PdfPrintJob::Outcome>();
    }

    QTemporaryDir folder;
    QWidget window;
    QList<KXError> presented;
};

TEST_F(PdfPrintingTest, PrintsEveryPageOnThePaperThroughTheDialogAndKeepsZeroMargins)
{
    const QString source = writeSource();
    const QString printed = folder.filePath(u"Invitation Harbour.pdf"_s);
    QPrinter& printer = printerInto(printed);
    // Margins other than zero are set first, so the check below shows that printPdfFile() clears
    // them.
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);

    shell::printPdfFile(&window, source, u"Invitation Harbour"_s);
    auto* dialog = window.findChild<QPrintDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible()) << "opened, not run in a loop of its own";
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(printer.pageLayout().margins(), QMarginsF());
    EXPECT_EQ(printer.docName(), u"Invitation Harbour");

    EXPECT_EQ(printThroughDialog(), shell::PdfPrintJob::Outcome::Printed);
    EXPECT_TRUE(presented.isEmpty());
    const QString info = pdfInfo(printed);
    EXPECT_EQ(infoField(info, u"Pages"_s), u"3");
    EXPECT_EQ(infoField(info, u"Title"_s), u"Invitation Harbour");
    for (int page = 1; page <= 3; ++page) {
        // The field width of 5 pads the number as pdfinfo does: page 1 gives "Page    1 size".
        EXPECT_EQ(infoField(info, u"Page%1 size"_s.arg(page, 5)), u"595 x 842 pts (A4)")
            << "every page on the printer's paper: " << page;
    }
    EXPECT_EQ(shell::sharedPrinter().pageLayout().margins(), QMarginsF())
        << "the shared settings keep them";

    // Rendered at a pixel per millimetre: the landscape page turned, its top left corner at the
    // paper's top right; the small page in the middle, not enlarged.
    QPdfDocument result;
    ASSERT_EQ(result.load(printed), QPdfDocument::Error::None);
    // Page index 1 is the landscape page. Its word begins 40 points from the left and 60 from the
    // top; turned, that is 595 - 60 = 535 points across and 40 down the paper, or about 189 and 14
    // millimetres. This lies clearly within the limits of 160 and 40.
    const QRect turned = inkBounds(result.render(1, QSize(210, 297)));
    EXPECT_GT(turned.left(), 160);
    EXPECT_LT(turned.top(), 40);
    EXPECT_GT(turned.height(), turned.width()) << "the line runs down the paper";
    // A6 measures 105 x 148 millimetres, so centred on A4 it begins at 52.5 and 74.5. The word
    // then starts about 14 millimetres further right, near 67. Doubled in size to fill the paper
    // it would start near 28 and fail the first check.
    const QRect small = inkBounds(result.render(2, QSize(210, 297)));
    EXPECT_GT(small.left(), 52);
    EXPECT_GT(small.top(), 74);
    EXPECT_LT(small.right(), 105);
}

// The pages are rendered on a worker: the window's events keep coming between the pages while
// the window-modal progress dialog counts them.
TEST_F(PdfPrintingTest, LongFilePrintsWhileTheWindowKeepsHandlingEvents)
{
    // The small pages matter: they do not fill the A4 paper, so the job has to render them one by
    // one and there is progress to watch.
    const QString source = writePages(8);
    const QString printed = folder.filePath(u"Minutes.pdf"_s);
    printerInto(printed);
    shell::printPdfFile(&window, source, u"Minutes"_s);

    QList<int> progressSeen;
    Qt::WindowModality modality = Qt::NonModal;
    int maximum = 0;
    const auto outcome = printThroughDialog([&](QProgressDialog& progress) {
        // Samples count only while the dialog is shown. If it never appears, modality and maximum
        // keep their starting values and the checks below fail.
        if (!progress.isVisible())
            return;
        modality = progress.windowModality();
        maximum = progress.maximum();
        progressSeen << progress.value();
    });
    EXPECT_EQ(outcome, shell::PdfPrintJob::Outcome::Printed);
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(maximum, 8);
    // A value strictly between 0 and 8 shows that the timer fired while the job was under way.
    // Many turns can pass during one page, so values may repeat but must not fall.
    EXPECT_TRUE(std::any_of(progressSeen.begin(), progressSeen.end(), [](int value) {
        return value > 0 && value < 8;
    })) << "events between the pages";
    EXPECT_TRUE(std::is_sorted(progressSeen.begin(), progressSeen.end()));
    const auto* left = window.findChild<QProgressDialog*>();
    EXPECT_TRUE(!left || !left->isVisible()) << "closed at the end";
    EXPECT_EQ(infoField(pdfInfo(printed), u"Pages"_s), u"8");
    EXPECT_TRUE(presented.isEmpty());
}

TEST_F(PdfPrintingTest, CancelStopsTheJobBeforeTheEndAndShowsNothing)
{
    const QString source = writePages(8);
    const QString printed = folder.filePath(u"Minutes.pdf"_s);
    printerInto(printed);
    shell::printPdfFile(&window, source, u"Minutes"_s);

    int cancelledAt = -1;
    const auto outcome = printThroughDialog([&](QProgressDialog& progress) {
        // Acts once, at the first turn that sees a finished page; cancelledAt is both the record
        // and the guard against a second click.
        if (cancelledAt < 0 && progress.value() >= 1) {
            cancelledAt = progress.value();
            auto* cancel = progress.findChild<QPushButton*>();
            // A failing ASSERT returns from this lambda alone, not from the test, and compiles
            // here because the lambda returns nothing.
            ASSERT_NE(cancel, nullptr);
            cancel->click();
        }
    });
    EXPECT_EQ(outcome, shell::PdfPrintJob::Outcome::Cancelled);
    EXPECT_GE(cancelledAt, 1);
    // Holds whether the cancelled job leaves a shorter file or none that pdfinfo can read, as a
    // missing field converts to 0.
    EXPECT_LT(infoField(pdfInfo(printed), u"Pages"_s).toInt(), 8);
    EXPECT_TRUE(presented.isEmpty());
    EXPECT_FALSE(shell::sharedPrinter().paintingActive()) << "free for the next job";
}

// Pages filling the paper of a printer that writes a PDF file would come out the same, only as
// pictures; the file gets the document's own bytes, whose text stays readable.
TEST_F(PdfPrintingTest, PagesFillingThePaperOfAPdfFileKeepTheirText)
{
    // A4 pages match the paper set by printerInto(); the default A6 pages would be rendered as
    // pictures instead.
    const QString source = writePages(2, QPageSize::A4);
    const QString printed = folder.filePath(u"Minutes, 4 März.pdf"_s);
    printerInto(printed);
    shell::printPdfFile(&window, source, u"Minutes, 4 März"_s);
    auto* dialog = window.findChild<QPrintDialog*>();
    ASSERT_NE(dialog, nullptr);
    // Accepted here rather than through printThroughDialog(), which returns none when there is no
    // progress dialog; this test asks only for a job.
    dialog->accept();
    auto* job = window.findChild<shell::PdfPrintJob*>();
    ASSERT_NE(job, nullptr);
    // The spy is attached after accept(), so the job has to report its end later, from the event
    // loop, even though no page needs rendering.
    QSignalSpy finished(job, &shell::PdfPrintJob::finished);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.at(0).at(0).value<shell::PdfPrintJob::Outcome>(),
              shell::PdfPrintJob::Outcome::Printed);
    EXPECT_TRUE(presented.isEmpty());

    // A prefix rather than equality: a PDF file can be updated by appending to it, which leaves
    // room for the job's title behind the untouched source bytes.
    EXPECT_TRUE(fileContents(printed).startsWith(fileContents(source)));
    QPdfDocument document;
    ASSERT_EQ(document.load(printed), QPdfDocument::Error::None);
    EXPECT_EQ(document.pageCount(), 2);
    EXPECT_EQ(document.metaData(QPdfDocument::MetaDataField::Title).toString(),
              u"Minutes, 4 März"_s)
        << "under the job's title, as a printed file";
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {printed, u"-"_s});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    // The extracted text has line and page breaks; simplified() turns each run of white space into
    // a single space.
    const QString words = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    EXPECT_TRUE(words.contains(u"Page 1"_s) && words.contains(u"Page 2"_s)) << words.toStdString();
    EXPECT_FALSE(shell::sharedPrinter().paintingActive()) << "free for the next job";
}

// After a job printed into a file, the next one proposes a file of its own, named after its
// report, in the same folder: printing another meeting's minutes never offers to overwrite the
// file of the last.
TEST_F(PdfPrintingTest, PrintingIntoAFileProposesEachJobsOwnNameInTheFolderLastUsed)
{
    const QString source = writePages(1);
    const QString lastJob = folder.filePath(u"Design Review, Meeting Minutes 15 Dec 2026.pdf"_s);
    // An existing file with known bytes, so that any job writing over it is noticed.
    ASSERT_TRUE(QFile::copy(source, lastJob));
    const QByteArray lastJobBytes = fileContents(lastJob);
    // A job's title and the file name that should be proposed for it. The suffix is added only
    // when the title lacks it in either case, and a slash, which would point into a subfolder, is
    // dropped: "Q1/Q2 Review.PDF" becomes "Q1Q2 Review.PDF".
    struct Case
    {
        const char* title;
        const char* proposed;
    };
    const Case cases[] = {
        {"Budget Planning, Meeting Minutes 15 Dec 2026.pdf",
         "Budget Planning, Meeting Minutes 15 Dec 2026.pdf"},
        {"Minutes, 4 März", "Minutes, 4 März.pdf"},
        {"Q1/Q2 Review.PDF", "Q1Q2 Review.PDF"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title);
        // Set again at each turn, so every case starts from the same last file whatever the
        // previous job used.
        printerInto(lastJob);
        const QString proposed = folder.filePath(QString::fromUtf8(test.proposed));
        shell::printPdfFile(&window, source, QString::fromUtf8(test.title));
        auto* dialog = window.findChild<QPrintDialog*>();
        ASSERT_NE(dialog, nullptr);
        QStringList shown;
        // The text of every line edit is collected, so the test does not depend on the name or
        // position of the file field; one of them must show the full path.
        for (const QLineEdit* field : dialog->findChildren<QLineEdit*>())
            shown << field->text();
        EXPECT_TRUE(shown.contains(proposed)) << shown.join(u" | "_s).toStdString();

        EXPECT_EQ(printThroughDialog(), shell::PdfPrintJob::Outcome::Printed);
        // The dialog and the job go before the next job's are looked for.
        qDeleteAll(window.findChildren<QPrintDialog*>());
        // Objects released with deleteLater() stay children of the window until this event is
        // delivered, and findChild() could return the previous job instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(infoField(pdfInfo(proposed), u"Pages"_s), u"1");
        EXPECT_EQ(fileContents(lastJob), lastJobBytes) << "the last job's file is left alone";
    }
    EXPECT_TRUE(presented.isEmpty());
}

struct UnreadableCase
{
    const char* name;
    // Null: no file at all.
    const char* bytes;
};

void PrintTo(const UnreadableCase& unreadable, std::ostream* out)
{
    *out << unreadable.name;
}

class UnreadablePdf : public PdfPrintingTest, public ::testing::WithParamInterface<UnreadableCase>
{};

TEST_P(UnreadablePdf, IsNamedInAMessageAndNothingPrints)
{
    const QString path = folder.filePath(u"Minutes.pdf"_s);
    // Only a null pointer leaves the file out; an empty string still creates a file of zero bytes.
    if (GetParam().bytes) {
        ASSERT_TRUE(writeFile(path, GetParam().bytes));
    }

    shell::printPdfFile(&window, path, u"Minutes"_s);
    // The file must be refused before the print dialog opens, so the one message is all the user
    // gets.
    EXPECT_EQ(window.findChild<QPrintDialog*>(), nullptr);
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(presented[0].domain(), shell::errorDomain);
    EXPECT_EQ(presented[0].code(), shell::PdfNotPrinted);
    EXPECT_TRUE(presented[0].localizedDescription().contains(u"Minutes.pdf"_s));
}

// CutShort begins with a proper PDF header but ends inside its first object, so looking at the
// header alone would not be enough to refuse it.
INSTANTIATE_TEST_SUITE_P(Files, UnreadablePdf,
                         ::testing::Values(UnreadableCase{"Missing", nullptr},
                                           UnreadableCase{"Empty", ""},
                                           UnreadableCase{"NotAPdf", "Minutes of the meeting\n"},
                                           UnreadableCase{"CutShort", "%PDF-1.4\n1 0 obj\n<<"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
