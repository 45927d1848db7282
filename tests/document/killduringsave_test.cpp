// Another process opens a large package, changes it and saves it in place, and is killed at
// moments spread over the save. After every kill the package opens and holds either the
// project as it was or the project as it was being saved, with every attachment intact.
#include "tests/support/largeproject.h"
#include "tests/support/refusingfilesystem.h"
#include "tests/support/testfiles.h"

#include "document/documentcontroller.h"
#include "document/vldocument.h"
#include "kit/kxerror.h"
#include "kit/kxzlib.h"
#include "model/vlattachmentitem.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <ostream>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

// What a package holds: the project's name, its number of entries and the bytes of every
// attachment by uid as a document reads them, and the project's XML as it was written.
struct PackageState
{
    QString name;
    qsizetype entries = 0;
    std::map<quint64, QByteArray> attachments;
    QByteArray projectXml;

    bool operator==(const PackageState&) const = default;
    friend void PrintTo(const PackageState& state, std::ostream* out)
    {
        *out << "project \"" << state.name.toStdString() << "\" with " << state.entries
             << " entries, " << state.attachments.size() << " attachments and "
             << state.projectXml.size() << " bytes of XML";
    }
};

PackageState packageState(const QString& package)
{
    VLDocument document;
    KXError error;
    if (!document.readFromPath(package, VLProject::packageType, &error)) {
        ADD_FAILURE() << "the package does not open: "
                      << error.localizedDescription().toStdString();
        return {};
    }
    EXPECT_EQ(document.readWarning(), QString());
    VLProject& project = *document.project();
    PackageState state{project.name(), qsizetype(project.entries().size()), {}, {}};
    for (const auto& [uid, attachment] : project.attachments()) {
        EXPECT_TRUE(attachment->ensureFile()) << "attachment " << uid;
        state.attachments[uid] = fileContents(attachment->filePath());
    }
    // Reading moves some counters on, so the text is compared as it was written.
    state.projectXml =
        kx::zlibDecompressed(fileContents(package + u'/' + VLProject::projectDataFileName))
            .value_or(QByteArray());
    return state;
}

// The process of savechild.cpp: it opens the package, renames the project, adds an entry with
// an attachment, writes the project's XML to a file and saves the package in place.
class SaveChild
{
public:
    SaveChild(const QString& package, const QStringList& arguments)
        : m_creations(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // Watched, not polled: a save that is quick to write could slip between two looks.
        inotify_add_watch(m_creations, QFile::encodeName(QFileInfo(package).absolutePath()),
                          IN_CREATE | IN_MOVED_TO);
        m_process.start(QStringLiteral(VELMORA_SAVE_CHILD), QStringList{package} + arguments);
    }
    ~SaveChild()
    {
        m_process.kill();
        m_process.waitForFinished();
        close(m_creations);
    }

    // Waits until the child wrote the line; false when it ended or fell silent first. Opening
    // the large package takes a sanitizer build on a busy machine well over half a minute.
    bool waitForLine(const QByteArray& line)
    {
        constexpr int silenceLimitMs = 300'000;
        while (!m_output.contains(line)) {
            if (!m_process.waitForReadyRead(silenceLimitMs))
                return false;
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }
    // Waits until the save puts something beside the package; false when the child ended first.
    bool waitForWriting()
    {
        pollfd creations{m_creations, POLLIN, 0};
        while (poll(&creations, 1, 1) == 0) {
            m_process.waitForFinished(0);
            if (m_process.state() == QProcess::NotRunning)
                return poll(&creations, 1, 0) > 0;
        }
        return true;
    }
    // Kills the child at the moment; true when its save had finished before.
    bool killAt(Clock::time_point moment)
    {
        std::this_thread::sleep_until(moment);
        m_process.kill();
        m_process.waitForFinished();
        m_output += m_process.readAllStandardOutput();
        return m_output.contains("saved\n");
    }
    std::string errors() { return m_process.readAllStandardError().toStdString(); }

private:
    int m_creations;
    QProcess m_process;
    QByteArray m_output;
};

// Where a kill is timed from: the child's word that it starts saving, or the first thing that
// the save puts beside the package.
enum class Anchor { SaveStart, WritingStart };

bool reach(SaveChild& child, Anchor anchor)
{
    return child.waitForLine("saving\n") && (anchor == Anchor::SaveStart || child.waitForWriting());
}

class KillDuringSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_work));
        ASSERT_TRUE(
            writeFile(m_newAttachment, QByteArray("added while saving ").repeated(1 << 18)));
        writePristinePackage();
    }

    // A large generated project whose first meetings carry attachments of their own bytes.
    void writePristinePackage()
    {
        VLDocument document;
        VLProject& project = *document.project();
        addLargeProjectContent(project, {.participants = 100,
                                         .meetings = 100,
                                         .agendaItemsPerMeeting = 10,
                                         .entries = 2000,
                                         .changesPerEntry = 5});
        auto meeting = project.meetings().begin();
        for (int index = 0; index < 3; ++index, ++meeting) {
            const QString source = m_folder.filePath(u"attachment-%1.txt"_s.arg(index));
            ASSERT_TRUE(
                writeFile(source, u"attachment %1 "_s.arg(index).toUtf8().repeated(1 << 16)));
            const auto attachment = VLAttachmentItem::create(
                meeting->second.get(), project.nextAttachmentId(), QUrl::fromLocalFile(source));
            ASSERT_NE(attachment, nullptr);
            document.meetingAddAttachment(meeting->second, attachment);
        }
        KXError error;
        ASSERT_TRUE(document.saveAs(m_pristine, &error))
            << error.localizedDescription().toStdString();
    }

    // Puts the pristine package in place and starts a child that saves it changed.
    std::unique_ptr<SaveChild> startChild()
    {
        EXPECT_TRUE(QDir(m_package).removeRecursively());
        EXPECT_TRUE(copyFolder(m_pristine, m_package));
        return std::make_unique<SaveChild>(m_package,
                                           QStringList{m_newName, m_newAttachment, m_changedXml});
    }

    QTemporaryDir m_folder;
    const QString m_pristine = m_folder.filePath(u"Pristine.velmora"_s);
    const QString m_work = m_folder.filePath(u"work"_s);
    const QString m_package = m_work + u"/Project.velmora"_s;
    const QString m_newAttachment = m_folder.filePath(u"added.txt"_s);
    const QString m_changedXml = m_folder.filePath(u"changed.xml"_s);
    const QString m_newName = u"Renamed while saving"_s;
};

TEST_F(KillDuringSave, LeavesTheOldOrTheNewProjectWithIntactAttachments)
{
    const PackageState before = packageState(m_pristine);
    ASSERT_FALSE(HasFailure());

    // One save runs to its end and is timed: from its start until it first puts something
    // beside the package, and from there to its end.
    auto child = startChild();
    ASSERT_TRUE(reach(*child, Anchor::SaveStart)) << child->errors();
    const Clock::time_point saveStart = Clock::now();
    // The save writes the new package beside the old one before it swaps them.
    ASSERT_TRUE(child->waitForWriting()) << "the save put nothing beside the package\n"
                                         << child->errors();
    const Clock::time_point writingStart = Clock::now();
    ASSERT_TRUE(child->waitForLine("saved\n")) << child->errors();
    const Clock::duration preparing = writingStart - saveStart;
    const Clock::duration writing = Clock::now() - writingStart;
    const PackageState after = packageState(m_package);
    EXPECT_TRUE(after.projectXml == fileContents(m_changedXml))
        << "the package holds other XML than the child saved";
    EXPECT_EQ(after.name, m_newName);
    EXPECT_EQ(after.entries, before.entries + 1);
    ASSERT_FALSE(after.attachments.empty());
    auto kept = after.attachments;
    kept.erase(std::prev(kept.end())); // the new attachment has the highest uid
    EXPECT_EQ(kept, before.attachments);
    EXPECT_EQ(after.attachments.rbegin()->second, fileContents(m_newAttachment));
    ASSERT_FALSE(HasFailure());

    // Kills in the middles of equal slices of both parts of the save; a kill that came after
    // the save had finished is tried again earlier, down to a thirty-second of the delay: a loaded
    // machine can make later saves much quicker than the timed one.
    constexpr int killsPerPart = 5;
    for (const auto& [anchor, span] :
         {std::pair{Anchor::SaveStart, preparing}, std::pair{Anchor::WritingStart, writing}}) {
        for (int slice = 0; slice < killsPerPart; ++slice) {
            Clock::duration delay = span * (2 * slice + 1) / (2 * killsPerPart);
            bool saved = true;
            for (int attempt = 0; saved && attempt < 6; ++attempt, delay /= 2) {
                child = startChild();
                ASSERT_TRUE(reach(*child, anchor)) << child->errors();
                saved = child->killAt(Clock::now() + delay);
            }
            EXPECT_FALSE(saved) << "every kill came after the save had finished";
            PackageState changed = after;
            changed.projectXml = fileContents(m_changedXml);
            EXPECT_THAT(packageState(m_package), ::testing::AnyOf(before, changed));
        }
    }

    // What a cut-short save left beside the package goes with the next save. The last kill
    // above may have come after the swap, so one more comes as the writing begins.
    child = startChild();
    ASSERT_TRUE(reach(*child, Anchor::WritingStart)) << child->errors();
    ASSERT_FALSE(child->killAt(Clock::now()));
    EXPECT_GT(folderEntries(m_work).size(), 1);
    child = startChild();
    ASSERT_TRUE(child->waitForLine("saved\n")) << child->errors();
    EXPECT_EQ(folderEntries(m_work).join(u' ').toStdString(), "Project.velmora");
}

// A run killed while its package holds an autosave leaves the saved version beside it, which
// the next open takes over.
TEST(KillAfterAnAutosave, TheNextOpenTakesOverTheSavedVersion)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(u"Project.velmora"_s);
    {
        VLDocument saved;
        saved.project()->setName(u"As saved"_s);
        ASSERT_TRUE(saved.saveAs(package, nullptr));
    }
    {
        SaveChild child(package, {u"--autosave-and-wait"_s});
        ASSERT_TRUE(child.waitForLine("autosave written\n")) << child.errors();
        ASSERT_FALSE(child.killAt(Clock::now()));
    }
    ASSERT_EQ(folderEntries(folder.path()).size(), 2) << "the kept saved version is left";

    DocumentController controller;
    VLDocument::registerTypes(controller);
    KXError error;
    auto* document = static_cast<VLDocument*>(controller.openDocument(package, &error));
    ASSERT_NE(document, nullptr) << error.localizedDescription().toStdString();
    EXPECT_EQ(document->project()->name(), u"Autosaved before the kill");
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->revert(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(document->project()->name(), u"As saved");
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"Project.velmora"_s});
}

// Where the file system refuses locks, the holder written in the kept version's folder tells
// whether its run still runs: the next open leaves the version alone while it does, and takes
// it over once the run was killed.
TEST(KillAfterAnAutosave, WhereLocksAreRefusedTheVersionIsTakenOverOnlyOnceItsRunEnded)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(u"Project.velmora"_s);
    {
        VLDocument saved;
        saved.project()->setName(u"As saved"_s);
        ASSERT_TRUE(saved.saveAs(package, nullptr));
    }
    SaveChild child(package, {u"--autosave-and-wait"_s});
    ASSERT_TRUE(child.waitForLine("autosave written\n")) << child.errors();
    const RefusingFileSystem mount({.flock = ENOLCK});
    KXError error;
    {
        DocumentController controller;
        VLDocument::registerTypes(controller);
        auto* document = static_cast<VLDocument*>(controller.openDocument(package, &error));
        ASSERT_NE(document, nullptr) << error.localizedDescription().toStdString();
        EXPECT_EQ(document->project()->name(), u"Autosaved before the kill");
        EXPECT_FALSE(document->isDocumentEdited()) << "the running child's version is in use";
        EXPECT_TRUE(controller.closeDocument(document));
    }
    ASSERT_FALSE(child.killAt(Clock::now()));

    DocumentController controller;
    VLDocument::registerTypes(controller);
    auto* document = static_cast<VLDocument*>(controller.openDocument(package, &error));
    ASSERT_NE(document, nullptr) << error.localizedDescription().toStdString();
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->revert(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(document->project()->name(), u"As saved");
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"Project.velmora"_s});
}

} // namespace
