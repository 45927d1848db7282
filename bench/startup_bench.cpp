// Starting Velmora on a large project, beside its floor in the same run: each iteration starts a
// process of its own, offscreen and with a private home folder, and times it from its start to
// its end. The start-up's process is this program running Velmora on the project's package; it
// ends once the project's window has shown its first frame. The floor's process,
// startup_floor, only inflates the project's data file and reads its XML with a bare reader.
// Both report their peak resident memory ("peak_MiB", the highest of the iterations, as each
// process reads it at its end) and its ratio to the size of the XML ("peak_per_xml").
#include "app/applicationmain.h"
#include "app/vldocumentwindowcontroller.h"
#include "bench/benchmarkmain.h"
#include "bench/peakmemory.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "tests/support/largeproject.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace Qt::Literals::StringLiterals;

namespace {

// Set for a process that this program starts to run Velmora instead of the benchmarks.
constexpr char startUpVariable[] = "VELMORA_STARTUP_BENCH_CHILD";

// --- The started process -------------------------------------------------------------------

// Writes the peak resident memory in KiB on the standard output and ends the process.
void endWithPeakMemory()
{
    std::printf("%lld\n", peakmemory::peakResidentKiB());
    std::fflush(stdout);
    std::_Exit(EXIT_SUCCESS);
}

// Ends the process once a document window has painted its first frame.
class FirstFrameWatcher : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget &&
            VLDocumentWindowController::ofWindow(widget->window())) {
            // Queued, so that the whole frame is painted and flushed first.
            QMetaObject::invokeMethod(qApp, &endWithPeakMemory, Qt::QueuedConnection);
        }
        return false;
    }
};

int startVelmora(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FirstFrameWatcher watcher;
    app.installEventFilter(&watcher);
    // A start that never shows the window fails instead of hanging the benchmark.
    QTimer::singleShot(std::chrono::minutes(1), [] { std::_Exit(EXIT_FAILURE); });
    return runVelmora(app);
}

// --- The benchmarks ------------------------------------------------------------------------

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString packagePath()
{
    return folder().filePath(u"Large.velmora"_s);
}

qint64& xmlSize()
{
    static qint64 size = 0;
    return size;
}

bool writeLargeProject()
{
    VLDocument document;
    addLargeProjectContent(*document.project());
    xmlSize() = document.project()->xmlData().size();
    return document.saveAs(packagePath(), nullptr);
}

struct ChildRun
{
    bool succeeded = false;
    double seconds = 0;
    double peakMiB = 0;
};

// The environment of a started process: this one's, with a fresh private home and runtime
// folder and the offscreen platform.
std::vector<QByteArray> childEnvironment(const QString& home)
{
    std::vector<QByteArray> variables;
    for (char** variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (!entry.startsWith("HOME=") && !entry.startsWith("XDG_") &&
            !entry.startsWith("QT_QPA_PLATFORM="))
            variables.push_back(entry);
    }
    const QByteArray homeBytes = QFile::encodeName(home);
    variables.push_back("HOME=" + homeBytes);
    variables.push_back("XDG_CONFIG_HOME=" + homeBytes + "/.config");
    variables.push_back("XDG_DATA_HOME=" + homeBytes + "/.local/share");
    variables.push_back("XDG_CACHE_HOME=" + homeBytes + "/.cache");
    variables.push_back("XDG_STATE_HOME=" + homeBytes + "/.local/state");
    variables.push_back("XDG_RUNTIME_DIR=" + homeBytes + "/runtime");
    variables.push_back("QT_QPA_PLATFORM=offscreen");
    variables.push_back(QByteArray(startUpVariable) + "=1");
    return variables;
}

// Runs the program on the file, from its start to its end.
ChildRun runChild(const QString& programPath, const QString& filePath)
{
    QTemporaryDir home;
    if (!home.isValid() || !QDir(home.path()).mkdir(u"runtime"_s) ||
        !QFile::setPermissions(home.filePath(u"runtime"_s),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    std::vector<QByteArray> environment = childEnvironment(home.path());
    std::vector<char*> envp;
    for (QByteArray& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    QByteArray program = QFile::encodeName(programPath);
    QByteArray file = QFile::encodeName(filePath);
    char* argv[] = {program.data(), file.data(), nullptr};

    // The process writes its peak resident memory on its standard output as it ends: the peak
    // the kernel reports for a child also counts this process's memory, which the child
    // started out sharing.
    int peakPipe[2];
    if (pipe(peakPipe) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, peakPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, peakPipe[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(peakPipe[1]);
    QFile output;
    if (spawned != 0 || !output.open(peakPipe[0], QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        close(peakPipe[0]);
        return {};
    }
    const qint64 peakKiB = output.readAll().trimmed().toLongLong();
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return {};
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS && peakKiB > 0;
    return {succeeded, seconds, double(peakKiB) / 1024.0};
}

void measureChild(benchmark::State& state, const QString& programPath, const QString& filePath)
{
    double peakMiB = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(programPath, filePath);
        if (!run.succeeded) {
            state.SkipWithError("the started process failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        peakMiB = std::max(peakMiB, run.peakMiB);
    }
    const double xmlMiB = double(xmlSize()) / 1024.0 / 1024.0;
    state.counters["peak_MiB"] = peakMiB;
    state.counters["xml_MiB"] = xmlMiB;
    state.counters["peak_per_xml"] = peakMiB / xmlMiB;
}

void BM_StartUpFloor(benchmark::State& state)
{
    measureChild(state, QStringLiteral(VELMORA_STARTUP_FLOOR),
                 QDir(packagePath()).filePath(VLProject::projectDataFileName));
}

void BM_StartUp(benchmark::State& state)
{
    measureChild(state, QCoreApplication::applicationFilePath(), packagePath());
}

} // namespace

BENCHMARK(BM_StartUpFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(startUpVariable))
        return startVelmora(argc, argv);
    // The project is written before any timing starts.
    return runBenchmarksInApplication<QGuiApplication>(argc, argv, [] {
        if (!writeLargeProject())
            qFatal("The large project can't be written");
    });
}
