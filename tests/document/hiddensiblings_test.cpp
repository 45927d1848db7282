#include "document/hiddensiblings.h"
#include "document/packagewriter.h"
#include "kit/holderrecord.h"
#include "kit/kxerror.h"
#include "model/filewrapper.h"
#include "packagetrees.h"
#include "tests/support/refusingfilesystem.h"
#include "tests/support/testfiles.h"

#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/inotify.h>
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
                                           Mount{"FatThroughFuse",
                                                 {.link = EPERM,
                                                  .fchmod = ENOSYS,
                                                  .exchange = EINVAL,
                                                  .keepsOpenFilesOnRemoval = true,
                                                  .emptiesRenamedFolders = true}}),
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

namespace {

// What happens to the file of that name in the folder: made (IN_CREATE) or changed, by a
// truncation or a write (IN_MODIFY), in order, as the kernel reports it to a watch on the
// folder (which folds a change right after the same change into one).
class MarkWatch
{
public:
    explicit MarkWatch(const QString& folder)
        : m_watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(m_watch.get(), QFile::encodeName(folder).constData(),
                            IN_CREATE | IN_MODIFY);
    }

    std::vector<uint32_t> eventsOf(const QByteArray& name) const
    {
        alignas(inotify_event) char buffer[4096];
        const ssize_t size = ::read(m_watch.get(), buffer, sizeof buffer);
        std::vector<uint32_t> events;
        for (ssize_t offset = 0; offset < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > 0 && name == event->name)
                events.push_back(event->mask & (IN_CREATE | IN_MODIFY));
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
// over a folder left behind never writes over the ended holder's mark, but makes a new one and
// writes it once, whether locks are granted or refused.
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
    ASSERT_TRUE(writeFile(path + u"/held"_s, QSysInfo::machineUniqueId() + " an-earlier-boot " +
                                                 QByteArray::number(::getpid()) + " 1\n"));

    const MarkWatch watch(path);
    const auto leftovers = HiddenSibling::takeLeftovers(package, HiddenSibling::Use::Staging);
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(watch.eventsOf("held"), (std::vector<uint32_t>{IN_CREATE, IN_MODIFY}));
    EXPECT_EQ(fileContents(path + u"/held"_s), kx::thisHolderRecord() + '\n');
}

INSTANTIATE_TEST_SUITE_P(Locks, HiddenSiblingMark,
                         ::testing::Values(Mount{"Granted", {}},
                                           Mount{"Refused", {.flock = ENOLCK}}),
                         [](const auto& info) { return std::string(info.param.name); });
