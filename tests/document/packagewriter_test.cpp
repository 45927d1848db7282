/*
 * Saves package folders through PackageWriter, reads them back through PackageReader and checks on
 * the disk what became of each file. The fixture writes a package and reads it again, so the tests
 * save a tree that came from the disk, and inode numbers and link counts tell a file that was kept
 * from one that was copied. The parameterized tests repeat the save where hard links are refused,
 * once to its end and once cut short at each file rename in turn, with the interrupted exchange
 * restored before the result is read.
 */
#include "document/hiddensiblings.h"
#include "document/packagereader.h"
#include "document/packagewriter.h"
#include "kit/kxerror.h"
#include "model/filewrapper.h"
#include "packagetrees.h"
#include "tests/support/refusingfilesystem.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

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
    // Built from m_folder, so it must stay declared after it: members are initialized in the order
    // of their declaration.
    const QString m_path = m_folder.path() + u"/Project.velmora"_s;
    std::shared_ptr<FileWrapper> m_opened;
};

} // namespace

TEST_F(SavedPackage, SaveOverItLinksUnchangedFilesAndCopiesNewOnes)
{
    const QString kept = attachmentPath(m_path, u"Attachment1.pdf"_s);
    const ino_t keptInode = fileStatus(kept).st_ino;
    // Were both lookups to yield zero, the comparison after the save would hold without showing
    // anything.
    ASSERT_NE(keptInode, 0u);
    const QString userFile = m_folder.path() + u"/user.pdf"_s;
    ASSERT_TRUE(writeFile(userFile, "user's own file"));
    auto added = FileWrapper::regularFileWithPath(userFile);
    added->setPreferredFilename(u"Attachment2.pdf"_s);
    ASSERT_TRUE(m_opened->child(u"attachments"_s)->addChild(added));

    KXError error;
    ASSERT_TRUE(PackageWriter::writePackage(*m_opened, m_path, &error))
        << error.localizedDescription().toStdString();

    // The same inode means the same file on the disk, not an equal copy. A hard link gives it a
    // second name while both packages exist, so a count of one shows that the old name went.
    EXPECT_EQ(fileStatus(kept).st_ino, keptInode);
    EXPECT_EQ(fileStatus(kept).st_nlink, 1u); // the previous package is gone
    EXPECT_EQ(fileContents(kept), QByteArray("kept attachment"));
    const QString copied = attachmentPath(m_path, u"Attachment2.pdf"_s);
    // The user's file must not share its inode with the package, or a later edit of it in place
    // would change the saved attachment too.
    EXPECT_NE(fileStatus(copied).st_ino, fileStatus(userFile).st_ino);
    EXPECT_EQ(fileContents(copied), QByteArray("user's own file"));
    // Hidden entries are listed as well, so a staging folder left behind would fail this.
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
    // Two packages must not share a file: with another inode here and a link count still at one,
    // writing into either package cannot reach the other.
    EXPECT_NE(fileStatus(written).st_ino, fileStatus(original).st_ino);
    EXPECT_EQ(fileStatus(original).st_nlink, 1u);
    EXPECT_EQ(fileContents(written), QByteArray("kept attachment"));
}

TEST_F(SavedPackage, SaveRemovesOnlyThisPackagesStaleStagingFolders)
{
    // Hidden siblings as saves cut short leave them, and names that only look alike.
    const struct
    {
        // A stale name is a dot, the package's file name, a hyphen and exactly six letters or
        // digits. The others each miss by one thing: five or seven characters, a longer or
        // different package name, no leading dot, or an X where the hyphen belongs.
        const char* name;
        bool stale;
    } siblings[] = {
        {".Project.velmora-a1B2c3", true},    {".Project.velmora-Zz9Zz9", true},
        {".Project.velmora-a1B2c", false},    {".Project.velmora-a1B2c3d", false},
        {".Project.velmora-x-a1B2c3", false}, {".Other.velmora-a1B2c3", false},
        {"Project.velmora-a1B2c3", false},    {".Project.velmoraXa1B2c3", false},
    };
    for (const auto& sibling : siblings) {
        const QString folder = m_folder.path() + u'/' + QString::fromUtf8(sibling.name);
        // The folders are filled because removing an empty one would not show that the whole tree
        // goes.
        ASSERT_TRUE(QDir().mkpath(folder + u"/package/attachments"_s));
        ASSERT_TRUE(writeFile(folder + u"/package/project-data.velmoraf"_s, "half written"));
    }

    ASSERT_TRUE(PackageWriter::writePackage(*m_opened, m_path, nullptr));
    for (const auto& sibling : siblings) {
        const QString folder = m_folder.path() + u'/' + QString::fromUtf8(sibling.name);
        EXPECT_EQ(QFileInfo::exists(folder), !sibling.stale) << sibling.name;
    }
    EXPECT_EQ(fileContents(attachmentPath(m_path, u"Attachment1.pdf"_s)), "kept attachment");
}

TEST_F(SavedPackage, ReadingLeavesOutLinksAndNamesThem)
{
    const QString outside = m_folder.path() + u"/outside.pdf"_s;
    ASSERT_TRUE(writeFile(outside, "outside the package"));
    ASSERT_TRUE(QFile::link(outside, attachmentPath(m_path, u"Attachment2.pdf"_s)));
    // This link leads to the folder that holds the package itself, so a reader that followed it
    // would come back to the package again and again.
    ASSERT_TRUE(QFile::link(m_folder.path(), m_path + u"/pictures"_s));

    QStringList links;
    const auto read = PackageReader::readPackage(m_path, nullptr, &links);
    ASSERT_TRUE(read);
    // Sorted because the order in which a folder's entries are found is not fixed.
    links.sort();
    EXPECT_EQ(links, (QStringList{u"attachments/Attachment2.pdf"_s, u"pictures"_s}));
    EXPECT_EQ(read->childNames(), QStringList{u"attachments"_s});
    EXPECT_EQ(read->child(u"attachments"_s)->childNames(), QStringList{u"Attachment1.pdf"_s});
}

namespace {

struct NoLinks
{
    // It also becomes the last part of the test's name, so it must be unique and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    RefusingFileSystem::Refusals refusals;
    friend void PrintTo(const NoLinks& mount, std::ostream* out) { *out << mount.name; }
};

// Where the file system cannot link: the package's files that a save leaves unchanged stay
// where they are instead of being copied again.
class SavedPackageWithoutLinks : public SavedPackage, public ::testing::WithParamInterface<NoLinks>
{
protected:
    // The opened package with its project data changed and an attachment added.
    void changeTheOpenedPackage()
    {
        // Changes only the tree in memory; the package on the disk stays as SetUp wrote it until a
        // test saves. A failed assertion returns from this helper alone, which is why callers wrap
        // it in ASSERT_NO_FATAL_FAILURE.
        auto data = FileWrapper::regularFileWithContents("new data");
        data->setPreferredFilename(u"project-data"_s);
        m_opened->addChild(data);
        const QString userFile = m_folder.path() + u"/user.pdf"_s;
        ASSERT_TRUE(writeFile(userFile, "user's own file"));
        auto added = FileWrapper::regularFileWithPath(userFile);
        added->setPreferredFilename(u"Attachment2.pdf"_s);
        ASSERT_TRUE(m_opened->child(u"attachments"_s)->addChild(added));
    }
};

} // namespace

TEST_P(SavedPackageWithoutLinks, ASaveKeepsTheUnchangedFilesInPlace)
{
    ASSERT_NO_FATAL_FAILURE(changeTheOpenedPackage());
    const QString kept = attachmentPath(m_path, u"Attachment1.pdf"_s);
    const ino_t keptInode = fileStatus(kept).st_ino;
    const RefusingFileSystem mount(GetParam().refusals);

    // Two rounds, because the first save brings Attachment2.pdf in from outside, while in the
    // second it already belongs to the package.
    for (const QByteArray& data : {QByteArray("new data"), QByteArray("newer data")}) {
        auto changed = FileWrapper::regularFileWithContents(data);
        changed->setPreferredFilename(u"project-data"_s);
        // The tree already has a child of this name, from the helper or the round before; the save
        // has to write the latest one.
        m_opened->addChild(changed);
        KXError error;
        ASSERT_TRUE(PackageWriter::writePackage(*m_opened, m_path, &error))
            << error.localizedDescription().toStdString();
        // Tells the tree that it now stands at this path, before the next round saves it again.
        m_opened->snapshotWasWrittenToPath(m_path);
        EXPECT_EQ(fileStatus(kept).st_ino, keptInode) << "not copied";
        EXPECT_EQ(fileContents(kept), "kept attachment");
        EXPECT_EQ(fileContents(m_path + u"/project-data"_s), data);
        EXPECT_EQ(fileContents(attachmentPath(m_path, u"Attachment2.pdf"_s)), "user's own file");
        EXPECT_EQ(folderEntries(m_folder.path()),
                  QStringList({u"Project.velmora"_s, u"user.pdf"_s}));
    }
}

// Cut short at any move, the save leaves the previous data or the new one, each with every file
// it names, the files kept in place among them.
TEST_P(SavedPackageWithoutLinks, ASaveCutShortAtAnyMoveLeavesAPackageWhoseDataFindsItsFiles)
{
    ASSERT_NO_FATAL_FAILURE(changeTheOpenedPackage());
    const RefusingFileSystem mount(GetParam().refusals);
    const QString previous = m_folder.filePath(u"previous"_s);
    auto previousData = FileWrapper::regularFileWithContents("previous data");
    previousData->setPreferredFilename(u"project-data"_s);
    // Written straight to the disk and not into m_opened, which holds "new data", so the contents
    // found after a cut tell which of the two states survived.
    ASSERT_TRUE(previousData->writeToPath(m_path + u"/project-data"_s, nullptr));
    ASSERT_TRUE(copyFolder(m_path, previous));
    const auto save = [this] {
        PackageWriter::writePackage(*m_opened, m_path, nullptr);
    };
    // This runs one whole save and counts its renames of files, not of folders. With three renames
    // the cuts are 0, 1 and 2, each ending the process just before that rename. The refusing file
    // system must be in place already, since the counter passes calls on to whatever is current
    // when it is installed.
    const int renames = FileRenameCut::renamesOf(save);
    // With no renames the loop would not run and the test would pass without checking a cut.
    ASSERT_GT(renames, 0);

    for (int cut = 0; cut < renames; ++cut) {
        // The counting save and each earlier cut changed the package, so every round starts from
        // the copy.
        ASSERT_TRUE(QDir(m_path).removeRecursively());
        ASSERT_TRUE(copyFolder(previous, m_path));
        // The save runs in a forked child, so the tree in this process stays as it was for the
        // next cut.
        ASSERT_TRUE(FileRenameCut::crashAt(cut, save));
        // Has to come before the tree is read, as a cut may fall in the middle of an exchange.
        HiddenSibling::restoreInterruptedExchange(m_path);
        const Tree found = treeAt(m_path);
        EXPECT_EQ(contentsIn(found, u"attachments/Attachment1.pdf"_s), "kept attachment")
            << "cut at rename " << cut;
        const QByteArray data = contentsIn(found, u"project-data"_s);
        EXPECT_TRUE(data == "previous data" || data == "new data") << "cut at rename " << cut;
        // Only the new data names the second attachment; beside the previous data it may be there
        // or not. A missing file reads as empty bytes here and so fails the comparison.
        if (data == "new data") {
            EXPECT_EQ(contentsIn(found, u"attachments/Attachment2.pdf"_s), "user's own file")
                << "cut at rename " << cut;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Mounts, SavedPackageWithoutLinks,
                         ::testing::Values(NoLinks{"NoLinks", {.link = EPERM}},
                                           NoLinks{"NoLinksNorExchange",
                                                   {.link = EPERM, .exchange = EINVAL}},
                                           NoLinks{"FatThroughFuse", fatThroughFuse}),
                         [](const auto& info) { return std::string(info.param.name); });
