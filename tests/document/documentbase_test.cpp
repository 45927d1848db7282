/*
 * Tests how a document tracks unsaved changes and how it saves, autosaves, reverts and closes its
 * package on disk. The cases share a temporary folder and a FakeDocument whose package holds its
 * text, so memory and disk can be compared after a step. The first autosave over a saved package
 * keeps the saved version in a hidden sibling folder; a later save, revert, close or save
 * elsewhere has to use or remove it. Several cases make chosen file system calls fail through
 * RefusingFileSystem or FileSystemCalls and then check the package, its folder and the edited
 * state.
 */
#include "fakedocument.h"
#include "tests/support/refusingfilesystem.h"
#include "tests/support/testfiles.h"

#include "kit/processglobals.h"
#include "undo/dvundomanager.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

// One user action: the change as its own undo group.
void change(FakeDocument& document, const QString& text)
{
    // The text has to be set between these two calls, so that one undo() takes the change back and
    // the edited state counts it as a single step.
    document.undoManager().beginUndoGrouping();
    document.setText(text);
    document.undoManager().endUndoGrouping();
}

class DocumentBaseTest : public ::testing::Test
{
protected:
    // Declared before the document and so destroyed after it: the folder still exists while the
    // document goes away.
    QTemporaryDir folder;
    FakeDocument document;

    QString packagePath(const QString& name = u"one.fake"_s) const { return folder.filePath(name); }
    // Saves the document as "saved", then autosaves it as "autosaved", which keeps the saved
    // version beside the package.
    void saveThenAutosave()
    {
        change(document, u"saved"_s);
        ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
        change(document, u"autosaved"_s);
        ASSERT_TRUE(document.autosave(nullptr));
    }
};

TEST_F(DocumentBaseTest, EditedStateFollowsChangesUndoRedoAndSave)
{
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_TRUE(document.isUntitled());
    QSignalSpy edited(&document, &DocumentBase::editedChanged);

    change(document, u"a"_s);
    EXPECT_TRUE(document.isDocumentEdited());
    document.undoManager().undo();
    EXPECT_FALSE(document.isDocumentEdited());
    document.undoManager().redo();
    EXPECT_TRUE(document.isDocumentEdited());

    ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
    EXPECT_FALSE(document.isDocumentEdited());
    document.undoManager().undo();
    EXPECT_TRUE(document.isDocumentEdited()) << "undone past the save";
    document.undoManager().redo();
    EXPECT_FALSE(document.isDocumentEdited()) << "back at the saved state";
    // One signal for each switch: on with the change, off with undo, on with redo, off with the
    // save, on with undo, off with redo.
    EXPECT_EQ(edited.count(), 6);
}

TEST_F(DocumentBaseTest, NewChangeAfterUndoingPastTheSaveStaysEdited)
{
    change(document, u"a"_s);
    ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
    document.undoManager().undo();
    // The new change replaces the undone one, so redo can no longer bring back "a", and neither
    // undo nor redo leads to the saved text any more.
    change(document, u"b"_s);
    document.undoManager().undo();
    // Back at the same number of changes as at the save, but with other contents.
    EXPECT_TRUE(document.isDocumentEdited());
}

TEST_F(DocumentBaseTest, NestedGroupsAndDiscardableGroupsCountAsOneOrNoChange)
{
    DVUndoManager& undo = document.undoManager();
    // The helper opens and closes its own group inside this one. The change counts when the
    // outermost group closes, and a single undo then takes back both levels.
    undo.beginUndoGrouping();
    change(document, u"inner"_s);
    EXPECT_FALSE(document.isDocumentEdited()) << "the outer group is still open";
    undo.endUndoGrouping();
    EXPECT_TRUE(document.isDocumentEdited());
    undo.undo();
    EXPECT_FALSE(document.isDocumentEdited());

    undo.beginUndoGrouping();
    document.setText(u"selection"_s);
    // Has to be set while the group is open, so that it applies to this group. A discardable
    // group, such as a change of selection, leaves the edited state alone.
    undo.setActionIsDiscardable(true);
    undo.endUndoGrouping();
    EXPECT_FALSE(document.isDocumentEdited());
}

TEST_F(DocumentBaseTest, SaveAsSaveAndSaveCopy)
{
    change(document, u"first"_s);
    ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
    EXPECT_EQ(document.filePath(), packagePath());
    EXPECT_EQ(document.displayName(), u"one");
    EXPECT_EQ(fakePackageText(packagePath()), "first");

    change(document, u"second"_s);
    ASSERT_TRUE(document.saveCopy(packagePath(u"copy.fake"_s), nullptr));
    EXPECT_EQ(fakePackageText(packagePath(u"copy.fake"_s)), "second");
    EXPECT_EQ(document.filePath(), packagePath()) << "a copy leaves the document where it is";
    EXPECT_TRUE(document.isDocumentEdited());

    // Goes to one.fake, the path that saveAs set, since saving the copy did not move the document.
    ASSERT_TRUE(document.save(nullptr));
    EXPECT_EQ(fakePackageText(packagePath()), "second");
    EXPECT_FALSE(document.isDocumentEdited());
}

TEST_F(DocumentBaseTest, FailedSaveKeepsThePreviousPackageAndTheEditedState)
{
    change(document, u"saved"_s);
    ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
    change(document, u"unsaved"_s);

    // Holds for one write: the save at the end of this test succeeds without the flag being reset.
    document.failNextWrite = true;
    KXError error;
    EXPECT_FALSE(document.save(&error));
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_EQ(fakePackageText(packagePath()), "saved");
    // Hidden entries are listed too, because a staging folder left behind could have a name that
    // starts with a dot.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"one.fake"_s})
        << "no staging folder is left behind";

    ASSERT_TRUE(document.save(nullptr));
    EXPECT_EQ(fakePackageText(packagePath()), "unsaved");
}

TEST_F(DocumentBaseTest, ReadAndRevert)
{
    // Written without the document, so the text it shows afterwards must have come from the disk.
    writeFakePackage(packagePath(), "on disk");
    ASSERT_TRUE(document.readFromPath(packagePath(), FakeDocument::type, nullptr));
    EXPECT_EQ(document.text, u"on disk");
    change(document, u"changed"_s);

    // Besides reading the text again, this clears the undo history, whose steps belong to the text
    // that was just given up.
    ASSERT_TRUE(document.revert(nullptr));
    EXPECT_EQ(document.text, u"on disk");
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(document.undoManager().canUndo());

    // A failed read must leave no path behind. The document stays untitled, so a later save does
    // not aim at a package that was never read.
    FakeDocument missing;
    KXError error;
    EXPECT_FALSE(missing.readFromPath(packagePath(u"missing.fake"_s), FakeDocument::type, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(missing.isUntitled());
}

TEST_F(DocumentBaseTest, AutosaveWritesATitledDocumentInPlace)
{
    change(document, u"first"_s);
    ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
    change(document, u"autosaved"_s);

    ASSERT_TRUE(document.autosave(nullptr));
    EXPECT_EQ(fakePackageText(packagePath()), "autosaved");
    EXPECT_TRUE(document.isDocumentEdited()) << "what the person saved is still the saved version";
    // Stays empty because a titled document is autosaved into its own package and not into the
    // autosave folder.
    EXPECT_TRUE(document.autosavedContentsPath().isEmpty());
}

TEST_F(DocumentBaseTest, RevertAfterAutosavesGoesBackToTheSavedVersion)
{
    change(document, u"saved"_s);
    ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
    change(document, u"first autosave"_s);
    ASSERT_TRUE(document.autosave(nullptr));
    // The second autosave finds autosaved contents in the package. If it kept those as the saved
    // version, revert would bring back "first autosave".
    change(document, u"second autosave"_s);
    ASSERT_TRUE(document.autosave(nullptr));
    EXPECT_EQ(fakePackageText(packagePath()), "second autosave");
    EXPECT_TRUE(document.isDocumentEdited()) << "autosaved, but not saved";

    ASSERT_TRUE(document.revert(nullptr));
    EXPECT_EQ(document.text, u"saved");
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(document.undoManager().canUndo());
    EXPECT_EQ(fakePackageText(packagePath()), "saved");
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"one.fake"_s})
        << "nothing is kept beside the package any more";
}

TEST_F(DocumentBaseTest, TheSavedVersionIsKeptAsLinksInAPrivateHiddenSibling)
{
    change(document, u"saved"_s);
    ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
    // Noted before the autosave, so that the kept file can be recognised as this very file; equal
    // contents alone would not tell a link from a copy.
    const ino_t savedFile = fileStatus(packagePath() + u"/text"_s).st_ino;
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"one.fake"_s})
        << "while the package is the saved version, nothing is kept";

    change(document, u"autosaved"_s);
    ASSERT_TRUE(document.autosave(nullptr));
    const QStringList entries = folderEntries(folder.path());
    ASSERT_EQ(entries.size(), 2);
    // The hidden folder comes first in the listing because its name starts with a dot, which the
    // check below confirms.
    const QString kept = folder.filePath(entries.constFirst());
    EXPECT_TRUE(entries.constFirst().startsWith(u".one.fake-"_s));
    // Open to the owner alone, since the package's folder may be open to other users and the kept
    // version holds the document's contents.
    EXPECT_EQ(fileStatus(kept).st_mode & 0777, 0700u);
    const auto keptFile = fileStatus(kept + u"/package/text"_s);
    EXPECT_EQ(keptFile.st_ino, savedFile) << "a link, not a copy";
    EXPECT_EQ(fileContents(kept + u"/package/text"_s), "saved");

    // Later autosaves keep the version they found.
    change(document, u"autosaved again"_s);
    ASSERT_TRUE(document.autosave(nullptr));
    EXPECT_EQ(folderEntries(folder.path()), entries);
    EXPECT_EQ(fileContents(kept + u"/package/text"_s), "saved");

    ASSERT_TRUE(document.save(nullptr));
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"one.fake"_s})
        << "saved, the package is the saved version again";
}

TEST_F(DocumentBaseTest, SaveAsElsewhereGivesTheOldPackageItsSavedVersionBack)
{
    // An ASSERT inside saveThenAutosave returns from that helper alone, so the test has to look
    // for the failure and stop itself.
    ASSERT_NO_FATAL_FAILURE(saveThenAutosave());

    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath(u"moved.fake"_s);
    // The autosaved text goes along to the new place. The old package would otherwise keep
    // contents that were never saved there, so its kept version is put back and the hidden sibling
    // goes.
    ASSERT_TRUE(document.saveAs(moved, nullptr));
    EXPECT_EQ(fakePackageText(moved), "autosaved");
    EXPECT_EQ(fakePackageText(packagePath()), "saved");
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"one.fake"_s});
    EXPECT_EQ(folderEntries(elsewhere.path()), QStringList{u"moved.fake"_s});
}

// What is done to the kept saved version once someone who may write the package's folder put
// a link to a folder of the person's own where it was.
struct ReplacedKeptVersionCase
{
    const char* name;
    bool (*act)(FakeDocument& document, KXError* error);
    // Save writes the document's own text and can do without the kept version. Revert and Close
    // have to put that version back, so they must refuse when a link has taken its place.
    bool succeeds;
    // GoogleTest uses this to show the parameter in its messages; without it the struct would be
    // printed as raw bytes.
    friend void PrintTo(const ReplacedKeptVersionCase& replacedCase, std::ostream* out)
    {
        *out << replacedCase.name;
    }
};

// Takes WithParamInterface and not TestWithParam, because the shared fixture already derives from
// testing::Test and a second such base would be ambiguous.
class ReplacedKeptVersionTest : public DocumentBaseTest,
                                public ::testing::WithParamInterface<ReplacedKeptVersionCase>
{};

TEST_P(ReplacedKeptVersionTest, NothingBehindTheLinkIsRemovedOrPutInPlace)
{
    ASSERT_NO_FATAL_FAILURE(saveThenAutosave());
    const QStringList entries = folderEntries(folder.path());
    ASSERT_EQ(entries.size(), 2);
    const QString kept = folder.filePath(entries.constFirst());
    const QString own = folder.filePath(u"own"_s);
    // Laid out like the kept folder, with a "package" inside, so code that followed the link would
    // find something to put in place or remove.
    writeFakePackage(own + u"/package"_s, "not a project of this document");
    for (const char* name : {"one", "two", "three"})
        ASSERT_TRUE(writeFile(own + u'/' + QLatin1StringView(name), name));
    // The real kept folder is moved aside and the link takes exactly its name, so the document
    // meets the link where it expects its own folder.
    ASSERT_TRUE(QDir(folder.path()).rename(entries.constFirst(), u"moved away"_s));
    ASSERT_TRUE(QFile::link(own, kept));

    KXError error;
    EXPECT_EQ(GetParam().act(document, &error), GetParam().succeeds);
    EXPECT_EQ(error.isNull(), GetParam().succeeds) << error.localizedDescription().toStdString();
    // Holds for each of the three cases: Save writes the same text once more, and a refused Revert
    // or Close leaves the package as it was.
    EXPECT_EQ(fakePackageText(packagePath()), "autosaved");
    EXPECT_EQ(folderEntries(own), QStringList({u"one"_s, u"package"_s, u"three"_s, u"two"_s}));
    EXPECT_EQ(fakePackageText(own + u"/package"_s), "not a project of this document");
}

INSTANTIATE_TEST_SUITE_P(
    Refuses, ReplacedKeptVersionTest,
    ::testing::Values(
        ReplacedKeptVersionCase{
            "Save", [](FakeDocument& document, KXError* error) { return document.save(error); },
            true},
        ReplacedKeptVersionCase{
            "Revert", [](FakeDocument& document, KXError* error) { return document.revert(error); },
            false},
        ReplacedKeptVersionCase{
            "Close", [](FakeDocument& document, KXError* error) { return document.close(error); },
            false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentBaseTest, AutosaveKeepsAnUntitledDocumentInTheAutosaveFolder)
{
    const QString autosaveFolder =
        kx::applicationSupportDir() + u'/' + DocumentBase::autosaveFolderName;
    change(document, u"draft"_s);

    ASSERT_TRUE(document.autosave(nullptr));
    const QString autosaved = document.autosavedContentsPath();
    EXPECT_EQ(QFileInfo(autosaved).absolutePath(), QDir(autosaveFolder).absolutePath());
    EXPECT_EQ(fakePackageText(autosaved), "draft");
    EXPECT_TRUE(document.isUntitled());
    EXPECT_TRUE(document.isDocumentEdited()) << "an untitled document still needs a place";

    change(document, u"draft 2"_s);
    ASSERT_TRUE(document.autosave(nullptr));
    EXPECT_EQ(document.autosavedContentsPath(), autosaved) << "one autosaved copy per document";
    EXPECT_EQ(fakePackageText(autosaved), "draft 2");

    // Closing an untitled document gives up its draft, so the autosaved copy has to go with it.
    EXPECT_TRUE(document.close(nullptr));
    EXPECT_FALSE(QFileInfo::exists(autosaved));
}

TEST_F(DocumentBaseTest, SavingAnAutosavedUntitledDocumentRemovesTheAutosavedCopy)
{
    change(document, u"draft"_s);
    ASSERT_TRUE(document.autosave(nullptr));
    const QString autosaved = document.autosavedContentsPath();

    ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
    // Once the document has a package of its own, a copy left in the autosave folder would be a
    // second, ageing version of it.
    EXPECT_FALSE(QFileInfo::exists(autosaved));
    EXPECT_TRUE(document.autosavedContentsPath().isEmpty());
}

} // namespace

TEST_F(DocumentBaseTest, BackgroundSavesWriteWhatWasTakenOneAfterAnother)
{
    change(document, u"first"_s);
    QSignalSpy ended(&document, &DocumentBase::savingEnded);
    // The text is taken during this call, so the change to "second" that follows cannot get into
    // the first package, however late that is written.
    ASSERT_TRUE(
        document.saveInBackground(DocumentBase::SaveOperation::SaveAs, packagePath(), nullptr));
    // Changed while the first package is written: the change is the next save's.
    change(document, u"second"_s);
    ASSERT_TRUE(document.saveInBackground(DocumentBase::SaveOperation::SaveTo,
                                          packagePath(u"copy.fake"_s), nullptr));
    ASSERT_EQ(ended.size(), 1) << "the second save waited for the first";
    // The signal carries the operation, then whether it succeeded, then the text of the error,
    // which the next test reads at index 2.
    EXPECT_EQ(ended[0][0].value<DocumentBase::SaveOperation>(),
              DocumentBase::SaveOperation::SaveAs);
    EXPECT_TRUE(ended[0][1].toBool());
    EXPECT_EQ(fakePackageText(packagePath()), "first");
    // The end of the first save must not clear the edited state, because "second" was set after
    // the text was taken and is not in that package.
    EXPECT_TRUE(document.isDocumentEdited());

    // Returns after the copy is written too, and its savingEnded has been delivered by then, as
    // the count of two shows.
    EXPECT_TRUE(document.waitForSaving(nullptr));
    EXPECT_EQ(ended.size(), 2);
    EXPECT_EQ(fakePackageText(packagePath(u"copy.fake"_s)), "second");
    EXPECT_TRUE(document.isDocumentEdited()) << "a copy leaves the document edited";
    EXPECT_FALSE(document.isSaving());
}

TEST_F(DocumentBaseTest, AFailedBackgroundSaveIsReportedAndKeepsTheDocumentEdited)
{
    change(document, u"saved"_s);
    ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
    change(document, u"unsaved"_s);
    QSignalSpy ended(&document, &DocumentBase::savingEnded);
    QSignalSpy autosaveFailed(&document, &DocumentBase::autosaveFailed);

    document.failNextWrite = true;
    // True means that the save was started. The write fails later, so the failure can be seen in
    // the signals and not in this result.
    ASSERT_TRUE(
        document.saveInBackground(DocumentBase::SaveOperation::Autosave, packagePath(), nullptr));
    // Lets events be processed while waiting, so that the end of the save can be handled, and
    // gives up after ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document.isSaving(); }, 10000));
    ASSERT_EQ(ended.size(), 1);
    EXPECT_FALSE(ended[0][1].toBool());
    EXPECT_FALSE(ended[0][2].toString().isEmpty());
    // A failed autosave is announced by both signals, and they have to give the same text.
    ASSERT_EQ(autosaveFailed.size(), 1);
    EXPECT_EQ(autosaveFailed[0][0].toString(), ended[0][2].toString());
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_EQ(fakePackageText(packagePath()), "saved");
}

TEST_F(DocumentBaseTest, ASaveAfterUndoingPastTheTakenStateLeavesTheDocumentEdited)
{
    change(document, u"saved"_s);
    change(document, u"taken"_s);
    ASSERT_TRUE(
        document.saveInBackground(DocumentBase::SaveOperation::SaveAs, packagePath(), nullptr));
    // Before the package is on disk, the taken state is undone and replaced.
    document.undoManager().undo();
    // The state was taken after two changes; undo leaves one and this makes two again. A
    // comparison of the numbers alone would call "replaced" saved, although "taken" is what the
    // disk holds.
    change(document, u"replaced"_s);
    ASSERT_TRUE(document.waitForSaving(nullptr));
    EXPECT_EQ(fakePackageText(packagePath()), "taken");
    EXPECT_TRUE(document.isDocumentEdited());
}

TEST_F(DocumentBaseTest, AFailedWriteNamesTheHiddenFolderByItsPathAndLeavesNothingBehind)
{
    change(document, u"saved"_s);
    ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
    change(document, u"autosaved"_s);
    // The saved version is copied, and writing the copy fails.
    const RefusingFileSystem mount({.link = EPERM, .fchmod = EIO});

    KXError error;
    EXPECT_FALSE(document.autosave(&error));
    const std::string description = error.localizedDescription().toStdString();
    // A path below /proc/self/fd would mean nothing to the person who reads the message, so the
    // description has to name the hidden folder by its own path.
    EXPECT_EQ(description.find("/proc/self/fd"), std::string::npos) << description;
    EXPECT_NE(description.find(QString(folder.path() + u"/.one.fake-saved-"_s).toStdString()),
              std::string::npos)
        << description;
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"one.fake"_s});
    EXPECT_EQ(fakePackageText(packagePath()), "saved");
}

namespace {

// Counts the listings of folders, and those whose descriptor a started program would inherit.
struct ListingWatch
{
    // Static, because fdopendir below is installed as a plain function and has no object in which
    // it could count.
    static inline int listings = 0;
    static inline int inheritable = 0;
    static DIR* fdopendir(int folder)
    {
        ++listings;
        // Checked before the call is passed on. A descriptor without FD_CLOEXEC stays open across
        // exec, so a program started during the listing would receive it.
        if ((::fcntl(folder, F_GETFD) & FD_CLOEXEC) == 0)
            ++inheritable;
        return ::fdopendir(folder);
    }
};

} // namespace

TEST_F(DocumentBaseTest, NoProgramStartedWhileAFolderIsListedInheritsItsDescriptor)
{
    change(document, u"saved"_s);
    ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
    // No refusal is set; the one call of interest is replaced on the next line. The first save
    // came earlier, so its listings are not counted.
    const RefusingFileSystem mount({});
    FileSystemCalls::current().fdopendir = ListingWatch::fdopendir;

    change(document, u"autosaved"_s);
    ASSERT_TRUE(document.autosave(nullptr));
    ASSERT_TRUE(document.revert(nullptr));
    // Without this the test could pass emptily: if no folder were listed through the replaced
    // call, zero inheritable descriptors would prove nothing.
    EXPECT_GT(ListingWatch::listings, 0);
    EXPECT_EQ(ListingWatch::inheritable, 0);
}

// A FUSE file system for FAT empties every folder that it renames: the package's files are
// exchanged one by one there, from the first save that makes the package on.
TEST_F(DocumentBaseTest, WhereRenamedFoldersAreEmptiedSavesAutosavesAndRevertsStillWork)
{
    const RefusingFileSystem mount({.emptiesRenamedFolders = true});
    change(document, u"saved"_s);
    KXError error;
    ASSERT_TRUE(document.saveAs(packagePath(), &error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(fakePackageText(packagePath()), "saved");
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"one.fake"_s});

    change(document, u"autosaved"_s);
    ASSERT_TRUE(document.autosave(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(fakePackageText(packagePath()), "autosaved");
    EXPECT_TRUE(document.isDocumentEdited());
    ASSERT_TRUE(document.revert(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(document.text, u"saved");
    EXPECT_EQ(fakePackageText(packagePath()), "saved");

    change(document, u"saved again"_s);
    ASSERT_TRUE(document.save(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(fakePackageText(packagePath()), "saved again");
    EXPECT_FALSE(document.isDocumentEdited());
    // Neither the version kept for the earlier autosave nor anything left from exchanging file by
    // file may remain beside the package.
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"one.fake"_s});
}

// Once an exchange has moved everything, folders that cannot be flushed or removed afterwards
// do not undo it: Revert and closing go on from the package they put in place.
class AfterTheLastMoveTest : public DocumentBaseTest,
                             public ::testing::WithParamInterface<RefusingFileSystem::Refusals>
{};

TEST_P(AfterTheLastMoveTest, AnExchangeThatCannotFlushOrRemoveFoldersStands)
{
    // Gives the package a folder "copy" inside it, so that the exchanges have to handle nested
    // folders too; the last check reads the text in there.
    document.withFolder = true;
    change(document, u"saved"_s);
    ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
    // Set up after the first save, so the package is made normally and the refusals first meet the
    // autosave that exchanges it.
    const RefusingFileSystem mount(GetParam());
    change(document, u"autosaved"_s);
    KXError error;
    ASSERT_TRUE(document.autosave(&error)) << error.localizedDescription().toStdString();

    ASSERT_TRUE(document.revert(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(document.text, u"saved");
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_EQ(fakePackageText(packagePath()), "saved");

    change(document, u"autosaved again"_s);
    ASSERT_TRUE(document.autosave(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(fakePackageText(packagePath()), "autosaved again");
    // Closing gives up the second autosave, so the package goes back to "saved", the folder inside
    // it included, even though flushing or removing folders still fails.
    EXPECT_TRUE(document.close(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(fakePackageText(packagePath()), "saved");
    EXPECT_EQ(fakePackageText(packagePath() + u"/copy"_s), "saved");
}

// The rows cover the ways an exchange can be made: in one step, in three moves when the swap is
// refused, and file by file when renamed folders come out empty. The file by file way has a second
// row, in which removing folders fails instead of flushing them.
INSTANTIATE_TEST_SUITE_P(
    Refusals, AfterTheLastMoveTest,
    ::testing::Values(
        RefusingFileSystem::Refusals{.folderSync = EIO},
        RefusingFileSystem::Refusals{.exchange = EINVAL, .folderSync = EIO},
        RefusingFileSystem::Refusals{.emptiesRenamedFolders = true, .folderSync = EIO},
        RefusingFileSystem::Refusals{.emptiesRenamedFolders = true, .folderRemoval = EBUSY}),
    [](const auto& info) {
        const RefusingFileSystem::Refusals& refusals = info.param;
        // An error number other than zero counts as true here. Two rows begin with "FileByFile",
        // so the second half is needed to keep their names apart: "FileByFileFlushFails" and
        // "FileByFileFolderRemovalFails".
        return std::string(refusals.exchange                ? "ThreeMoves"
                           : refusals.emptiesRenamedFolders ? "FileByFile"
                                                            : "OneStep") +
               (refusals.folderSync ? "FlushFails" : "FolderRemovalFails");
    });

namespace {

// Refuses renames inside one folder, as a folder that became read-only does.
struct RenamesRefusedIn
{
    // Has to be set before the two functions are installed, because they compare against it at
    // each call.
    static inline QString folder;
    static bool isInside(int descriptor)
    {
        // On Linux this link points to whatever the descriptor has open, so the path can be found
        // from the number alone. Comparing the beginning makes folders below the chosen one count
        // as well.
        return QFile::symLinkTarget(u"/proc/self/fd/%1"_s.arg(descriptor)).startsWith(folder);
    }
    static int renameat(int fromFolder, const char* from, int toFolder, const char* to)
    {
        // One end inside is enough, since moving something into or out of a folder changes that
        // folder too. The caller sees an ordinary failure: -1, with errno as on a read-only file
        // system.
        if (isInside(fromFolder) || isInside(toFolder)) {
            errno = EROFS;
            return -1;
        }
        return ::renameat(fromFolder, from, toFolder, to);
    }
    // Refused by the same rule as renameat; otherwise a rename with flags, such as an exchange of
    // two folders, would still go through.
    static int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags)
    {
        if (isInside(fromFolder) || isInside(toFolder)) {
            errno = EROFS;
            return -1;
        }
        return ::renameat2(fromFolder, from, toFolder, to, flags);
    }
};

} // namespace

TEST_F(DocumentBaseTest, SaveAsElsewhereKeepsTheSavedVersionThatCannotBePutBack)
{
    ASSERT_NO_FATAL_FAILURE(saveThenAutosave());
    const QStringList entries = folderEntries(folder.path());
    ASSERT_EQ(entries.size(), 2);

    const RefusingFileSystem mount({});
    // Set after the autosave, so the kept version already exists and just putting it back is
    // refused. The folder made below has another path and stays writable.
    RenamesRefusedIn::folder = folder.path();
    FileSystemCalls::current().renameat = RenamesRefusedIn::renameat;
    FileSystemCalls::current().renameat2 = RenamesRefusedIn::renameat2;
    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath(u"moved.fake"_s);
    KXError error;
    // Succeeds all the same: the document is safely written at its new place, and the old package
    // that cannot be restored must not turn that into a failure.
    ASSERT_TRUE(document.saveAs(moved, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(fakePackageText(moved), "autosaved");
    EXPECT_EQ(fakePackageText(packagePath()), "autosaved") << "the package keeps its autosave";
    EXPECT_EQ(folderEntries(folder.path()), entries) << "and its saved version beside it";
}

TEST_F(DocumentBaseTest, AFirstAutosaveThatFailsLeavesNoSavedVersionBehind)
{
    change(document, u"saved"_s);
    ASSERT_TRUE(document.saveAs(packagePath(), nullptr));
    {
        FakeDocument autosaving;
        // A second document opens the saved package and has not autosaved yet, so its first
        // autosave is the one that would make the kept version.
        ASSERT_TRUE(autosaving.readFromPath(packagePath(), FakeDocument::type, nullptr));
        change(autosaving, u"not autosaved"_s);
        autosaving.failNextWrite = true;
        EXPECT_FALSE(autosaving.autosave(nullptr));
        // Checked while the document still exists, so the failed autosave itself must have cleaned
        // up. The check after the block then shows that destroying the document without close()
        // adds nothing.
        EXPECT_EQ(folderEntries(folder.path()), QStringList{u"one.fake"_s});
        // Gone without closing, as at a session's end.
    }
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"one.fake"_s});
    EXPECT_EQ(fakePackageText(packagePath()), "saved");
}
