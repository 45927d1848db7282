#include "bench/benchmarkmain.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "model/vldistributiongroup.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingparticipant.h"
#include "tests/support/largeproject.h"
#include "undo/dvundomanager.h"
#include "workspaces/plan/plannamesearch.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QApplication>
#include <QImage>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {

// The Plan workspace of the document, shown at a desktop window's size.
std::unique_ptr<VLPlanController> showPlan(VLDocument& document)
{
    auto plan = std::make_unique<VLPlanController>(document);
    plan->view()->resize(1280, 800);
    plan->view()->show();
    plan->viewWillAppear();
    plan->viewDidAppear();
    return plan;
}

// A project of 300 participants and one active meeting whose agenda has the given number of
// five-minute items; with a view, the Plan workspace shows the meeting's properties and agenda.
class Agenda
{
public:
    Agenda(int items, bool shown)
    {
        VLProject& project = *m_document.project();
        addLargeProjectContent(project, {.participants = 300,
                                         .meetings = 1,
                                         .agendaItemsPerMeeting = items,
                                         .entries = 0,
                                         .changesPerEntry = 0});
        for (const auto& [uid, meeting] : project.meetings()) {
            if (meeting->agendaItems().size() == items)
                m_meeting = meeting;
        }
        const QDateTime start(QDate(2026, 3, 9), QTime(8, 0), QTimeZone::utc());
        m_meeting->setStart(start);
        m_meeting->setFinish(start.addSecs(qint64(items) * 300));
        for (int index = 0; index < items; ++index) {
            const auto& item = m_meeting->agendaItems().at(index);
            item->setStart(start.addSecs(qint64(index) * 300));
            item->setFinish(item->start().addSecs(300));
            item->setDuration(300);
        }
        m_changed = m_meeting->agendaItems().at(items / 2);
        m_start = m_changed->start();
        if (!shown)
            return;
        m_plan = showPlan(m_document);
        m_plan->meetingsTable().selectRow(0);
    }

    // The middle item starts five minutes later or again on time; the items after it move.
    void changeItem()
    {
        m_later = !m_later;
        m_document.changeMeetingAgendaItemValueForKey(
            m_changed, m_later ? m_start.addSecs(300) : m_start, u"start"_s);
    }
    // What the screen shows of the agenda afterwards.
    void paintRows()
    {
        QWidget* viewport = m_plan->agendaController().tableView().viewport();
        const QSize size = viewport->size().boundedTo({1280, 800});
        if (m_frame.size() != size)
            m_frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
        viewport->render(&m_frame, {}, QRegion(QRect({}, size)));
    }

private:
    VLDocument m_document;
    std::shared_ptr<VLMeeting> m_meeting;
    std::shared_ptr<VLMeetingAgendaItem> m_changed;
    std::unique_ptr<VLPlanController> m_plan;
    QDateTime m_start;
    QImage m_frame;
    bool m_later = false;
};

// Made by the first benchmark of each kind, gone before the application.
std::map<std::pair<int, bool>, std::unique_ptr<Agenda>> agendas;

Agenda& agenda(int items, bool shown)
{
    auto& made = agendas[{items, shown}];
    if (!made)
        made = std::make_unique<Agenda>(items, shown);
    return *made;
}

// One item's start changes through the document while the agenda is shown, then the rows on
// screen are painted.
void BM_AgendaItemStartChange(benchmark::State& state)
{
    Agenda& shown = agenda(int(state.range(0)), true);
    for (auto _ : state) {
        shown.changeItem();
        shown.paintRows();
    }
}

// The same change with no view observing: the document's work and the re-chaining alone.
void BM_AgendaItemStartChangeFloor(benchmark::State& state)
{
    Agenda& unseen = agenda(int(state.range(0)), false);
    for (auto _ : state)
        unseen.changeItem();
}

// A project of 300 participants, all members of one group, and one active meeting without
// participants; with a view, the Plan workspace shows the meeting.
class GroupJoining
{
public:
    explicit GroupJoining(bool shown)
    {
        VLProject& project = *m_document.project();
        addLargeProjectContent(project, {.participants = 300,
                                         .meetings = 1,
                                         .agendaItemsPerMeeting = 0,
                                         .entries = 0,
                                         .changesPerEntry = 0});
        for (const auto& [uid, meeting] : project.meetings()) {
            if (meeting->state() == VLMeeting::Active)
                m_meeting = meeting;
        }
        m_group = std::make_shared<VLDistributionGroup>();
        m_group->setUid(project.nextDistributionGroupId());
        m_group->setName(u"Everyone"_s);
        for (const auto& [uid, participant] : project.participants())
            m_group->participants() << participant;
        if (!shown)
            return;
        m_plan = showPlan(m_document);
        m_plan->meetingsTable().selectRow(0);
    }

    // The group dropped on the participants section.
    void dropGroup()
    {
        m_document.currentDraggedItems() = {m_group};
        m_plan->participantsController().performDistributionGroupDrop();
        m_document.currentDraggedItems().clear();
    }
    // The members made meeting participants through the document, as one undo step.
    void addMembers()
    {
        const VLChangeBatch batch(m_document, u"Add"_s, VLChangeBatch::Notifications::Posted);
        for (const auto& person : std::as_const(m_group->participants())) {
            auto participant = std::make_shared<VLMeetingParticipant>();
            participant->setParticipant(person);
            m_document.meetingAddMeetingParticipant(m_meeting, participant);
        }
    }
    void undo() { m_document.undoManager().undo(); }
    qsizetype participantCount() const { return m_meeting->participants().size(); }

private:
    VLDocument m_document;
    std::shared_ptr<VLMeeting> m_meeting;
    std::shared_ptr<VLDistributionGroup> m_group;
    std::unique_ptr<VLPlanController> m_plan;
};

std::map<bool, std::unique_ptr<GroupJoining>> joinings;

GroupJoining& joining(bool shown)
{
    auto& made = joinings[shown];
    if (!made)
        made = std::make_unique<GroupJoining>(shown);
    return *made;
}

// A group of 300 dropped on the shown participants section joins the meeting; the undo that
// empties the meeting again is not timed.
void BM_ParticipantsGroupDrop(benchmark::State& state)
{
    GroupJoining& shown = joining(true);
    for (auto _ : state) {
        shown.dropGroup();
        state.PauseTiming();
        const bool joined = shown.participantCount() == 300;
        shown.undo();
        state.ResumeTiming();
        if (!joined) {
            state.SkipWithError("the group did not join");
            break;
        }
    }
}

// The same 300 additions through the document alone.
void BM_ParticipantsGroupDropFloor(benchmark::State& state)
{
    GroupJoining& unseen = joining(false);
    for (auto _ : state) {
        unseen.addMembers();
        state.PauseTiming();
        unseen.undo();
        state.ResumeTiming();
    }
}

// 2,000 active meetings named "Meeting 0" and on, listed by the Plan workspace with "Meeting
// 123" current; each keystroke adds or takes back the last letter of the search.
class MeetingSearch
{
public:
    static constexpr int meetings = 2000;

    MeetingSearch()
    {
        VLProject& project = *m_document.project();
        addLargeProjectContent(project, {.participants = 0,
                                         .meetings = meetings,
                                         .agendaItemsPerMeeting = 0,
                                         .entries = 0,
                                         .changesPerEntry = 0});
        const QDateTime start(QDate(2026, 3, 9), QTime(8, 0), QTimeZone::utc());
        int index = 0;
        for (const auto& [uid, meeting] : project.meetings()) {
            meeting->setStart(start.addSecs(qint64(index++) * 3600));
            m_foldedNames << PlanNameSearch::fold(meeting->name());
        }
        m_plan = showPlan(m_document);
        m_plan->setCurrentMeetingSearchString(u"Meeting 123"_s);
        m_plan->meetingsTable().selectRow(0);
    }

    const QString& nextSearch()
    {
        m_longer = !m_longer;
        return m_longer ? m_searches[1] : m_searches[0];
    }
    VLPlanController& plan() const { return *m_plan; }
    const QStringList& foldedNames() const { return m_foldedNames; }

private:
    VLDocument m_document;
    std::unique_ptr<VLPlanController> m_plan;
    QStringList m_foldedNames;
    const QString m_searches[2] = {u"méeting 1"_s, u"méeting 12"_s};
    bool m_longer = false;
};

std::unique_ptr<MeetingSearch> meetingSearch;

MeetingSearch& search()
{
    if (!meetingSearch)
        meetingSearch = std::make_unique<MeetingSearch>();
    return *meetingSearch;
}

// One keystroke in the meetings' search field: the list filtered, the table reloaded and the
// current meeting selected again.
void BM_MeetingSearchKeystroke(benchmark::State& state)
{
    MeetingSearch& shown = search();
    for (auto _ : state)
        shown.plan().setCurrentMeetingSearchString(shown.nextSearch());
    if (!shown.plan().currentMeeting())
        state.SkipWithError("the current meeting was lost");
}

// The same searches over the folded names alone.
void BM_MeetingSearchKeystrokeFloor(benchmark::State& state)
{
    MeetingSearch& shown = search();
    for (auto _ : state) {
        const PlanNameSearch names(shown.nextSearch());
        int matches = 0;
        for (const QString& name : shown.foldedNames())
            matches += names.matchesFolded(name) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
}

} // namespace

BENCHMARK(BM_MeetingSearchKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeetingSearchKeystrokeFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticipantsGroupDrop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticipantsGroupDropFloor)->Unit(benchmark::kMillisecond);

// The argument: the number of agenda items.
BENCHMARK(BM_AgendaItemStartChange)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AgendaItemStartChangeFloor)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

int main(int argc, char* argv[])
{
    return runBenchmarksInApplication<QApplication>(argc, argv, {}, [] {
        agendas.clear();
        joinings.clear();
        meetingSearch.reset();
    });
}
