// Printing a finished PDF file, both ways a job can go, each beside its floor in the same run.
// The copy: a whole-range job into a PDF-format printer whose paper every page fills gets the
// document's own bytes; its throughput stands beside a plain file copy of the same bytes. The
// rendering: paper that differs from the document's makes the worker draw each page, which the
// window's thread paints on the printer; it stands beside a bare loop that renders and paints
// the same pages on one thread. Each rendered benchmark also reports how far the process's peak
// resident memory rose while it ran ("peak_MiB"), which should not grow with the page count, as
// only the few pages rendered ahead are held at a time.
#include "app/pdfprinting.h"
#include "bench/benchmarkmain.h"
#include "bench/peakmemory.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int generatedPages = 200;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString printedPath()
{
    return folder().filePath(u"printed.pdf"_s);
}

// Pages of text lines and a few rules on A4, as the minutes of a long meeting.
const QString& sourcePdf()
{
    static const QString path = [] {
        const QString file = folder().filePath(u"long.pdf"_s);
        QPdfWriter writer(file);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
        QPainter painter(&writer);
        painter.setFont(QFont(u"DejaVu Sans"_s, 9));
        for (int page = 0; page < generatedPages; ++page) {
            if (page > 0)
                writer.newPage();
            for (int line = 0; line < 60; ++line) {
                painter.drawText(
                    QPointF(50, 60 + line * 12),
                    u"Page %1, entry %2: the board agreed on the next steps."_s.arg(page + 1).arg(
                        line + 1));
            }
            painter.drawLine(QPointF(50, 50), QPointF(545, 50));
        }
        painter.end();
        return file;
    }();
    return path;
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PDF-format printer without margins on the paper, printing the pages from 1 to lastPage,
// or all pages without a lastPage.
void setUpPrinter(QPrinter& printer, QPageSize::PageSizeId paper, std::optional<int> lastPage)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printedPath());
    printer.setPageSize(QPageSize(paper));
    printer.setPageMargins(QMarginsF());
    if (lastPage) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(1, *lastPage);
    } else {
        printer.setPrintRange(QPrinter::AllPages);
    }
}

// One whole job: the worker renders, this thread paints, until the job has finished.
shell::PdfPrintJob::Outcome runJob(QWidget& window, QPrinter& printer)
{
    auto* job = new shell::PdfPrintJob(&window, sourcePdf(), generatedPages, printer);
    std::optional<shell::PdfPrintJob::Outcome> outcome;
    QEventLoop loop;
    QObject::connect(job, &shell::PdfPrintJob::finished, &loop, [&](auto result) {
        outcome = result;
        loop.quit();
    });
    job->start();
    if (!outcome)
        loop.exec();
    return *outcome;
}

// Whether the last job's file holds the document's own bytes, as the copy writes them.
bool printedTheDocumentsBytes()
{
    return fileContents(printedPath()).startsWith(fileContents(sourcePdf()));
}

void BM_PrintPdfCopyFloor(benchmark::State& state)
{
    for (auto _ : state) {
        QFile source(sourcePdf());
        QFile target(printedPath());
        if (!source.open(QIODevice::ReadOnly) ||
            !target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            target.write(source.readAll()) != source.size())
            state.SkipWithError("the file was not copied");
    }
    state.SetBytesProcessed(state.iterations() * QFile(sourcePdf()).size());
}

void BM_PrintPdfCopied(benchmark::State& state)
{
    QWidget window;
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, QPageSize::A4, std::nullopt);
    for (auto _ : state) {
        if (runJob(window, printer) != shell::PdfPrintJob::Outcome::Printed)
            state.SkipWithError("the job did not print");
    }
    if (!printedTheDocumentsBytes())
        state.SkipWithError("the job rendered the pages instead of copying the file");
    state.SetBytesProcessed(state.iterations() * QFile(sourcePdf()).size());
}

// Runs the printing of each iteration, reporting the pages per second and the rise of the
// peak resident memory.
template <typename Print>
void measureRendering(benchmark::State& state, int pages, const Print& print)
{
    peakmemory::resetPeakResident();
    const qint64 before = peakmemory::peakResidentKiB();
    for (auto _ : state)
        print();
    state.SetItemsProcessed(state.iterations() * pages);
    state.counters["peak_MiB"] = double(peakmemory::peakResidentKiB() - before) / 1024.0;
}

// The pages rendered and painted on US Letter in one loop on this thread, as the job's worker
// renders them: at the printer's resolution, at most 300 dpi, on white, centred and fitted.
void BM_PrintPdfRenderedFloor(benchmark::State& state)
{
    const int pages = int(state.range(0));
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, QPageSize::Letter, pages);
    measureRendering(state, pages, [&] {
        QPdfDocument document;
        document.load(sourcePdf());
        QPainter painter(&printer);
        const QRectF area = printer.pageRect(QPrinter::DevicePixel);
        const double devicePerPoint = printer.resolution() / 72.0;
        const double renderPerPoint = std::min(printer.resolution(), 300) / 72.0;
        for (int index = 0; index < pages; ++index) {
            if (index > 0)
                printer.newPage();
            const QSizeF points = document.pagePointSize(index);
            const double scale = std::min({1.0, area.width() / (points.width() * devicePerPoint),
                                           area.height() / (points.height() * devicePerPoint)});
            const QSize pixels = (points * renderPerPoint * scale).toSize();
            QImage page(pixels, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter onPage(&page);
            onPage.drawImage(0, 0, document.render(index, pixels));
            onPage.end();
            const QSizeF target = points * devicePerPoint * scale;
            painter.drawImage(QRectF(QPointF((area.width() - target.width()) / 2,
                                             (area.height() - target.height()) / 2),
                                     target),
                              page);
        }
        painter.end();
    });
}

void BM_PrintPdfRendered(benchmark::State& state)
{
    const int pages = int(state.range(0));
    QWidget window;
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, QPageSize::Letter, pages);
    measureRendering(state, pages, [&] {
        if (runJob(window, printer) != shell::PdfPrintJob::Outcome::Printed)
            state.SkipWithError("the job did not print");
    });
    if (printedTheDocumentsBytes())
        state.SkipWithError("the job copied the file instead of rendering its pages");
}

} // namespace

// Real time throughout: the job's worker does much of the work.
BENCHMARK(BM_PrintPdfCopyFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrintPdfCopied)->Unit(benchmark::kMillisecond)->UseRealTime();
// The argument: the pages printed.
BENCHMARK(BM_PrintPdfRenderedFloor)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_PrintPdfRendered)
    ->Arg(20)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

int main(int argc, char* argv[])
{
    // The file is written before any timing starts.
    return runBenchmarksInApplication<QApplication>(argc, argv, [] { sourcePdf(); });
}
