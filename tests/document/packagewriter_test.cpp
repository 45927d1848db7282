#include "document/packagereader.h"
#include "document/packagewriter.h"
#include "kit/kxerror.h"
#include "model/filewrapper.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A saved package with one attachment, as a document finds it after opening.
class SavedPackage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto root = FileWrapper::directory();
        auto attachments = FileWrapper::directory();
        attachments->setPreferredFilename(u"attachments"_s);
        auto attachment = FileWrapper::regularFileWithContents("kept attachment");
        attachment->setPreferredFilename(u"Attachment1.pdf"_s);
        attachments->addChild(attachment);
        root->addChild(attachments);
        ASSERT_TRUE(PackageWriter::writePackage(*root, m_path, nullptr));
        m_opened = PackageReader::readPackage(m_path, nullptr);
        ASSERT_TRUE(m_opened);
    }

    QString attachmentPath(const QString& package, const QString& name) const
    {
        return package + u"/attachments/"_s + name;
    }

    QTemporaryDir m_folder;
    const QString m_path = m_folder.path() + u"/Project.velmora"_s;
    std::shared_ptr<FileWrapper> m_opened;
};

} // namespace

TEST_F(SavedPackage, SaveOverItLinksUnchangedFilesAndCopiesNewOnes)
{
    const QString kept = attachmentPath(m_path, u"Attachment1.pdf"_s);
    const ino_t keptInode = fileStatus(kept).st_ino;
    ASSERT_NE(keptInode, 0u);
    const QString userFile = m_folder.path() + u"/user.pdf"_s;
    ASSERT_TRUE(writeFile(userFile, "user's own file"));
    auto added = FileWrapper::regularFileWithPath(userFile);
    added->setPreferredFilename(u"Attachment2.pdf"_s);
    ASSERT_TRUE(m_opened->child(u"attachments"_s)->addChild(added));

    KXError error;
    ASSERT_TRUE(PackageWriter::writePackage(*m_opened, m_path, &error))
        << error.localizedDescription().toStdString();

    EXPECT_EQ(fileStatus(kept).st_ino, keptInode);
    EXPECT_EQ(fileStatus(kept).st_nlink, 1u); // the previous package is gone
    EXPECT_EQ(fileContents(kept), QByteArray("kept attachment"));
    const QString copied = attachmentPath(m_path, u"Attachment2.pdf"_s);
    EXPECT_NE(fileStatus(copied).st_ino, fileStatus(userFile).st_ino);
    EXPECT_EQ(fileContents(copied), QByteArray("user's own file"));
    EXPECT_EQ(
        QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({u"Project.velmora"_s, u"user.pdf"_s}));
}

TEST_F(SavedPackage, SaveToAnotherPathCopiesItsFiles)
{
    const QString copy = m_folder.path() + u"/Copy.velmora"_s;
    ASSERT_TRUE(PackageWriter::writePackage(*m_opened, copy, nullptr));
    const QString original = attachmentPath(m_path, u"Attachment1.pdf"_s);
    const QString written = attachmentPath(copy, u"Attachment1.pdf"_s);
    EXPECT_NE(fileStatus(written).st_ino, fileStatus(original).st_ino);
    EXPECT_EQ(fileStatus(original).st_nlink, 1u);
    EXPECT_EQ(fileContents(written), QByteArray("kept attachment"));
}
