// Starting Velmora on a large project, beside its floor in the same run: each iteration starts a
// process of its own, offscreen and with a private home folder, and times it from its start to
// its end. The start-up's process is this program running Velmora on the project's package; it
// ends once the project's window has shown its first frame. The floor's process,
// startup_floor, only inflates the project's data file and reads its XML with a bare reader.
// Two projects are measured: "synthetic" holds records only; "pictures_attachments" is closer to
// a real one, with 300 x 300 JPEG pictures of its participants and files attached to its
// meetings and to about half of its entries.
// Both processes report their peak resident memory ("peak_MiB", the highest of the iterations,
// as each process reads it at its end) and its ratio to the size of the XML ("peak_per_xml").
// Velmora's own peak holds a fixed footprint (Qt, fonts, libraries) that an empty project has
// too, so its start-up also reports what the project adds above the peak on an empty project
// ("growth_MiB", the highest peaks of both, measured before the timings) and its ratio to the
// XML ("growth_per_xml").
#include "app/applicationmain.h"
#include "app/vldocumentwindowcontroller.h"
#include "bench/benchmarkmain.h"
#include "bench/peakmemory.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "model/vlattachmentitem.h"
#include "tests/support/largeproject.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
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
    // A start that never shows the window fails instead of hanging the benchmark; one run
    // under an instruction counter takes a few minutes.
    QTimer::singleShot(std::chrono::minutes(10), [] { std::_Exit(EXIT_FAILURE); });
    return runVelmora(app);
}

// --- The benchmarks ------------------------------------------------------------------------

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A project the start-up is measured on, as written before the timings.
struct MeasuredProject
{
    QString packagePath;
    qint64 xmlSize = 0;
};

enum ProjectKind { Synthetic, PicturesAndAttachments, ProjectKinds };

std::array<MeasuredProject, ProjectKinds>& projects()
{
    static std::array<MeasuredProject, ProjectKinds> written;
    return written;
}

// The highest peak of Velmora's process on an empty project, in MiB.
double& emptyProjectPeakMiB()
{
    static double peak = 0;
    return peak;
}

// A photograph-like picture: smooth shades under fine grain, which JPEG compresses about as
// well as a portrait.
QByteArray portraitJpeg(int seed)
{
    constexpr int side = 300;
    QImage image(side, side, QImage::Format_RGB32);
    std::minstd_rand grain(seed + 1);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int shade = (x + y + seed * 37) % 256;
            line[x] = qRgb(std::clamp(shade + noise(grain), 0, 255),
                           std::clamp(180 - shade / 2 + noise(grain), 0, 255),
                           std::clamp((x * y / side + seed) % 256 + noise(grain), 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// Attaches a new file of a few kilobytes to the owner.
bool attachFile(VLProject& project, VLAttachmentItemParent& owner,
                QList<std::shared_ptr<VLAttachmentItem>>& attachments, const QString& sourcePath)
{
    auto attachment = VLAttachmentItem::create(&owner, project.nextAttachmentId(),
                                               QUrl::fromLocalFile(sourcePath));
    if (!attachment)
        return false;
    attachments.append(attachment);
    project.addAttachment(attachment);
    return true;
}

// Gives every meeting one attached file and the first entries one each, 2,871 in all.
bool addAttachments(VLProject& project)
{
    constexpr int attachedFiles = 2871;
    const QString sourcePath = folder().filePath(u"Minutes of the meeting.pdf"_s);
    QFile source(sourcePath);
    if (!source.open(QIODevice::WriteOnly) || source.write(QByteArray(6 * 1024, 'x')) < 0)
        return false;
    source.close();
    int attached = 0;
    for (const auto& [uid, meeting] : project.meetings()) {
        if (!attachFile(project, *meeting, meeting->attachments(), sourcePath))
            return false;
        ++attached;
    }
    for (const auto& [uid, entry] : project.entries()) {
        if (attached == attachedFiles)
            break;
        if (!attachFile(project, *entry, entry->attachments(), sourcePath))
            return false;
        ++attached;
    }
    return attached == attachedFiles;
}

// Puts a picture of every participant into the written package, as a picture of a size that
// the participant's card scales down.
bool addPictures(VLProject& project, const QString& packagePath)
{
    const QDir pictures(QDir(packagePath).filePath(VLProject::picturesFolderName));
    if (!pictures.exists() && !QDir().mkpath(pictures.path()))
        return false;
    int seed = 0;
    for (const auto& [uid, participant] : project.participants()) {
        QFile file(pictures.filePath(participant->imageFileName()));
        if (!file.open(QIODevice::WriteOnly) || file.write(portraitJpeg(seed++)) < 0)
            return false;
    }
    return true;
}

bool writeProject(ProjectKind kind, const QString& name)
{
    MeasuredProject& measured = projects()[kind];
    measured.packagePath = folder().filePath(name);
    VLDocument document;
    VLProject& project = *document.project();
    addLargeProjectContent(project, kind == Synthetic ? LargeProjectSize{}
                                                      : LargeProjectSize{.entries = 4964});
    if (kind == PicturesAndAttachments && !addAttachments(project))
        return false;
    measured.xmlSize = project.xmlData().size();
    if (!document.saveAs(measured.packagePath, nullptr))
        return false;
    return kind != PicturesAndAttachments || addPictures(project, measured.packagePath);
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

// The highest peak of the runs, in MiB; 0 when a run failed.
double highestPeakMiB(benchmark::State& state, const QString& programPath, const QString& filePath)
{
    double peakMiB = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(programPath, filePath);
        if (!run.succeeded) {
            state.SkipWithError("the started process failed");
            return 0;
        }
        state.SetIterationTime(run.seconds);
        peakMiB = std::max(peakMiB, run.peakMiB);
    }
    return peakMiB;
}

void reportPeak(benchmark::State& state, double peakMiB, qint64 xmlSize)
{
    const double xmlMiB = double(xmlSize) / 1024.0 / 1024.0;
    state.counters["peak_MiB"] = peakMiB;
    state.counters["xml_MiB"] = xmlMiB;
    state.counters["peak_per_xml"] = peakMiB / xmlMiB;
}

void BM_StartUpFloor(benchmark::State& state, ProjectKind kind)
{
    const MeasuredProject& project = projects()[kind];
    const double peakMiB =
        highestPeakMiB(state, QStringLiteral(VELMORA_STARTUP_FLOOR),
                       QDir(project.packagePath).filePath(VLProject::projectDataFileName));
    if (peakMiB > 0)
        reportPeak(state, peakMiB, project.xmlSize);
}

void BM_StartUp(benchmark::State& state, ProjectKind kind)
{
    const MeasuredProject& project = projects()[kind];
    const double peakMiB =
        highestPeakMiB(state, QCoreApplication::applicationFilePath(), project.packagePath);
    if (peakMiB <= 0)
        return;
    reportPeak(state, peakMiB, project.xmlSize);
    const double growthMiB = peakMiB - emptyProjectPeakMiB();
    state.counters["growth_MiB"] = growthMiB;
    state.counters["growth_per_xml"] = growthMiB / (double(project.xmlSize) / 1024.0 / 1024.0);
}

// Starts Velmora a few times on an empty project for the footprint that every project has.
bool measureEmptyProject()
{
    const QString path = folder().filePath(u"Empty.velmora"_s);
    VLDocument document;
    if (!document.saveAs(path, nullptr))
        return false;
    for (int run = 0; run < 3; ++run) {
        const ChildRun started = runChild(QCoreApplication::applicationFilePath(), path);
        if (!started.succeeded)
            return false;
        emptyProjectPeakMiB() = std::max(emptyProjectPeakMiB(), started.peakMiB);
    }
    return true;
}

// Each project's floor and start-up, as BM_StartUpFloor/<project> and BM_StartUp/<project>.
void registerBenchmarks()
{
    constexpr std::array<const char*, ProjectKinds> projectNames = {"synthetic",
                                                                    "pictures_attachments"};
    using Measure = void (*)(benchmark::State&, ProjectKind);
    const std::pair<const char*, Measure> measures[] = {{"BM_StartUpFloor/", &BM_StartUpFloor},
                                                        {"BM_StartUp/", &BM_StartUp}};
    for (int kind = 0; kind < ProjectKinds; ++kind) {
        for (const auto& [name, measure] : measures) {
            benchmark::RegisterBenchmark((std::string(name) + projectNames[kind]).c_str(), measure,
                                         ProjectKind(kind))
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(5);
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(startUpVariable))
        return startVelmora(argc, argv);
    // The projects are written, and the empty project measured, before any timing starts.
    return runBenchmarksInApplication<QGuiApplication>(argc, argv, [] {
        if (!writeProject(Synthetic, u"Large.velmora"_s) ||
            !writeProject(PicturesAndAttachments, u"Real.velmora"_s))
            qFatal("The large projects can't be written");
        if (!measureEmptyProject())
            qFatal("Velmora can't be started on an empty project");
        registerBenchmarks();
    });
}
