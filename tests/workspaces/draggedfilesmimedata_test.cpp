#include "workspaces/common/draggedfilesmimedata.h"

#include "model/filesystem.h"
#include "tests/support/handedfile.h"
#include "tests/support/recorders.h"
#include "tests/support/testfiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString uriList = u"text/uri-list"_s;

class DraggedFilesMimeDataTest : public ::testing::Test
{
protected:
    QString source(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_sources.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    const QString folder = FileSystem::makePrivateTemporaryFolder();
    PresentedErrorRecorder errors;

private:
    QTemporaryDir m_sources;
};

} // namespace

TEST_F(DraggedFilesMimeDataTest, TheDropGetsCopiesOfTheirOwnUnderNamesOfTheirOwn)
{
    const QString first = source(u"first.txt"_s, "first");
    DraggedFilesMimeData data(
        folder, {{first, u"Notes.txt"_s}, {source(u"second.txt"_s, "second"), u"Notes.txt"_s}});
    EXPECT_TRUE(data.hasUrls());

    const QList<QUrl> urls = data.urls();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0].toLocalFile(), folder + u"/Notes.txt"_s);
    EXPECT_EQ(urls[1].toLocalFile(), folder + u"/Notes 2.txt"_s);
    EXPECT_EQ(fileContents(urls[1].toLocalFile()), "second");
    expectFileOfItsOwn(urls[0].toLocalFile(), first);
    // Another program asks for the list as text.
    const QByteArray list = urls[0].toEncoded() + "\r\n" + urls[1].toEncoded() + "\r\n";
    EXPECT_EQ(data.data(uriList), list);
    EXPECT_TRUE(errors.errors().isEmpty());
}

TEST_F(DraggedFilesMimeDataTest, AFailedCopyFailsTheDropAndSaysWhyOnce)
{
    const QString missing = u"/no/such/folder/gone.pdf"_s;
    DraggedFilesMimeData data(
        folder, {{source(u"kept.txt"_s, "kept"), u"kept.txt"_s}, {missing, u"Attachment7.pdf"_s}});
    data.setData(u"velmora.attachmentsPBoardType"_s, "3|0\n3|1");
    EXPECT_TRUE(data.hasUrls()) << "offered until the target asks";

    EXPECT_TRUE(data.urls().isEmpty());
    EXPECT_TRUE(data.data(uriList).isEmpty());
    EXPECT_EQ(data.data(u"velmora.attachmentsPBoardType"_s), "3|0\n3|1") << "the rest travels";
    EXPECT_TRUE(errors.errors().isEmpty()) << "told once the target's request returned";
    QCoreApplication::processEvents();
    ASSERT_EQ(errors.errors().size(), 1);
    const KXError& told = errors.errors().first();
    EXPECT_EQ(told.domain(), DraggedFilesMimeData::errorDomain);
    EXPECT_EQ(told.code(), int(DraggedFilesMimeData::NotHandedOver));
    EXPECT_TRUE(told.localizedDescription().contains(u"Attachment7.pdf"_s));
    EXPECT_TRUE(told.localizedFailureReason().contains(missing));

    data.urls();
    QCoreApplication::processEvents();
    EXPECT_EQ(errors.errors().size(), 1);
}
