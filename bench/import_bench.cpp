// Reading a planning-product file of 100,000 records (90,000 of them people), against the
// floor of the same run: inflating its payload and parsing its property list with the
// library, the two steps no reader can leave out. The file is written by the tests' script.
#include "bench/benchmarkmain.h"
#include "bench/peakmemory.h"
#include "document/import/planningfilereader.h"
#include "kit/kxzlib.h"
#include "tests/support/pythontool.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype headerSize = 68; // digest, magic, length field 0 and its 28 bytes

const QByteArray& planningFile()
{
    static const QByteArray bytes = [] {
        const QTemporaryDir folder;
        QString failure;
        if (!runPythonTool(u"make_planning_file.py"_s, {folder.path()},
                           R"([{"file": "people.vnp6", "count": 100000}])", &failure)) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            std::abort();
        }
        QFile file(folder.filePath(u"people.vnp6"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

void BM_ReadPlanningFile(benchmark::State& state)
{
    for (auto _ : state) {
        const auto people = PlanningFileReader::read(planningFile(), u"people.vnp6"_s, nullptr);
        if (!people || people->size() != 90000)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(people);
    }
}

void BM_ReadPlanningFileFloor(benchmark::State& state)
{
    const QByteArrayView payload = QByteArrayView(planningFile()).sliced(headerSize);
    for (auto _ : state) {
        const std::optional<QByteArray> archive = kx::zlibDecompressed(payload);
        plist_t root = nullptr;
        plist_from_memory(archive->constData(), uint32_t(archive->size()), &root);
        if (!root)
            state.SkipWithError("the archive did not parse");
        plist_free(root);
    }
}

void BM_ReadPlanningFilePeakMemory(benchmark::State& state)
{
    for (auto _ : state) {
        peakmemory::resetPeakResident();
        const qint64 before = peakmemory::peakResidentKiB();
        const auto people = PlanningFileReader::read(planningFile(), u"people.vnp6"_s, nullptr);
        benchmark::DoNotOptimize(people);
        state.counters["peak_MiB"] = double(peakmemory::peakResidentKiB() - before) / 1024;
    }
}

} // namespace

BENCHMARK(BM_ReadPlanningFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlanningFileFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlanningFilePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char* argv[])
{
    // The file is written before any timing starts.
    return runBenchmarksInApplication<QGuiApplication>(argc, argv, [] { planningFile(); });
}
