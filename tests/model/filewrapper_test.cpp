/*
 * Builds trees of FileWrapper objects, writes them to disk and compares the files that result.
 * Wrappers hold their bytes in memory or refer to a path that is read when needed, and a folder
 * finds its children by name. The later tests also pass writeToPath a source package, as its path,
 * an open descriptor of that folder and a flag that allows hard links, and tell links from copies
 * by inode.
 */
#include "kit/kxerror.h"
#include "model/filedescriptor.h"
#include "model/filewrapper.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>

using namespace Qt::Literals::StringLiterals;

TEST(FileWrapper, WritesAFolderTreeOfMemoryAndPathFiles)
{
    QTemporaryDir folder;
    const QString source = folder.path() + u"/source.bin"_s;
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("from disk");
    // Closed first, so the buffered text is on disk before the wrapper reads the path.
    file.close();

    auto root = FileWrapper::directory();
    auto pictures = FileWrapper::directory();
    pictures->setPreferredFilename(u"pictures"_s);
    auto memory = FileWrapper::regularFileWithContents("in memory");
    // Named before it is added, because addChild refuses a child with an empty name.
    memory->setPreferredFilename(u"a.txt"_s);
    ASSERT_TRUE(pictures->addChild(memory));
    ASSERT_TRUE(root->addChild(pictures));
    // No name is set here: the child takes the last part of its path, source.bin, as the next line
    // shows.
    ASSERT_TRUE(root->addChild(FileWrapper::regularFileWithPath(source)));
    EXPECT_EQ(root->child(u"source.bin"_s)->regularFileContents(), QByteArray("from disk"));

    KXError error;
    const QString target = folder.path() + u"/package"_s;
    ASSERT_TRUE(root->writeToPath(target, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(fileContents(target + u"/pictures/a.txt"_s), QByteArray("in memory"));
    EXPECT_EQ(fileContents(target + u"/source.bin"_s), QByteArray("from disk"));

    // Written again over its own source, a file stays intact.
    EXPECT_TRUE(root->child(u"source.bin"_s)->writeToPath(source, &error));
    EXPECT_EQ(fileContents(source), QByteArray("from disk"));

    root->removeChild(u"source.bin"_s);
    EXPECT_EQ(root->childNames(), QStringList({u"pictures"_s}));
}

TEST(FileWrapper, ChildrenNeedSingleComponentNames)
{
    auto root = FileWrapper::directory();
    // A child's name becomes one part of a path on writing, so a separator, a step up or an empty
    // name could place the file outside its folder or at the folder itself.
    for (const QString& name : {u"../escape"_s, u"a/b"_s, u".."_s, u""_s}) {
        auto child = FileWrapper::regularFileWithContents("x");
        child->setPreferredFilename(name);
        EXPECT_FALSE(root->addChild(child)) << name.toStdString();
    }
    EXPECT_TRUE(root->childNames().isEmpty());
    // A wrapper for a missing file can be created; the failure shows only when the contents are
    // read.
    EXPECT_FALSE(FileWrapper::regularFileWithPath(u"/no/such/file"_s)->regularFileContents());
}

TEST(FileWrapper, LinksFilesOfThePackageAndRefusesLinksInIt)
{
    QTemporaryDir folder;
    const QString package = folder.path() + u"/old"_s;
    ASSERT_TRUE(QDir().mkpath(package + u"/folder"_s));
    const QString inside = package + u"/folder/inside.bin"_s;
    const QString outside = folder.path() + u"/outside.bin"_s;
    ASSERT_TRUE(writeFile(inside, "inside") && writeFile(outside, "outside"));
    ASSERT_TRUE(QFile::link(outside, package + u"/pointer.bin"_s));
    ASSERT_TRUE(QFile::link(folder.path(), package + u"/folderPointer"_s));
    // O_DIRECTORY makes the open fail unless the path is a folder, and O_CLOEXEC keeps the
    // descriptor from programs started later. The FileDescriptor has to live as long as get() is
    // used below.
    const FileDescriptor packageFolder(
        ::open(QFile::encodeName(package).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(packageFolder.isValid());
    KXError error;

    const QString linked = folder.path() + u"/linked.bin"_s;
    ASSERT_TRUE(FileWrapper::regularFileWithPath(inside)->writeToPath(
        linked, &error, {package, packageFolder.get(), true}))
        << error.localizedDescription().toStdString();
    // Equal inode numbers mean one file under two names. This holds only within one file system,
    // and both paths lie in the same temporary folder.
    EXPECT_EQ(fileStatus(linked).st_ino, fileStatus(inside).st_ino);
    // The same call with the flag off has to give a new file with equal content.
    const QString copied = folder.path() + u"/copied.bin"_s;
    ASSERT_TRUE(FileWrapper::regularFileWithPath(inside)->writeToPath(
        copied, &error, {package, packageFolder.get(), false}));
    EXPECT_NE(fileStatus(copied).st_ino, fileStatus(inside).st_ino);
    EXPECT_EQ(fileContents(copied), QByteArray("inside"));

    // A symbolic link in the package, to a file or on the way to one, is not followed.
    for (const QString& pointer : QStringList{package + u"/pointer.bin"_s,
                                               package + u"/folderPointer/outside.bin"_s}) {
        // Linking is allowed here, so the refusal comes from the symbolic link alone: as the file
        // itself in the first path, as a folder on the way in the second.
        const QString refused = folder.path() + u"/refused.bin"_s;
        EXPECT_FALSE(FileWrapper::regularFileWithPath(pointer)->writeToPath(
            refused, &error, {package, packageFolder.get(), true}))
            << pointer.toStdString();
        EXPECT_FALSE(QFileInfo::exists(refused)) << pointer.toStdString();
    }
}

TEST(FileWrapper, CopiesWhereTheFileSystemCannotLink)
{
    QTemporaryDir other(u"/dev/shm/velmora-XXXXXX"_s);
    QTemporaryDir folder;
    // A hard link cannot cross file systems, so the test means something only if the two folders
    // are on different devices.
    if (!other.isValid() || fileStatus(other.path()).st_dev == fileStatus(folder.path()).st_dev)
        GTEST_SKIP() << "needs a second file system";
    const QString source = other.path() + u"/a.bin"_s;
    ASSERT_TRUE(writeFile(source, "elsewhere"));
    const QString target = folder.path() + u"/a.bin"_s;
    KXError error;
    const FileDescriptor sourceFolder(
        ::open(QFile::encodeName(other.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The flag allows linking, so success here shows that writeToPath falls back to copying the
    // bytes.
    ASSERT_TRUE(FileWrapper::regularFileWithPath(source)->writeToPath(
        target, &error, {other.path(), sourceFolder.get(), true}))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(fileContents(target), QByteArray("elsewhere"));
}
