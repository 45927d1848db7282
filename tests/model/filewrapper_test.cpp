#include "kit/kxerror.h"
#include "model/filewrapper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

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
    EXPECT_EQ(contentsOf(target + u"/pictures/a.txt"_s), QByteArray("in memory"));
    EXPECT_EQ(contentsOf(target + u"/source.bin"_s), QByteArray("from disk"));

    // Written again over its own source, a file stays intact.
    EXPECT_TRUE(root->child(u"source.bin"_s)->writeToPath(source, &error));
    EXPECT_EQ(contentsOf(source), QByteArray("from disk"));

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
