// Reading a planning-product file of 100,000 records (90,000 of them people), against the
// same run's reading of its list with the property-list library: inflating the payload and
// parsing the list into the library's tree, which is freed again. The reader reads a binary
// list where it lies and makes no tree, so it stays below that. The file is written by the
// tests' script; its peak memory is the rise above where each repetition starts.
//
// Reading a planning-product file whose "Resources" name one dictionary of as many keys as
// there are items, every key the integer 1: 65,536 of each (a file of about 500 bytes) and
// 1,048,576 (about 3 KB). Each dictionary is walked once however many items name it, so the
// file is read within a few milliseconds; a file of this shape must take well under 0.5 s.
//
// Importing a contacts folder of n cards (a tenth with a small photo) into a project of n
// participants, 1,000 of the names on both sides: the cards read, listed in the people
// picker, all chosen, checked for duplicates and imported in one step; against the floor of
// reading the cards alone. The time per candidate must not grow with the project.
//
// Sorting 1,000 candidates who all name one text of a million characters: each name sorts by
// its first characters only, so this costs what 1,000 short names cost, not a collation key of
// a megabyte per candidate.
//
// Reading a card of many short folded lines, each ending in "=" under a head without a colon:
// 0.12 MB and 10 MB of them, against the floor of splitting the same bytes into their lines.
// The time per line must not grow with the card.
#include "bench/benchmarkmain.h"
#include "bench/peakmemory.h"
#include "document/import/contactssource.h"
#include "document/import/participantcandidates.h"
#include "document/import/planningfilereader.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxzlib.h"
#include "model/vlparticipant.h"
#include "tests/support/pythontool.h"
#include "workspaces/initiate/participantimport.h"
#include "workspaces/initiate/vlpeoplepickercontroller.h"

#include <QApplication>
#include <QMap>
#include <QTemporaryDir>
#include <QWidget>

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

// The file of n items naming one dictionary of n keys.
const QByteArray& fileOfItemsNamingOneDictionary(int count)
{
    static QMap<int, QByteArray> files;
    QByteArray& bytes = files[count];
    if (bytes.isEmpty()) {
        const QTemporaryDir folder;
        QString failure;
        const QByteArray spec =
            R"([{"file": "shared.vnp6", "plist": {"kind": "shared-dictionary", )"
            R"("items": )" +
            QByteArray::number(count) + R"(, "keys": )" + QByteArray::number(count) + "}}]";
        if (!runPythonTool(u"make_planning_file.py"_s, {folder.path()}, spec, &failure)) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            std::abort();
        }
        QFile file(folder.filePath(u"shared.vnp6"_s));
        bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return bytes;
}

void BM_ReadPlanningFileOfItemsNamingOneDictionary(benchmark::State& state)
{
    const QByteArray& bytes = fileOfItemsNamingOneDictionary(int(state.range(0)));
    for (auto _ : state) {
        const auto people = PlanningFileReader::read(bytes, u"shared.vnp6"_s, nullptr);
        if (!people || !people->isEmpty())
            state.SkipWithError("the file did not read as one without people");
        benchmark::DoNotOptimize(people);
    }
    state.counters["file_bytes"] = double(bytes.size());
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

// n candidates naming one text of a million characters, as the records of a planning-product
// file of a few megabytes can: sorted by name in the time and memory of n short names.
void BM_SortCandidatesNamingOneLongText(benchmark::State& state)
{
    VLResource person;
    person.lastName = QString(1 << 20, u'n');
    const QList<VLResource> people(state.range(0), person);
    for (auto _ : state) {
        QList<VLResource> sorted = people;
        peakmemory::resetPeakResident();
        const qint64 before = peakmemory::peakResidentKiB();
        VLResource::sortByName(sorted);
        state.counters["peak_MiB"] = double(peakmemory::peakResidentKiB() - before) / 1024;
        benchmark::DoNotOptimize(sorted);
    }
}

constexpr int sharedNames = 1000;
constexpr const char* photoBase64 = "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAAEElEQVR4nGP4z8AA"
                                    "QQxwFgBB0gX7h/C5SAAAAABJRU5ErkJggg==";

// The folder of n cards, one file each as contact-sync tools keep them; card i is
// "Given i Family i", and the first sharedNames of them are also participants.
const QTemporaryDir& contactsFolder(int count)
{
    static QMap<int, std::shared_ptr<QTemporaryDir>> folders;
    auto& folder = folders[count];
    if (!folder) {
        folder = std::make_shared<QTemporaryDir>();
        QByteArrayList files;
        for (int i = 0; i < count; ++i) {
            QByteArray card = R"({"n": ["Family )" + QByteArray::number(i) + R"(", "Given )" +
                              QByteArray::number(i) +
                              R"(", "", "", ""], "email": [["WORK", "p)" +
                              QByteArray::number(i) + R"(@example.org"]])";
            if (i % 10 == 0)
                card += R"(, "photo": ")" + QByteArray(photoBase64) + '"';
            files << "\"card" + QByteArray::number(i) + ".vcf\": [" + card + "}]";
        }
        QString failure;
        if (!runPythonTool(u"make_vcards.py"_s, {folder->path()}, '{' + files.join(',') + '}',
                           &failure)) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            std::abort();
        }
    }
    return *folder;
}

// A project of n participants: the first sharedNames named as cards, the others not.
std::unique_ptr<VLDocument> projectOfParticipants(int count)
{
    auto document = std::make_unique<VLDocument>();
    VLProject& project = *document->project();
    for (int i = 0; i < count; ++i) {
        auto participant = std::make_shared<VLParticipant>();
        participant->setProject(&project);
        participant->setUid(project.nextParticipantId());
        participant->setFirstName(u"Given %1"_s.arg(i < sharedNames ? i : count + i));
        participant->setLastName(u"Family %1"_s.arg(i < sharedNames ? i : count + i));
        participant->setDisplayName(participant->generatedDisplayName());
        project.insertParticipant(participant);
    }
    return document;
}

void BM_ImportContacts(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString folder = contactsFolder(count).path();
    QWidget anchor;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<VLDocument> document = projectOfParticipants(count);
        state.ResumeTiming();
        const QList<VLResource> candidates =
            participantcandidates::fromContacts(ContactsSource(folder).people());
        VLPeoplePickerController::showForDocument(*document, candidates, &anchor);
        VLPeoplePickerController& picker = *VLPeoplePickerController::sharedController();
        const ParticipantImportChoice choice =
            ParticipantImport::checkDuplicates(*document->project(), picker.people());
        if (choice.pairs.size() != sharedNames || !ParticipantImport().run(*document, choice) ||
            document->project()->participants().size() != size_t(2 * count - sharedNames))
            state.SkipWithError("the import went wrong");
        state.PauseTiming();
        picker.hidePopover();
        document.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_ImportContactsFloor(benchmark::State& state)
{
    const QString folder = contactsFolder(int(state.range(0))).path();
    for (auto _ : state) {
        const QList<ContactsPerson> people = ContactsSource(folder).people();
        if (people.size() != state.range(0))
            state.SkipWithError("the cards did not read");
        benchmark::DoNotOptimize(people);
    }
}

// One person's card whose junk line goes on for about `bytes` bytes of folded lines.
QByteArray cardOfFoldedLines(qsizetype bytes)
{
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lind;Ana;;;\r\nX-JUNK=\r\n";
    const QByteArray folded = " a=\r\n";
    card.reserve(bytes + 64);
    while (card.size() < bytes)
        card += folded;
    return card + "END:VCARD\r\n";
}

void BM_ReadCardOfFoldedLines(benchmark::State& state)
{
    const QByteArray card = cardOfFoldedLines(state.range(0));
    for (auto _ : state) {
        const QList<ContactsPerson> people = ContactsSource::peopleInCards(card);
        if (people.size() != 1)
            state.SkipWithError("the card did not read");
        benchmark::DoNotOptimize(people);
    }
    state.SetBytesProcessed(state.iterations() * card.size());
}

void BM_ReadCardOfFoldedLinesFloor(benchmark::State& state)
{
    const QByteArray card = cardOfFoldedLines(state.range(0));
    for (auto _ : state) {
        const QList<QByteArray> lines = card.split('\n');
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * card.size());
}

} // namespace

BENCHMARK(BM_ReadCardOfFoldedLines)->Arg(120 << 10)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCardOfFoldedLinesFloor)
    ->Arg(120 << 10)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportContacts)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportContactsFloor)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlanningFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlanningFileFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlanningFileOfItemsNamingOneDictionary)
    ->Arg(1 << 16)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlanningFilePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortCandidatesNamingOneLongText)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char* argv[])
{
    // The file is written before any timing starts.
    return runBenchmarksInApplication<QApplication>(argc, argv, [] {
        planningFile();
        fileOfItemsNamingOneDictionary(1 << 16);
        fileOfItemsNamingOneDictionary(1 << 20);
        contactsFolder(5000);
        contactsFolder(10000);
    });
}
