#include "kit/kxerror.h"
#include "model/filewrapper.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(FileWrapper, WritesAFolderTreeOfMemoryAndPathFiles)
{
    QTemporaryDir folder;
    const QString source = folder.path() + u"/source.bin"_s;
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("from disk");
    file.close();

    auto root = FileWrapper::directory();
    auto pictures = FileWrapper::directory();
    pictures->setPreferredFilename(u"pictures"_s);
    auto memory = FileWrapper::regularFileWithContents("in memory");
    memory->setPreferredFilename(u"a.txt"_s);
    ASSERT_TRUE(pictures->addChild(memory));
    ASSERT_TRUE(root->addChild(pictures));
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
    for (const QString& name : {u"../escape"_s, u"a/b"_s, u".."_s, u""_s}) {
        auto child = FileWrapper::regularFileWithContents("x");
        child->setPreferredFilename(name);
        EXPECT_FALSE(root->addChild(child)) << name.toStdString();
    }
    EXPECT_TRUE(root->childNames().isEmpty());
    EXPECT_FALSE(FileWrapper::regularFileWithPath(u"/no/such/file"_s)->regularFileContents());
}

TEST(FileWrapper, LinksOnlyFilesThatReallyLieInsideTheLinkableFolder)
{
    QTemporaryDir folder;
    const QString linkable = folder.path() + u"/old"_s;
    ASSERT_TRUE(QDir().mkpath(linkable));
    const QString inside = linkable + u"/inside.bin"_s;
    const QString outside = folder.path() + u"/outside.bin"_s;
    ASSERT_TRUE(writeFile(inside, "inside") && writeFile(outside, "outside"));
    ASSERT_TRUE(QFile::link(outside, linkable + u"/pointer.bin"_s));
    const QString canonical = QFileInfo(linkable).canonicalFilePath();
    KXError error;

    const QString linked = folder.path() + u"/linked.bin"_s;
    ASSERT_TRUE(FileWrapper::regularFileWithPath(inside)->writeToPath(linked, &error, canonical));
    EXPECT_EQ(fileStatus(linked).st_ino, fileStatus(inside).st_ino);

    // A symbolic link inside the folder leads to a file outside it: that file is copied.
    const QString copied = folder.path() + u"/copied.bin"_s;
    ASSERT_TRUE(FileWrapper::regularFileWithPath(linkable + u"/pointer.bin"_s)
                    ->writeToPath(copied, &error, canonical));
    EXPECT_FALSE(QFileInfo(copied).isSymLink());
    EXPECT_NE(fileStatus(copied).st_ino, fileStatus(outside).st_ino);
    EXPECT_EQ(fileContents(copied), QByteArray("outside"));
}

TEST(FileWrapper, CopiesWhereTheFileSystemCannotLink)
{
    QTemporaryDir other(u"/dev/shm/velmora-XXXXXX"_s);
    QTemporaryDir folder;
    if (!other.isValid() || fileStatus(other.path()).st_dev == fileStatus(folder.path()).st_dev)
        GTEST_SKIP() << "needs a second file system";
    const QString source = other.path() + u"/a.bin"_s;
    ASSERT_TRUE(writeFile(source, "elsewhere"));
    const QString target = folder.path() + u"/a.bin"_s;
    KXError error;
    ASSERT_TRUE(FileWrapper::regularFileWithPath(source)->writeToPath(
        target, &error, QFileInfo(other.path()).canonicalFilePath()))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(fileContents(target), QByteArray("elsewhere"));
}
