#include "bench/benchmarkmain.h"
#include "bench/frenchentries.h"
#include "controls/rwautosizingtextfield.h"
#include "controls/vlentriestable.h"
#include "document/vldocument.h"
#include "kit/kxclock.h"
#include "kit/textmeasuring.h"
#include "model/vlattachmentitem.h"
#include "model/vldisplayconfig.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlviewconfig.h"
#include "tests/support/largeproject.h"
#include "undo/dvundomanager.h"
#include "workspaces/perform/vlentrieslist.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlentryinspectorcontroller.h"
#include "workspaces/perform/vlentrylinksmodel.h"
#include "workspaces/perform/vlfilterslistmodel.h"
#include "workspaces/perform/vlmeetingsoutline.h"
#include "workspaces/perform/vlmeetingsoutlineview.h"
#include "workspaces/perform/vlperformcontroller.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Paints the widget as the screen shows it, into a frame kept from one call to the next.
void paintInto(QWidget& widget, QImage& frame)
{
    if (frame.size() != widget.size())
        frame = QImage(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&frame);
}

// The Perform workspace shown over 5,000 entries with dates spread over four weeks, linked to
// two meetings each and every third with notes, listing all of them; the first entry, the one
// shown and changed, carries ten attachments.
// Perform as the window shows it, its list showing every entry.
std::unique_ptr<VLPerformController> shownPerform(VLDocument& document,
                                                  const std::shared_ptr<VLMeetingEntryFilter>& all)
{
    auto perform = std::make_unique<VLPerformController>(document);
    perform->view()->resize(1280, 800);
    perform->view()->show();
    perform->viewWillAppear();
    perform->viewDidAppear();
    perform->setCurrentFilter(all);
    return perform;
}

class ShownWorkspace
{
public:
    ShownWorkspace()
    {
        VLProject& project = *m_document.project();
        addLargeProjectContent(project);
        QList<VLMeeting*> meetings;
        for (const auto& [uid, meeting] : project.meetings())
            meetings << meeting.get();
        const QDateTime today = kx::Clock::now();
        int index = 0;
        for (const auto& [uid, entry] : project.entries()) {
            entry->setStartDate(today.addDays(index % 28 - 7));
            entry->setDueDate(today.addDays(index % 28));
            if (index % 3 == 0)
                entry->setNotes(u"Notes of the entry that run over a line or two when the list "
                                "is narrow enough to wrap them, as notes do."_s);
            entry->addMeetingLink(
                std::make_shared<VLEntryMeetingLink>(meetings[index % meetings.size()]));
            entry->addMeetingLink(
                std::make_shared<VLEntryMeetingLink>(meetings[(index + 7) % meetings.size()]));
            ++index;
        }
        m_changed = project.entries().begin()->second;
        attachFiles(*m_changed);
        m_all = std::make_shared<VLMeetingEntryFilter>(&project, u"SmartListAll"_s);
        m_perform = shownPerform(m_document, m_all);
    }

    VLDocument& document() { return m_document; }
    VLPerformController& perform() { return *m_perform; }
    // The state every benchmark starts from, whatever the one before left: all entries listed
    // through the smart list, grouped by date or flat, no meeting chosen, nothing searched,
    // the first entry chosen and open in the inspector, as the workspace opens, and the list
    // scrolled to its top.
    void listAllEntries(bool grouped)
    {
        m_document.project()->displayConfig().configPerform().setEntriesGroupByDate(grouped);
        m_perform->meetingsTable().clearSelection();
        m_perform->setCurrentMeeting(nullptr);
        m_perform->setCurrentMeetingSearchString({});
        m_perform->setCurrentFilter(m_all);
        m_perform->setCurrentSearchString({});
        m_perform->reloadEntries();
        m_perform->openEntryAtRow(m_perform->entriesModel().rowOfEntry(m_changed.get()));
        m_perform->setCurrentEntry(m_changed);
        m_perform->showEntryProps();
        m_perform->entriesTable().scrollToTop();
    }
    // Moves the first entry's start one way or the other across a date group's border.
    void changeEntry()
    {
        m_later = !m_later;
        m_document.changeMeetingEntryValueForKey(
            m_changed, kx::Clock::now().addDays(m_later ? 9 : -7), u"startDate"_s);
    }
    // What the screen shows of the list afterwards.
    void paintRows() { paintInto(*m_perform->entriesTable().viewport(), m_frame); }
    // The inspector pane open on the first entry, which carries ten attachments.
    VLEntryInspectorController& showInspector()
    {
        m_perform->setCurrentEntry(m_changed);
        m_perform->showEntryProps();
        return m_perform->inspectorController();
    }
    const std::shared_ptr<VLMeetingEntry>& shownEntry() const { return m_changed; }
    // What the screen shows of the inspector.
    void paintInspector() { paintInto(*m_perform->inspectorController().view(), m_inspectorFrame); }
    // What the screen shows of the meetings outline afterwards.
    void paintMeetings() { paintInto(*m_perform->meetingsTable().viewport(), m_meetingsFrame); }
    VLEntriesListQuery query(bool grouped, const QString& search) const
    {
        VLEntriesListQuery query;
        query.hasFilter = true;
        query.filterPredicate = m_all->predicate();
        query.searchString = search;
        query.groupByDate = grouped;
        query.sortDescriptors = m_perform->entriesSortDescriptors();
        return query;
    }

private:
    // Ten attachments for the entry every benchmark shows, made before any of them runs.
    void attachFiles(VLMeetingEntry& entry)
    {
        for (int index = 0; index < 10; ++index) {
            const QString path = m_files.filePath(u"File %1.txt"_s.arg(index));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("attached");
            file.close();
            if (auto attachment = VLAttachmentItem::create(
                    &entry, m_document.project()->nextAttachmentId(), QUrl::fromLocalFile(path)))
                entry.attachments().append(attachment);
        }
    }

    VLDocument m_document;
    std::shared_ptr<VLMeetingEntry> m_changed;
    std::shared_ptr<VLMeetingEntryFilter> m_all;
    std::unique_ptr<VLPerformController> m_perform;
    QImage m_frame;
    QImage m_inspectorFrame;
    QTemporaryDir m_files;
    QImage m_meetingsFrame;
    bool m_later = false;
};

// Made by the first benchmark, gone before the application.
std::unique_ptr<ShownWorkspace> shownWorkspace;

ShownWorkspace& shown()
{
    if (!shownWorkspace)
        shownWorkspace = std::make_unique<ShownWorkspace>();
    return *shownWorkspace;
}

// Each keystroke alternates between two texts that every entry matches.
QString searchText(int keystroke)
{
    return keystroke % 2 ? u"some length"_s : u"some lengt"_s;
}

// One entry's start date changes: the grouped list is built anew, the flat one redraws a row;
// then the rows on screen are painted.
void BM_EntryChange(benchmark::State& state)
{
    ShownWorkspace& workspace = shown();
    workspace.listAllEntries(state.range(0) != 0);
    for (auto _ : state) {
        workspace.changeEntry();
        workspace.paintRows();
    }
}

// The model work of a rebuild alone: choosing, sorting and grouping the rows.
void BM_EntryChangeFloor(benchmark::State& state)
{
    ShownWorkspace& workspace = shown();
    const VLEntriesListQuery query = workspace.query(state.range(0) != 0, {});
    const auto& entries = workspace.document().project()->entries();
    for (auto _ : state)
        benchmark::DoNotOptimize(vlentries::buildEntriesList(entries, query));
}

// One keystroke in the window's search field, then the rows on screen are painted.
void BM_SearchKeystroke(benchmark::State& state)
{
    ShownWorkspace& workspace = shown();
    workspace.listAllEntries(state.range(0) != 0);
    int keystroke = 0;
    for (auto _ : state) {
        workspace.perform().searchFor(searchText(++keystroke));
        workspace.paintRows();
    }
}

void BM_SearchKeystrokeFloor(benchmark::State& state)
{
    ShownWorkspace& workspace = shown();
    const auto& entries = workspace.document().project()->entries();
    int keystroke = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vlentries::buildEntriesList(
            entries, workspace.query(state.range(0) != 0, searchText(++keystroke))));
    }
}

// The inspector shows its entry anew, as after each change of it: 500 current meetings to
// list, ten attachments; then it is painted.
void BM_InspectorInitProps(benchmark::State& state)
{
    shown().listAllEntries(false);
    VLEntryInspectorController& inspector = shown().showInspector();
    for (auto _ : state) {
        inspector.initProps();
        shown().paintInspector();
    }
}

// The rows alone, without a widget: the meeting links and the attachments in title order.
void BM_InspectorInitPropsFloor(benchmark::State& state)
{
    shown().showInspector();
    const VLMeetingEntry& entry = *shown().shownEntry();
    const VLProject& project = *shown().document().project();
    for (auto _ : state) {
        benchmark::DoNotOptimize(VLEntryLinksModel::rowsForEntry(entry, project.meetingsActive()));
        auto attachments = entry.attachments();
        std::stable_sort(attachments.begin(), attachments.end(),
                         [](const auto& left, const auto& right) {
                             return QString::compare(left->title(), right->title()) < 0;
                         });
        benchmark::DoNotOptimize(attachments);
    }
}

// A click on one of two meetings in turn: the entries of the meeting listed, its details
// shown, both lists painted.
void BM_ChooseMeeting(benchmark::State& state)
{
    ShownWorkspace& workspace = shown();
    workspace.listAllEntries(false);
    VLMeetingsOutlineView& outline = workspace.perform().meetingsTable();
    int click = 0;
    for (auto _ : state) {
        const QModelIndex row = outline.model()->index(++click % 2 ? 3 : 250, 0);
        workspace.perform().onMeetingTableClicked(row);
        workspace.perform().shouldExpandMeeting(row);
        outline.expand(row);
        workspace.paintRows();
        workspace.paintMeetings();
    }
}

// The essential work of a choice: the meeting's rows and its details.
void BM_ChooseMeetingFloor(benchmark::State& state)
{
    ShownWorkspace& workspace = shown();
    const auto& entries = workspace.document().project()->entries();
    const QList<std::shared_ptr<VLMeeting>> meetings = workspace.perform().meetings();
    int click = 0;
    for (auto _ : state) {
        const auto& meeting = meetings.at(++click % 2 ? 3 : 250);
        VLEntriesListQuery query = workspace.query(false, {});
        query.hasFilter = false;
        query.meetingUid = meeting->uid();
        benchmark::DoNotOptimize(vlentries::buildEntriesList(entries, query));
        benchmark::DoNotOptimize(vlmeetingsoutline::meetingDetails(meeting));
    }
}

// One keystroke in the meetings search field, then the outline is painted.
void BM_MeetingsSearchKeystroke(benchmark::State& state)
{
    ShownWorkspace& workspace = shown();
    workspace.listAllEntries(false);
    int keystroke = 0;
    for (auto _ : state) {
        workspace.perform().setCurrentMeetingSearchString(++keystroke % 2 ? u"meeting 1"_s
                                                                          : u"meeting "_s);
        workspace.paintMeetings();
    }
}

void BM_MeetingsSearchKeystrokeFloor(benchmark::State& state)
{
    ShownWorkspace& workspace = shown();
    const auto& meetings = workspace.document().project()->meetings();
    int keystroke = 0;
    for (auto _ : state) {
        const auto collected =
            vlmeetingsoutline::collectMeetings(meetings, {}, vlmeetingsoutline::allMeetingTypes);
        benchmark::DoNotOptimize(vlmeetingsoutline::searchMeetings(
            collected, ++keystroke % 2 ? u"meeting 1"_s : u"meeting "_s));
    }
}

// Notes of 200,000 characters: letters without a space, as a pasted key, or words.
QString longNotes(bool words)
{
    constexpr qsizetype length = 200000;
    QString notes;
    notes.reserve(length);
    if (words) {
        while (notes.size() < length)
            notes += u"minutes of the long meeting "_s;
        notes.truncate(length);
    } else {
        for (qsizetype index = 0; index < length; ++index)
            notes += QChar(char16_t(u'a' + index % 26));
    }
    return notes;
}

// Perform shown over 41 entries whose notes are 200,000 characters each, listed flat, the
// inspector open on the first.
class LongNotesWorkspace
{
public:
    explicit LongNotesWorkspace(bool words)
        : m_notes(longNotes(words))
    {
        VLProject& project = *m_document.project();
        addLargeProjectContent(project, {10, 10, 2, 41, 1});
        for (const auto& [uid, entry] : project.entries())
            entry->setNotes(m_notes);
        m_all = std::make_shared<VLMeetingEntryFilter>(&project, u"SmartListAll"_s);
        m_perform = shownPerform(m_document, m_all);
        m_perform->openEntryAtRow(0);
        m_perform->showEntryProps();
    }

    const QString& notes() const { return m_notes; }
    // The inspector's description field, which shows the chosen entry's notes.
    const RWExpandingTextField& descriptionField() const
    {
        return *m_perform->inspectorController().view()->findChild<RWExpandingTextField*>(
            u"edtDescription"_s);
    }
    // A click on the row: its entry chosen and shown in the inspector, then the list and the
    // inspector painted.
    void choose(int row)
    {
        m_perform->entriesTable().selectRow(row);
        paintInto(*m_perform->entriesTable().viewport(), m_rowsFrame);
        paintInto(*m_perform->inspectorController().view(), m_inspectorFrame);
    }

private:
    QString m_notes;
    VLDocument m_document;
    std::shared_ptr<VLMeetingEntryFilter> m_all;
    std::unique_ptr<VLPerformController> m_perform;
    QImage m_rowsFrame;
    QImage m_inspectorFrame;
};

// Choosing the first and the second entry in turn, each with notes of 200,000 characters: it
// should take one 16 ms frame beyond the floor below.
void BM_ChooseLongNotesEntry(benchmark::State& state)
{
    LongNotesWorkspace workspace(state.range(0) != 0);
    int click = 0;
    for (auto _ : state)
        workspace.choose(++click % 2);
}

// The floor: one linear layout pass over the notes, as a plain text edit as wide as the
// inspector's description field takes them in, wrapping as the field does.
void BM_ChooseLongNotesEntryFloor(benchmark::State& state)
{
    const LongNotesWorkspace workspace(state.range(0) != 0);
    QPlainTextEdit edit;
    edit.resize(workspace.descriptionField().size());
    edit.setWordWrapMode(kx::wrapModeForText(workspace.notes()));
    edit.show();
    for (auto _ : state)
        edit.setPlainText(workspace.notes());
}

// Perform shown over 10,000 entries with French notes of about 200 characters and twenty
// ordinary stored filters, every count known, listing all entries.
class FrenchFiltersWorkspace
{
public:
    FrenchFiltersWorkspace()
    {
        VLProject& project = *m_document.project();
        addLargeProjectContent(project, {300, 50, 2, 10000, 1});
        int index = 0;
        for (const auto& [uid, entry] : project.entries())
            frenchentries::fillFrenchEntry(*entry, index++);
        for (const frenchentries::OrdinaryFilter& ordinary : frenchentries::ordinaryFilters()) {
            auto filter = std::make_shared<VLMeetingEntryFilter>(&project, QString());
            filter->setIsCustomFilter(true);
            filter->setTitle(ordinary.format);
            filter->setPredicate(*VLPredicate::fromFormat(ordinary.format));
            project.customFilter().append(filter);
        }
        m_all = std::make_shared<VLMeetingEntryFilter>(&project, u"SmartListAll"_s);
        m_perform = shownPerform(m_document, m_all);
        waitForCounts();
    }

    VLPerformController& perform() { return *m_perform; }
    VLDocument& document() { return m_document; }
    // What the screen shows of the list afterwards.
    void paintRows() { paintInto(*m_perform->entriesTable().viewport(), m_frame); }
    // Takes in the counts the worker hands over until every row shows its count.
    void waitForCounts()
    {
        const VLFiltersListModel& lists = m_perform->filtersModel();
        const auto counted = [&lists] {
            for (int row = 0; row < lists.rowCount(); ++row) {
                if (!lists.index(row).data(VLFiltersListModel::CountRole).isValid())
                    return false;
            }
            return true;
        };
        while (!counted())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

private:
    VLDocument m_document;
    std::shared_ptr<VLMeetingEntryFilter> m_all;
    std::unique_ptr<VLPerformController> m_perform;
    QImage m_frame;
};

// One keystroke in the window's search field over the French entries, which the search reads
// without case and diacritics, alternating between two texts that a third of the notes hold;
// then the rows on screen are painted.
void BM_SearchKeystrokeOverFrenchEntries(benchmark::State& state)
{
    FrenchFiltersWorkspace workspace;
    int keystroke = 0;
    for (auto _ : state) {
        workspace.perform().searchFor(++keystroke % 2 ? u"reunion"_s : u"reunio"_s);
        workspace.paintRows();
    }
}

// Adding an issue with the items menu's command, as Ctrl+1 does: the window thread's whole
// work, its new row, the inspector on it and the lists pane; the counts of the twenty filters
// come later from the worker. Each added entry is undone, untimed.
void BM_AddEntryWithTwentyFiltersOverFrenchEntries(benchmark::State& state)
{
    FrenchFiltersWorkspace workspace;
    for (auto _ : state) {
        workspace.perform().addMeetingEntryOfType(VLMeetingEntry::Issue);
        state.PauseTiming();
        workspace.waitForCounts();
        workspace.document().undoManager().undo();
        workspace.waitForCounts();
        state.ResumeTiming();
    }
}

} // namespace

// The argument: 1 grouped by date, 0 flat.
BENCHMARK(BM_EntryChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntryChangeFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystrokeFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InspectorInitProps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InspectorInitPropsFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseMeeting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseMeetingFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeetingsSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeetingsSearchKeystrokeFloor)->Unit(benchmark::kMillisecond);
// The argument: 0 letters without a space, 1 words.
BENCHMARK(BM_ChooseLongNotesEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseLongNotesEntryFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystrokeOverFrenchEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddEntryWithTwentyFiltersOverFrenchEntries)->Unit(benchmark::kMillisecond);

int main(int argc, char* argv[])
{
    return runBenchmarksInApplication<QApplication>(argc, argv, {}, [] { shownWorkspace.reset(); });
}
