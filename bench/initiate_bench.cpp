/*
 * Times the participants panel as it rebuilds its list after a name change or a search, and the
 * project panel as it links a project to a new calendar, each beside a floor that does only the
 * bare work. The participants benchmarks share one page, made by shown() on first use, and the
 * floor sorts the names kept with it. The calendar benchmarks need the shared event store, which
 * main installs in a temporary folder before they run.
 */
#include "bench/benchmarkmain.h"
#include "document/vldocument.h"
#include "document/vleventcalendar.h"
#include "kit/fileeventstore.h"
#include "kit/processglobals.h"
#include "model/vlmeeting.h"
#include "model/vlparticipant.h"
#include "tests/support/largeproject.h"
#include "undo/dvundomanager.h"
#include "workspaces/initiate/vlparticipantsviewcontroller.h"
#include "workspaces/initiate/vlprojectpropsviewcontroller.h"

#include <QApplication>
#include <QCollator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int participantCount = 20000;

// A project of 20,000 participants; with a page, the participants panel shows all of them.
class Participants
{
public:
    explicit Participants(bool shown)
    {
        VLProject& project = *m_document.project();
        addLargeProjectContent(project, {.participants = participantCount,
                                         .meetings = 0,
                                         .agendaItemsPerMeeting = 0,
                                         .entries = 0,
                                         .changesPerEntry = 0});
        // The names are copied once, in the map's order, so later last-name changes do not alter
        // what the floor sorts.
        for (const auto& [uid, participant] : project.participants()) {
            participant->makeDisplayName();
            m_names << participant->lastFirstName();
        }
        m_changed = project.participants().begin()->second;
        // Off, so that thousands of timed changes do not pile up undo steps.
        m_document.undoManager().disableUndoRegistration();
        if (!shown)
            return;
        m_page = std::make_unique<VLParticipantsViewController>(m_document);
        m_page->view()->resize(900, 400);
        m_page->view()->show();
        m_page->reloadData();
        m_page->viewDidAppear();
    }

    // A last name changes through the document; the page builds its list again.
    void changeLastName()
    {
        // The two names take turns, so each call sets a value other than the last one; the first
        // call gives Aaron.
        m_toggle = !m_toggle;
        m_document.changeParticipantValueForKey(m_changed, m_toggle ? u"Aaron"_s : u"Zeller"_s,
                                                u"lastName"_s);
    }
    // Goes through the page, so it needs an object built with shown set to true.
    void search(const QString& text) { m_page->reloadParticipants(text); }
    const QStringList& names() const { return m_names; }

private:
    // Declared before the page, which is built on it, so that the page is destroyed first.
    VLDocument m_document;
    std::shared_ptr<VLParticipant> m_changed;
    std::unique_ptr<VLParticipantsViewController> m_page;
    QStringList m_names;
    bool m_toggle = false;
};

std::unique_ptr<Participants> shownPage;

Participants& shown()
{
    // Callers ask for the page before their timing loop, so building it is not counted.
    if (!shownPage)
        shownPage = std::make_unique<Participants>(true);
    return *shownPage;
}

// A last name changed through the document, up to the list's model reset.
void BM_ParticipantsLastNameChange(benchmark::State& state)
{
    Participants& participants = shown();
    for (auto _ : state)
        participants.changeLastName();
}

// A keystroke in the search field: the list built again for the text so far.
void BM_ParticipantsSearchKeystroke(benchmark::State& state)
{
    Participants& participants = shown();
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        participants.search(longer ? u"first 12"_s : u"first 1"_s);
    }
    // The page is shared, so the search text is cleared before another benchmark uses it.
    participants.search({});
}

// The floor: the same names sorted by fresh collation keys.
void BM_ParticipantsCollatorSortFloor(benchmark::State& state)
{
    const QStringList& names = shown().names();
    for (auto _ : state) {
        // A new collator and new keys in each iteration, so the floor counts making 20,000 keys as
        // well as sorting them.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(names.size()));
        for (const QString& name : names)
            keys.push_back(collator.sortKey(name));
        std::sort(keys.begin(), keys.end(),
                  [](const auto& a, const auto& b) { return a.compare(b) < 0; });
        benchmark::DoNotOptimize(keys.data());
    }
}

constexpr int activeMeetings = 500;

QTemporaryDir& storeFolder()
{
    // Lives until the program exits, when the folder is removed with the calendars and the floor's
    // file.
    static QTemporaryDir folder;
    return folder;
}

// A project of 500 active meetings and its project panel, ready to link it.
struct LinkableProject
{
    LinkableProject()
    {
        addLargeProjectContent(*document.project(), {.participants = 0,
                                                     .meetings = activeMeetings,
                                                     .agendaItemsPerMeeting = 0,
                                                     .entries = 0,
                                                     .changesPerEntry = 0});
    }

    // The panel takes this document's address, so the document must be declared first. Both exist
    // before the constructor's body adds the meetings.
    VLDocument document;
    VLProjectPropsViewController panel{&document};
};

// Switching the calendar link on: a new automatic calendar in the file store with an event
// for each active meeting, and the project linked to it.
void BM_LinkToANewAutomaticCalendar(benchmark::State& state)
{
    EventStore& store = *kx::sharedEventStore();
    for (auto _ : state) {
        // Each iteration needs a project that is not linked yet; building it stays out of the
        // time.
        state.PauseTiming();
        auto project = std::make_unique<LinkableProject>();
        state.ResumeTiming();
        project->panel.onAddEventsChanged(true);
        // The link may be completed through the event loop, so events are processed until the
        // project has its calendar, and that wait is timed.
        while (!project->document.project()->eventCalendar())
            QCoreApplication::processEvents();
        state.PauseTiming();
        // The identifier is read from the project, so this comes before the reset. Removing the
        // calendar keeps them from piling up in the store, and the explicit reset keeps the
        // project's destruction in the paused time.
        store.removeCalendar(project->document.project()->eventCalendar()->identifier(), nullptr);
        project.reset();
        state.ResumeTiming();
    }
}

// The floor: the same calendar's text made and written once.
void BM_CalendarWrittenOnceFloor(benchmark::State& state)
{
    EventStore& store = *kx::sharedEventStore();
    const EventStoreCalendar calendar = *store.newCalendar(u"Floor"_s);
    QList<EventStoreEvent> events;
    LinkableProject project;
    // The events are made before the loop, so only producing the text and writing it are timed.
    for (const auto& [uid, meeting] : project.document.project()->meetings()) {
        EventStoreEvent event = store.newEvent(calendar.identifier);
        event.title = meeting->name();
        event.start = meeting->start();
        event.end = meeting->finish();
        event.location = meeting->location();
        events << event;
    }
    const QString path = storeFolder().filePath(u"floor.ics"_s);
    for (auto _ : state) {
        // QSaveFile writes to a temporary file and puts it in place on commit, so each iteration
        // replaces the whole file.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(FileEventStore::calendarText(calendar, events).toUtf8()) < 0 ||
            !file.commit()) {
            state.SkipWithError("The calendar file could not be written");
        }
    }
}

} // namespace

BENCHMARK(BM_ParticipantsLastNameChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticipantsSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticipantsCollatorSortFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkToANewAutomaticCalendar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarWrittenOnceFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char* argv[])
{
    return runBenchmarksInApplication<QApplication>(
        argc, argv,
        [] {
            // Must come before the calendar benchmarks, which dereference the shared store.
            kx::initProcessGlobals(
                std::make_unique<FileEventStore>(storeFolder().filePath(u"Calendars"_s)));
        },
        [] { shownPage.reset(); });
}
