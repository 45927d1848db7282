// Feedback with a 64 MiB attachment uploaded to the local stand-in of the web service, beside
// the floor of a plain POST of the same file with QNetworkAccessManager. Each reports how far
// the process's peak memory rose during the upload ("peak_growth_MiB").
#include "bench/benchmarkmain.h"
#include "app/feedback/vlfeedbacktask.h"
#include "bench/peakmemory.h"
#include "kit/defaults.h"
#include "tests/support/websink.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 attachmentSize = 64 * 1024 * 1024;

// The sink, the attachment, and the web service pointed at the sink, made once.
struct Setup
{
    Setup()
    {
        Defaults::shared().setValue(u"VLWebServiceURL"_s, sink.url());
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly))
            return;
        const QByteArray chunk(1024 * 1024, 'v');
        for (qint64 written = 0; written < attachmentSize; written += chunk.size())
            file.write(chunk);
    }
    QString path() const { return folder.filePath(u"attachment.bin"_s); }

    WebSink sink;
    QTemporaryDir folder;
};

Setup& setup()
{
    static Setup shared;
    return shared;
}

class EndWaiter : public VLTaskDelegate
{
public:
    void taskWillStart(VLTask*) override {}
    void taskDidFinish(VLTask*) override { loop.quit(); }
    void taskDidReachProgress(VLTask*) override {}
    QEventLoop loop;
};

// Times one upload per iteration; the sink forgets the bodies between them.
template <typename Upload> void measure(benchmark::State& state, Upload upload)
{
    qint64 peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup().sink.clearRequests();
        peakmemory::resetPeakResident();
        const qint64 before = peakmemory::peakResidentKiB();
        state.ResumeTiming();
        if (!upload())
            state.SkipWithError("the upload failed");
        state.PauseTiming();
        peakGrowth = std::max(peakGrowth, peakmemory::peakResidentKiB() - before);
        state.ResumeTiming();
    }
    state.counters["peak_growth_MiB"] = double(peakGrowth) / 1024;
    state.SetBytesProcessed(state.iterations() * attachmentSize);
}

void BM_FeedbackUpload(benchmark::State& state)
{
    measure(state, [] {
        EndWaiter waiter;
        auto task = std::make_shared<VLFeedbackTask>(&waiter);
        task->setMessage(u"A large attachment"_s);
        task->setAttachments({setup().path()});
        task->runTask();
        waiter.loop.exec();
        return task->state() == VLTask::Done;
    });
}

void BM_FeedbackUpload_Floor(benchmark::State& state)
{
    measure(state, [] {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(setup().sink.url() + u"/services/feedback.ashx"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/octet-stream"));
        QFile file(setup().path());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        std::unique_ptr<QNetworkReply> reply(network.post(request, &file));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        return reply->error() == QNetworkReply::NoError;
    });
}

} // namespace

BENCHMARK(BM_FeedbackUpload_Floor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FeedbackUpload)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char* argv[])
{
    return runBenchmarksInApplication<QGuiApplication>(argc, argv);
}
