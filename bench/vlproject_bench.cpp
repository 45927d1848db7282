// Opening and saving a large project, each beside its floor on the same bytes: inflating plus
// a bare XML pass for opening, building the XML plus deflating for saving.
#include "document/vlproject.h"
#include "kit/kxzlib.h"
#include "kit/processglobals.h"
#include "model/filewrapper.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlparticipant.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

std::unique_ptr<VLProject> largeProject()
{
    auto project = std::make_unique<VLProject>(nullptr, nullptr);
    for (int index = 0; index < 300; ++index) {
        auto participant = std::make_shared<VLParticipant>();
        participant->setProject(project.get());
        participant->setUid(project->nextParticipantId());
        participant->setFirstName(u"First %1"_s.arg(index));
        participant->setLastName(u"Last name"_s);
        project->participants()[participant->uid()] = participant;
    }
    for (int index = 0; index < 500; ++index) {
        auto meeting = std::make_shared<VLMeeting>();
        meeting->setProject(project.get());
        meeting->setUid(project->nextMeetingId());
        meeting->setState(VLMeeting::Active);
        meeting->setName(u"Meeting %1"_s.arg(index));
        for (int item = 0; item < 15; ++item) {
            auto agendaItem = std::make_shared<VLMeetingAgendaItem>();
            agendaItem->setMeeting(meeting.get());
            agendaItem->setUid(meeting->nextAgendaItemId());
            agendaItem->setTitle(u"Agenda item %1 of the meeting"_s.arg(item));
            meeting->agendaItems().append(agendaItem);
        }
        project->meetings()[meeting->uid()] = meeting;
    }
    for (int index = 0; index < 5000; ++index) {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setProject(project.get());
        entry->setUid(project->nextEntryId());
        entry->setTitle(u"Entry %1 with a title of some length"_s.arg(index));
        for (int change = 0; change < 10; ++change)
            entry->addChangeLogEntry(u"title"_s, u"Title %1"_s.arg(change));
        project->entries()[entry->uid()] = entry;
    }
    return project;
}

const std::unique_ptr<VLProject>& sharedProject()
{
    static const auto project = largeProject();
    return project;
}

const QByteArray& compressedProjectData()
{
    static const QByteArray data = *kx::zlibCompressed(sharedProject()->xmlData());
    return data;
}

void BM_ProjectSave(benchmark::State& state)
{
    state.counters["xml_MB"] = double(sharedProject()->xmlData().size()) / 1e6;
    for (auto _ : state) {
        auto root = FileWrapper::directory();
        sharedProject()->saveToFileWrapper(*root, false, nullptr);
        benchmark::DoNotOptimize(root);
    }
}

void BM_ProjectSaveFloor(benchmark::State& state)
{
    const QString xml = sharedProject()->xmlString();
    for (auto _ : state)
        benchmark::DoNotOptimize(kx::zlibCompressed(xml.toUtf8()));
}

void BM_ProjectOpen(benchmark::State& state)
{
    auto root = FileWrapper::directory();
    auto data = FileWrapper::regularFileWithContents(compressedProjectData());
    data->setPreferredFilename(VLProject::projectDataFileName);
    root->addChild(data);
    for (auto _ : state) {
        VLProject project(nullptr, nullptr);
        if (!project.loadFromFileWrapper(*root, nullptr))
            state.SkipWithError("the project did not load");
    }
}

void BM_ProjectOpenFloor(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray xml = *kx::zlibDecompressed(compressedProjectData());
        QXmlStreamReader reader(xml);
        while (!reader.atEnd())
            reader.readNext();
        benchmark::DoNotOptimize(reader.hasError());
    }
}

} // namespace

BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectSaveFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectOpenFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    kx::initProcessGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
