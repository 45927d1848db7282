/*
 * Times the same 100 million steps three ways: counted directly with progress reports, as a bare
 * loop polling a cancel flag, and as a whole task. The shared step count makes the times
 * comparable. The task run needs an application and its event loop to learn that the work has
 * ended.
 */
#include "app/tasks/vltask.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

namespace {

// At this count, 1 ms of measured time is 0.01 ns per step.
constexpr qint64 steps = 100'000'000;

// The base's work: counting with progress reports and the cancel poll.
void BM_CountingWork(benchmark::State& state)
{
    int reports = 0;
    for (auto _ : state) {
        // Cleared per iteration, so the counter shows the last run, not a sum.
        reports = 0;
        VLTaskWorkContext context(std::make_shared<std::atomic<bool>>(false),
                                  [&reports](int) { ++reports; });
        benchmark::DoNotOptimize(VLTask::countSteps(steps, context, {}, {}));
    }
    state.counters["progressReports"] = reports;
}
BENCHMARK(BM_CountingWork)->Unit(benchmark::kMillisecond);

// The floor: the same steps with only the cancel poll.
void BM_CancelPollFloor(benchmark::State& state)
{
    const auto cancelRequest = std::make_shared<std::atomic<bool>>(false);
    for (auto _ : state) {
        qint64 step = 0;
        for (; step < steps; ++step) {
            if (cancelRequest->load(std::memory_order_relaxed))
                break;
        }
        benchmark::DoNotOptimize(step);
    }
}
BENCHMARK(BM_CancelPollFloor)->Unit(benchmark::kMillisecond);

// A whole run: the work on its worker thread, its reports handled on this (main) thread.
class ProgressCounter : public QObject, public VLTaskDelegate
{
public:
    void taskWillStart(VLTask*) override {}
    void taskDidFinish(VLTask*) override { finished = true; }
    void taskDidReachProgress(VLTask*) override { ++reports; }

    int reports = 0;
    bool finished = false;
};

void BM_TaskRun(benchmark::State& state)
{
    // QCoreApplication keeps references to argc and argv, and the library may call this function
    // repeatedly, so all are static.
    static int argc = 1;
    static char name[] = "tasks_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    ProgressCounter counter;
    for (auto _ : state) {
        counter.reports = 0;
        counter.finished = false;
        auto task = std::make_shared<VLTask>(&counter);
        task->setStepCount(steps);
        task->runTask();
        // Sleeps between events; only taskDidFinish ends the loop.
        while (!counter.finished)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["progressReportsOnMainThread"] = counter.reports;
}
// Real time, since the main thread's CPU time would leave out the worker's counting.
BENCHMARK(BM_TaskRun)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
