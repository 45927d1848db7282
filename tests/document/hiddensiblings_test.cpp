#include "document/folderhold.h"
#include "document/hiddensiblings.h"
#include "document/packagewriter.h"
#include "kit/holderrecord.h"
#include "kit/kxerror.h"
#include "model/filewrapper.h"
#include "packagetrees.h"
#include "tests/support/holderrecords.h"
#include "tests/support/refusingfilesystem.h"
#include "tests/support/testfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const Tree previousPackage = {
    {u"project-data"_s, "previous data"},
    {u"attachments/"_s, {}},
    {u"attachments/Attachment1.pdf"_s, "kept attachment"},
    {u"attachments/Attachment2.pdf"_s, "removed attachment"},
    {u"meetings/"_s, {}},
    {u"meetings/meeting1.velmora_data"_s, "folder of an older layout"},
    {u"pictures/"_s, {}},
    {u"pictures/participant1.jpg"_s, "previous picture"},
};

const Tree newPackage = {
    {u".autosave"_s, "identity"},
    {u"project-data"_s, "new data"},
    {u"attachments/"_s, {}},
    {u"attachments/Attachment1.pdf"_s, "kept attachment"},
    {u"attachments/Attachment3.pdf"_s, "added attachment"},
    {u"pictures/"_s, {}},
    {u"pictures/participant1.jpg"_s, "new picture"},
    {u"reports/"_s, {}},
    {u"reports/header.png"_s, "file of a new folder"},
};

// How many files an exchange of the new package with the previous one renames.
int renamesOfAnExchange(const QString& package)
{
    bool exchangedBack = false;
    const int renames = FileRenameCut::renamesOf([&] {
        const auto staging = HiddenSibling::make(*wrapperOf(newPackage), package,
                                                 HiddenSibling::Use::Staging, nullptr);
        // Back to the previous package, uncounted.
        if (staging && staging->exchangeWithPackage(nullptr)) {
            FileRenameCut::uninstall();
            exchangedBack = staging->exchangeWithPackage(nullptr);
        }
    });
    return exchangedBack ? renames : 0;
}

struct Mount
{
    const char* name;
    RefusingFileSystem::Refusals refusals;
    friend void PrintTo(const Mount& mount, std::ostream* out) { *out << mount.name; }
};

// The previous package beside which a new one is written.
class HiddenSiblingFileByFile : public ::testing::Test
{
protected:
    void SetUp() override { writePreviousPackage(); }

    void writePreviousPackage()
    {
        ASSERT_TRUE(QDir(m_package).removeRecursively());
        ASSERT_TRUE(wrapperOf(previousPackage)->writeToPath(m_package, nullptr));
    }

    std::unique_ptr<HiddenSibling> staging(KXError* error = nullptr) const
    {
        return HiddenSibling::make(*wrapperOf(newPackage), m_package, HiddenSibling::Use::Staging,
                                   error);
    }

    QTemporaryDir m_folder;
    const QString m_package = m_folder.filePath(u"Project.velmora"_s);
};

class HiddenSiblingExchange : public HiddenSiblingFileByFile,
                              public ::testing::WithParamInterface<Mount>
{};

class HiddenSiblingSweep : public HiddenSiblingFileByFile,
                           public ::testing::WithParamInterface<Mount>
{};

} // namespace

TEST_P(HiddenSiblingExchange, EveryFileArrivesAndTheSecondExchangeUndoesTheFirst)
{
    const RefusingFileSystem mount(GetParam().refusals);
    KXError error;
    const auto sibling = staging(&error);
    ASSERT_TRUE(sibling) << error.localizedDescription().toStdString();

    ASSERT_TRUE(sibling->exchangeWithPackage(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(treeAt(m_package), newPackage);
    EXPECT_EQ(treeAt(sibling->path() + u"/package"_s), previousPackage);
    EXPECT_EQ(folderEntries(sibling->path()), QStringList({u"held"_s, u"package"_s}));
    EXPECT_TRUE(sibling->holdsPackageAlone());

    ASSERT_TRUE(sibling->exchangeWithPackage(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(treeAt(m_package), previousPackage);
    EXPECT_EQ(treeAt(sibling->path() + u"/package"_s), newPackage);
}

TEST_P(HiddenSiblingExchange, WithoutAPackageTheTreeBecomesIt)
{
    ASSERT_TRUE(QDir(m_package).removeRecursively());
    const RefusingFileSystem mount(GetParam().refusals);
    KXError error;
    const auto sibling = staging(&error);
    ASSERT_TRUE(sibling) << error.localizedDescription().toStdString();

    ASSERT_TRUE(sibling->exchangeWithPackage(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(treeAt(m_package), newPackage);
    EXPECT_EQ(folderEntries(sibling->path()), QStringList{u"held"_s});
}

INSTANTIATE_TEST_SUITE_P(Mounts, HiddenSiblingExchange,
                         ::testing::Values(Mount{"FoldersRenamed", {}},
                                           Mount{"RenamedFoldersEmptied",
                                                 {.emptiesRenamedFolders = true}},
                                           Mount{"FolderRenamesRefused", {.folderRename = EPERM}},
                                           Mount{"FatThroughFuse", fatThroughFuse}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once everything has moved, folders that cannot be flushed or removed afterwards do not make
// the exchange fail: it could no longer be put back.
TEST_P(HiddenSiblingExchange, FoldersThatCannotBeFlushedOrRemovedAfterTheLastMoveLeaveItStanding)
{
    for (const auto& [folderSync, folderRemoval] : {std::pair{EIO, 0}, std::pair{0, EBUSY}}) {
        writePreviousPackage();
        RefusingFileSystem::Refusals refusals = GetParam().refusals;
        refusals.folderSync = folderSync;
        refusals.folderRemoval = folderRemoval;
        const RefusingFileSystem mount(refusals);
        const auto sibling = staging();
        ASSERT_TRUE(sibling);
        KXError error;
        EXPECT_TRUE(sibling->exchangeWithPackage(&error))
            << error.localizedDescription().toStdString();
        // Folders that could not be removed stay, empty.
        EXPECT_EQ(filesOf(treeAt(m_package)), filesOf(newPackage));
    }
}

TEST_F(HiddenSiblingFileByFile, AMoveThatFailsLeavesThePackageAndTheTreeAsTheyWere)
{
    const RefusingFileSystem mount({.emptiesRenamedFolders = true});
    const int renames = renamesOfAnExchange(m_package);
    ASSERT_GT(renames, 0);
    ASSERT_EQ(treeAt(m_package), previousPackage);

    for (int cut = 0; cut < renames; ++cut) {
        FileRenameCut::install(cut, false);
        auto sibling = staging();
        ASSERT_TRUE(sibling);
        KXError error;
        EXPECT_FALSE(sibling->exchangeWithPackage(&error)) << "cut at rename " << cut;
        EXPECT_FALSE(error.isNull());
        EXPECT_EQ(treeAt(m_package), previousPackage) << "cut at rename " << cut;
        EXPECT_EQ(treeAt(sibling->path() + u"/package"_s), newPackage) << "cut at rename " << cut;
        EXPECT_TRUE(sibling->holdsPackageAlone());
        sibling.reset();
        FileRenameCut::uninstall();
        EXPECT_EQ(folderEntries(m_folder.path()), QStringList{u"Project.velmora"_s});
    }
}

// A crash before any of the renames leaves a package whose data and every file it names are
// there: the previous data until the new data arrived, the new data with all the new files from
// then on. The next save replaces it whole and removes what the crash left.
TEST_F(HiddenSiblingFileByFile, ACrashAtAnyMoveLeavesAPackageWhoseDataFindsItsFiles)
{
    const RefusingFileSystem mount({.emptiesRenamedFolders = true});
    const int renames = renamesOfAnExchange(m_package);
    ASSERT_GT(renames, 0);

    for (int cut = 0; cut < renames; ++cut) {
        writePreviousPackage();
        ASSERT_TRUE(FileRenameCut::crashAt(
            cut,
            [this] { PackageWriter::writePackage(*wrapperOf(newPackage), m_package, nullptr); }))
            << "cut at rename " << cut;

        HiddenSibling::restoreInterruptedExchange(m_package);
        const Tree found = treeAt(m_package);
        const bool newData =
            contentsIn(found, u"project-data"_s) == contentsIn(newPackage, u"project-data"_s);
        for (const auto& [path, contents] : newData ? newPackage : previousPackage) {
            EXPECT_TRUE(found.contains(path)) << path.toStdString() << ", cut at rename " << cut;
            if (newData) {
                EXPECT_EQ(contentsIn(found, path), contents) << path.toStdString();
            }
        }
        if (!newData) {
            EXPECT_EQ(contentsIn(found, u"project-data"_s), "previous data") << "cut at " << cut;
        }

        KXError error;
        ASSERT_TRUE(PackageWriter::writePackage(*wrapperOf(newPackage), m_package, &error))
            << error.localizedDescription().toStdString();
        EXPECT_EQ(treeAt(m_package), newPackage);
        EXPECT_EQ(folderEntries(m_folder.path()), QStringList{u"Project.velmora"_s});
    }
}

// A save cut short while it marks its new staging folder, whenever that is, leaves the folder
// to the next sweep: the mark that tells who held the folder is there whole or not at all.
TEST_F(HiddenSiblingFileByFile, ASaveCutShortWhileItMarksItsFolderLeavesItToTheNextSweep)
{
    // Where the crash comes: as the mark is locked, as it takes its name, or just after.
    enum Cut { AtTheLock, BeforeTheName, AfterTheName };
    static Cut cut;
    for (const Cut moment : {AtTheLock, BeforeTheName, AfterTheName}) {
        cut = moment;
        const pid_t child = ::fork();
        if (child == 0) {
            FileSystemCalls& calls = FileSystemCalls::current();
            calls.flock = [](int file, int operation) {
                return cut == AtTheLock ? (::_exit(0), -1) : ::flock(file, operation);
            };
            calls.renameat2 = [](int fromFolder, const char* from, int toFolder, const char* to,
                                 unsigned int flags) {
                const bool marking = std::string_view(to) == FolderHold::markName;
                if (marking && cut == BeforeTheName)
                    ::_exit(0);
                const int result = ::renameat2(fromFolder, from, toFolder, to, flags);
                if (marking && cut == AfterTheName)
                    ::_exit(0);
                return result;
            };
            staging();
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no crash at " << moment;
        EXPECT_EQ(folderEntries(m_folder.path()).size(), 2) << "crash at " << moment;

        HiddenSibling::takeLeftovers(m_package, HiddenSibling::Use::Staging);
        EXPECT_EQ(folderEntries(m_folder.path()), QStringList{u"Project.velmora"_s})
            << "crash at " << moment;
    }
}

// Whether locks are granted (where they may be kept on each machine only, as on a network
// folder mounted without a lock manager) or refused, a sweep takes a folder that a save cut
// short left only when its recorded holder is known to have ended; a folder that another
// machine, a cloned machine with another host name or a container on this machine may still
// use stays, and so does one recorded as an older version did.
TEST_P(HiddenSiblingSweep, TakesOnlyTheFoldersOfHoldersKnownToHaveEnded)
{
    const HolderRecords records;
    QStringList folders;
    for (const auto& leftover : records.all()) {
        const QString path = m_folder.filePath(
            u".Project.velmora-Left%1"_s.arg(int(folders.size()), 2, 10, QChar(u'0')));
        ASSERT_TRUE(wrapperOf(previousPackage)->writeToPath(path + u"/package"_s, nullptr));
        ASSERT_TRUE(writeFile(path + u"/held"_s, leftover.text));
        folders << path;
    }

    const RefusingFileSystem mount(GetParam().refusals);
    HiddenSibling::takeLeftovers(m_package, HiddenSibling::Use::Staging);
    for (qsizetype index = 0; index < folders.size(); ++index) {
        const auto& leftover = records.all().at(size_t(index));
        EXPECT_EQ(QFileInfo::exists(folders.at(index)), !leftover.ended) << leftover.name;
        if (!leftover.ended) {
            EXPECT_EQ(fileContents(folders.at(index) + u"/held"_s), leftover.text) << leftover.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locks, HiddenSiblingSweep,
                         ::testing::Values(Mount{"Granted", {}},
                                           Mount{"Refused", {.flock = ENOLCK}}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// What happens to the file of that name in the folder: made (IN_CREATE), changed by a
// truncation or a write (IN_MODIFY) or put there by a rename (IN_MOVED_TO), in order, as the
// kernel reports it to a watch on the folder (which folds a change right after the same change
// into one).
class MarkWatch
{
public:
    explicit MarkWatch(const QString& folder)
        : m_watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(m_watch.get(), QFile::encodeName(folder).constData(),
                            IN_CREATE | IN_MODIFY | IN_MOVED_TO);
    }

    std::vector<uint32_t> eventsOf(const QByteArray& name) const
    {
        alignas(inotify_event) char buffer[4096];
        const ssize_t size = ::read(m_watch.get(), buffer, sizeof buffer);
        std::vector<uint32_t> events;
        for (ssize_t offset = 0; offset < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > 0 && name == event->name)
                events.push_back(event->mask & (IN_CREATE | IN_MODIFY | IN_MOVED_TO));
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
        return events;
    }

private:
    FileDescriptor m_watch;
};

class HiddenSiblingMark : public ::testing::TestWithParam<Mount>
{};

} // namespace

// A FUSE file system for FAT was seen to hang on truncating a mark and writing it again: taking
// over a folder left behind never writes over the ended holder's mark, but puts in its place a
// new one written in full, whether locks are granted or refused.
TEST_P(HiddenSiblingMark, ALeftoverTakenOverGetsAMarkWrittenOnce)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(u"Project.velmora"_s);
    const RefusingFileSystem mount(GetParam().refusals);
    KXError error;
    auto left = HiddenSibling::make(*wrapperOf({{u"data"_s, "data"}}), package,
                                    HiddenSibling::Use::Staging, &error);
    ASSERT_TRUE(left) << error.localizedDescription().toStdString();
    const QString path = left->path();
    left->leaveOnDisk();
    left.reset();
    // Its holder ran before the machine last started.
    ASSERT_TRUE(writeFile(path + u"/held"_s, HolderRecords::endedInAnEarlierBoot() + '\n'));

    const MarkWatch watch(path);
    const auto leftovers = HiddenSibling::takeLeftovers(package, HiddenSibling::Use::Staging);
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(watch.eventsOf("held"), std::vector<uint32_t>{IN_MOVED_TO});
    EXPECT_EQ(fileContents(path + u"/held"_s), kx::thisHolderRecord() + '\n');
}

INSTANTIATE_TEST_SUITE_P(Locks, HiddenSiblingMark,
                         ::testing::Values(Mount{"Granted", {}},
                                           Mount{"Refused", {.flock = ENOLCK}}),
                         [](const auto& info) { return std::string(info.param.name); });
