/*
 * Exercises the opening, recovering, saving, autosaving and closing of projects through a real
 * DocumentSession with files in a temporary folder. The base fixture collects the errors the
 * session reports instead of showing them, and a derived fixture adds project windows with fake
 * workspaces, so that saves and reverts can be started from a window. Actions that open a modal
 * dialog block the test, so timers running in the dialog's own event loop read and answer it.
 * Parameterized suites run one scenario through several user actions and then compare the package
 * on disk with its bytes from before. The error presenter, the window factories and the file
 * system calls are set outside the fixture objects, so each is put back after use.
 */
#include "app/documentsession.h"
#include "app/savedocumentdialog.h"
#include "app/shellmessages.h"
#include "app/vldocumentwindowcontroller.h"
#include "document/vldocument.h"
#include "fakeworkspaces.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/processglobals.h"
#include "model/filesystemcalls.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentryfilter.h"
#include "tests/support/outsidetext.h"
#include "tests/support/testfiles.h"
#include "undo/dvundomanager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Base of the suites here. A test acts on the session and then reads the reported errors from
// presented, in the order they came.
class DocumentSessionTest : public ::testing::Test
{
protected:
    // The presenter writes into this fixture's list. The autosave folder lies outside the
    // temporary folder, so it is emptied here, or copies left by an earlier test would be
    // recovered as well.
    DocumentSessionTest()
    {
        kx::setErrorPresenter([this](const KXError& error) { presented << error; });
        QDir(autosaveFolder()).removeRecursively();
    }
    // The presenter holds a pointer to this fixture, so it is cleared in the destructor's body,
    // before the members it writes to are destroyed.
    ~DocumentSessionTest() override { kx::setErrorPresenter({}); }

    static QString autosaveFolder()
    {
        return kx::applicationSupportDir() + u'/' + DocumentBase::autosaveFolderName;
    }

    // The autosaved copy of an edited untitled project that a run left without closing it.
    static QString leaveAutosavedProject(const QString& name)
    {
        // The document goes out of scope without being closed or saved, and its autosaved copy
        // stays on disk under the returned path.
        VLDocument lost;
        lost.undoManager().beginUndoGrouping();
        lost.changeProjectValueForKey(name, u"name"_s);
        lost.undoManager().endUndoGrouping();
        EXPECT_TRUE(lost.autosave(nullptr));
        return lost.autosavedContentsPath();
    }

    // A saved package of a project with the name.
    QString saveProject(const QString& path, const QString& projectName) const
    {
        // The document lives only in this function, so the package is on disk but not open in the
        // session when a test gets its path.
        VLDocument document;
        document.project()->setName(projectName);
        EXPECT_TRUE(document.saveAs(path, nullptr));
        return path;
    }

    // Null when no document is open, and also when two or more are. A test therefore checks the
    // result before using it, and that check also proves that nothing else was opened.
    VLDocument* onlyDocument() const
    {
        const QList<DocumentBase*> open = session.documents().documents();
        return open.size() == 1 ? qobject_cast<VLDocument*>(open.front()) : nullptr;
    }

    // Declared before the session so that it is destroyed after it: the packages still exist while
    // the session's documents go away.
    QTemporaryDir folder;
    // Mutable so that the const helper onlyDocument() can ask it for its documents.
    mutable DocumentSession session;
    QList<KXError> presented;
};

// Follows the autosaved copy through its whole life: it comes back as an edited, untitled project,
// keeps its place on disk, and is removed once the project is saved under a name of the user's
// choice.
TEST_F(DocumentSessionTest, RecoversAnUntitledProjectThatARunLeftUntilItIsSavedElsewhere)
{
    const QString autosaved = leaveAutosavedProject(u"Recovered project"_s);
    // A save that was cut short leaves a hidden staging folder beside its target.
    const QString staging = QFileInfo(autosaved).absolutePath() + u"/."_s +
                            QFileInfo(autosaved).fileName() + u"-k2Xq9z/package"_s;
    // The folder starts with a dot and lies next to the autosaved copy. Recovery has to pass over
    // it without opening a second document, which onlyDocument() would show as null, and without
    // reporting an error.
    ASSERT_TRUE(QDir().mkpath(staging));

    session.recoverAutosavedDocuments();
    VLDocument* recovered = onlyDocument();
    ASSERT_NE(recovered, nullptr);
    EXPECT_TRUE(recovered->isUntitled());
    EXPECT_TRUE(recovered->isDocumentEdited());
    EXPECT_EQ(recovered->project()->name(), u"Recovered project");
    // The recovered project goes on using the same copy instead of making a new one, which is how
    // the later save knows what to remove.
    EXPECT_EQ(recovered->autosavedContentsPath(), autosaved);
    EXPECT_TRUE(presented.isEmpty());

    const QString saved = folder.filePath(u"Recovered.velmora"_s);
    ASSERT_TRUE(recovered->saveAs(saved, nullptr));
    EXPECT_FALSE(QFileInfo::exists(autosaved)) << "the leftover goes once saved elsewhere";
    EXPECT_FALSE(recovered->isDocumentEdited());
    EXPECT_EQ(recovered->filePath(), saved);
}

// One readable and one unreadable copy lie side by side. The bad one must neither stop the
// recovery of the other nor be deleted, since it may be all that is left of the user's work.
TEST_F(DocumentSessionTest, AnAutosaveThatCannotBeReadStaysAndIsNamed)
{
    leaveAutosavedProject(u"Readable"_s);
    const QString broken = autosaveFolder() + u"/broken.velmora"_s;
    // A folder with a package's name but nothing in it is found by the recovery and then fails to
    // load.
    ASSERT_TRUE(QDir().mkpath(broken));

    session.recoverAutosavedDocuments();
    ASSERT_NE(onlyDocument(), nullptr) << "the readable one still comes back";
    EXPECT_EQ(onlyDocument()->project()->name(), u"Readable");
    EXPECT_TRUE(QFileInfo(broken).isDir());
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(presented[0].domain(), shell::errorDomain);
    EXPECT_EQ(presented[0].code(), shell::NotRecovered);
    EXPECT_TRUE(presented[0].localizedFailureReason().contains(u"broken.velmora"_s));
    // The failure reason names the file and the description names the folder, so the user can find
    // what was left behind.
    EXPECT_TRUE(
        presented[0].localizedDescription().contains(QDir(autosaveFolder()).absolutePath()));
}

// Three paths fail in different ways: a plain file, a folder without the package extension, and a
// package folder with nothing in it. The good one comes last, so it opens only if the failures
// before it do not end the loop.
TEST_F(DocumentSessionTest, FilesThatCannotBeOpenedAreReportedAndTheOthersStillOpen)
{
    const QString good = folder.filePath(u"Good.velmora"_s);
    {
        VLDocument document;
        ASSERT_TRUE(document.saveAs(good, nullptr));
    }
    QDir(folder.path()).mkdir(u"Plain"_s);
    QDir(folder.path()).mkdir(u"Empty.velmora"_s);
    QFile notes(folder.filePath(u"notes.txt"_s));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));

    // The good path is given with a trailing slash, as a folder's path may be. The document's own
    // path must come out without it, or the later check for an already open project would compare
    // two spellings.
    session.openFiles({folder.filePath(u"notes.txt"_s), folder.filePath(u"Plain"_s),
                       folder.filePath(u"Empty.velmora"_s), good + u'/'});
    ASSERT_NE(onlyDocument(), nullptr);
    EXPECT_EQ(onlyDocument()->filePath(), good);
    ASSERT_EQ(presented.size(), 3);
    for (const KXError& error : presented) {
        EXPECT_EQ(error.domain(), u"VelmoraErrorDomain");
        EXPECT_EQ(error.code(), 2);
    }
    // Errors arrive in the order of the paths given, so the first one belongs to notes.txt.
    EXPECT_TRUE(presented[0].localizedDescription().contains(u"notes.txt"_s));

    session.openFiles({good});
    EXPECT_EQ(session.documents().documents().size(), 1) << "an open project is not opened again";
}

// The headline of the alert after opening says what happened: files left out, stored filters
// that cannot be used, or both; the detail names them.
TEST_F(DocumentSessionTest, TheHeadlineAfterOpeningSaysWhatHappened)
{
    // Each row sets what is wrong with the package and the headline expected for it. The third row
    // has both problems and a headline of its own, so joining the other two would not pass.
    const struct
    {
        const char* name;
        bool linksOutside;
        bool filterRefused;
        QString headlineKey;
    } cases[] = {
        {"FilesLeftOut", true, false, u"DocumentOpenedIncompletelyFormat"_s},
        {"FilterRefused", false, true, u"DocumentOpenedWithUnusableFiltersFormat"_s},
        {"Both", true, true, u"DocumentOpenedIncompletelyWithUnusableFiltersFormat"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + u".velmora"_s;
        const QString package = folder.filePath(name);
        {
            VLDocument document;
            if (c.filterRefused) {
                auto filter = std::make_shared<VLMeetingEntryFilter>(document.project(), QString());
                filter->setIsCustomFilter(true);
                filter->setTitle(u"Lookahead"_s);
                // The pattern contains a lookahead, which is accepted when the filter is built
                // here but makes the stored filter unusable on opening. The filter's title is what
                // the alert must name.
                filter->setPredicate(*VLPredicate::fromFormat(u"notes MATCHES \"(?=a).*\""_s));
                document.addEntryFilter(filter);
            }
            ASSERT_TRUE(document.saveAs(package, nullptr));
        }
        if (c.linksOutside) {
            // The link lies inside the package and points to the folder around it, so its target
            // is outside the package. It is added after the save because saving writes the
            // package's contents.
            ASSERT_TRUE(QFile::link(folder.path(), package + u"/outside"_s));
        }
        // The list keeps growing over the rows, so it is emptied before each opening. The
        // documents of earlier rows stay open, which is why the checks look at the errors and not
        // at onlyDocument().
        presented.clear();
        session.openFiles({package});
        // Both problems together still make a single alert.
        ASSERT_EQ(presented.size(), 1);
        EXPECT_EQ(presented[0].localizedDescription(), shell::text(c.headlineKey).arg(name));
        // Comparing with the flag checks both directions: the filter is named when it was refused,
        // and not mentioned when the package had only a link.
        EXPECT_EQ(presented[0].localizedFailureReason().contains(u"Lookahead"_s), c.filterRefused);
        EXPECT_EQ(presented[0].localizedFailureReason().contains(u"outside"_s), c.linksOutside);
    }
}

// Uses a file name that is itself markup. If an alert rendered it as rich text, the name would not
// show literally and the trap could be read; the alert must show the characters as they are.
TEST_F(DocumentSessionTest, NamesWithMarkupShowInTheAlertsAsWrittenAndReadNothing)
{
    FifoTrap trap;
    ASSERT_TRUE(trap.isMade());
    const QString markup = trap.markup();
    struct Case
    {
        const char* name;
        // Makes the file to open and answers its path.
        std::function<QString()> make;
        QString shown;
    };
    // The lambdas run only when the loop calls make(), so each file is made just before it is
    // opened.
    const Case cases[] = {
        {"ALinkLeftOutOfAPackage",
         [&] {
             const QString package = folder.filePath(u"Linked.velmora"_s);
             VLDocument document;
             EXPECT_TRUE(document.saveAs(package, nullptr));
             EXPECT_TRUE(QFile::link(folder.path(), package + u'/' + markup));
             return package;
         },
         shell::text(u"PackageLinksLeftOutFormat"_s).arg(markup)},
        {"AFileThatCannotBeOpened",
         [&] {
             QFile file(folder.filePath(markup));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             return file.fileName();
         },
         shell::text(u"DocumentNotOpenedFormat"_s).arg(markup)},
    };
    // From here on the errors have to appear as real message boxes, as the test is about what
    // those boxes display.
    shell::installErrorAlert();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        QTimer closer;
        // openFiles() does not return while the alert is open, so the texts are read and the alert
        // closed from a timer that fires in the alert's event loop.
        QObject::connect(&closer, &QTimer::timeout, [&shown] {
            if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = shownTexts(*alert);
                alert->done(QMessageBox::Ok);
            }
        });
        closer.start(10);
        session.openFiles({c.make()});
        // The expected text must equal one whole text of the alert, with the name unescaped and
        // unshortened.
        EXPECT_TRUE(shown.contains(c.shown)) << shown.join(u'|').toStdString();
    }
    EXPECT_FALSE(trap.wasRead());
}

// A run is a row of failures without a success in between. Three failing autosaves give one alert,
// a success ends the run, and two more failures give one more, which makes 2 in all.
TEST_F(DocumentSessionTest, AFailingAutosaveIsToldOncePerRunAndNeverInsideItsOwnAlert)
{
    const QString place = folder.filePath(u"Projects"_s);
    ASSERT_TRUE(QDir().mkpath(place));
    const QString package = saveProject(place + u"/Plan.velmora"_s, u"Plan"_s);
    session.openFile(package);
    VLDocument* document = onlyDocument();
    ASSERT_NE(document, nullptr);
    // A file where the package's folder was makes every save fail.
    const QString away = folder.filePath(u"Away"_s);
    // The package is moved away with its parent folder, and a file takes the parent's name, so no
    // path below it can be created. A failed ASSERT here leaves only the lambda, not the test.
    const auto block = [&] {
        ASSERT_TRUE(QDir().rename(place, away));
        ASSERT_TRUE(writeFile(place, "in the way"));
    };
    // The file has to go first, as the folder cannot be renamed back while its name is taken.
    const auto unblock = [&] {
        ASSERT_TRUE(QFile::remove(place));
        ASSERT_TRUE(QDir().rename(away, place));
    };
    // What the autosave timer does each minute.
    const auto autosave = [&] {
        ASSERT_TRUE(
            document->saveInBackground(DocumentBase::SaveOperation::Autosave, package, nullptr));
        // Waiting makes the result of this autosave known before the next one starts, so the
        // failures come one after another.
        document->waitForSaving(nullptr);
    };
    int open = 0;
    int mostOpen = 0;
    // Replaces the fixture's presenter with one that behaves like an open alert. During the first
    // error it starts another failing autosave; if that were reported too, open would reach 2 and
    // mostOpen would keep it.
    kx::setErrorPresenter([&](const KXError& error) {
        presented << error;
        mostOpen = std::max(mostOpen, ++open);
        // The next minute's autosave fails while the alert waits for the user.
        if (presented.size() == 1)
            autosave();
        --open;
    });

    block();
    for (int minute = 0; minute < 3; ++minute)
        autosave();
    EXPECT_EQ(presented.size(), 1);
    EXPECT_EQ(mostOpen, 1) << "an alert opened inside another";
    unblock();
    autosave();
    block();
    autosave();
    autosave();
    EXPECT_EQ(presented.size(), 2) << "failing again after a success is a new run";
    for (const KXError& error : presented)
        EXPECT_EQ(error.code(), shell::SaveFailed);
    // Puts the package back where the document expects it before the session is destroyed.
    unblock();
}

// The save itself succeeds, but the removed attachment could not be kept for undo. The user has to
// be told, by the name of the file, after the save has finished.
TEST_F(DocumentSessionTest, ASaveThatCouldNotKeepARemovedFileSaysUndoCannotBringItBack)
{
    const QString package = folder.filePath(u"Plan.velmora"_s);
    {
        VLDocument document;
        const QString source = folder.filePath(u"Budget.csv"_s);
        ASSERT_TRUE(writeFile(source, "item;cost"));
        const auto meeting = document.project()->meetings().begin()->second;
        document.meetingAddAttachment(
            meeting, VLAttachmentItem::create(meeting.get(), document.project()->nextAttachmentId(),
                                              QUrl::fromLocalFile(source)));
        // The first document stores the attachment in the package; the session then opens it
        // afresh, so the removal concerns a file that comes from the package.
        ASSERT_TRUE(document.saveAs(package, nullptr));
    }
    session.openFile(package);
    VLDocument* document = onlyDocument();
    ASSERT_NE(document, nullptr);
    const auto meeting = document->project()->meetings().begin()->second;
    ASSERT_EQ(meeting->attachments().size(), 1);
    document->undoManager().beginUndoGrouping();
    document->meetingRemoveAttachment(meeting, meeting->attachments().first());
    document->undoManager().endUndoGrouping();
    // A file in the working folder's place leaves the removed file nowhere to go.
    const QString working = document->project()->attachmentsFolder();
    // The folder is replaced by a file of the same name, so nothing can be moved into it.
    QDir(working).removeRecursively();
    ASSERT_TRUE(writeFile(working, "in the way"));

    // Losing the way back must not make the save fail, as the project without the attachment was
    // written.
    ASSERT_TRUE(document->save(nullptr));
    QFile::remove(working);
    EXPECT_TRUE(presented.isEmpty()) << "told once the save is over";
    // The report is queued, so it arrives only when the event loop runs; the check above proves
    // that it was not shown from inside save().
    EXPECT_TRUE(QTest::qWaitFor([this] { return !presented.isEmpty(); }, 1000));
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(presented[0].domain(), shell::errorDomain);
    EXPECT_EQ(presented[0].code(), shell::RemovedFilesLost);
    EXPECT_TRUE(presented[0].localizedDescription().contains(u"“Budget.csv”"_s));
    EXPECT_TRUE(presented[0].localizedDescription().contains(u"Plan"_s));
    EXPECT_FALSE(presented[0].localizedFailureReason().isEmpty());
}

// Answers the modal dialogs as they come, each once: the save dialog with the path (and
// cancels it when it shows again), every message box as a user who agrees to everything.
// Each answer is queued, so that a nested event loop it opens can be answered in turn.
class ModalScript
{
public:
    // The timer is a member and stops with the script, so the lambda's pointer to the script is
    // not used after its end. Dialogs are looked for every 10 ms.
    explicit ModalScript(QString path)
        : m_path(std::move(path))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerModal(); });
        m_timer.start(10);
    }

    // The texts of the message boxes, with their formats.
    QList<std::pair<QString, Qt::TextFormat>> messages;

private:
    // A notice shown over the save dialog becomes the last one answered. When it closes, the save
    // dialog is active again and differs from m_answered, so it gets a second answer, which is to
    // cancel.
    void answerModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A queued click takes effect later, so the same dialog may still be active at the next
        // tick and must not be answered twice.
        if (!modal || modal == m_answered)
            return;
        m_answered = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages.append({box->text(), box->textFormat()});
            // The order matters when a box has several of these buttons: saving comes before a
            // plain yes or ok. button() gives null for one the box does not have.
            for (QMessageBox::StandardButton agree :
                 {QMessageBox::Save, QMessageBox::Yes, QMessageBox::Ok}) {
                if (QAbstractButton* button = box->button(agree)) {
                    QMetaObject::invokeMethod(button, &QAbstractButton::click,
                                              Qt::QueuedConnection);
                    return;
                }
            }
            // A box with none of these buttons is dismissed, or the test would wait for it without
            // end.
            QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
        } else if (auto* dialog = qobject_cast<SaveDocumentDialog*>(modal)) {
            // The first time returns false and lets the path be typed; from then on the dialog is
            // cancelled, which ends the loop of a refused target and a new question.
            if (std::exchange(m_typed, true)) {
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
                return;
            }
            dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(m_path);
            QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
        }
    }

    QString m_path;
    QTimer m_timer;
    // Becomes null when the dialog is deleted, so a new dialog at the same address is not taken
    // for the one already answered.
    QPointer<QWidget> m_answered;
    bool m_typed = false;
};

// One way to save onto a chosen target. With untitled the document is a new one, otherwise a saved
// project named Alpha. The action is a plain function pointer, so its lambda cannot capture
// anything.
struct SaveTargetCase
{
    const char* name;
    bool untitled;
    void (*run)(DocumentSession& session, VLDocument& document);
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const SaveTargetCase& saveCase, std::ostream* out)
{
    *out << saveCase.name;
}

// Needs a document whose window came from the factory of WindowedSessionTest; for another one the
// cast gives null, which must not be dereferenced.
VLDocumentWindowController& windowOf(VLDocument& document)
{
    return *dynamic_cast<VLDocumentWindowController*>(document.controller());
}

// The session's documents show in windows with the fake workspaces.
class WindowedSessionTest : public DocumentSessionTest
{
protected:
    // Both factories are set through static calls and apply to documents made from now on, so they
    // are in place before a test opens one. The second takes its dialogs from this fixture's
    // session.
    WindowedSessionTest()
    {
        WorkspaceFactory::install(makeFakeWorkspace);
        VLDocument::setWindowControllerFactory([this](VLDocument& document) {
            return std::make_unique<VLDocumentWindowController>(document, session.dialogs());
        });
    }
    // Runs before the base class destroys the session, and takes back the factory that refers to
    // it.
    ~WindowedSessionTest() override
    {
        VLDocument::setWindowControllerFactory({});
        WorkspaceFactory::install({});
    }
};

// Two project windows: "Beta" open from its package, and the document that is saved.
class PackageOfAnotherWindow : public WindowedSessionTest,
                               public ::testing::WithParamInterface<SaveTargetCase>
{};

// The user picks Beta's package as the target while Beta is open in another window. The save must
// be refused, Beta's data must keep its bytes, and the document being saved must stay open with
// its changes.
TEST_P(PackageOfAnotherWindow, IsRefusedAsTargetWithANoticeNamingItAndLeftIntact)
{
    const QString beta = saveProject(folder.filePath(u"Beta.velmora"_s), u"Beta's project"_s);
    const QByteArray betaData = fileContents(beta + u"/project-data.velmoraf"_s);
    session.openFile(beta);
    if (GetParam().untitled)
        session.newDocument();
    else
        session.openFile(saveProject(folder.filePath(u"Alpha.velmora"_s), u"Alpha's project"_s));
    // Beta was opened first and has index 0, so the document to save is at index 1. value() gives
    // null if it did not open, which the next check catches.
    auto* saved = qobject_cast<VLDocument*>(session.documents().documents().value(1));
    ASSERT_NE(saved, nullptr);
    // The change makes the closing case ask whether to save, and would show in Beta's data if the
    // package were overwritten.
    saved->undoManager().beginUndoGrouping();
    saved->changeProjectValueForKey(u"Changed"_s, u"name"_s);
    saved->undoManager().endUndoGrouping();

    ModalScript script(beta);
    GetParam().run(session, *saved);
    // Only the pointer is compared, so this also works if the action closed and deleted the
    // document.
    const bool stillOpen = session.documents().documents().contains(saved);
    // A save still running in the background could write to the package after the comparison, so
    // it is waited for first.
    if (stillOpen)
        saved->waitForSaving(nullptr);

    EXPECT_TRUE(fileContents(beta + u"/project-data.velmoraf"_s) == betaData)
        << "the other window's package was written";
    EXPECT_TRUE(stillOpen);
    const bool noticed =
        std::any_of(script.messages.begin(), script.messages.end(), [](const auto& message) {
            // Plain text is part of the requirement: the notice contains a document name, which
            // must not be rendered as markup.
            return message.second == Qt::PlainText && message.first.contains(u"“Beta”"_s);
        });
    EXPECT_TRUE(noticed) << "a plain notice names the document that owns the package";
}

// The closing case uses an untitled document, so agreeing to save leads to the save dialog, where
// the script types Beta's path.
INSTANTIATE_TEST_SUITE_P(
    Saves, PackageOfAnotherWindow,
    ::testing::Values(SaveTargetCase{"SaveAs", false,
                                     [](DocumentSession&, VLDocument& document) {
                                         windowOf(document).saveDocumentAs();
                                     }},
                      SaveTargetCase{"SaveACopy", false,
                                     [](DocumentSession&, VLDocument& document) {
                                         windowOf(document).saveDocumentCopy();
                                     }},
                      SaveTargetCase{"SaveOnClosing", true,
                                     [](DocumentSession& session, VLDocument& document) {
                                         session.documents().closeDocument(&document);
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// A way to give up the changes of a project, which asks in an alert first.
struct GiveUpCase
{
    const char* name;
    void (*giveUp)(DocumentSession& session, VLDocument& document);
};

void PrintTo(const GiveUpCase& giveUpCase, std::ostream* out)
{
    *out << giveUpCase.name;
}

class ChangesGivenUp : public WindowedSessionTest, public ::testing::WithParamInterface<GiveUpCase>
{};

// The project passes through three names: the saved one, one that reached an autosave, and one
// only in memory. Giving up must lead back to the first, not to the autosaved one, and leave no
// autosaved copy beside the package.
TEST_P(ChangesGivenUp, LeaveTheProjectAsSavedAndNoAutosaveRunsWhileTheAlertAsks)
{
    const QString package = saveProject(folder.filePath(u"Plan.velmora"_s), u"Saved name"_s);
    const QString projectData = package + u"/project-data.velmoraf"_s;
    const QByteArray savedData = fileContents(projectData);
    session.openFile(package);
    VLDocument* document = onlyDocument();
    ASSERT_NE(document, nullptr);
    const auto rename = [document](const QString& name) {
        document->undoManager().beginUndoGrouping();
        document->changeProjectValueForKey(name, u"name"_s);
        document->undoManager().endUndoGrouping();
    };
    rename(u"Autosaved name"_s);
    ASSERT_TRUE(document->autosave(nullptr));
    rename(u"Unsaved name"_s);

    // The person leaves the alert open past the autosave's minute, then gives the changes up.
    bool asked = false;
    bool savingWhileAsked = false;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The flag is set only once a message box is really there, because the first condition
        // ends the test before the exchange. Later ticks then do nothing.
        if (!alert || std::exchange(asked, true))
            return;
        // Calls directly what the schedule would trigger while the alert is open. An autosave now
        // would store changes the user is about to discard.
        document->autosaveOnSchedule();
        savingWhileAsked = document->isSaving();
        document->waitForSaving(nullptr);
        for (QAbstractButton* button : alert->buttons()) {
            if (alert->buttonRole(button) == QMessageBox::DestructiveRole)
                QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        }
    });
    answerer.start(10);
    GetParam().giveUp(session, *document);
    answerer.stop();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(savingWhileAsked);

    // Discarding closes the document, so the package is opened again to see what it holds. After a
    // revert the document is still open and is looked at as it is.
    if (session.documents().documents().isEmpty())
        session.openFile(package);
    const VLDocument* shown = onlyDocument();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->project()->name(), u"Saved name");
    EXPECT_FALSE(shown->isDocumentEdited());
    EXPECT_TRUE(fileContents(projectData) == savedData);
    // The package is the only entry left in the folder, so neither an autosaved copy nor a staging
    // folder remains next to it.
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"Plan.velmora"_s});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ChangesGivenUp,
    ::testing::Values(GiveUpCase{"Revert",
                                 [](DocumentSession&, VLDocument& document) {
                                     windowOf(document).revertDocument();
                                 }},
                      GiveUpCase{"DiscardOnClosing",
                                 [](DocumentSession& session, VLDocument& document) {
                                     EXPECT_TRUE(session.documents().closeDocument(&document));
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A save that takes its time, as on a slow stick: each flush of a folder on a worker waits.
int slowFlush(int file)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        QThread::msleep(500);
    return ::fsync(file);
}

// What the person does while an autosave is still being written.
struct WhileSavingCase
{
    const char* name;
    void (*act)(DocumentSession& session, VLDocument& document);
};

void PrintTo(const WhileSavingCase& whileSaving, std::ostream* out)
{
    *out << whileSaving.name;
}

class WhileSaving : public WindowedSessionTest,
                    public ::testing::WithParamInterface<WhileSavingCase>
{};

} // namespace

// Starts a slow autosave and then saves, reverts or closes while it runs. Each action has to wait
// for it, behind a progress dialog that keeps the event loop going.
TEST_P(WhileSaving, TheWaitShowsProgressAndTheWindowAnswers)
{
    const QString package = saveProject(folder.filePath(u"Plan.velmora"_s), u"Saved name"_s);
    session.openFile(package);
    VLDocument* document = onlyDocument();
    ASSERT_NE(document, nullptr);
    document->undoManager().beginUndoGrouping();
    document->changeProjectValueForKey(u"Autosaved name"_s, u"name"_s);
    document->undoManager().endUndoGrouping();
    // A copy of the whole table, taken before one entry is replaced, so that it can be restored
    // after the action.
    const FileSystemCalls calls = FileSystemCalls::current();
    FileSystemCalls::current().fsync = slowFlush;
    document->autosaveOnSchedule();
    // The scenario makes sense only while the autosave is still being written, so the test ends
    // here if it has already finished.
    ASSERT_TRUE(document->isSaving());

    // The timer answers the alerts the action asks with their destructive button, and counts
    // its ticks while the progress shows: the window's thread goes on answering.
    int ticksWhileWaiting = 0;
    QString progressText;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
            // Counts only ticks with the progress dialog in front. At 20 ms a tick, one 500 ms
            // flush leaves room for about 25, so more than 3 shows a responsive thread without
            // depending on exact timing.
            ++ticksWhileWaiting;
            progressText = progress->labelText();
        } else if (auto* alert = qobject_cast<QMessageBox*>(modal)) {
            for (QAbstractButton* button : alert->buttons()) {
                if (alert->buttonRole(button) == QMessageBox::DestructiveRole)
                    QMetaObject::invokeMethod(button, &QAbstractButton::click,
                                              Qt::QueuedConnection);
            }
        }
    });
    ticker.start(20);
    GetParam().act(session, *document);
    ticker.stop();
    // Later saves run at normal speed again, including one that the check below may still wait
    // for.
    FileSystemCalls::current() = calls;
    EXPECT_GT(ticksWhileWaiting, 3);
    EXPECT_EQ(progressText, u"Saving “Plan”…");
    // Null after the closing case, where there is nothing left to wait for; otherwise the last
    // save must have ended well.
    if (VLDocument* open = onlyDocument()) {
        EXPECT_TRUE(open->waitForSaving(nullptr));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, WhileSaving,
    ::testing::Values(WhileSavingCase{"Save",
                                      [](DocumentSession&, VLDocument& document) {
                                          windowOf(document).saveDocument();
                                      }},
                      WhileSavingCase{"Revert",
                                      [](DocumentSession&, VLDocument& document) {
                                          windowOf(document).revertDocument();
                                      }},
                      WhileSavingCase{"Close",
                                      [](DocumentSession& session, VLDocument& document) {
                                          session.documents().closeDocument(&document);
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });
