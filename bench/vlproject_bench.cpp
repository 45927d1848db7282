// Opening and saving a large project, each beside its floor on the same bytes: inflating plus
// a bare XML reading pass for opening, a bare XML writer plus deflating for saving. Opening
// also reports its peak memory beside the size of the XML; saving a document reports how long
// the window's thread is blocked beside the whole save. Autosaving a project with 50 MB of
// attachments where the file system cannot hard-link (a FAT stick through FUSE) shows what a
// save writes beside the package.
#include "bench/benchmarkmain.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxzlib.h"
#include "model/filewrapper.h"
#include "model/vlattachmentitem.h"
#include "tests/support/largeproject.h"
#include "tests/support/refusingfilesystem.h"
#include "undo/dvundomanager.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const std::unique_ptr<VLProject>& sharedProject()
{
    static const auto project = [] {
        auto large = std::make_unique<VLProject>(nullptr, nullptr);
        addLargeProjectContent(*large);
        return large;
    }();
    return project;
}

const QByteArray& compressedProjectData()
{
    static const QByteArray data = *kx::zlibCompressed(sharedProject()->xmlData());
    return data;
}

// A package holding only the compressed project data, as opening reads it.
std::shared_ptr<FileWrapper> packageWithProjectData()
{
    auto root = FileWrapper::directory();
    auto data = FileWrapper::regularFileWithContents(compressedProjectData());
    data->setPreferredFilename(VLProject::projectDataFileName);
    root->addChild(data);
    return root;
}

// The package tree made and its project data compressed, as a save writes it.
void BM_ProjectSave(benchmark::State& state)
{
    state.counters["xml_MB"] = double(sharedProject()->xmlData().size()) / 1e6;
    for (auto _ : state) {
        auto root = FileWrapper::directory();
        sharedProject()->saveToFileWrapper(*root, false);
        const auto data = root->child(VLProject::projectDataFileName)->regularFileContents();
        if (!data)
            state.SkipWithError("the project data was not made");
        benchmark::DoNotOptimize(data);
    }
}

// A document saving the large project in place: the window's thread takes the XML and the
// package tree, a worker compresses and writes. The time is the whole save; "blocked_ms" is
// the part the window's thread spent, "blocked_share" its share of the whole.
void BM_DocumentSave(benchmark::State& state)
{
    VLDocument document;
    addLargeProjectContent(*document.project());
    QTemporaryDir folder;
    const QString package = folder.filePath(u"Large.velmora"_s);
    if (!document.saveAs(package, nullptr)) {
        state.SkipWithError("the package can't be written");
        return;
    }
    qint64 blocked = 0;
    qint64 whole = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        document.saveInBackground(DocumentBase::SaveOperation::Save, package, nullptr);
        blocked += clock.nsecsElapsed();
        document.waitForSaving(nullptr);
        whole += clock.nsecsElapsed();
    }
    state.counters["blocked_ms"] = double(blocked) / 1e6 / double(state.iterations());
    state.counters["blocked_share"] = double(blocked) / double(whole);
}

// The project's XML as the events of a reader, to be written again by a bare writer.
struct XmlToken
{
    QXmlStreamReader::TokenType type;
    QString text;
    bool isCData = false;
};

QList<XmlToken> projectXmlTokens()
{
    QList<XmlToken> tokens;
    QXmlStreamReader reader(sharedProject()->xmlData());
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            tokens.append({reader.tokenType(), reader.name().toString()});
            break;
        case QXmlStreamReader::Characters:
            tokens.append({reader.tokenType(), reader.text().toString(), reader.isCDATA()});
            break;
        case QXmlStreamReader::EndElement:
            tokens.append({reader.tokenType(), QString()});
            break;
        default:
            break;
        }
    }
    return tokens;
}

void BM_ProjectSaveFloor(benchmark::State& state)
{
    const QList<XmlToken> tokens = projectXmlTokens();
    for (auto _ : state) {
        QByteArray xml;
        QXmlStreamWriter writer(&xml);
        writer.writeStartDocument();
        for (const XmlToken& token : tokens) {
            if (token.type == QXmlStreamReader::StartElement)
                writer.writeStartElement(token.text);
            else if (token.type == QXmlStreamReader::EndElement)
                writer.writeEndElement();
            else if (token.isCData)
                writer.writeCDATA(token.text);
            else
                writer.writeCharacters(token.text);
        }
        writer.writeEndDocument();
        benchmark::DoNotOptimize(kx::zlibCompressed(xml));
    }
}

void BM_ProjectOpen(benchmark::State& state)
{
    const auto root = packageWithProjectData();
    for (auto _ : state) {
        auto project = std::make_unique<VLProject>(nullptr, nullptr);
        if (!project->loadFromFileWrapper(*root, nullptr))
            state.SkipWithError("the project did not load");
        state.PauseTiming(); // closing the project is not part of opening it
        project.reset();
        state.ResumeTiming();
    }
}

qint64 statusFieldKiB(const QByteArray& field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Peak resident memory added while opening: the high-water mark is reset first, and freed
// heap is returned so that it can't hide the opening's own allocations.
void BM_ProjectOpenPeakMemory(benchmark::State& state)
{
    const auto root = packageWithProjectData();
    const double xmlMB = double(sharedProject()->xmlData().size()) / 1e6;
    double peakMB = 0;
    for (auto _ : state) {
        malloc_trim(0);
        QFile clearRefs(u"/proc/self/clear_refs"_s);
        if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1) {
            state.SkipWithError("the peak memory can't be reset here");
            return;
        }
        clearRefs.close();
        const qint64 before = statusFieldKiB("VmRSS:");
        {
            VLProject project(nullptr, nullptr);
            if (!project.loadFromFileWrapper(*root, nullptr))
                state.SkipWithError("the project did not load");
            peakMB = double(statusFieldKiB("VmHWM:") - before) * 1024 / 1e6;
        }
    }
    state.counters["peak_MB"] = peakMB;
    state.counters["xml_MB"] = xmlMB;
    state.counters["peak_per_xml"] = peakMB / xmlMB;
}

void BM_ProjectOpenFloor(benchmark::State& state)
{
    for (auto _ : state) {
        QByteArray xml = *kx::zlibDecompressed(compressedProjectData());
        QBuffer device(&xml); // decoded piece by piece, as the project reads it
        device.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&device);
        while (!reader.atEnd())
            reader.readNext();
        benchmark::DoNotOptimize(reader.hasError());
    }
}

// A document whose project holds 50 MB of attachments, five of 10 MB, autosaved where the file
// system cannot hard-link and empties the folders it renames, as a FUSE file system for FAT
// does. The first autosave keeps the saved version (a copy of the package) outside the timing;
// each timed one autosaves a change of the project's name.
void BM_AutosaveWithoutLinks(benchmark::State& state)
{
    QTemporaryDir folder;
    VLDocument document;
    VLProject& project = *document.project();
    const auto meeting = project.meetings().begin()->second;
    for (int index = 0; index < 5; ++index) {
        const QString source = folder.filePath(u"attachment-%1.bin"_s.arg(index));
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray(10'000'000, 'a' + index)) <= 0) {
            state.SkipWithError("the attachments can't be written");
            return;
        }
        file.close();
        document.meetingAddAttachment(
            meeting, VLAttachmentItem::create(meeting.get(), project.nextAttachmentId(),
                                              QUrl::fromLocalFile(source)));
    }
    const QString package = folder.filePath(u"Attachments.velmora"_s);
    const RefusingFileSystem mount({.link = EPERM,
                                    .fchmod = ENOSYS,
                                    .exchange = EINVAL,
                                    .keepsOpenFilesOnRemoval = true,
                                    .emptiesRenamedFolders = true});
    const auto rename = [&document](int number) {
        document.changeProjectValueForKey(u"Autosaved %1"_s.arg(number), u"name"_s);
        document.undoManager().closeEventGroupNow();
    };
    rename(0);
    if (!document.saveAs(package, nullptr) || (rename(1), !document.autosave(nullptr))) {
        state.SkipWithError("the package can't be written");
        return;
    }
    int number = 2;
    for (auto _ : state) {
        rename(number++);
        if (!document.autosave(nullptr))
            state.SkipWithError("the autosave failed");
    }
}

} // namespace

BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutosaveWithoutLinks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProjectSaveFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectOpenFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectOpenPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char* argv[])
{
    // The project is built before any timing starts.
    return runBenchmarksInApplication<QGuiApplication>(argc, argv, [] { sharedProject(); });
}
