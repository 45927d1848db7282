#include "bench/benchmarkmain.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "document/vldocument.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "tests/support/largeproject.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QApplication>
#include <QImage>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {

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
        m_plan = std::make_unique<VLPlanController>(m_document);
        m_plan->view()->resize(1280, 800);
        m_plan->view()->show();
        m_plan->viewWillAppear();
        m_plan->viewDidAppear();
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

} // namespace

// The argument: the number of agenda items.
BENCHMARK(BM_AgendaItemStartChange)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AgendaItemStartChangeFloor)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

int main(int argc, char* argv[])
{
    return runBenchmarksInApplication<QApplication>(argc, argv, {}, [] { agendas.clear(); });
}
