// Pagination of long reports, each beside its floor: one QTextLayout pass over the same texts
// at the same widths on the same 72-dpi device. A long wrapping text cut across many pages,
// and a table of many two-column rows placed in pairs that stay together, which measures
// every row twice. The argument is the number of pages or rows; doubling it should about
// double the time.
// The entries report of many minutes entries, laid out and written as PDF, beside the two
// floors: its texts laid out once, and a plain PDF writer painting as many pages of lines.
// Last, the preview's rendering of one page of a long report into its content view beside
// the report drawing the same page into a plain image, and the minutes of a meeting whose entry
// has a note of 200,000 letters without a break beside the same note in words.
#include "bench/benchmarkmain.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxerror.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlparticipant.h"
#include "reports/layout/kxprintview.h"
#include "reports/layout/layoutdevice.h"
#include "reports/layout/meetingreportdocuments.h"
#include "reports/layout/vlmeetingentriesprintview.h"
#include "reports/layout/vlmeetingminutesprintview.h"
#include "reports/layout/vlprintingparttable.h"
#include "reports/layout/vlprintingparttablecolumn.h"
#include "reports/layout/vlprintingparttext.h"
#include "reports/preview/kxprintpreviewcontentview.h"
#include "reports/preview/kxprintpreviewinspector.h"
#include "reports/preview/kxprintpreviewviewcontroller.h"
#include "reportsettings/kxprintinfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QUrl>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A4 with margins of 28 points: content 539 points wide. Row columns are 150 and 350 wide,
// the second standing 4 points inside its width.
constexpr qreal contentWidth = 539;
constexpr qreal firstColumnWidth = 150;
constexpr qreal secondColumnWidth = 350;
constexpr qreal columnInset = 4;
// A paragraph of four lines; a page holds about 26 of them.
constexpr int paragraphsPerPage = 26;

QFont contentFont()
{
    QFont font(u"DejaVu Sans"_s);
    font.setPointSizeF(8);
    return font;
}

QStringList noteParagraphs(int pages)
{
    QStringList paragraphs;
    for (int index = 0; index < pages * paragraphsPerPage; ++index)
        paragraphs << u"Paragraph %1 of the minutes: the board went through the harbour "
                      "works, the budget of the coming quarter, the staffing of the pier "
                      "office and the open questions of the last meeting, and agreed on the "
                      "next steps, their owners and their due dates, which are listed below."_s.arg(
                          index);
    return paragraphs;
}

struct Row
{
    QString name;
    QString description;
};

std::vector<Row> tableRows(int count)
{
    std::vector<Row> rows;
    rows.reserve(count);
    for (int index = 0; index < count; ++index)
        rows.push_back({u"Item %1"_s.arg(index),
                        u"Follow up with the pier office on item %1 before Friday"_s.arg(index)});
    return rows;
}

// The floor: each text laid out once at its width, nothing else.
qsizetype layOutOnce(const QString& text, qreal width)
{
    QTextLayout layout(text, contentFont(), reportLayoutDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    return layout.lineCount();
}

// A report built by a function, over a document with A4 settings in DejaVu Sans.
class BenchReport : public KXPrintView
{
public:
    BenchReport(VLProject* project, std::function<void(BenchReport&)> build)
        : KXPrintView(project)
        , m_build(std::move(build))
    {}
    QString reportName() const override { return VLReportInvitation; }
    using KXPrintView::addPrintingPart;
    using KXPrintView::addPrintingParts;

protected:
    void calculatePages() override { m_build(*this); }

private:
    std::function<void(BenchReport&)> m_build;
};

std::unique_ptr<BenchReport> makeReport(VLDocument& document,
                                        std::function<void(BenchReport&)> build)
{
    auto settings = document.project()->printInfoForReport(VLReportInvitation)->copy();
    settings->setPaperSizePaperName(QSizeF(595, 842), u"A4"_s);
    settings->setFontFamily(u"DejaVu Sans"_s);
    auto report = std::make_unique<BenchReport>(document.project(), std::move(build));
    report->setConfig(*settings);
    return report;
}

void BM_LongTextPagination(benchmark::State& state)
{
    const QString text = noteParagraphs(int(state.range(0))).join(u'\n');
    VLDocument document;
    const auto report = makeReport(document, [&](BenchReport& view) {
        auto part = std::make_unique<VLPrintingPartText>();
        part->setFont(view.contentFont());
        part->setWraps(true);
        part->setString(text);
        view.addPrintingPart(std::move(part));
    });
    for (auto _ : state)
        report->calculateLayout();
    state.counters["pages"] = report->pageCount();
}

void BM_LongTextFloor(benchmark::State& state)
{
    const QStringList paragraphs = noteParagraphs(int(state.range(0)));
    for (auto _ : state) {
        qsizetype lines = 0;
        for (const QString& paragraph : paragraphs)
            lines += layOutOnce(paragraph, contentWidth);
        benchmark::DoNotOptimize(lines);
    }
}

std::unique_ptr<VLPrintingPart> tableRow(const BenchReport& view, const Row& row)
{
    auto part = std::make_unique<VLPrintingPartTable>();
    for (const auto& [text, width] :
         {std::pair{row.name, firstColumnWidth}, std::pair{row.description, secondColumnWidth}}) {
        VLPrintingPartTableColumn* column = part->addColumnOfType(VLPrintingPartTable::TextColumn);
        column->setFont(view.contentFont());
        column->setWraps(true);
        column->setWidth(width);
        column->setObjectValue(text);
    }
    return part;
}

void BM_TableRowsPagination(benchmark::State& state)
{
    const std::vector<Row> rows = tableRows(int(state.range(0)));
    VLDocument document;
    const auto report = makeReport(document, [&](BenchReport& view) {
        for (size_t index = 0; index + 1 < rows.size(); index += 2) {
            std::vector<std::unique_ptr<VLPrintingPart>> pair;
            pair.push_back(tableRow(view, rows[index]));
            pair.push_back(tableRow(view, rows[index + 1]));
            view.addPrintingParts(std::move(pair));
        }
    });
    for (auto _ : state)
        report->calculateLayout();
    state.counters["pages"] = report->pageCount();
}

void BM_TableRowsFloor(benchmark::State& state)
{
    const std::vector<Row> rows = tableRows(int(state.range(0)));
    for (auto _ : state) {
        qsizetype lines = 0;
        for (const Row& row : rows) {
            lines += layOutOnce(row.name, firstColumnWidth);
            lines += layOutOnce(row.description, secondColumnWidth - columnInset);
        }
        benchmark::DoNotOptimize(lines);
    }
}

// Entries with notes of 3 to 6 lines, due dates and responsible persons.
QList<std::shared_ptr<VLMeetingEntry>> reportEntries(VLProject& project, int count)
{
    auto responsible = std::make_shared<VLParticipant>();
    responsible->setProject(&project);
    responsible->setDisplayName(u"Ada Adler"_s);
    QList<std::shared_ptr<VLMeetingEntry>> entries;
    entries.reserve(count);
    for (int index = 0; index < count; ++index) {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setProject(&project);
        entry->setUid(quint64(index));
        entry->setType(index % 4);
        entry->setState(index % 5);
        entry->setTitle(u"Entry %1: check the pier office figures"_s.arg(index));
        QStringList notes;
        for (int line = 0; line < 3 + index % 4; ++line)
            notes << u"Note line %1 of entry %2 with the agreed next step"_s.arg(line).arg(index);
        entry->setNotes(notes.join(u'\n'));
        entry->setDueDate(QDateTime(QDate(2026, 4, 1 + index % 28), QTime(0, 0), QTimeZone::utc()));
        entry->setResponsible(responsible);
        entries << entry;
    }
    return entries;
}

// The entry list that counts its layouts.
class CountedEntriesReport : public VLMeetingEntriesPrintView
{
public:
    using VLMeetingEntriesPrintView::VLMeetingEntriesPrintView;
    int layouts = 0;

protected:
    void calculatePages() override
    {
        ++layouts;
        VLMeetingEntriesPrintView::calculatePages();
    }
};

// The report's pages, and the time each took.
void countPages(benchmark::State& state, const KXPrintView& report)
{
    state.counters["pages"] = report.pageCount();
    state.counters["per_page"] =
        benchmark::Counter(report.pageCount(), benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

template <class Report = VLMeetingEntriesPrintView>
std::unique_ptr<Report> entriesReport(VLDocument& document, int count)
{
    auto settings = document.project()->printInfoForReport(VLReportMeetingEntries)->copy();
    settings->setPaperSizePaperName(QSizeF(595, 842), u"A4"_s);
    settings->setFontFamily(u"DejaVu Sans"_s);
    document.project()->setPrintInfoForReport(*settings, VLReportMeetingEntries);
    return KXPrintView::create<Report>(document.project(),
                                       reportEntries(*document.project(), count), u"All entries"_s);
}

void BM_EntriesReportLayout(benchmark::State& state)
{
    VLDocument document;
    const auto report = entriesReport(document, int(state.range(0)));
    for (auto _ : state)
        report->calculateLayout();
    countPages(state, *report);
}

// A click on an inspector switch of the report in the preview, until the inspector shows the
// report laid out again; compare with BM_EntriesReportLayout of the same size. A click must lay
// the report out exactly once.
void BM_InspectorSectionSwitch(benchmark::State& state)
{
    VLDocument document;
    std::shared_ptr<CountedEntriesReport> report =
        entriesReport<CountedEntriesReport>(document, int(state.range(0)));
    KXPrintPreviewViewController preview(QSize(1200, 900));
    preview.setPrintView(report);
    QCheckBox& switchBox = *preview.inspector()->showEntriesIdsBox();
    const int layoutsBefore = report->layouts;
    for (auto _ : state)
        switchBox.click();
    const double layoutsPerClick =
        double(report->layouts - layoutsBefore) / double(state.iterations());
    if (layoutsPerClick != 1)
        state.SkipWithError("a click did not lay the report out exactly once");
    state.counters["layouts_per_click"] = layoutsPerClick;
    state.counters["pages"] = report->pageCount();
}

// The report's texts each laid out once at their column's width.
void BM_EntriesReportLayoutFloor(benchmark::State& state)
{
    VLDocument document;
    const auto entries = reportEntries(*document.project(), int(state.range(0)));
    // The title column and the notes beside the state column, as the report sets them.
    const qreal titleWidth = contentWidth - 26 - 85 - 25 - columnInset;
    const qreal notesWidth = contentWidth - 102 - 13;
    for (auto _ : state) {
        qsizetype lines = 0;
        for (const auto& entry : entries) {
            lines += layOutOnce(entry->title(), titleWidth);
            for (const QString& line : entry->notes().split(u'\n'))
                lines += layOutOnce(line, notesWidth);
        }
        benchmark::DoNotOptimize(lines);
    }
}

void BM_EntriesReportPdf(benchmark::State& state)
{
    VLDocument document;
    const auto report = entriesReport(document, int(state.range(0)));
    QTemporaryDir folder;
    const QString path = folder.filePath(u"entries.pdf"_s);
    for (auto _ : state) {
        if (!report->generatePdfDataAtURL(QUrl::fromLocalFile(path)))
            state.SkipWithError("the PDF was not written");
    }
    countPages(state, *report);
    state.counters["bytes_per_page"] = double(QFileInfo(path).size()) / report->pageCount();
}

// A PDF writer painting the same number of pages, each of lines laid out beforehand.
void BM_PdfWritingFloor(benchmark::State& state)
{
    VLDocument document;
    const int pages = entriesReport(document, int(state.range(0)))->pageCount();
    constexpr int linesPerPage = 70;
    std::vector<std::unique_ptr<QTextLayout>> lines;
    for (int index = 0; index < linesPerPage; ++index) {
        auto& layout = lines.emplace_back(std::make_unique<QTextLayout>(
            u"Note line %1 of an entry with the agreed next step and its owner"_s.arg(index),
            contentFont(), reportLayoutDevice()));
        layout->beginLayout();
        layout->createLine().setLineWidth(contentWidth);
        layout->endLayout();
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(u"floor.pdf"_s);
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            for (int index = 0; index < linesPerPage; ++index)
                lines[size_t(index)]->draw(&painter, QPointF(28, 28 + 11 * index));
        }
        painter.end();
    }
    state.counters["pages"] = pages;
    state.counters["bytes_per_page"] = double(QFileInfo(path).size()) / pages;
}

// A report of the long text, at the zoom, showing its pages in turn.
std::unique_ptr<BenchReport> longTextReport(VLDocument& document, int pages, double zoom)
{
    const QString text = noteParagraphs(pages).join(u'\n');
    auto report = makeReport(document, [text](BenchReport& view) {
        auto part = std::make_unique<VLPrintingPartText>();
        part->setFont(view.contentFont());
        part->setWraps(true);
        part->setString(text);
        view.addPrintingPart(std::move(part));
    });
    report->config()->setUiScaleFactor(zoom);
    return report;
}

void turnPage(KXPrintView& report)
{
    if (report.curPage() + 1 < report.pageCount())
        report.nextPage();
    else
        report.firstPage();
}

QSize zoomedContentSize(const KXPrintView& report)
{
    return (report.contentRect().size() * report.config()->uiScaleFactor()).toSize();
}

void BM_PreviewPageRender(benchmark::State& state)
{
    VLDocument document;
    const auto report = longTextReport(document, 50, state.range(0) / 100.0);
    KXPrintPreviewContentView content;
    content.resize(zoomedContentSize(*report));
    content.setPrintView(report.get());
    for (auto _ : state) {
        turnPage(*report);
        content.printInfoDidChange();
    }
}

void BM_PreviewPageRenderFloor(benchmark::State& state)
{
    VLDocument document;
    const auto report = longTextReport(document, 50, state.range(0) / 100.0);
    QImage image(zoomedContentSize(*report), QImage::Format_RGB32);
    for (auto _ : state) {
        turnPage(*report);
        QPainter painter(&image);
        report->drawPreviewContentInRect(painter, image.rect());
    }
}

// A meeting of the document with one entry whose note is the text.
std::shared_ptr<VLMeeting> meetingWithNote(VLDocument& document, const QString& note)
{
    VLProject& project = *document.project();
    auto settings = project.printInfoForReport(VLReportMeetingMinutes)->copy();
    settings->setPaperSizePaperName(QSizeF(595, 842), u"A4"_s);
    settings->setFontFamily(u"DejaVu Sans"_s);
    project.setPrintInfoForReport(*settings, VLReportMeetingMinutes);
    auto meeting = std::make_shared<VLMeeting>();
    meeting->setProject(&project);
    meeting->setUid(project.nextMeetingId());
    meeting->setState(VLMeeting::Active);
    meeting->setName(u"Harbour board"_s);
    meeting->makeDisplayName();
    document.addMeeting(meeting);
    auto entry = std::make_shared<VLMeetingEntry>();
    entry->setProject(&project);
    entry->setUid(1);
    entry->setTitle(u"Pier office key"_s);
    entry->setNotes(note);
    entry->setMeetingAgendaItem(meeting.get(), nullptr);
    meeting->entries().append(entry);
    return meeting;
}

// Making the minutes: laying the report out and writing its PDF. The argument is 0 for a note
// of 200,000 letters without a break (a pasted key), 1 for a note of as many characters in words,
// 2 for words with a meeting link of 300 letters after every 100 of them; each should take at
// most twice the second.
void BM_MinutesWithLongNote(benchmark::State& state)
{
    constexpr qsizetype noteLength = 200000;
    QString note;
    if (state.range(0) == 0) {
        note.fill(u'k', noteLength);
    } else {
        const QString link = u"https://meet.example.com/j/"_s + QString(273, u'k') + u' ';
        const QString words = u"harbour "_s.repeated(100);
        while (note.size() < noteLength)
            note += state.range(0) == 1 ? words : words + link;
        note.truncate(noteLength);
    }
    installMeetingReports();
    VLDocument document;
    const std::shared_ptr<VLMeeting> meeting = meetingWithNote(document, note);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"minutes.pdf"_s);
    KXError error;
    for (auto _ : state) {
        if (!MeetingReportDocuments().writePdf(VLMeetingReportRenderer::Report::MeetingMinutes,
                                               *meeting, path, &error))
            state.SkipWithError("the minutes were not written");
    }
    state.counters["pages"] =
        double(MeetingReportDocuments::meetingMinutesPrintView(*meeting)->pageCount());
}

} // namespace

BENCHMARK(BM_EntriesReportLayout)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntriesReportLayoutFloor)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InspectorSectionSwitch)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntriesReportPdf)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfWritingFloor)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongTextPagination)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongTextFloor)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRowsPagination)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRowsFloor)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
// The argument is the zoom in percent.
BENCHMARK(BM_PreviewPageRender)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewPageRenderFloor)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
// The argument is 0 for the note without a break, 1 for the note in words.
BENCHMARK(BM_MinutesWithLongNote)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char* argv[])
{
    return runBenchmarksInApplication<QApplication>(argc, argv);
}
