/*
 * Runs DocumentController against real packages in temporary folders: opening, reviewed closing,
 * autosaving, reverting, and picking up what an ended run left on disk. The fixture joins a
 * controller to a ScriptedReviewer; a test sets the reviewer's answer before it closes a document,
 * then checks the reviewer's records and the folder's contents. A run that ended is played by a
 * second controller that goes out of scope with its document still open. The parameterized suites
 * repeat one scenario over several answers, lost or replaced files, and file systems that refuse
 * calls. In folder listings the hidden names, which begin with a dot, come before "project.fake",
 * so the first entry is the kept version.
 */
#include "fakedocument.h"
#include "packagetrees.h"
#include "tests/support/holderrecords.h"
#include "tests/support/refusingfilesystem.h"
#include "tests/support/testfiles.h"

#include "document/documentcontroller.h"
#include "document/documentreviewer.h"
#include "document/hiddensiblings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Answers the review with prepared answers and records what it was asked.
struct ScriptedReviewer : DocumentReviewer
{
    // A test that sets no answer gets Cancel, which keeps an edited document open and writes
    // nothing.
    Answer answer = Answer::Cancel;
    // Stays empty unless a test sets it. A Save answered with an empty path is expected to leave
    // the document open, as when the person gives up choosing a file.
    QString savePath;
    // Display names in the order of the questions, so a test can tell who was asked and where a
    // review stopped.
    QStringList reviewed;
    // Tests expect this to be empty where a discard should work without complaint, and to hold one
    // entry where the person has to be told something.
    QList<KXError> errors;
    // Runs while the question waits for its answer.
    std::function<void(DocumentBase&)> whileAsked;

    // The name is recorded before the hook runs, and the answer is read after it, so a hook can
    // still change the answer of the question it is called from.
    Answer reviewUnsavedDocument(DocumentBase& document) override
    {
        reviewed << document.displayName();
        if (whileAsked)
            whileAsked(document);
        return answer;
    }
    QString savePathForDocument(DocumentBase&) override { return savePath; }
    void presentError(DocumentBase&, const KXError& error) override { errors << error; }
    // Waits as the shell does, letting events through, unless told to stop waiting at once.
    bool waitWhileSaving(DocumentBase& document) override
    {
        // Counted before the wait is decided, so a wait that is given up at once is counted too.
        ++waits;
        // With keepsWaiting false the event loop never runs and the result is false although the
        // save is still going on. Otherwise qWaitFor handles events until the save ends, and gives
        // false only if its default timeout passes first.
        return keepsWaiting && QTest::qWaitFor([&document] { return !document.isSaving(); });
    }
    int waits = 0;
    bool keepsWaiting = true;
};

// Each controller here needs this before it creates or opens a document. The factory makes a new
// object at each call, so documents share no text or undo history.
void registerFakeDocuments(DocumentController& controller)
{
    controller.registerType(FakeDocument::type, FakeDocument::extension,
                            [] { return std::make_unique<FakeDocument>(); });
}

class DocumentControllerTest : public ::testing::Test
{
protected:
    // Closing an edited document asks the reviewer, so it is set before any test body runs.
    DocumentControllerTest()
    {
        registerFakeDocuments(controller);
        controller.setReviewer(&reviewer);
    }

    // The grouping makes the edit one finished undo step, which marks the document as edited. The
    // cast holds because FakeDocument is the only type registered with this controller.
    FakeDocument& newEditedDocument()
    {
        auto& document = static_cast<FakeDocument&>(*controller.newDocument());
        document.undoManager().beginUndoGrouping();
        document.setText(u"edited"_s);
        document.undoManager().endUndoGrouping();
        return document;
    }

    // Opens the package through the controller, as the application does.
    FakeDocument* open(const QString& path)
    {
        // A failed open is reported with its error text, but EXPECT does not stop the test.
        // Callers therefore assert that the result is not null before they use it.
        KXError error;
        auto* document = static_cast<FakeDocument*>(controller.openDocument(path, &error));
        EXPECT_NE(document, nullptr) << error.localizedDescription().toStdString();
        return document;
    }

    // The order of these members matters: they are destroyed in reverse, so the controller goes
    // first, while the reviewer it was given and the folder with its packages still exist.
    QTemporaryDir folder;
    ScriptedReviewer reviewer;
    DocumentController controller;
};

// One undo group for each call, so a single undo() brings back the text from before the call. The
// case that undoes its edit before closing depends on this.
void change(FakeDocument& document, const QString& text)
{
    document.undoManager().beginUndoGrouping();
    document.setText(text);
    document.undoManager().endUndoGrouping();
}

// A run that opens the package, autosaves a change and ends without closing it, as a crash or
// a session end without dialogs does: the package keeps the autosave, the saved version stays
// beside it.
void leaveAnAutosave(const QString& path, const QString& text)
{
    // Destroying this controller at the end of the function, with its document open and no
    // reviewer set, is what stands for the end of the run.
    DocumentController run;
    registerFakeDocuments(run);
    KXError error;
    auto* document = static_cast<FakeDocument*>(run.openDocument(path, &error));
    // A fatal assertion leaves only this helper, not the test that called it. Tests check
    // HasFatalFailure() after the call, since otherwise they would go on without the autosave they
    // build on.
    ASSERT_NE(document, nullptr) << error.localizedDescription().toStdString();
    change(*document, text);
    ASSERT_TRUE(document->autosave(&error)) << error.localizedDescription().toStdString();
}

TEST_F(DocumentControllerTest, OpensByTypeAndNeverOpensOnePackageTwice)
{
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "contents");

    KXError error;
    DocumentBase* document = controller.openDocument(path, &error);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->fileType(), FakeDocument::type);
    EXPECT_EQ(static_cast<FakeDocument*>(document)->text, u"contents");

    // A path with a "./" step and a symbolic link are two more spellings of the package already
    // open. Both have to give the same document pointer: two documents on one package would each
    // save over the other's changes.
    const QString link = folder.filePath(u"link.fake"_s);
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(controller.openDocument(folder.path() + u"/./project.fake"_s, &error), document);
    EXPECT_EQ(controller.openDocument(link, &error), document);
    EXPECT_EQ(controller.documents().size(), 1);

    // The first path has an extension that no type is registered for, the second a known extension
    // but no package behind it. Both give null and add no document, and the second call shows that
    // the error pointer may be null.
    EXPECT_EQ(controller.openDocument(folder.filePath(u"project.other"_s), &error), nullptr);
    EXPECT_EQ(error.code(), 2);
    EXPECT_EQ(controller.openDocument(folder.filePath(u"missing.fake"_s), nullptr), nullptr);
    EXPECT_EQ(controller.documents().size(), 1);
}

TEST_F(DocumentControllerTest, NewDocumentsAreNumberedUntitledDocuments)
{
    DocumentBase* first = controller.newDocument();
    DocumentBase* second = controller.newDocument();
    EXPECT_TRUE(first->isUntitled());
    // The first untitled document carries no number and the next one is number 2. The tests for
    // quitting and for reopened autosaves tell their documents apart by these names.
    EXPECT_EQ(first->displayName(), u"Untitled");
    EXPECT_EQ(second->displayName(), u"Untitled 2");
    EXPECT_EQ(first->fileType(), FakeDocument::type);
}

// An answer with its expected outcome: closed is both what closeDocument returns and whether the
// document leaves the controller's list, saved is whether the edit reaches the package.
struct ReviewCase
{
    DocumentReviewer::Answer answer;
    bool giveSavePath;
    bool closed;
    bool saved;
};

class CloseReviewTest : public DocumentControllerTest,
                        public ::testing::WithParamInterface<ReviewCase>
{};

TEST_P(CloseReviewTest, ClosingAnEditedDocumentFollowsTheReview)
{
    const ReviewCase review = GetParam();
    FakeDocument& document = newEditedDocument();
    reviewer.answer = review.answer;
    const QString path = folder.filePath(u"saved.fake"_s);
    if (review.giveSavePath)
        reviewer.savePath = path;

    EXPECT_EQ(controller.closeDocument(&document), review.closed);
    EXPECT_EQ(reviewer.reviewed, QStringList{u"Untitled"_s});
    EXPECT_EQ(controller.documents().size(), review.closed ? 0 : 1);
    // Where nothing was saved there is no package at the path, and its text is then expected to
    // read as empty.
    EXPECT_EQ(fakePackageText(path), review.saved ? "edited" : "");
}

using Answer = DocumentReviewer::Answer;
// Save without a path ends like Cancel: {Save, false, false, false} keeps the document open and
// writes nothing. Cancel and DontSave are given a path all the same, to show that they don't use
// it.
INSTANTIATE_TEST_SUITE_P(Answers, CloseReviewTest,
                         ::testing::Values(ReviewCase{Answer::Cancel, true, false, false},
                                           ReviewCase{Answer::DontSave, true, true, false},
                                           ReviewCase{Answer::Save, true, true, true},
                                           ReviewCase{Answer::Save, false, false, false}));

TEST_F(DocumentControllerTest, AFailedSaveOnCloseIsPresentedAndKeepsTheDocumentOpen)
{
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "before");
    auto* document = static_cast<FakeDocument*>(controller.openDocument(path, nullptr));
    ASSERT_NE(document, nullptr);
    document->undoManager().beginUndoGrouping();
    document->setText(u"after"_s);
    document->undoManager().endUndoGrouping();
    // Set after the edit, so the write that fails is the one the review asks for. Closing has to
    // stop there, because the open document is then the only place that holds "after"; the package
    // must still read "before".
    document->failNextWrite = true;
    reviewer.answer = Answer::Save;

    EXPECT_FALSE(controller.closeDocument(document));
    EXPECT_EQ(reviewer.errors.size(), 1);
    EXPECT_EQ(controller.documents().size(), 1);
    EXPECT_EQ(fakePackageText(path), "before");
}

struct CloseAfterEditCase
{
    // Also becomes the end of the test's name, so it has to be unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    // An autosave writes the edit into the package itself. With this set, closing without saving
    // has to put the saved version back; without it, the package was never changed.
    bool autosaved;
    // The edit is undone again before closing, so no question is asked.
    bool undone;
    DocumentReviewer::Answer answer;
    // The text that a new open finds at the path after the close.
    const char* reopened;
    // GoogleTest finds this function by the argument's type and prints the case by its name in
    // failure messages, instead of as raw bytes.
    friend void PrintTo(const CloseAfterEditCase& closeCase, std::ostream* out)
    {
        *out << closeCase.name;
    }
};

class CloseAfterEditTest : public DocumentControllerTest,
                           public ::testing::WithParamInterface<CloseAfterEditCase>
{};

TEST_P(CloseAfterEditTest, LeavesThePackageAsSavedOrAsTheReviewSaidToSave)
{
    const CloseAfterEditCase closeCase = GetParam();
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "saved");
    FakeDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    change(*document, u"edit"_s);
    if (closeCase.autosaved) {
        ASSERT_TRUE(document->autosave(nullptr));
    }
    // The undo comes after the autosave, so the document is back at "saved" while the package
    // still holds "edit". Closing then has to restore the package although no question is asked.
    if (closeCase.undone)
        document->undoManager().undo();
    reviewer.answer = closeCase.answer;

    ASSERT_TRUE(controller.closeDocument(document));
    EXPECT_EQ(reviewer.reviewed.size(), closeCase.undone ? 0 : 1);
    EXPECT_TRUE(reviewer.errors.isEmpty());
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"project.fake"_s})
        << "nothing is left beside the package";
    // Opening once more, rather than reading the text alone, also shows that no remainder of the
    // autosave changes what the person gets next time.
    FakeDocument* reopened = open(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->text, QString::fromUtf8(closeCase.reopened));
}

// The Cancel in the last case should never be used. If a question did come up for the undone edit,
// Cancel would keep the document open and the assertion on closeDocument would fail.
INSTANTIATE_TEST_SUITE_P(
    Closes, CloseAfterEditTest,
    ::testing::Values(
        CloseAfterEditCase{"DiscardAfterAnAutosave", true, false, Answer::DontSave, "saved"},
        CloseAfterEditCase{"DiscardBeforeAnyAutosave", false, false, Answer::DontSave, "saved"},
        CloseAfterEditCase{"SaveAfterAnAutosave", true, false, Answer::Save, "edit"},
        CloseAfterEditCase{"SaveBeforeAnyAutosave", false, false, Answer::Save, "edit"},
        CloseAfterEditCase{"UndoneAfterAnAutosave", true, true, Answer::Cancel, "saved"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ways the kept saved version of an open package can go while the document is open.
struct LostSavedVersionCase
{
    const char* name;
    // A plain function pointer, so the lambdas given for it can capture nothing and get the folder
    // of the kept version as their argument.
    void (*lose)(const QString& keptFolder);
    friend void PrintTo(const LostSavedVersionCase& lostCase, std::ostream* out)
    {
        *out << lostCase.name;
    }
};

class LostSavedVersionTest : public DocumentControllerTest,
                             public ::testing::WithParamInterface<LostSavedVersionCase>
{};

TEST_P(LostSavedVersionTest, DiscardStillClosesAndSaysThePackageKeepsTheAutosave)
{
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "saved");
    FakeDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    change(*document, u"autosaved"_s);
    ASSERT_TRUE(document->autosave(nullptr));
    const QStringList entries = folderEntries(folder.path());
    // One entry is the hidden folder that the autosave made for the saved version, the other is
    // the package. The hidden one is listed first and is handed to the case to lose.
    ASSERT_EQ(entries.size(), 2);
    GetParam().lose(folder.filePath(entries.constFirst()));
    reviewer.answer = Answer::DontSave;

    // Without the kept version, "saved" can't be brought back. The document closes all the same,
    // and a single error that names the package tells the person that the autosaved text stays
    // there.
    EXPECT_TRUE(controller.closeDocument(document));
    EXPECT_TRUE(controller.documents().isEmpty());
    ASSERT_EQ(reviewer.errors.size(), 1);
    EXPECT_TRUE(reviewer.errors.constFirst().localizedDescription().contains(path))
        << reviewer.errors.constFirst().localizedDescription().toStdString();
    EXPECT_EQ(fakePackageText(path), "autosaved");
}

INSTANTIATE_TEST_SUITE_P(
    Closes, LostSavedVersionTest,
    ::testing::Values(LostSavedVersionCase{"RemovedByACleanUpTool",
                                           [](const QString& kept) {
                                               EXPECT_TRUE(QDir(kept).removeRecursively());
                                           }},
                      LostSavedVersionCase{"ReplacedByALink",
                                           [](const QString& kept) {
                                               // The kept version moves to a name ending in "
                                               // moved", and its old name becomes a link to a new,
                                               // empty folder. Something still exists under the old
                                               // name, so a test for existence alone would not
                                               // notice the loss, unlike in the removal case above.
                                               const QString own = kept + u" own"_s;
                                               EXPECT_TRUE(QDir().rename(kept, kept + u" moved"_s));
                                               EXPECT_TRUE(QDir().mkpath(own));
                                               EXPECT_TRUE(QFile::link(own, kept));
                                           }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentControllerTest, AnAutosaveTickWhileTheReviewAsksWritesNothing)
{
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "saved");
    FakeDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    change(*document, u"edit"_s);
    bool savingWhileAsked = false;
    // Plays the autosave timer going off while the question is open. The saving state is read
    // right after the tick, when a background save would have begun, and the wait lets such a save
    // finish, so that the package text checked below is final.
    reviewer.whileAsked = [&](DocumentBase& asked) {
        asked.autosaveOnSchedule();
        savingWhileAsked = asked.isSaving();
        asked.waitForSaving(nullptr);
    };
    reviewer.answer = Answer::Cancel;

    EXPECT_FALSE(controller.closeDocument(document));
    EXPECT_FALSE(savingWhileAsked);
    EXPECT_EQ(fakePackageText(path), "saved");

    // Once the question is gone, the autosave runs again.
    document->autosaveOnSchedule();
    EXPECT_TRUE(document->waitForSaving(nullptr));
    EXPECT_EQ(fakePackageText(path), "edit");
}

TEST_F(DocumentControllerTest, OpeningTakesOverOnlyTheSavedVersionThatItsAutosaveNames)
{
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "saved");
    leaveAnAutosave(path, u"autosaved before the crash"_s);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList left = folderEntries(folder.path());
    ASSERT_EQ(left.size(), 2);
    const QString kept = folder.filePath(left.constFirst());
    // Copies of the kept version under names that only look alike, a version kept for
    // another state of the package, and a link to a copy in a folder of the person's own.
    const char* const lookAlikes[] = {
        ".project.fake-saved-a1B2c", ".project.fake-saved-a1B2c3d", ".other.fake-saved-a1B2c3",
        "project.fake-saved-a1B2c3", ".project.fake-a1B2c3-saved",
    };
    // A kept version is named ".project.fake-saved-" plus six characters. In turn these names have
    // five characters, seven characters, another package's name, no leading dot, and the two last
    // parts swapped.
    for (const char* name : lookAlikes)
        ASSERT_TRUE(copyFolder(kept, folder.filePath(QString::fromUtf8(name))));
    // This folder and the link below have well-formed names, so the name can't rule them out. This
    // one has to be left because the package's autosave does not name it.
    const QString otherState = folder.filePath(u".project.fake-saved-Zz9Zz9"_s);
    writeFakePackage(otherState + u"/package"_s, "kept for another state");
    const QString own = folder.filePath(u"own"_s);
    // The copy takes over everything in the kept version, and only its package is then written
    // anew. Whoever followed the link would find what looks like a match and would move or remove
    // the person's own files.
    ASSERT_TRUE(copyFolder(kept, own));
    writeFakePackage(own + u"/package"_s, "the person's own");
    ASSERT_TRUE(QFile::link(own, folder.filePath(u".project.fake-saved-L1nk00"_s)));

    FakeDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->text, u"autosaved before the crash");
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->revert(nullptr));
    EXPECT_EQ(document->text, u"saved");
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(QFileInfo::exists(kept)) << "taken over and put back";
    for (const char* name : lookAlikes)
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QString::fromUtf8(name)))) << name;
    EXPECT_EQ(fakePackageText(otherState + u"/package"_s), "kept for another state");
    // A run that takes hold of a kept version leaves a "held" file in it, so a missing file shows
    // that the open did not claim this folder even for a moment.
    EXPECT_FALSE(QFileInfo::exists(otherState + u"/held"_s)) << "marked as held";
    EXPECT_EQ(fakePackageText(own + u"/package"_s), "the person's own");
}

// What may come to lie at the path of a package whose run ended after an autosave: a backup
// restored (or another project saved over it), or a copy of another package's autosave.
struct ReplacedPackageCase
{
    const char* name;
    // The second argument is an empty temporary folder in which a case can prepare another package
    // before it puts it at the path.
    void (*replace)(const QString& path, const QString& elsewhere);
    friend void PrintTo(const ReplacedPackageCase& replaced, std::ostream* out)
    {
        *out << replaced.name;
    }
};

class ReplacedPackageTest : public DocumentControllerTest,
                            public ::testing::WithParamInterface<ReplacedPackageCase>
{};

TEST_P(ReplacedPackageTest, OpensAsItIsAndTheVersionKeptForTheOtherStays)
{
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "first project saved");
    leaveAnAutosave(path, u"first project autosaved"_s);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList left = folderEntries(folder.path());
    ASSERT_EQ(left.size(), 2);
    // The first project's run ended before the last boot.
    const QString held = folder.filePath(left.constFirst()) + u"/held"_s;
    // The record was written by this very process, which is still running. With a holder from an
    // earlier boot nobody holds the version any more, so it has to survive because it belongs to
    // another package, not because it seems to be in use.
    ASSERT_TRUE(writeFile(held, HolderRecords::endedInAnEarlierBoot()));
    ASSERT_TRUE(QDir(path).removeRecursively());
    QTemporaryDir elsewhere;
    GetParam().replace(path, elsewhere.path());
    ASSERT_FALSE(HasFatalFailure());

    FakeDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->text, u"another project");
    EXPECT_FALSE(document->isDocumentEdited());
    // There is no saved version that belongs to this package, so Revert reads the package as it
    // lies and the text stays the same.
    ASSERT_TRUE(document->revert(nullptr));
    EXPECT_EQ(document->text, u"another project");
    // The autosave makes a second kept version beside the first, and the discard uses it up again.
    // The listing then has to equal the one from before, with the first project's version
    // unchanged.
    change(*document, u"edited"_s);
    ASSERT_TRUE(document->autosave(nullptr));
    reviewer.answer = Answer::DontSave;
    ASSERT_TRUE(controller.closeDocument(document));
    EXPECT_TRUE(reviewer.errors.isEmpty());
    EXPECT_EQ(fakePackageText(path), "another project");
    EXPECT_EQ(folderEntries(folder.path()), left);
    EXPECT_EQ(fakePackageText(folder.filePath(left.constFirst()) + u"/package"_s),
              "first project saved");
    EXPECT_EQ(fileContents(held), HolderRecords::endedInAnEarlierBoot())
        << "neither held nor written";
}

INSTANTIATE_TEST_SUITE_P(
    Replaced, ReplacedPackageTest,
    ::testing::Values(ReplacedPackageCase{"ABackupRestored",
                                          [](const QString& path, const QString&) {
                                              writeFakePackage(path, "another project");
                                          }},
                      ReplacedPackageCase{"ACopyOfAnotherPackagesAutosave",
                                          [](const QString& path, const QString& elsewhere) {
                                              const QString other = elsewhere + u"/project.fake"_s;
                                              writeFakePackage(other, "another project saved");
                                              // The kept version "another project saved" is made
                                              // beside this package, in the other folder. Only the
                                              // package is copied to the path, so what arrives is
                                              // an autosave whose saved version is not beside it.
                                              leaveAnAutosave(other, u"another project"_s);
                                              EXPECT_TRUE(copyFolder(other, path));
                                          }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentControllerTest, TheVersionKeptForThePackagesAutosaveWinsOverAnOlderOne)
{
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "first project saved");
    leaveAnAutosave(path, u"first project autosaved"_s);
    ASSERT_FALSE(HasFatalFailure());
    // The first project's kept version and the package. The second package has the same name, so
    // the listing after the revert can be compared with this one directly.
    const QStringList first = folderEntries(folder.path());
    // Another project put at the path, edited and autosaved by a run that ended too.
    ASSERT_TRUE(QDir(path).removeRecursively());
    writeFakePackage(path, "second project saved");
    leaveAnAutosave(path, u"second project autosaved"_s);
    ASSERT_FALSE(HasFatalFailure());
    // Two kept versions and the package. Both hidden names fit the package, so opening has to go
    // by what the autosave says about its own saved version, not by the name.
    ASSERT_EQ(folderEntries(folder.path()).size(), 3);

    FakeDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->text, u"second project autosaved");
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->revert(nullptr));
    EXPECT_EQ(document->text, u"second project saved");
    EXPECT_EQ(folderEntries(folder.path()), first) << "the first project's kept version stays";
}

TEST_F(DocumentControllerTest, TwoRunsWithOnePackageLeaveEachOthersSavedVersionAlone)
{
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "saved");
    FakeDocument* first = open(path);
    ASSERT_NE(first, nullptr);
    change(*first, u"autosaved by the first"_s);
    ASSERT_TRUE(first->autosave(nullptr));

    // A second controller with its own reviewer stands for another running program. Nothing is
    // shared between the two but the files in the folder.
    ScriptedReviewer otherReviewer;
    DocumentController other;
    registerFakeDocuments(other);
    other.setReviewer(&otherReviewer);
    KXError error;
    auto* second = static_cast<FakeDocument*>(other.openDocument(path, &error));
    ASSERT_NE(second, nullptr) << error.localizedDescription().toStdString();
    EXPECT_EQ(second->text, u"autosaved by the first");
    EXPECT_FALSE(second->isDocumentEdited()) << "the first run's saved version is not taken";
    EXPECT_TRUE(other.closeDocument(second));
    // Closing the second document must not sweep away the kept version: the first one needs it
    // below to go back from its autosave to "saved".
    EXPECT_EQ(folderEntries(folder.path()).size(), 2);

    reviewer.answer = Answer::DontSave;
    EXPECT_TRUE(controller.closeDocument(first));
    EXPECT_TRUE(reviewer.errors.isEmpty());
    EXPECT_EQ(fakePackageText(path), "saved");
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"project.fake"_s});
}

// A save or an exchange with the saved version cut short between the moves that stand in
// for an exchanging rename: the package lies aside in the hidden folder, nothing at its path.
TEST_F(DocumentControllerTest, OpeningPutsBackAPackageThatACutShortExchangeLeftAside)
{
    const QString path = folder.filePath(u"project.fake"_s);
    // The text in reverted is what Revert gives, or null for a save cut short, where no earlier
    // version was kept and the document opens unedited. The name with XXXXXX only labels the
    // trace; the real name is read from the folder.
    const struct
    {
        const char* folder;
        const char* reverted;
    } cases[] = {
        {".project.fake-a1B2c3", nullptr},
        {".project.fake-saved-XXXXXX", "saved"},
    };
    for (const auto& cutShort : cases) {
        SCOPED_TRACE(cutShort.folder);
        QString hidden = folder.filePath(QString::fromUtf8(cutShort.folder));
        if (cutShort.reverted) {
            // The version that a run kept while it autosaved: its exchange with the package
            // put the package aside first.
            writeFakePackage(path, "saved");
            leaveAnAutosave(path, u"autosaved"_s);
            ASSERT_FALSE(HasFatalFailure());
            hidden = folder.filePath(folderEntries(folder.path()).constFirst());
            // The autosaved package now lies in the kept version's folder, next to the saved one,
            // and the path itself is empty.
            ASSERT_TRUE(QDir().rename(path, hidden + u"/previous"_s));
        } else {
            // What lay at the path is in "previous", and "package" is the new version that was not
            // moved in yet. Opening has to bring back "previous", so "autosaved" is expected
            // although a finished looking package lies beside it.
            writeFakePackage(hidden + u"/previous"_s, "autosaved");
            writeFakePackage(hidden + u"/package"_s, "saved");
        }

        FakeDocument* document = open(path);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->text, u"autosaved");
        EXPECT_EQ(fakePackageText(path), "autosaved");
        EXPECT_EQ(document->isDocumentEdited(), cutShort.reverted != nullptr);
        if (cutShort.reverted) {
            ASSERT_TRUE(document->revert(nullptr));
            EXPECT_EQ(document->text, QString::fromUtf8(cutShort.reverted));
        }
        // Saving makes the present text the saved version. Any kept version then has no more use,
        // and just the package is left.
        ASSERT_TRUE(document->save(nullptr));
        EXPECT_EQ(folderEntries(folder.path()), QStringList{u"project.fake"_s});
        reviewer.answer = Answer::DontSave;
        ASSERT_TRUE(controller.closeDocument(document));
        // The next case needs an empty folder, since it takes the first entry it finds for the
        // kept version.
        ASSERT_TRUE(QDir(path).removeRecursively());
    }
}

// Runs killed while they saved left their staging folders; the next open removes those whose
// run ended, and leaves the one that a running save still holds.
TEST_F(DocumentControllerTest, OpeningRemovesTheStagingFoldersOfSavesCutShort)
{
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "saved");
    const auto tree = wrapperOf({{u"text"_s, "half written"}});
    // Each object is gone at the end of its statement, and leaveOnDisk() lets its folder stay, as
    // after a kill. The one made below lives on through the open and so still holds its folder.
    for (int killed = 0; killed < 3; ++killed)
        HiddenSibling::make(*tree, path, HiddenSibling::Use::Staging, nullptr)->leaveOnDisk();
    const auto running = HiddenSibling::make(*tree, path, HiddenSibling::Use::Staging, nullptr);
    ASSERT_TRUE(running);
    // Three abandoned staging folders, the one still held, and the package.
    ASSERT_EQ(folderEntries(folder.path()).size(), 5);

    FakeDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->text, u"saved");
    EXPECT_EQ(folderEntries(folder.path()),
              QStringList({QFileInfo(running->path()).fileName(), u"project.fake"_s}));
}

TEST_F(DocumentControllerTest, QuitReviewsEachUnsavedDocumentAndStopsAtCancel)
{
    controller.newDocument(); // unchanged: closes without a question
    newEditedDocument();
    newEditedDocument();

    reviewer.answer = Answer::Cancel;
    // The unchanged "Untitled" closes without a question, then Cancel at "Untitled 2" ends the
    // review before the third document is asked about. What was closed by then stays closed, so
    // two documents are left for the second attempt.
    EXPECT_FALSE(controller.reviewUnsavedDocumentsAndQuit());
    EXPECT_EQ(reviewer.reviewed, QStringList{u"Untitled 2"_s});
    EXPECT_EQ(controller.documents().size(), 2);

    reviewer.answer = Answer::DontSave;
    EXPECT_TRUE(controller.reviewUnsavedDocumentsAndQuit());
    EXPECT_TRUE(controller.documents().isEmpty());
}

} // namespace

TEST_F(DocumentControllerTest, ClosingWaitsForASaveInTheBackground)
{
    FakeDocument& document = newEditedDocument();
    const QString path = folder.filePath(u"saved.fake"_s);
    ASSERT_TRUE(document.saveInBackground(DocumentBase::SaveOperation::SaveAs, path, nullptr));
    // The close comes while the save may still be running. It has to wait before it looks for
    // unsaved changes; otherwise it would ask about an edit that is just being saved, and the
    // reviewer's default Cancel would keep the document open.
    EXPECT_TRUE(controller.closeDocument(&document));
    EXPECT_EQ(reviewer.waits, 1) << "the reviewer waited, letting the window answer";
    EXPECT_TRUE(reviewer.reviewed.isEmpty()) << "nothing was left unsaved";
    EXPECT_EQ(fakePackageText(path), "edited");
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_F(DocumentControllerTest, WhoStopsWaitingForASaveKeepsTheDocumentOpen)
{
    FakeDocument& document = newEditedDocument();
    const QString path = folder.filePath(u"saved.fake"_s);
    ASSERT_TRUE(document.saveInBackground(DocumentBase::SaveOperation::SaveAs, path, nullptr));
    // The wait now ends at once with false, while the outcome of the save is still unknown.
    // Closing has to give up then, but the save goes on: the text is in the package after
    // waitForSaving().
    reviewer.keepsWaiting = false;
    EXPECT_FALSE(controller.closeDocument(&document));
    EXPECT_EQ(controller.documents(), QList<DocumentBase*>{&document});
    EXPECT_TRUE(document.waitForSaving(nullptr));
    EXPECT_EQ(fakePackageText(path), "edited");
}

TEST_F(DocumentControllerTest, APackageNamedWithATrailingSlashIsThePackageItself)
{
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "contents");

    KXError error;
    // QFileInfo gives an empty file name for a path that ends in a slash. Unless the slash is
    // dropped, the display name would be empty and the plain path below would not match the open
    // document.
    DocumentBase* document = controller.openDocument(path + u"/"_s, &error);
    ASSERT_NE(document, nullptr) << error.localizedDescription().toStdString();
    EXPECT_EQ(document->filePath(), path);
    EXPECT_EQ(document->displayName(), u"project");
    EXPECT_EQ(controller.openDocument(path, &error), document);
    EXPECT_EQ(controller.documents().size(), 1);
}

TEST_F(DocumentControllerTest, AReopenedAutosaveStaysUntitledAndEditedAndKeepsAutosavingThere)
{
    QString autosaved;
    {
        // Left behind as by a run that ended without closing the document.
        FakeDocument lost;
        lost.undoManager().beginUndoGrouping();
        lost.setText(u"draft"_s);
        lost.undoManager().endUndoGrouping();
        // The document has no package yet, so its autosave goes to a path of its own. The path is
        // noted before the document is destroyed, and the copy has to outlast it.
        ASSERT_TRUE(lost.autosave(nullptr));
        autosaved = lost.autosavedContentsPath();
    }
    // Takes the name "Untitled", so the reopened draft has to become "Untitled 2" and not use a
    // name already on show.
    controller.newDocument();

    KXError error;
    auto* document =
        static_cast<FakeDocument*>(controller.reopenAutosavedDocument(autosaved, &error));
    ASSERT_NE(document, nullptr) << error.localizedDescription().toStdString();
    EXPECT_EQ(document->text, u"draft");
    EXPECT_TRUE(document->isUntitled());
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(document->displayName(), u"Untitled 2");
    EXPECT_EQ(document->autosavedContentsPath(), autosaved);

    document->undoManager().beginUndoGrouping();
    document->setText(u"draft 2"_s);
    document->undoManager().endUndoGrouping();
    // The second autosave goes to the path the draft was reopened from. A new path would leave the
    // old "draft" behind for a later run to find.
    ASSERT_TRUE(document->autosave(nullptr));
    EXPECT_EQ(fakePackageText(autosaved), "draft 2");

    // A missing autosave gives null and adds no document, so the count stays at the new document
    // and the reopened draft.
    EXPECT_EQ(controller.reopenAutosavedDocument(folder.filePath(u"missing.fake"_s), &error),
              nullptr);
    EXPECT_EQ(controller.documents().size(), 2);
}

TEST(DocumentControllerEnd, DocumentsStillOpenKeepTheirAutosavedCopies)
{
    QString autosaved;
    {
        // The inner scope is the whole run: the controller is destroyed while its document is
        // open, and with no reviewer set nobody is asked what to do with it.
        DocumentController controller;
        registerFakeDocuments(controller);
        auto& document = static_cast<FakeDocument&>(*controller.newDocument());
        document.undoManager().beginUndoGrouping();
        document.setText(u"unsaved"_s);
        document.undoManager().endUndoGrouping();
        ASSERT_TRUE(document.autosave(nullptr));
        autosaved = document.autosavedContentsPath();
    }
    EXPECT_EQ(fakePackageText(autosaved), "unsaved");
    // The autosave chose this place itself and it is in no temporary folder of the test, so the
    // copy has to be removed by hand.
    QDir(autosaved).removeRecursively();
}

// A run that ends without closing its documents (a session that ends without dialogs) leaves
// each package's saved version beside its autosave, and the next run opens the document edited
// with the autosave, Revert going back to what the person saved.
TEST(DocumentControllerEnd, DocumentsStillOpenLeaveTheirSavedVersionsForTheNextOpen)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "saved");
    {
        DocumentController controller;
        registerFakeDocuments(controller);
        auto* document = static_cast<FakeDocument*>(controller.openDocument(path, nullptr));
        ASSERT_NE(document, nullptr);
        change(*document, u"autosaved"_s);
        ASSERT_TRUE(document->autosave(nullptr));
    }
    EXPECT_EQ(fakePackageText(path), "autosaved");

    // The next run: this controller knows about the first one only through what lies on disk.
    DocumentController controller;
    registerFakeDocuments(controller);
    auto* document = static_cast<FakeDocument*>(controller.openDocument(path, nullptr));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->text, u"autosaved");
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->revert(nullptr));
    EXPECT_EQ(document->text, u"saved");
}

// An autosave still being written when the run ends has kept the saved version first: it stays
// beside the package like the versions of finished autosaves, and is not silently given up.
TEST(DocumentControllerEnd, AVersionKeptByAnAutosaveStillRunningStaysForTheNextOpen)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "saved");
    {
        DocumentController controller;
        registerFakeDocuments(controller);
        auto* document = static_cast<FakeDocument*>(controller.openDocument(path, nullptr));
        ASSERT_NE(document, nullptr);
        change(*document, u"autosaved"_s);
        // The call starts the save and returns, and the scope ends without waiting for it. The
        // controller is thus destroyed while the autosave may still be writing.
        ASSERT_TRUE(
            document->saveInBackground(DocumentBase::SaveOperation::Autosave, path, nullptr));
    }
    // The kept version and the package, and no staging folder left over from the write.
    EXPECT_EQ(folderEntries(folder.path()).size(), 2);

    DocumentController controller;
    registerFakeDocuments(controller);
    auto* document = static_cast<FakeDocument*>(controller.openDocument(path, nullptr));
    ASSERT_NE(document, nullptr);
    // The new text is there, so the running autosave was completed as its controller went away,
    // not dropped.
    EXPECT_EQ(document->text, u"autosaved");
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->revert(nullptr));
    EXPECT_EQ(document->text, u"saved");
}

namespace {

// A file system that refuses some of what storage asks of it, as FAT and exFAT sticks through
// FUSE, shares and network folders do.
struct RefusingMount
{
    const char* name;
    // Names the calls that are refused, with the errno that each gives. What a case does not name
    // keeps its default.
    RefusingFileSystem::Refusals refusals;
    friend void PrintTo(const RefusingMount& mount, std::ostream* out) { *out << mount.name; }
};

class RefusingMountTest : public DocumentControllerTest,
                          public ::testing::WithParamInterface<RefusingMount>
{};

} // namespace

TEST_P(RefusingMountTest, SaveAutosaveRevertDiscardAndTheSweepsWorkAndLeaveNothingBehind)
{
    // Comes before the first write, so the whole scenario runs under the refusals, including the
    // making of the package.
    const RefusingFileSystem mount(GetParam().refusals);
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "saved");
    // What a save cut short left beside the package.
    writeFakePackage(folder.filePath(u".project.fake-a1B2c3/package"_s), "half written");

    FakeDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    change(*document, u"autosaved"_s);
    KXError error;
    ASSERT_TRUE(document->autosave(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(fakePackageText(path), "autosaved");
    const QStringList entries = folderEntries(folder.path());
    ASSERT_EQ(entries.size(), 2) << entries.join(u' ').toStdString();
    EXPECT_TRUE(entries.constFirst().startsWith(u".project.fake-saved-"_s));
    ASSERT_TRUE(document->revert(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(document->text, u"saved");
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"project.fake"_s});

    // A second round on the same document: after a revert has used up the first kept version, the
    // next autosave has to keep a new one, which the discard then puts back.
    change(*document, u"discarded"_s);
    ASSERT_TRUE(document->autosave(&error)) << error.localizedDescription().toStdString();
    reviewer.answer = Answer::DontSave;
    ASSERT_TRUE(controller.closeDocument(document));
    EXPECT_TRUE(reviewer.errors.isEmpty());
    EXPECT_EQ(fakePackageText(path), "saved");
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"project.fake"_s});

    // The third round goes through another controller, so the saved version has to be found on
    // disk and taken over without help from the calls that are refused.
    leaveAnAutosave(path, u"autosaved before the end"_s);
    ASSERT_FALSE(HasFatalFailure());
    document = open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->text, u"autosaved before the end");
    EXPECT_TRUE(document->isDocumentEdited()) << "the saved version was taken over";
    change(*document, u"saved again"_s);
    ASSERT_TRUE(document->save(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(fakePackageText(path), "saved again");
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"project.fake"_s});
}

// Where locks are refused, a kept version that a document of this run still holds is in use.
TEST_F(DocumentControllerTest, WhereLocksAreRefusedAVersionStillHeldIsLeftAlone)
{
    const RefusingFileSystem mount({.flock = ENOLCK});
    const QString path = folder.filePath(u"project.fake"_s);
    writeFakePackage(path, "saved");
    FakeDocument* first = open(path);
    ASSERT_NE(first, nullptr);
    change(*first, u"autosaved by the first"_s);
    ASSERT_TRUE(first->autosave(nullptr));

    // Both controllers run in this one process, so the holder of the kept version is alive by any
    // test of the process. With no lock to ask, that has to be enough to leave the version alone.
    DocumentController other;
    registerFakeDocuments(other);
    auto* second = static_cast<FakeDocument*>(other.openDocument(path, nullptr));
    ASSERT_NE(second, nullptr);
    // If the version were taken as abandoned, the second document would open as edited, and the
    // first one's discard would have nothing left to put back.
    EXPECT_FALSE(second->isDocumentEdited()) << "the first document's saved version is not taken";
    EXPECT_TRUE(other.closeDocument(second));

    reviewer.answer = Answer::DontSave;
    EXPECT_TRUE(controller.closeDocument(first));
    EXPECT_EQ(fakePackageText(path), "saved");
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"project.fake"_s});
}

// The same refusal comes with different errno values, because file systems don't agree on one: a
// refused link gives EPERM, ENOSYS or EOPNOTSUPP here. A fallback that looks for only one of them
// would pass some of these mounts and fail on others.
INSTANTIATE_TEST_SUITE_P(
    Mounts, RefusingMountTest,
    ::testing::Values(
        RefusingMount{
            "FatThroughFuse",
            {.link = EPERM, .fchmod = ENOSYS, .exchange = EINVAL, .keepsOpenFilesOnRemoval = true}},
        RefusingMount{"FatThroughFuseEmptyingRenamedFolders", fatThroughFuse},
        RefusingMount{"FolderRenamesRefused", {.folderRename = EPERM}},
        RefusingMount{"NoLinksAndModesNotPermitted", {.link = EPERM, .fchmod = EPERM}},
        RefusingMount{"NoLinksAndModesNotImplemented", {.link = ENOSYS, .fchmod = ENOSYS}},
        RefusingMount{"NoLinksAndModesNotSupported", {.link = EOPNOTSUPP, .fchmod = EOPNOTSUPP}},
        RefusingMount{"ExchangeNotSupported", {.exchange = EINVAL}},
        RefusingMount{"ExchangeNotImplemented", {.exchange = ENOSYS}},
        RefusingMount{"OpenFilesKeptOnRemoval", {.keepsOpenFilesOnRemoval = true}},
        RefusingMount{"AnotherOwnerShown", {.shownOwner = 4242}},
        RefusingMount{"LocksRefused", {.flock = ENOLCK}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// What the person does with a document that a cut-short save left: closes it without saving,
// or reverts it.
struct GoingBack
{
    const char* name;
    // Has to leave the person's saved text in the package. It may close the document or leave it
    // open; the test closes it afterwards if need be.
    void (*act)(DocumentController& controller, ScriptedReviewer& reviewer, FakeDocument& document);
    friend void PrintTo(const GoingBack& goingBack, std::ostream* out) { *out << goingBack.name; }
};

class CutShortSaveTest : public DocumentControllerTest,
                         public ::testing::WithParamInterface<GoingBack>
{};

} // namespace

// A save after an autosave, on a file system where every exchange goes file by file, cut short
// at each move: the next open shows what was saved, unedited, or the autosave, edited; and
// closing without saving or reverting then leaves what was saved.
TEST_P(CutShortSaveTest, TheNextOpenDiscardAndRevertKeepWhatWasSaved)
{
    const RefusingFileSystem mount({.emptiesRenamedFolders = true});
    const QString path = folder.filePath(u"project.fake"_s);
    // Empties the folder first, so each pass starts from the same state: "autosaved" in the
    // package and "saved" kept beside it.
    const auto leaveAnAutosaveOfTheSavedPackage = [&] {
        for (const QString& name : folderEntries(folder.path()))
            ASSERT_TRUE(QDir(folder.filePath(name)).removeRecursively());
        writeFakePackage(path, "saved");
        leaveAnAutosave(path, u"autosaved"_s);
    };
    // One complete run that opens, edits and saves. It is first run whole to count its renames and
    // then once for each cut, so it has to make the same moves each time from the same start.
    const auto saveAgain = [&path] {
        DocumentController run;
        registerFakeDocuments(run);
        auto* document = static_cast<FakeDocument*>(run.openDocument(path, nullptr));
        change(*document, u"saved again"_s);
        document->save(nullptr);
    };
    leaveAnAutosaveOfTheSavedPackage();
    const int renames = FileRenameCut::renamesOf(saveAgain);
    // Without a single rename the loop below would cut nothing, and the test would pass without
    // having tried an interrupted save.
    ASSERT_GT(renames, 0);

    // The bound is inclusive because n moves have n + 1 states before, between and after them:
    // with 3 renames there are four passes, 0 to 3.
    for (int cut = 0; cut <= renames; ++cut) {
        leaveAnAutosaveOfTheSavedPackage();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(FileRenameCut::crashAt(cut, saveAgain));
        FakeDocument* document = open(path);
        ASSERT_NE(document, nullptr);
        // The test does not fix from which cut on the new save counts. Either text is accepted,
        // but the rest has to agree with it: "saved again" opens unedited and stays, while
        // "autosaved" opens edited and goes back to "saved".
        const bool saved = document->text == u"saved again";
        if (!saved) {
            EXPECT_EQ(document->text, u"autosaved") << "cut at rename " << cut;
        }
        EXPECT_EQ(document->isDocumentEdited(), !saved) << "cut at rename " << cut;
        GetParam().act(controller, reviewer, *document);
        EXPECT_EQ(fakePackageText(path), saved ? "saved again" : "saved")
            << "cut at rename " << cut;
        EXPECT_EQ(folderEntries(folder.path()).join(u' ').toStdString(), "project.fake")
            << "cut at rename " << cut;
        // Discard has closed the document already and its pointer must not be used any more, so
        // the controller's list is asked instead. After Revert the document is still open and has
        // to be closed before the next pass clears the folder.
        if (!controller.documents().isEmpty()) {
            EXPECT_TRUE(controller.closeDocument(document));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    GoingBack, CutShortSaveTest,
    ::testing::Values(GoingBack{"Discard",
                                [](DocumentController& controller, ScriptedReviewer& reviewer,
                                   FakeDocument& document) {
                                    // Used only where the open showed the autosave. A document
                                    // that opened with "saved again" is unedited and closes
                                    // without a question.
                                    reviewer.answer = Answer::DontSave;
                                    EXPECT_TRUE(controller.closeDocument(&document));
                                }},
                      GoingBack{"Revert",
                                [](DocumentController&, ScriptedReviewer&, FakeDocument& document) {
                                    // An unedited document already shows what was saved, so there
                                    // is nothing to go back from and the package must stay as it
                                    // is.
                                    if (document.isDocumentEdited()) {
                                        EXPECT_TRUE(document.revert(nullptr));
                                    }
                                }}),
    [](const auto& info) { return std::string(info.param.name); });
