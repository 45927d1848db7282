// Printing a finished PDF file: a generated 200-page file printed page by page into a
// PDF-format printer, beside the floor of printing its first 20 pages in the same run. The time
// per page should stay that of the floor, and the peak memory (the process's highest resident
// size after each benchmark, the floor running first) should not grow with the page count, as
// only the few pages rendered ahead are held at a time.
#include "app/pdfprinting.h"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <optional>

#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int generatedPages = 200;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Pages of text lines and a few rules, as the minutes of a long meeting.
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

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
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

void printPages(benchmark::State& state, int lastPage)
{
    QWidget window;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder().filePath(u"printed.pdf"_s));
    printer.setPageMargins(QMarginsF());
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(1, lastPage);
    for (auto _ : state) {
        if (runJob(window, printer) != shell::PdfPrintJob::Outcome::Printed)
            state.SkipWithError("the job did not print");
    }
    state.SetItemsProcessed(state.iterations() * lastPage);
    state.counters["peakMiB"] = peakResidentMiB();
}

void BM_PrintPdfFirstPagesFloor(benchmark::State& state)
{
    printPages(state, 20);
}

void BM_PrintPdf(benchmark::State& state)
{
    printPages(state, generatedPages);
}

} // namespace

BENCHMARK(BM_PrintPdfFirstPagesFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
