#include "kit/kxerror.h"
#include "model/filesystem.h"
#include "tests/support/handedfile.h"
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
    friend void PrintTo(const CopyPlace& place, std::ostream* out) { *out << place.name; }
};

class FileSystemCopy : public ::testing::TestWithParam<CopyPlace>
{};

} // namespace

TEST_P(FileSystemCopy, MakesAFileOfItsOwn)
{
    QTemporaryDir sources;
    QTemporaryDir copies(GetParam().folderTemplate ? QString::fromUtf8(GetParam().folderTemplate)
                                                   : QDir::tempPath() + u"/velmora-copy-XXXXXX"_s);
    if (!copies.isValid())
        GTEST_SKIP() << "no folder at " << GetParam().folderTemplate;
    // More than one slice of the buffer, with a rest.
    QByteArray bytes(3 * 1024 * 1024 + 17, 'v');
    bytes[0] = 'a';
    bytes[bytes.size() - 1] = 'z';
    const QString source = sources.filePath(u"source.bin"_s);
    ASSERT_TRUE(writeFile(source, bytes));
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
    EXPECT_EQ(fileContents(copy), "changed by another program");
}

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
