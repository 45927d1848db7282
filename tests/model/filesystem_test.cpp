/*
 * Checks that FileSystem copies and links files correctly, and that a copy which fails leaves
 * nothing at its destination. One parameterised suite copies within a file system and across two;
 * the other runs under a RefusingFileSystem that makes fchmod or link fail with a chosen errno.
 * The plain test in between covers a stop request and a missing source.
 */
#include "kit/kxerror.h"
#include "model/filesystem.h"
#include "tests/support/handedfile.h"
#include "tests/support/refusingfilesystem.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stop_token>

using namespace Qt::Literals::StringLiterals;

namespace {

struct CopyPlace
{
    const char* name;
    // Where the copy goes: beside its source, or on another file system, where the kernel
    // cannot copy inside one file system and the bytes pass through a buffer.
    const char* folderTemplate;
    // GoogleTest finds this by argument lookup and prints the name in its messages instead of the
    // raw bytes of the struct.
    friend void PrintTo(const CopyPlace& place, std::ostream* out) { *out << place.name; }
};

class FileSystemCopy : public ::testing::TestWithParam<CopyPlace>
{};

} // namespace

TEST_P(FileSystemCopy, MakesAFileOfItsOwn)
{
    QTemporaryDir sources;
    // A null template selects the usual temporary folder, the same place as the source.
    QTemporaryDir copies(GetParam().folderTemplate ? QString::fromUtf8(GetParam().folderTemplate)
                                                   : QDir::tempPath() + u"/velmora-copy-XXXXXX"_s);
    if (!copies.isValid())
        GTEST_SKIP() << "no folder at " << GetParam().folderTemplate;
    // More than one slice of the buffer, with a rest.
    QByteArray bytes(3 * 1024 * 1024 + 17, 'v');
    // Ends that differ from the filling make a lost or shifted first or last byte visible.
    bytes[0] = 'a';
    bytes[bytes.size() - 1] = 'z';
    const QString source = sources.filePath(u"source.bin"_s);
    ASSERT_TRUE(writeFile(source, bytes));
    // Read and write for the owner, read for the group, nothing for others. Under the common umask
    // 022 a new file would get 0644, so equal permissions show that the mode was carried over.
    ASSERT_TRUE(
        QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString copy = copies.filePath(u"copy.bin"_s);

    KXError error;
    ASSERT_TRUE(FileSystem::copyFile(source, copy, &error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(QFileInfo(copy).permissions(), QFileInfo(source).permissions());
    expectFileOfItsOwn(copy, source);

    EXPECT_FALSE(FileSystem::copyFile(source, copy, &error)) << "the destination exists";
    EXPECT_EQ(error.code(), int(FileSystem::Exists));
    // This text was put into the copy during expectFileOfItsOwn, so finding it still there shows
    // that the refused second copy left the existing file alone.
    EXPECT_EQ(fileContents(copy), "changed by another program");
}

// The last argument turns the names into parts of the test names, so they may hold only letters,
// digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Places, FileSystemCopy,
                         ::testing::Values(CopyPlace{"SameFileSystem", nullptr},
                                           CopyPlace{"OtherFileSystem",
                                                     "/dev/shm/velmora-copy-XXXXXX"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileSystem, AStoppedOrFailedCopyLeavesNoFileBehind)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(u"source.bin"_s);
    ASSERT_TRUE(writeFile(source, QByteArray(1024, 's')));
    std::stop_source stop;
    // Requested before the copy starts, so the outcome does not depend on timing. Stopping has no
    // code of its own and is reported as CannotCopy.
    stop.request_stop();
    KXError error;

    EXPECT_FALSE(
        FileSystem::copyFile(source, folder.filePath(u"stopped.bin"_s), &error, stop.get_token()));
    EXPECT_EQ(error.code(), int(FileSystem::CannotCopy));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"stopped.bin"_s)));

    EXPECT_FALSE(FileSystem::copyFile(folder.filePath(u"missing.bin"_s),
                                      folder.filePath(u"none.bin"_s), &error));
    EXPECT_EQ(error.code(), int(FileSystem::NoSuchFile));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"none.bin"_s)));
}

namespace {

// A file system that refuses links or modes: fchmod answers ENOSYS, EPERM or EOPNOTSUPP where
// it keeps no modes (FAT, shares), link whatever it answers where it makes no hard links.
struct RefusingMount
{
    const char* name;
    // The errno each call is to fail with; 0 lets the call through.
    RefusingFileSystem::Refusals refusals;
    // Whether copyFile is expected to succeed. Refused links do not matter to it, as it makes
    // none.
    bool copies;
    friend void PrintTo(const RefusingMount& mount, std::ostream* out) { *out << mount.name; }
};

class FileSystemOnARefusingMount : public ::testing::TestWithParam<RefusingMount>
{};

} // namespace

TEST_P(FileSystemOnARefusingMount, CopiesWhereItCannotLinkAndWithoutModesWhereNoneAreKept)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(u"source.bin"_s);
    ASSERT_TRUE(writeFile(source, "the person's file"));
    const QString copy = folder.filePath(u"copy.bin"_s);
    const QString linked = folder.filePath(u"linked.bin"_s);
    // Created after the source has been written, so the refusals cannot disturb the preparation.
    const RefusingFileSystem mount(GetParam().refusals);

    KXError error;
    EXPECT_EQ(FileSystem::copyFile(source, copy, &error), GetParam().copies)
        << error.localizedDescription().toStdString();
    EXPECT_EQ(fileContents(copy), GetParam().copies ? "the person's file" : "");
    EXPECT_EQ(QFileInfo::exists(copy), GetParam().copies) << "a failed copy leaves nothing";

    const bool links = GetParam().refusals.link == 0;
    // Either way is enough. With fchmod failing with EIO the copy is impossible, yet linking still
    // succeeds because it sets no mode.
    EXPECT_EQ(FileSystem::linkOrCopyFile(source, linked, &error), links || GetParam().copies)
        << error.localizedDescription().toStdString();
    // Checked only where a copy was made: a hard link shares its inode with the source, so a
    // change to one would show in the other.
    if (!links && GetParam().copies)
        expectFileOfItsOwn(linked, source);
}

// ENOSYS, EPERM and EOPNOTSUPP from fchmod mean that modes are not kept, and the copy goes on
// without them. EIO is a real failure to write, so the copy must fail. The designators have to
// follow the order of the members, link before fchmod.
INSTANTIATE_TEST_SUITE_P(
    Refusals, FileSystemOnARefusingMount,
    ::testing::Values(RefusingMount{"ModesNotImplemented", {.fchmod = ENOSYS}, true},
                      RefusingMount{"ModesNotPermitted", {.fchmod = EPERM}, true},
                      RefusingMount{"ModesNotSupported", {.fchmod = EOPNOTSUPP}, true},
                      RefusingMount{"LinksNotPermitted", {.link = EPERM}, true},
                      RefusingMount{"LinksNotImplemented", {.link = ENOSYS}, true},
                      RefusingMount{"LinksNotSupported", {.link = EOPNOTSUPP}, true},
                      RefusingMount{"TooManyLinks", {.link = EMLINK}, true},
                      RefusingMount{"FatStick", {.link = EPERM, .fchmod = ENOSYS}, true},
                      RefusingMount{"ModesFailToBeWritten", {.fchmod = EIO}, false}),
    [](const auto& info) { return std::string(info.param.name); });
