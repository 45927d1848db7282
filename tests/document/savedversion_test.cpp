// A saved version kept beside a package that holds its autosave, on a file system that empties
// the folders it renames, so that every exchange goes file by file: saves, Discard and Revert
// cut short at each of their moves, and what the next open makes of what they left.
#include "document/packagewriter.h"
#include "document/savedversion.h"
#include "kit/kxerror.h"
#include "packagetrees.h"
#include "tests/support/refusingfilesystem.h"
#include "tests/support/testfiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {

const Tree savedPackage = {
    {u"project-data"_s, "saved data"},
    {u"attachments/"_s, {}},
    {u"attachments/Attachment1.pdf"_s, "kept attachment"},
    {u"attachments/Attachment2.pdf"_s, "removed after the save"},
    {u"meetings/"_s, {}},
    {u"meetings/meeting1.velmora_data"_s, "folder of an older layout"},
    {u"pictures/"_s, {}},
    {u"pictures/participant1.jpg"_s, "saved picture"},
};

const Tree autosavedPackage = {
    {u"project-data"_s, "autosaved data"},
    {u"attachments/"_s, {}},
    {u"attachments/Attachment1.pdf"_s, "kept attachment"},
    {u"attachments/Attachment3.pdf"_s, "added after the save"},
    {u"pictures/"_s, {}},
    {u"pictures/participant1.jpg"_s, "autosaved picture"},
    {u"reports/"_s, {}},
    {u"reports/header.png"_s, "file of a new folder"},
};

const Tree savedAgainPackage = {
    {u"project-data"_s, "saved again data"},
    {u"attachments/"_s, {}},
    {u"attachments/Attachment1.pdf"_s, "kept attachment"},
    {u"attachments/Attachment3.pdf"_s, "added after the save"},
    {u"attachments/Attachment4.pdf"_s, "added after the autosave"},
    {u"pictures/"_s, {}},
    {u"pictures/participant1.jpg"_s, "picture saved again"},
};

// Another project put at the package's path, with folders of the same names.
const Tree anotherPackage = {
    {u"project-data"_s, "another project"},
    {u"attachments/"_s, {}},
    {u"pictures/"_s, {}},
    {u"pictures/other.jpg"_s, "another picture"},
};

const QString dataName = u"project-data"_s;

// The package holds an autosave of the version kept beside it, left there as a run that ended
// without closing its document leaves them.
class SavedVersionCutShort : public ::testing::Test
{
protected:
    void SetUp() override { writeAutosave(); }

    void writeAutosave()
    {
        for (const QString& name : folderEntries(m_folder.path()))
            ASSERT_TRUE(QDir(m_folder.filePath(name)).removeRecursively());
        ASSERT_TRUE(wrapperOf(savedPackage)->writeToPath(m_package, nullptr));
        KXError error;
        auto kept = SavedVersion::keep(m_package, &error);
        ASSERT_TRUE(kept) << error.localizedDescription().toStdString();
        const auto autosave = wrapperOf(autosavedPackage);
        kept->markAutosave(*autosave);
        ASSERT_TRUE(PackageWriter::writePackage(*autosave, m_package, &error))
            << error.localizedDescription().toStdString();
        kept->leaveOnDisk();
        m_autosave = treeAt(m_package);
        ASSERT_TRUE(m_autosave.contains(SavedVersion::identityFileName));
    }

    // Discard, Revert and closing exchange the kept version with the package.
    void discard() const
    {
        const auto kept = SavedVersion::adoptLeftover(m_package);
        ASSERT_TRUE(kept);
        kept->exchangeWithPackage(nullptr);
    }

    // Checks that the package holds every file of the tree as the tree has it.
    void expectAllOf(const Tree& tree, int cut) const
    {
        const Tree found = treeAt(m_package);
        for (const auto& [path, contents] : tree)
            EXPECT_EQ(contentsIn(found, path), contents)
                << path.toStdString() << ", cut at rename " << cut;
    }

    // What the next open finds: the saved version taken over for the autosave the package
    // holds, and Discard bringing it back whole; or the package as a save or Discard left it,
    // with nothing beside it.
    void expectTheSavedStateAfterTheNextOpen(const Tree& saved, int cut)
    {
        SavedVersion::mendLeftovers(m_package);
        auto adopted = SavedVersion::adoptLeftover(m_package);
        if (fileContents(m_package + u'/' + dataName) == contentsIn(saved, dataName)) {
            EXPECT_FALSE(adopted) << "cut at rename " << cut;
            expectAllOf(saved, cut);
            EXPECT_FALSE(QFileInfo::exists(m_package + u'/' + SavedVersion::identityFileName))
                << "cut at rename " << cut;
        } else {
            EXPECT_EQ(fileContents(m_package + u'/' + dataName), "autosaved data")
                << "cut at rename " << cut;
            ASSERT_TRUE(adopted) << "cut at rename " << cut;
            KXError error;
            ASSERT_TRUE(adopted->exchangeWithPackage(&error))
                << error.localizedDescription().toStdString();
            adopted.reset();
            EXPECT_EQ(treeAt(m_package), savedPackage) << "cut at rename " << cut;
        }
        EXPECT_EQ(folderEntries(m_folder.path()).join(u' ').toStdString(), "Project.velmora")
            << "cut at rename " << cut;
    }

    const RefusingFileSystem m_mount{{.emptiesRenamedFolders = true}};
    QTemporaryDir m_folder;
    const QString m_package = m_folder.filePath(u"Project.velmora"_s);
    Tree m_autosave;
};

} // namespace

TEST_F(SavedVersionCutShort, ASaveCutShortAtAnyMoveLeavesWhatWasSaved)
{
    // As a document saves: the version kept for its autosave goes once the package is in place.
    const auto save = [this] {
        auto kept = SavedVersion::adoptLeftover(m_package);
        PackageWriter::writePackage(*wrapperOf(savedAgainPackage), m_package, nullptr, {},
                                    [&kept] { kept.reset(); });
        if (kept)
            kept->leaveOnDisk();
    };
    const int renames = FileRenameCut::renamesOf(save);
    ASSERT_GT(renames, 0);
    for (int cut = 0; cut <= renames; ++cut) {
        writeAutosave();
        ASSERT_TRUE(FileRenameCut::crashAt(cut, save));
        expectTheSavedStateAfterTheNextOpen(savedAgainPackage, cut);
    }
}

TEST_F(SavedVersionCutShort, ADiscardCutShortAtAnyMoveIsUndoneOrStandsAtTheNextOpen)
{
    const auto discard = [this] {
        this->discard();
    };
    const int renames = FileRenameCut::renamesOf(discard);
    ASSERT_GT(renames, 0);
    for (int cut = 0; cut <= renames; ++cut) {
        writeAutosave();
        ASSERT_TRUE(FileRenameCut::crashAt(cut, discard));
        SavedVersion::mendLeftovers(m_package);
        // Undone, the autosave is back as it was, mark and all.
        if (fileContents(m_package + u'/' + dataName) != "saved data") {
            EXPECT_EQ(treeAt(m_package), m_autosave) << "cut at rename " << cut;
        }
        expectTheSavedStateAfterTheNextOpen(savedPackage, cut);
    }
}

TEST_F(SavedVersionCutShort, AnotherProjectPutAtThePathGetsNothingOfTheKeptVersion)
{
    const auto discard = [this] {
        this->discard();
    };
    const int renames = FileRenameCut::renamesOf(discard);
    for (int cut = 0; cut <= renames; ++cut) {
        writeAutosave();
        ASSERT_TRUE(FileRenameCut::crashAt(cut, discard));
        ASSERT_TRUE(QDir(m_package).removeRecursively());
        ASSERT_TRUE(wrapperOf(anotherPackage)->writeToPath(m_package, nullptr));
        // The first project's run ended before the last boot.
        std::map<QString, QByteArray> marks;
        for (const QString& name : folderEntries(m_folder.path())) {
            const QString mark = m_folder.filePath(name) + u"/held"_s;
            if (QFileInfo::exists(mark)) {
                marks[mark] = QSysInfo::machineUniqueId() + " an-earlier-boot " +
                              QByteArray::number(QCoreApplication::applicationPid()) + " 1\n";
                ASSERT_TRUE(writeFile(mark, marks[mark]));
            }
        }

        SavedVersion::mendLeftovers(m_package);
        EXPECT_FALSE(SavedVersion::adoptLeftover(m_package)) << "cut at rename " << cut;
        EXPECT_EQ(treeAt(m_package), anotherPackage) << "cut at rename " << cut;
        // What is kept for the first project is neither held nor marked by this open.
        for (const auto& [mark, record] : marks) {
            if (QFileInfo::exists(mark)) {
                EXPECT_EQ(fileContents(mark), record) << "cut at rename " << cut;
            }
        }
    }
}
