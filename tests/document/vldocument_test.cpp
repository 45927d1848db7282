/*
 * Drives a project document through editing, undo, saving, autosaving, reverting and reopening,
 * and checks the outcome in memory and in the package on disk. The fixture gives each test a
 * temporary folder and a fake window that logs the view states it is given back. Tests let the
 * event loop close the undo group after a change where separate steps matter. What was written is
 * often checked by a second document that reads the package, so objects still in memory cannot
 * hide a missing file. Parameterised tests run one body over several ways to bring back an
 * attachment, damage a package or place a link.
 */
#include "legacyfilewriter.h"
#include "stubreportrenderer.h"
#include "tests/support/memoryeventstore.h"
#include "tests/support/testfiles.h"
#include "undotestsupport.h"

#include "document/documentcontroller.h"
#include "document/documentwindowcontroller.h"
#include "document/savedversion.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "document/vleventcalendar.h"
#include "kit/kxclock.h"
#include "kit/kxerror.h"
#include "kit/kxexception.h"
#include "kit/kxzlib.h"
#include "kit/processglobals.h"
#include "model/filewrapper.h"
#include "model/vlattachmentitem.h"
#include "model/vldisplayconfig.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlpredicate.h"
#include "model/vlviewconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// Used both by the change operation that posts it and by the observer that counts the posts, so
// the two cannot drift apart.
const QString nameDidChange = u"TestProjectNameDidChanged"_s;

// A change operation built as every operation of the document is: its inverse is itself.
void changeProjectName(VLDocument& document, const QString& name, QStringList* log = nullptr)
{
    // Read before performChange can run the setter, so that the inverse holds the name being
    // replaced and not the new one.
    const QString old = document.project()->name();
    // The first closure is the inverse, the second makes the change. Renaming A to B registers a
    // call of this same function with A; when undo runs it, that call registers another one with
    // B, and this is all that redo needs.
    document.performChange({u"changeProjectName"_s,
                            [&document, old, log] {
                                // isUndo is asked when the inverse runs, not when it is
                                // registered, so the line tells whether the document knows at that
                                // moment that it is undoing or redoing.
                                if (log)
                                    *log << (document.isUndo() ? u"inverse while undoing"_s
                                                               : u"inverse as a new change"_s);
                                // Handing the log on makes the inverse of the inverse write a line
                                // too, which the redo checks depend on.
                                changeProjectName(document, old, log);
                            },
                            [&document, name] { document.project()->setName(name); }, nameDidChange,
                            VLDocument::changeUserInfo({{u"value"_s, name}})});
}

// Hands out a view state and writes every restore into the log.
struct FakeWindowController : DocumentWindowController
{
    // What the window claims to show at the moment. Tests change it between a change and its undo
    // to see which of the two states the document remembered.
    QVariantMap state;
    // Refers to the fixture's list, into which the inverses write as well, so one comparison
    // covers both what happened and in which order.
    QStringList& log;

    explicit FakeWindowController(QStringList& calls)
        : log(calls)
    {}
    QVariantMap viewState() const override { return state; }
    void setViewState(const QVariantMap& viewState) override
    {
        // Only logs and leaves state alone, so a restore has no effect on what viewState hands out
        // next.
        log << u"setViewState "_s + viewState.value(u"tab"_s).toString();
    }
    void updateDisplayConfig() override {}
    void displayConfigDidChange() override {}
};

// Lists files, hidden ones included, as paths relative to the folder with a leading slash, such as
// /project-data.velmoraf. Folders are not listed themselves, and the iterator does not descend
// into linked folders, so an empty folder or the contents behind a folder link do not show up
// here.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Cutting off just the folder's length keeps the slash, so a result can be appended to a
    // package path again.
    while (it.hasNext())
        files << it.next().mid(folder.size());
    // The iterator promises no order; sorted lists can be compared before and after a save.
    files.sort();
    return files;
}

// A file that is missing or cannot be read gives empty bytes, just like an empty file. Comparing
// two results therefore says something only if one of them is known not to be empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Declares the temporary folder before the other members and reaches the fake window through a
// plain pointer. Documents are locals of the tests, so they are gone before the fixture and its
// log are destroyed.
class VLDocumentTest : public ::testing::Test
{
protected:
    VLDocumentTest()
    {
        // The factory belongs to the class and not to one document, and its closure holds this
        // fixture. The destructor therefore replaces it with an empty one, or a window made in a
        // later test would write into a log that no longer exists.
        VLDocument::setWindowControllerFactory([this](VLDocument&) {
            auto controller = std::make_unique<FakeWindowController>(log);
            // Ownership leaves with the returned pointer. This copy only lets a test reach the
            // controller and must not be used once the controller is destroyed.
            window = controller.get();
            return controller;
        });
    }
    ~VLDocumentTest() override { VLDocument::setWindowControllerFactory({}); }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Gives the meeting (the project's first by default) an attachment copied from a new file
    // with the bytes; answers the attachment's path inside a package.
    QString attachFile(VLDocument& document, const QByteArray& bytes,
                       std::shared_ptr<VLMeeting> meeting = nullptr)
    {
        // The counter gives each call a source of its own, source-1.txt, then source-2.txt, so
        // attaching a second file does not overwrite the source of the first.
        const QString source = path(u"source-%1.txt"_s.arg(++attachedFiles));
        EXPECT_TRUE(writeFile(source, bytes));
        // No meeting given means the first one in the project, so the project must have at least
        // one. A new document does, which savePackageWithAttachment relies on.
        if (!meeting)
            meeting = document.project()->meetings().begin()->second;
        // Creating the attachment takes the next free id and names the meeting as its parent, but
        // the record joins the project only through the document's change operation below, which
        // can be undone.
        const auto attachment = VLAttachmentItem::create(
            meeting.get(), document.project()->nextAttachmentId(), QUrl::fromLocalFile(source));
        EXPECT_NE(attachment, nullptr);
        document.meetingAddAttachment(meeting, attachment);
        // Ends the undo group here, so that changes after this call form a step of their own. A
        // change made just before without waiting falls into the same group as the attachment.
        EXPECT_TRUE(closeEventGroup(document.undoManager()));
        // The leading slash lets callers append the result directly to the path of any package
        // that should hold the file.
        return u"/attachments/"_s + attachment->fileName();
    }

    // A saved package whose first meeting holds an attachment with the bytes; answers the
    // attachment's path inside the package.
    QString savePackageWithAttachment(const QString& package, const QByteArray& bytes)
    {
        // This document ends with the method. Tests start from the package alone and read it with
        // a document of their own, which has no undo history yet.
        VLDocument document;
        const QString attachment = attachFile(document, bytes);
        EXPECT_TRUE(document.saveAs(package, nullptr));
        return attachment;
    }

    // The directory and all that the tests put into it are deleted when the fixture is destroyed.
    QTemporaryDir folder;
    int attachedFiles = 0;
    QStringList log;
    // Null until a document makes its window controllers; most tests work without a window.
    FakeWindowController* window = nullptr;
};

TEST_F(VLDocumentTest, NewDocumentState)
{
    VLDocument document;
    ASSERT_NE(document.documentFileWrapper(), nullptr);
    // Both folders are there from the start, before any file is attached, so that code which adds
    // an attachment finds its folder wrapper.
    EXPECT_EQ(document.documentFileWrapper()->childNames(),
              (QStringList{u"attachments"_s, u"pictures"_s}));
    EXPECT_EQ(document.undoManager().levelsOfUndo(), 0u);
    EXPECT_EQ(document.undoManager().delegate(), &document);
    EXPECT_EQ(document.printInfo().orientation(), QPageLayout::Portrait);
    // The unit is named because the same margins give other numbers in millimetres or inches.
    const QMarginsF margins = document.printInfo().margins(QPageLayout::Point);
    for (qreal margin : {margins.left(), margins.top(), margins.right(), margins.bottom()})
        EXPECT_NEAR(margin, 28.3464566929134, 1e-9);
    EXPECT_EQ(document.fileType(), VLProject::packageType);
    EXPECT_TRUE(document.isUntitled());
    // Filling in the defaults of a new project must not count as an edit, or closing an untouched
    // document would ask to save it.
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_TRUE(document.shouldRegisterViewState());
    // Before anything is written, attached files live in the project's working folder. After a
    // save or an autosave, later tests expect the folder inside the written package instead.
    EXPECT_EQ(document.attachmentsDir(), document.project()->attachmentsFolder());
    // The factory is installed, yet no window exists until makeWindowControllers is called.
    EXPECT_EQ(document.controller(), nullptr);
    EXPECT_EQ(document.project()->meetingTypes().size(), 5) << "a new project has its defaults";
}

TEST_F(VLDocumentTest, SavedPackageOpensAsItselfAndOnlyOnce)
{
    const QString package = path(u"Plans.velmora"_s);
    {
        // The writing document is gone before the controller opens the package, so the state
        // checked below can come only from the disk.
        VLDocument document;
        changeProjectName(document, u"Harbour"_s);
        ASSERT_TRUE(closeEventGroup(document.undoManager()));
        ASSERT_TRUE(document.saveAs(package, nullptr));
        // The save moves the attachments folder from the working folder into the package.
        EXPECT_EQ(document.attachmentsDir(), package + u"/attachments"_s);
    }
    DocumentController controller;
    VLDocument::registerTypes(controller);
    KXError error;
    // The cast holds because registerTypes has told this controller which document class to create
    // for the project's file types.
    auto* opened = static_cast<VLDocument*>(controller.openDocument(package, &error));
    ASSERT_NE(opened, nullptr) << error.localizedDescription().toStdString();
    EXPECT_EQ(opened->project()->name(), u"Harbour");
    EXPECT_EQ(opened->fileType(), VLProject::packageType);
    // The display name is the file name without its extension: Plans.velmora gives Plans.
    EXPECT_EQ(opened->displayName(), u"Plans");
    EXPECT_FALSE(opened->isDocumentEdited());
    EXPECT_FALSE(opened->isUntitled());
    // Compares pointers: opening a path that is already open must hand back the existing document,
    // or two documents could save over each other.
    EXPECT_EQ(controller.openDocument(package, &error), opened);
    EXPECT_EQ(controller.documents().size(), 1);
}

// The application's event store for one test: a store in memory that has none of the
// calendars a project may name.
struct SharedMemoryEventStore
{
    // Swaps the event store of the whole process. A test declares this object first so that it is
    // destroyed last, after the documents and controllers that may still use the store.
    SharedMemoryEventStore() { kx::initProcessGlobals(std::make_unique<MemoryEventStore>()); }
    ~SharedMemoryEventStore() { kx::initProcessGlobals(); }
};

// Covers two dangers of a calendar that cannot be found: that merely opening the project changes
// it, and that a later real save drops the link.
TEST_F(VLDocumentTest, OpeningAProjectLinkedToAMissingCalendarNeitherEditsNorRewritesIt)
{
    const SharedMemoryEventStore calendars;
    const QString package = path(u"From a colleague.velmora"_s);
    const QString projectData = package + u"/project-data.velmoraf"_s;
    {
        VLDocument colleagues;
        // Only the identifier is set. The store in memory has no calendar of that name, so looking
        // it up can find nothing.
        auto calendar = std::make_unique<VLEventCalendar>();
        calendar->setIdentifier(u"colleague-calendar"_s);
        colleagues.project()->setEventCalendar(std::move(calendar));
        ASSERT_TRUE(colleagues.saveAs(package, nullptr));
    }
    // Taken before the package is opened, so that rewriting at any later point shows as a
    // difference.
    const QByteArray received = fileBytes(projectData);
    DocumentController controller;
    VLDocument::registerTypes(controller);

    DocumentBase* opened = controller.openDocument(package, nullptr);
    ASSERT_NE(opened, nullptr);
    // Whatever the store answers has arrived.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened->isDocumentEdited());
    // With nothing edited the autosave has to succeed without writing.
    EXPECT_TRUE(opened->autosave(nullptr));
    // The raw bytes are compared, so even a rewrite that means the same would fail. Comparing
    // inside EXPECT_TRUE keeps a failure from printing the whole compressed file.
    EXPECT_TRUE(fileBytes(projectData) == received) << "the autosave rewrote the file";
    // Without a reviewer an edited document would stay open.
    EXPECT_TRUE(controller.closeDocument(opened));

    // The second half makes a real edit. Now the file is rewritten, and the link must survive
    // although it could not be resolved while the document was open.
    auto* reopened = static_cast<VLDocument*>(controller.openDocument(package, nullptr));
    ASSERT_NE(reopened, nullptr);
    QCoreApplication::processEvents();
    changeProjectName(*reopened, u"Harbour"_s);
    ASSERT_TRUE(closeEventGroup(reopened->undoManager()));
    ASSERT_TRUE(reopened->save(nullptr));
    VLDocument saved;
    ASSERT_TRUE(saved.readFromPath(package, VLProject::packageType, nullptr));
    EXPECT_EQ(saved.project()->name(), u"Harbour");
    // The identifier is asked of the project and not of a calendar object, since no calendar was
    // ever found for it.
    EXPECT_EQ(saved.project()->eventCalendarIdentifier(), u"colleague-calendar"_s);
}

// The old format can be read but is not written back, so the result behaves like a new document
// that has taken over the old file's contents and name.
TEST_F(VLDocumentTest, LegacyFileOpensAsAnUntitledChangedPackageDocument)
{
    const QString legacy = path(u"Old Project.vlmd"_s);
    LegacyFileWriter writer;
    writer.setProject(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Project>\r\n"
                      u"  <SaveVersion>30</SaveVersion>\r\n  <Name>Bridge</Name>\r\n"
                      u"</Project>\r\n"_s);
    ASSERT_TRUE(writer.write(legacy));
    // Kept for comparison after opening, because reading a database file could also touch it.
    const QByteArray before = fileBytes(legacy);

    DocumentController controller;
    VLDocument::registerTypes(controller);
    KXError error;
    auto* document = static_cast<VLDocument*>(controller.openDocument(legacy, &error));
    ASSERT_NE(document, nullptr) << error.localizedDescription().toStdString();
    EXPECT_EQ(document->project()->name(), u"Bridge");
    // Untitled and edited together keep the user from closing the document without being asked
    // where the package should go.
    EXPECT_TRUE(document->isUntitled());
    EXPECT_TRUE(document->isDocumentEdited());
    // The type is already that of a package, although the file opened was not one; a save
    // therefore writes the new format.
    EXPECT_EQ(document->fileType(), VLProject::packageType);
    EXPECT_EQ(document->displayName(), u"Old Project");
    // The placeholder Untitled is replaced by the old file's name, while any real name the user
    // has given, here Minutes, comes back unchanged.
    EXPECT_EQ(document->proposedSaveName(u"Untitled"_s), u"Old Project");
    EXPECT_EQ(document->proposedSaveName(u"Minutes"_s), u"Minutes");
    EXPECT_EQ(fileBytes(legacy), before) << "the legacy file is only read";
    // No attachment was given to the writer, so exporting one by uid has to report failure.
    EXPECT_FALSE(document->exportAttachmentWithUid(1, path(u"out"_s), &error));

    // A file with the right extension but foreign contents has to give no document and the error
    // for opening, not an empty project.
    QFile broken(path(u"Broken.vlmd"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is no database");
    broken.close();
    EXPECT_EQ(controller.openDocument(broken.fileName(), &error), nullptr);
    EXPECT_EQ(error.code(), VLStucturedFile::openErrorCode);
}

TEST_F(VLDocumentTest, UndoRestoresTheViewStateAfterTheInversesRan)
{
    VLDocument document;
    // Windows are made on request only; this call runs the fixture's factory and so sets the
    // window pointer.
    document.makeWindowControllers();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(document.controller(), window);
    const QString original = document.project()->name();
    // The window shows plan when the change is made and perform when undo starts. What comes back
    // must be plan, the place where the change can be seen.
    window->state = {{u"tab"_s, u"plan"_s}};
    changeProjectName(document, u"Harbour"_s, &log);
    // The group has to be closed before undo, so that the rename is a finished step with its view
    // state.
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    window->state = {{u"tab"_s, u"perform"_s}};

    document.undoManager().undo();
    EXPECT_EQ(document.project()->name(), original);
    // The list fixes the order too: the window is given its state only after the inverse ran, when
    // whatever that state points to is back in the project.
    EXPECT_EQ(log, (QStringList{u"inverse while undoing"_s, u"setViewState plan"_s}));
    // The mark has to fall when undo returns, or the next ordinary change would be taken for an
    // inverse.
    EXPECT_FALSE(document.isUndo());

    // Emptied so that the lines of the redo stand alone.
    log.clear();
    document.undoManager().redo();
    EXPECT_EQ(document.project()->name(), u"Harbour");
    EXPECT_EQ(log, (QStringList{u"inverse while undoing"_s, u"setViewState plan"_s}))
        << "the redo shows where the change was made, not where the undo began";
}

TEST_F(VLDocumentTest, UndoIsKnownWithoutViewStateAndAfterANestedGroup)
{
    VLDocument document;
    // No view state is handed out for these groups, so the document must know that it is undoing
    // without the help of one.
    document.setShouldRegisterViewState(false);
    const QString original = document.project()->name();
    DVUndoManager& undo = document.undoManager();
    // One group nested in another. Inverses run backwards, first the one that restores A, then the
    // one that restores the original name. The end of the nested group must not end the undoing
    // for the outer one, which the second log line would show.
    undo.beginUndoGrouping();
    changeProjectName(document, u"A"_s, &log);
    undo.beginUndoGrouping();
    changeProjectName(document, u"B"_s, &log);
    undo.endUndoGrouping();
    undo.endUndoGrouping();

    undo.undo();
    EXPECT_EQ(log, (QStringList{u"inverse while undoing"_s, u"inverse while undoing"_s}));
    EXPECT_EQ(document.project()->name(), original);
}

TEST_F(VLDocumentTest, ChangesNotifyUnlessBatchedAndABatchIsOneStep)
{
    VLDocument document;
    QList<QVariantMap> posted;
    // Watches this document's name changes and keeps the user info of each post, so that number
    // and contents can both be checked.
    const ObserverToken observer = NotificationCenter::defaultCenter().addObserver(
        nameDidChange, &document, [&](const Notification& note) { posted << note.userInfo; });

    changeProjectName(document, u"One"_s);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    ASSERT_EQ(posted.size(), 1);
    // The new value travels with the notification, so an observer need not ask the project for it.
    EXPECT_EQ(posted.first(), (QVariantMap{{u"value"_s, u"One"_s}}));

    posted.clear();
    {
        // The batch lasts until the end of this block. Its destructor closes the undo group and
        // turns notifications on again, so the checks have to stand after the brace.
        VLChangeBatch batch(document, u"Rename twice"_s);
        changeProjectName(document, u"Two"_s);
        changeProjectName(document, u"Three"_s);
    }
    // Neither rename was posted, and ending the batch does not post them later; code that uses a
    // batch has to refresh its observers itself.
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(document.disableNotify());
    EXPECT_EQ(document.undoManager().undoActionName(), u"Rename twice");

    // A single undo goes from Three through Two back to One, which shows that both renames are one
    // step.
    document.undoManager().undo();
    EXPECT_EQ(document.project()->name(), u"One");
    // The silence belongs to the batch and not to its changes: undo runs the two inverses outside
    // any batch, and each posts its own notification.
    EXPECT_EQ(posted.size(), 2) << "undoing a batch posts each inverse";
}

TEST_F(VLDocumentTest, AnExceptionInABatchLeavesNoGroupOpenAndNotificationsOn)
{
    VLDocument document;
    // Unwinding destroys the batch before the handler is entered, so what is checked below is what
    // its destructor left behind during an exception.
    try {
        VLChangeBatch batch(document, u"Failing"_s);
        changeProjectName(document, u"Half"_s);
        throw KXException(u"TestException"_s, u"failed half-way"_s);
    } catch (const KXException&) {}
    EXPECT_FALSE(document.disableNotify());
    EXPECT_EQ(document.undoManager().groupingLevel(), 0);
    // The rename made before the exception is not rolled back. It stays as a step the user can
    // undo.
    EXPECT_TRUE(document.undoManager().canUndo());
}

TEST(VLDocumentUserInfo, EndsAtTheFirstMissingValueButKeepsTheNullMarker)
{
    // Pairs are taken in order up to the first invalid value. Here value is invalid, so key is
    // dropped too although 2 is a proper value, and only item is left.
    EXPECT_EQ(VLDocument::changeUserInfo({{u"item"_s, 1}, {u"value"_s, QVariant()}, {u"key"_s, 2}}),
              (QVariantMap{{u"item"_s, 1}}));
    // A caller that means to report a null value passes the marker instead. The list then goes on
    // past it, and all three pairs arrive.
    const QVariantMap withNull = VLDocument::changeUserInfo(
        {{u"item"_s, 1}, {u"value"_s, VLDocument::nullMarker()}, {u"key"_s, u"name"_s}});
    EXPECT_EQ(withNull.size(), 3);
    EXPECT_TRUE(withNull.value(u"value"_s).isNull());
}

TEST_F(VLDocumentTest, FailedSaveLeavesThePackageAndTheDocumentEdited)
{
    const QString package = path(u"Plans.velmora"_s);
    VLDocument document;
    changeProjectName(document, u"Saved"_s);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    ASSERT_TRUE(document.saveAs(package, nullptr));
    // File names and project data are recorded while the package is known to be whole.
    const QStringList files = filesBelow(package);
    const QByteArray projectData = fileBytes(package + u"/project-data.velmoraf"_s);
    ASSERT_FALSE(projectData.isEmpty());

    changeProjectName(document, u"Unsaved"_s);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    // A file the package refers to has gone: the write cannot complete.
    auto lost = FileWrapper::regularFileWithPath(path(u"gone.pdf"_s));
    // The package should hold the file under this name, while the path it is to be read from does
    // not exist.
    lost->setPreferredFilename(u"Attachment9.pdf"_s);
    // Put straight into the wrapper and not through a change operation: the project knows nothing
    // of it, and only writing the package runs into it.
    document.attachmentsFileWrapper().addChild(lost);

    KXError error;
    EXPECT_FALSE(document.save(&error));
    EXPECT_FALSE(error.isNull());
    // A failed save must not clear the mark, or the document could be closed and the unsaved
    // rename lost.
    EXPECT_TRUE(document.isDocumentEdited());
    // Hidden files are listed as well, so a temporary file left inside the package would be
    // noticed, not just a changed one.
    EXPECT_EQ(filesBelow(package), files);
    EXPECT_EQ(fileBytes(package + u"/project-data.velmoraf"_s), projectData);
}

TEST_F(VLDocumentTest, AutosaveOfAnUntitledDocumentGoesToTheAutosaveFolder)
{
    VLDocument document;
    changeProjectName(document, u"Draft"_s);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    // The document has never had a path, so the autosave must choose a place itself and not fail
    // or ask.
    ASSERT_TRUE(document.autosave(nullptr));

    const QString autosaved = document.autosavedContentsPath();
    EXPECT_TRUE(autosaved.startsWith(kx::applicationSupportDir() + u"/Autosave Information/"_s));
    EXPECT_TRUE(QFileInfo::exists(autosaved + u"/project-data.velmoraf"_s));
    // Attached files are looked for in the autosaved package from now on.
    EXPECT_EQ(document.attachmentsDir(), autosaved + u"/attachments"_s);
    // An autosave is no replacement for the user's own save, so the document stays edited.
    EXPECT_TRUE(document.isDocumentEdited());
}

TEST_F(VLDocumentTest, UndoAfterResettingTheWorkspaceChangesTheCurrentLayout)
{
    VLDocument document;
    // Fetches the configuration at each use. Resetting the workspace may put a new object in its
    // place, and a reference taken earlier would then belong to the old layout.
    const auto perform = [&]() -> VLViewConfigPerform& {
        return document.project()->displayConfig().configPerform();
    };
    const quint64 registered = perform().entriesMaxMeetings();
    document.changeDisplayConfigValueForKey(perform(), registered + 5, u"entriesMaxMeetings"_s);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    document.changeDisplayConfigValueForKey(perform(), registered + 7, u"entriesMaxMeetings"_s);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));

    // With R as the registered value, the changes give R + 5 and then R + 7, and the reset gives
    // R. The reset is no undo step, so undo takes back the second change and writes its old value
    // R + 5 into the layout now in use. Redo then restores R, which is what the undo found there,
    // and not R + 7.
    document.resetWorkspace();
    EXPECT_EQ(perform().entriesMaxMeetings(), registered);
    document.undoManager().undo();
    EXPECT_EQ(perform().entriesMaxMeetings(), registered + 5);
    document.undoManager().redo();
    EXPECT_EQ(perform().entriesMaxMeetings(), registered) << "the value the undo replaced";
}

TEST_F(VLDocumentTest, AnEmptyBatchLeavesThePreviousStepsName)
{
    VLDocument document;
    {
        VLChangeBatch batch(document, u"Rename"_s);
        changeProjectName(document, u"Harbour"_s);
    }
    {
        // Opened and ended without a change. An empty group must not become a step, or the menu
        // would offer to undo Nothing.
        VLChangeBatch nothing(document, u"Nothing"_s);
    }
    EXPECT_EQ(document.undoManager().undoActionName(), u"Rename");
}

TEST_F(VLDocumentTest, SaveAsMovesTheDocumentToTheNewPackage)
{
    const QString first = path(u"First.velmora"_s);
    const QString attachment = savePackageWithAttachment(first, "agenda notes");
    VLDocument document;
    // Read from the first package, so the attachment's contents still come from there when the
    // second is written.
    ASSERT_TRUE(document.readFromPath(first, VLProject::packageType, nullptr));
    const QString second = path(u"Second.velmora"_s);
    ASSERT_TRUE(document.saveAs(second, nullptr));
    // With the first package gone, any file still looked for in it would make the next save fail
    // or lose the attachment.
    ASSERT_TRUE(QDir(first).removeRecursively());

    changeProjectName(document, u"Moved"_s);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    KXError error;
    ASSERT_TRUE(document.save(&error)) << error.localizedDescription().toStdString();
    // Follows a completed save, to show that autosaving uses the new path as well.
    ASSERT_TRUE(document.autosave(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(fileContents(second + attachment), "agenda notes");
    // Saving must not bring the old package back either.
    EXPECT_FALSE(QFileInfo::exists(first));
}

TEST_F(VLDocumentTest, EditsWhileThePackageIsWrittenAreKeptForTheNextSave)
{
    const QString package = path(u"Plans.velmora"_s);
    const QString saved = savePackageWithAttachment(package, "saved file");
    VLDocument document;
    ASSERT_TRUE(document.readFromPath(package, VLProject::packageType, nullptr));
    changeProjectName(document, u"Taken"_s);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));

    // The save takes the project as it stands at this call. The rename to Later and the new
    // attachment come while the package is being written and belong to the next save.
    ASSERT_TRUE(document.saveInBackground(DocumentBase::SaveOperation::Save, package, nullptr));
    changeProjectName(document, u"Later"_s);
    const QString added = attachFile(document, "added while saving");
    KXError error;
    // Brings the background save to its end and reports its result; before that the package on
    // disk may not be looked at.
    ASSERT_TRUE(document.waitForSaving(&error)) << error.localizedDescription().toStdString();
    // The save that just ended did not contain the later changes, so it must not declare the
    // document saved.
    EXPECT_TRUE(document.isDocumentEdited());
    // The attachments are ordered by uid, and the one attached last has the highest.
    const auto attachment = document.project()->attachments().rbegin()->second;
    EXPECT_TRUE(attachment->ensureFile()) << "the new file is not looked for in the package";
    {
        // A separate document reads the package, as the one being edited already says Later.
        VLDocument written;
        ASSERT_TRUE(written.readFromPath(package, VLProject::packageType, nullptr));
        EXPECT_EQ(written.project()->name(), u"Taken");
    }

    ASSERT_TRUE(document.save(&error)) << error.localizedDescription().toStdString();
    EXPECT_FALSE(document.isDocumentEdited());
    VLDocument reopened;
    ASSERT_TRUE(reopened.readFromPath(package, VLProject::packageType, nullptr));
    EXPECT_EQ(reopened.project()->name(), u"Later");
    // The second save has to carry over the file already in the package as well as bring in the
    // new one.
    EXPECT_EQ(fileContents(package + saved), "saved file");
    EXPECT_EQ(fileContents(package + added), "added while saving");
}

// How a record with a file leaves the project, and how undo or redo brings it back.
using AttachmentStep = void (*)(VLDocument& document, const std::shared_ptr<VLMeeting>& meeting,
                                const std::shared_ptr<VLAttachmentItem>& attachment);

// Has the signature shared by all steps, so a test parameter can hold it.
void deleteAttachment(VLDocument& document, const std::shared_ptr<VLMeeting>& meeting,
                      const std::shared_ptr<VLAttachmentItem>& attachment)
{
    document.meetingRemoveAttachment(meeting, attachment);
}

// Takes the attachment out together with its meeting, so undo has to bring back both and the tie
// between them.
void deleteMeeting(VLDocument& document, const std::shared_ptr<VLMeeting>& meeting,
                   const std::shared_ptr<VLAttachmentItem>&)
{
    document.removeMeeting(meeting);
}

// Ignores the meeting and the attachment: undo finds the record through the step on top of the
// stack.
void undoStep(VLDocument& document, const std::shared_ptr<VLMeeting>&,
              const std::shared_ptr<VLAttachmentItem>&)
{
    document.undoManager().undo();
}

void redoStep(VLDocument& document, const std::shared_ptr<VLMeeting>&,
              const std::shared_ptr<VLAttachmentItem>&)
{
    document.undoManager().redo();
}

struct AttachmentComeback
{
    // Ends up in the test's name, where gtest accepts only letters, digits and underscores and
    // wants no name twice.
    const char* name;
    // The record is the meeting's invitation; else a file attached to it.
    bool invitation;
    // Takes the record out before the autosave; comeBack returns it after. For the invitation,
    // leaving is the undo of its creation and coming back is the redo, so the same file is
    // followed in the opposite direction.
    AttachmentStep leave;
    AttachmentStep comeBack;
    // Without this overload gtest would print the bytes of the struct when a case fails.
    friend void PrintTo(const AttachmentComeback& comeback, std::ostream* out)
    {
        *out << comeback.name;
    }
};

class VLDocumentAttachmentComeback : public VLDocumentTest,
                                     public ::testing::WithParamInterface<AttachmentComeback>
{};

TEST_P(VLDocumentAttachmentComeback, AfterASaveInPlaceBringsItsFileBackIntoThePackage)
{
    StubRenderer renderer;
    VLMeetingReportRenderer::setShared(&renderer);
    // The shared renderer is a pointer to a local object. The guard also takes it away when an
    // ASSERT leaves the test early, and being declared later it runs before the renderer is
    // destroyed.
    const auto uninstall = qScopeGuard([] { VLMeetingReportRenderer::setShared(nullptr); });
    const QString package = path(u"Plans.velmora"_s);
    VLDocument document;
    KXError error;
    ASSERT_TRUE(document.saveAs(package, &error)) << error.localizedDescription().toStdString();
    const auto meeting = document.project()->meetings().begin()->second;
    if (GetParam().invitation)
        ASSERT_TRUE(document.meetingMakeInvitation(meeting, &error));
    else
        attachFile(document, "draft agenda", meeting);
    // attachFile has closed its group already; the invitation still needs this, or its undo would
    // not be a finished step.
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    const auto attachment = GetParam().invitation
                                ? meeting->lastInvitation()
                                : document.project()->attachments().rbegin()->second;
    ASSERT_TRUE(document.save(&error)) << error.localizedDescription().toStdString();
    const QString inPackage = package + u"/attachments/"_s + attachment->fileName();
    // Read from the package and not written down here, since the contents of an invitation come
    // from the renderer.
    const QByteArray bytes = fileContents(inPackage);
    ASSERT_FALSE(bytes.isEmpty());

    GetParam().leave(document, meeting, attachment);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    // The autosave writes at the same path without the removed file. From here on the file must
    // have been kept somewhere else, or the record would come back without it.
    ASSERT_TRUE(document.autosave(&error)) << error.localizedDescription().toStdString();
    ASSERT_FALSE(QFileInfo::exists(inPackage)) << "the autosave left the removed file out";
    GetParam().comeBack(document, meeting, attachment);
    // The record has to be tied in from both sides again: it names the meeting as its parent, and
    // the meeting lists it.
    EXPECT_EQ(attachment->parent(), meeting.get());
    EXPECT_TRUE(meeting->attachments().contains(attachment));
    EXPECT_TRUE(attachment->ensureFile()) << "the file is there before the next save";

    EXPECT_TRUE(document.save(&error)) << error.localizedDescription().toStdString();
    // The same bytes stand under the same name again, so the way out and back has not changed the
    // file.
    EXPECT_EQ(fileContents(inPackage), bytes);
    EXPECT_FALSE(document.isDocumentEdited());
    VLDocument reopened;
    ASSERT_TRUE(reopened.readFromPath(package, VLProject::packageType, nullptr));
    // Looked up by uid, because the reopened project has objects of its own.
    const auto written = reopened.project()->attachmentWithUid(attachment->uid());
    ASSERT_NE(written, nullptr);
    EXPECT_TRUE(written->ensureFile());
}

// The last argument turns the parameter's name into the test's, so a failing case is reported as
// DeletedMeetingUndone and not by a bare index.
INSTANTIATE_TEST_SUITE_P(
    Ways, VLDocumentAttachmentComeback,
    ::testing::Values(AttachmentComeback{"DeletedAttachmentUndone", false, deleteAttachment,
                                         undoStep},
                      AttachmentComeback{"DeletedMeetingUndone", false, deleteMeeting, undoStep},
                      AttachmentComeback{"UndoneInvitationRedone", true, undoStep, redoStep}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VLDocumentTest, RevertAfterAnAutosaveBringsBackTheSavedProjectAndItsFiles)
{
    const QString package = path(u"Plans.velmora"_s);
    const QString saved = savePackageWithAttachment(package, "saved file");
    const QStringList savedFiles = filesBelow(package);
    const QByteArray savedData = fileBytes(package + u"/project-data.velmoraf"_s);
    VLDocument document;
    ASSERT_TRUE(document.readFromPath(package, VLProject::packageType, nullptr));
    const QString savedName = document.project()->name();
    // The edits cover what a revert has to take back: a changed value, an added file and a removed
    // one.
    changeProjectName(document, u"Edited"_s);
    const QString added = attachFile(document, "added since the save");
    const auto meeting = document.project()->meetings().begin()->second;
    deleteAttachment(document, meeting, meeting->attachments().constFirst());
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    KXError error;
    // Puts the edits into the package itself. Reading the package again is then not enough for the
    // revert; the version saved by the user has to come back first.
    ASSERT_TRUE(document.autosave(&error)) << error.localizedDescription().toStdString();
    ASSERT_FALSE(QFileInfo::exists(package + saved)) << "the autosave left the removed file out";

    ASSERT_TRUE(document.revert(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(document.project()->name(), savedName);
    EXPECT_FALSE(document.isDocumentEdited());
    // Asked of the project anew, because the meeting held above is the one from before the revert.
    const auto& attachments = document.project()->meetings().begin()->second->attachments();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_TRUE(attachments.constFirst()->ensureFile());
    EXPECT_EQ(fileContents(attachments.constFirst()->filePath()), "saved file");
    // The same list of files as before the edits: the removed file is back, the added one is gone,
    // and nothing of the exchange was left inside the package.
    EXPECT_EQ(filesBelow(package), savedFiles);
    EXPECT_TRUE(fileBytes(package + u"/project-data.velmoraf"_s) == savedData);
    EXPECT_FALSE(QFileInfo::exists(package + added));
}

// An autosave carries the identity of the saved version kept meanwhile, which is no part of the
// project: a package read from an autosave is saved without it.
TEST_F(VLDocumentTest, ASaveOfAnAutosavedPackageWritesNoIdentityOfItsKeptVersion)
{
    const QString package = path(u"Plans.velmora"_s);
    savePackageWithAttachment(package, "saved file");
    {
        // A run that ends after an autosave, without closing the document.
        DocumentController run;
        VLDocument::registerTypes(run);
        auto* document = static_cast<VLDocument*>(run.openDocument(package, nullptr));
        ASSERT_NE(document, nullptr);
        changeProjectName(*document, u"Autosaved"_s);
        ASSERT_TRUE(closeEventGroup(document->undoManager()));
        ASSERT_TRUE(document->autosave(nullptr));
    }
    // The mark by which an autosaved package is matched with the saved version kept beside it.
    const QString identity = package + u'/' + SavedVersion::identityFileName;
    // Makes sure that the autosave did leave the mark; without this the check after the save could
    // pass for the wrong reason.
    ASSERT_TRUE(QFileInfo::exists(identity));

    DocumentController controller;
    VLDocument::registerTypes(controller);
    KXError error;
    auto* document = static_cast<VLDocument*>(controller.openDocument(package, &error));
    ASSERT_NE(document, nullptr) << error.localizedDescription().toStdString();
    EXPECT_EQ(document->project()->name(), u"Autosaved");
    // What was opened is an autosave the user never saved, so the document starts out edited.
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->save(&error)) << error.localizedDescription().toStdString();
    EXPECT_FALSE(QFileInfo::exists(identity));
    // The saved version is kept beside the package in an entry with .Plans in its name. After a
    // real save it has served its purpose and must be gone.
    EXPECT_EQ(folderEntries(folder.path()).filter(u".Plans"_s), QStringList());
}

// The first attachment of the document's first meeting, removed through the document.
std::shared_ptr<VLAttachmentItem> removeFirstAttachment(VLDocument& document)
{
    const auto meeting = document.project()->meetings().begin()->second;
    // Gives a null pointer for a meeting without attachments. Nothing is removed then, and callers
    // have to check the result.
    const auto attachment = meeting->attachments().value(0);
    if (attachment) {
        document.meetingRemoveAttachment(meeting, attachment);
        EXPECT_TRUE(closeEventGroup(document.undoManager()));
    }
    return attachment;
}

TEST_F(VLDocumentTest, ASaveWhoseWorkingFolderCannotTakeARemovedFileWritesAndTellsTheLoss)
{
    const QString package = path(u"Plans.velmora"_s);
    const QString inPackage = package + savePackageWithAttachment(package, "draft agenda");
    VLDocument document;
    ASSERT_TRUE(document.readFromPath(package, VLProject::packageType, nullptr));
    const auto attachment = removeFirstAttachment(document);
    ASSERT_NE(attachment, nullptr);
    changeProjectName(document, u"After the removal"_s);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    // A file in the working folder's place, as a full or read-only home leaves no room.
    const QString working = document.project()->attachmentsFolder();
    // A regular file at this path makes it impossible to create the folder, even for a privileged
    // user whom missing permissions would not stop.
    QDir(working).removeRecursively();
    ASSERT_TRUE(writeFile(working, "in the way"));
    // Also runs when an ASSERT ends the test early, so the blocking file does not stay behind.
    const auto removeBlocker = qScopeGuard([&working] { QFile::remove(working); });
    QSignalSpy lost(&document, &VLDocument::removedFilesLost);

    KXError error;
    // The removed file can no longer be kept for undo, but that must not stop the save. The
    // package is written without it, and the loss is told through the signal.
    ASSERT_TRUE(document.save(&error)) << error.localizedDescription().toStdString();
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(QFileInfo::exists(inPackage));
    ASSERT_EQ(lost.size(), 1);
    // The first argument lists the titles of the lost attachments, the second explains the cause
    // and names the folder that could not be used.
    EXPECT_EQ(lost[0][0].toStringList(), QStringList{attachment->title()});
    EXPECT_TRUE(lost[0][1].toString().contains(working)) << lost[0][1].toString().toStdString();
    {
        VLDocument written;
        ASSERT_TRUE(written.readFromPath(package, VLProject::packageType, nullptr));
        EXPECT_EQ(written.project()->name(), u"After the removal");
    }

    // Told once: the next save has nothing of it left to keep.
    changeProjectName(document, u"Later"_s);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    ASSERT_TRUE(document.save(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(lost.size(), 1);
}

// A project document that notes where the work before writing ran, and whether the removed
// file was in the working folder before it.
class StepWatchingDocument : public VLDocument
{
public:
    // Set by the test before the save begins. The worker reads it, so it must not change while a
    // save is running.
    QString keptPath;
    // Written while the save runs. The test reads it only after waitForSaving has returned, so no
    // lock is needed.
    QThread* stepThread = nullptr;
    bool keptBeforeTheStep = false;

protected:
    std::function<void()> workBeforeWriting() override
    {
        // The base class's step is fetched while this closure is built and run later, on whatever
        // thread the save uses. The closure holds the document, which must therefore outlive the
        // save.
        return [this, step = VLDocument::workBeforeWriting()] {
            stepThread = QThread::currentThread();
            // Has to come before the base step. A file already there would mean that it had been
            // copied earlier, on the thread that asked for the save.
            keptBeforeTheStep = QFileInfo::exists(keptPath);
            // The base class may have nothing to do, and calling an empty function would throw.
            if (step)
                step();
        };
    }
};

TEST_F(VLDocumentTest, TheSavesWorkerCopiesARemovedFileAndUndoDuringTheSaveFindsIt)
{
    // On another file system than the working folder, the file can only be copied.
    QTemporaryDir elsewhere(u"/dev/shm/velmora-XXXXXX"_s);
    // Skips where this folder cannot be created, since without it the file might be kept by a mere
    // rename.
    if (!elsewhere.isValid())
        GTEST_SKIP() << "no second file system";
    const QString package = elsewhere.filePath(u"Plans.velmora"_s);
    // Eight megabytes give the copying some length, so the undo below has a chance to fall in the
    // middle of it.
    const QByteArray bytes(8 * 1024 * 1024, 'm');
    const QString inPackage = package + savePackageWithAttachment(package, bytes);
    StepWatchingDocument document;
    ASSERT_TRUE(document.readFromPath(package, VLProject::packageType, nullptr));
    const auto attachment = removeFirstAttachment(document);
    ASSERT_NE(attachment, nullptr);
    // The place where the removed file should turn up: the working folder, under the name it had
    // in the package.
    document.keptPath = document.project()->attachmentsFolder() + u'/' + attachment->fileName();

    KXError error;
    ASSERT_TRUE(document.saveInBackground(DocumentBase::SaveOperation::Save, package, &error));
    // Brought back while the package is written, before or after the file was kept.
    document.undoManager().undo();
    ASSERT_TRUE(document.waitForSaving(&error)) << error.localizedDescription().toStdString();
    EXPECT_NE(document.stepThread, nullptr);
    // Copying a large file on the calling thread would hold up the window, so it has to happen on
    // the worker.
    EXPECT_NE(document.stepThread, QThread::currentThread()) << "the save's worker kept it";
    EXPECT_FALSE(document.keptBeforeTheStep) << "nothing copied it on the calling thread";
    // Whether the undo came before or after the copying, the attachment must end up pointing at
    // the kept file.
    EXPECT_EQ(attachment->filePath(), document.keptPath);
    // Different device numbers mean separate file systems, between which neither a rename nor a
    // hard link is possible.
    EXPECT_NE(fileStatus(document.keptPath).st_dev, fileStatus(package).st_dev) << "a copy";
    EXPECT_EQ(fileContents(document.keptPath), bytes);

    // The undo put the attachment back into the project, so the next save has to bring the kept
    // file into the package again.
    ASSERT_TRUE(document.save(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(fileContents(inPackage), bytes);
}

TEST_F(VLDocumentTest, TemplateAndMeetingsMadeFromItCarryCopiesOfTheAttachedFiles)
{
    const QString package = path(u"Plans.velmora"_s);
    VLDocument document;
    auto meeting = std::make_shared<VLMeeting>();
    meeting->setUid(document.project()->nextMeetingId());
    meeting->setProject(document.project());
    meeting->setState(VLMeeting::Active);
    meeting->setName(u"Kick-off"_s);
    document.addMeeting(meeting);
    attachFile(document, "checklist", meeting);
    // A chain in which each meeting is made from the one before: template, meeting, duplicate.
    // Every link has to copy the file, and a copy missing at one stage would show in those after
    // it as well.
    const auto madeTemplate = meeting->makeTemplate();
    document.addMeeting(madeTemplate);
    const auto fromTemplate = madeTemplate->makeMeeting();
    document.addMeeting(fromTemplate);
    const auto duplicate = fromTemplate->makeCopy();
    document.addMeeting(duplicate);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    KXError error;
    ASSERT_TRUE(document.saveAs(package, &error)) << error.localizedDescription().toStdString();

    VLDocument reopened;
    ASSERT_TRUE(reopened.readFromPath(package, VLProject::packageType, nullptr));
    // The uids are those of the objects made above; the reopened project is searched for the same
    // ones.
    for (const auto& made : {madeTemplate, fromTemplate, duplicate}) {
        const auto written = reopened.project()->meetingWithUID(made->uid());
        ASSERT_NE(written, nullptr);
        // Exactly one each: the copies are neither lost on the way nor added twice.
        ASSERT_EQ(written->attachments().size(), 1) << written->name().toStdString();
        const auto& attachment = written->attachments().first();
        EXPECT_EQ(fileContents(attachment->filePath()), "checklist")
            << written->name().toStdString();
    }
    // Goes through all attachments of the project, so the meeting from which the chain began is
    // covered too.
    for (const auto& [uid, attachment] : reopened.project()->attachments())
        EXPECT_TRUE(attachment->ensureFile()) << attachment->fileName().toStdString();
}

// How a package can go bad between its opening and a revert, and come back afterwards.
struct RevertDamage
{
    const char* name;
    void (*damage)(const QString& package);
    // Null where the damage can stay, because the final copy does not need the damaged part.
    void (*repair)(const QString& package);
    friend void PrintTo(const RevertDamage& damage, std::ostream* out) { *out << damage.name; }
};

class VLDocumentFailedRevert : public VLDocumentTest,
                               public ::testing::WithParamInterface<RevertDamage>
{};

TEST_P(VLDocumentFailedRevert, KeepsTheProjectAndEveryAttachment)
{
    const QString package = path(u"Plans.velmora"_s);
    const QString saved = savePackageWithAttachment(package, "saved file");
    VLDocument document;
    ASSERT_TRUE(document.readFromPath(package, VLProject::packageType, nullptr));
    const QString added = attachFile(document, "added since the save");
    changeProjectName(document, u"Edited"_s);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    // Copies of the containers with the same shared pointers in them. Comparing them later shows
    // that the very same objects are still in the project, not equal ones that were read again.
    const auto meetings = document.project()->meetings();
    const auto attachments = document.project()->attachments();

    // Read before the damage, which in one case takes the whole package away.
    const QByteArray savedBytes = fileContents(package + saved);
    GetParam().damage(package);
    KXError error;
    // Revert has to read the whole package before it gives up anything. Had it emptied the project
    // first, the failure would cost the user the edits.
    EXPECT_FALSE(document.revert(&error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(document.project()->name(), u"Edited");
    EXPECT_EQ(document.project()->meetings(), meetings);
    EXPECT_EQ(document.project()->attachments(), attachments);
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_TRUE(document.undoManager().canUndo());

    if (GetParam().repair)
        GetParam().repair(package);
    // A save elsewhere shows that the files survived and not only their records. The attachment
    // from the first save may still be read from the package, which is why a package moved away is
    // put back first.
    const QString copy = path(u"Copy.velmora"_s);
    ASSERT_TRUE(document.saveAs(copy, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(fileContents(copy + added), "added since the save");
    EXPECT_EQ(fileContents(copy + saved), savedBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, VLDocumentFailedRevert,
    ::testing::Values(RevertDamage{"ProjectDataCutShort",
                                   [](const QString& package) {
                                       // Recognised as a project, but the text breaks off after its
                                       // start.
                                       const QString data = package + u"/project-data.velmoraf"_s;
                                       // Unpacks the data, cuts the text just before the closing
                                       // tag of the meetings and packs it again. The compression
                                       // stays valid, so the failure comes from the XML and only
                                       // after part of the project has been read.
                                       const QByteArray xml =
                                           *kx::zlibDecompressed(fileContents(data));
                                       ASSERT_TRUE(
                                           writeFile(data, *kx::zlibCompressed(xml.left(
                                                               xml.indexOf("</Meetings>")))));
                                   },
                                   nullptr},
                      RevertDamage{"PackageGone",
                                   [](const QString& package) {
                                       // Moved and not deleted, so that the repair can bring back
                                       // the same package.
                                       ASSERT_TRUE(QDir().rename(package, package + u".moved"_s));
                                   },
                                   [](const QString& package) {
                                       ASSERT_TRUE(QDir().rename(package + u".moved"_s, package));
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored filter of more conditions than a filter may hold is read as one of no entries, and
// opening the project names it.
TEST_F(VLDocumentTest, ReadingNamesTheFiltersOfTooManyConditions)
{
    const QString package = path(u"Filters.velmora"_s);
    {
        VLDocument document;
        QStringList conditions;
        // Counts up to and including the limit, which makes one condition too many.
        for (qsizetype i = 0; i <= VLMeetingEntryFilter::maximumConditions; ++i)
            conditions << u"title CONTAINS \"%1\""_s.arg(i);
        for (const QString& title : {u"Huge"_s, u"Small"_s}) {
            auto filter = std::make_shared<VLMeetingEntryFilter>(document.project(), QString());
            filter->setIsCustomFilter(true);
            filter->setTitle(title);
            // Huge gets all the conditions, Small just the first. The small one shows that the
            // warning names refused filters only.
            filter->setPredicate(*VLPredicate::fromFormat(
                title == u"Huge"_s ? conditions.join(u" OR "_s) : conditions.first()));
            document.addEntryFilter(filter);
        }
        // Writing takes the oversized filter as it is; the limit is tested when the package is
        // read.
        ASSERT_TRUE(document.saveAs(package, nullptr));
    }
    VLDocument document;
    ASSERT_TRUE(document.readFromPath(package, VLProject::packageType, nullptr));
    // The colon and space stand before the list of titles in the warning, so this matches the list
    // and not some other part of the text.
    EXPECT_TRUE(document.readWarning().contains(u": Huge"_s)) << qPrintable(document.readWarning());
    EXPECT_FALSE(document.readWarning().contains(u"Small"_s));
    const auto& filters = document.project()->customFilter();
    ASSERT_EQ(filters.size(), 2);
    // The refused filter stays in the project at its place; it is not dropped, and the one after
    // it is read normally.
    EXPECT_TRUE(filters.at(0)->predicateWasRefused());
    EXPECT_FALSE(filters.at(1)->predicateWasRefused());
}

// The "Predicate" element the filter writes.
QString predicateElement(const VLMeetingEntryFilter& filter)
{
    // Gives the opening tag and the text after it, still escaped as XML, up to the closing tag; or
    // an empty string if the filter writes no such element.
    const QString xml = filter.xmlRepresentationWithIndentation(QString());
    const qsizetype start = xml.indexOf(u"<Predicate>"_s);
    return start < 0 ? QString() : xml.sliced(start, xml.indexOf(u"</Predicate>"_s) - start);
}

// Changes of a refused filter, their undo and redo give back its stored text as it was read, so
// that a save never replaces the user's filter with one of no entries.
TEST_F(VLDocumentTest, RefusedFilterKeepsItsStoredTextThroughChangesUndoAndRedo)
{
    const QString package = path(u"Refused.velmora"_s);
    {
        VLDocument document;
        // Saved without a predicate of its own. The element it writes only marks the place where
        // the foreign text goes in below.
        auto filter = std::make_shared<VLMeetingEntryFilter>(document.project(), QString());
        filter->setIsCustomFilter(true);
        filter->setTitle(u"Huge"_s);
        document.addEntryFilter(filter);
        ASSERT_TRUE(document.saveAs(package, nullptr));
    }
    // Written as another program may have written it, not as this one prints predicates.
    QStringList conditions;
    for (qsizetype i = 0; i <= VLMeetingEntryFilter::maximumConditions; ++i)
        conditions << u"title contains 'c%1'"_s.arg(i);
    const QString data = package + u"/project-data.velmoraf"_s;
    // Project data are compressed XML, so the text is unpacked, changed and packed again.
    QByteArray xml = *kx::zlibDecompressed(fileContents(data));
    // Points at the first character behind the opening tag, so the replacement covers the content
    // and leaves both tags standing.
    const qsizetype start = xml.indexOf("<Predicate>") + qsizetype(qstrlen("<Predicate>"));
    xml.replace(start, xml.indexOf("</Predicate>") - start, conditions.join(u" or "_s).toUtf8());
    ASSERT_TRUE(writeFile(data, *kx::zlibCompressed(xml)));

    VLDocument document;
    ASSERT_TRUE(document.readFromPath(package, VLProject::packageType, nullptr));
    document.setShouldRegisterViewState(false);
    const auto filter = document.project()->customFilter().at(0);
    ASSERT_TRUE(filter->predicateWasRefused());
    // The reference for all later comparisons: the refused text as the filter writes it straight
    // after reading.
    const QString stored = predicateElement(*filter);
    // The quotes come back escaped for XML. Finding a condition this far down the list shows that
    // the text was not cut short on reading.
    ASSERT_TRUE(stored.contains(u"title contains &apos;c100&apos;"_s)) << qPrintable(stored);
    // Closes the undo group, so that the rename and the edit become two steps and can be undone
    // one at a time. A failed ASSERT in here leaves only the lambda.
    const auto step = [&document] {
        ASSERT_TRUE(closeEventGroup(document.undoManager()));
    };
    // The same check runs at many stages; the last argument says in a failure which one it was.
    const auto expectStored = [&stored](const VLMeetingEntryFilter& refused, const char* when) {
        EXPECT_TRUE(refused.predicateWasRefused()) << when;
        EXPECT_EQ(predicateElement(refused).toStdString(), stored.toStdString()) << when;
    };

    // Changing the title must leave the predicate's text alone, though the filter is written out
    // as a whole.
    document.changeEntryFilterValueForKey(filter, u"Renamed"_s, u"title"_s);
    step();
    expectStored(*filter, "renamed");
    // One condition is within the limit, so setting this predicate ends the refusal. Undo then has
    // to bring back the refusal with its text, and not merely a predicate that matches no entries.
    const VLPredicate edited =
        VLPredicate::andPredicate({*VLPredicate::fromFormat(u"title CONTAINS[cd] \"c1\""_s)});
    document.changeEntryFilterValueForKey(filter, QVariant::fromValue(edited), u"predicate"_s);
    step();
    EXPECT_FALSE(filter->predicateWasRefused());
    document.undoManager().undo();
    expectStored(*filter, "edit undone");
    document.undoManager().redo();
    EXPECT_EQ(filter->predicate(), edited);
    EXPECT_FALSE(filter->predicateWasRefused());
    // A second time round, because the inverse run now was registered by the redo and not by the
    // original edit.
    document.undoManager().undo();
    expectStored(*filter, "redone edit undone");
    // Saved while the edit is undone, so the package must get the stored text again, although a
    // usable predicate had been set in between.
    ASSERT_TRUE(document.save(nullptr));
    {
        VLDocument reopened;
        ASSERT_TRUE(reopened.readFromPath(package, VLProject::packageType, nullptr));
        const auto read = reopened.project()->customFilter().at(0);
        EXPECT_EQ(read->title(), u"Renamed");
        expectStored(*read, "saved after the undo");
    }

    // The save has not cleared the undo history, so the next step back is the rename.
    document.undoManager().undo();
    EXPECT_EQ(filter->title(), u"Huge");
    expectStored(*filter, "rename undone");
    // Two steps forward: first the rename, then the edit.
    document.undoManager().redo();
    document.undoManager().redo();
    EXPECT_EQ(filter->predicate(), edited);
    ASSERT_TRUE(document.save(nullptr));
    VLDocument reopened;
    ASSERT_TRUE(reopened.readFromPath(package, VLProject::packageType, nullptr));
    // The counterpart of the save above: once the user has really replaced the filter, the old
    // text must not come back.
    EXPECT_EQ(reopened.project()->customFilter().at(0)->predicate(), edited);
}

// A stored filter whose pattern would cost too much for each entry, or whose regular
// expression does not compile, is read as one of no entries, and opening the project names it
// apart from those of too many conditions.
TEST_F(VLDocumentTest, ReadingNamesTheFiltersTooCostlyToTestOrInvalid)
{
    const QString package = path(u"CostlyFilters.velmora"_s);
    {
        VLDocument document;
        // Lookahead is refused as too costly. Plain looks for the same word without a lookahead
        // and is accepted. Unclosed has an open parenthesis, so its expression does not compile.
        const std::pair<QString, QString> filters[] = {
            {u"Lookahead"_s, u"notes MATCHES \"(?=.*budget).*\""_s},
            {u"Plain"_s, u"notes MATCHES \".*budget.*\""_s},
            {u"Unclosed"_s, u"title MATCHES \"(a\""_s},
        };
        for (const auto& [title, predicate] : filters) {
            auto filter = std::make_shared<VLMeetingEntryFilter>(document.project(), QString());
            filter->setIsCustomFilter(true);
            filter->setTitle(title);
            // Building the predicate works for all three, the broken pattern included; the refusal
            // comes only when the package is read.
            filter->setPredicate(*VLPredicate::fromFormat(predicate));
            document.addEntryFilter(filter);
        }
        ASSERT_TRUE(document.saveAs(package, nullptr));
    }
    VLDocument document;
    ASSERT_TRUE(document.readFromPath(package, VLProject::packageType, nullptr));
    const QString warning = document.readWarning();
    EXPECT_TRUE(warning.contains(u": Lookahead"_s)) << qPrintable(warning);
    EXPECT_FALSE(warning.contains(u"Plain"_s)) << qPrintable(warning);
    // None of these filters has too many conditions, so that part of the warning must not appear.
    EXPECT_FALSE(warning.contains(u"conditions"_s)) << qPrintable(warning);
    EXPECT_TRUE(warning.contains(u": Unclosed"_s)) << qPrintable(warning);
    // The two are refused for different reasons. Standing together in one list, they would be
    // given the same one.
    EXPECT_FALSE(warning.contains(u"Lookahead, Unclosed"_s)) << qPrintable(warning);
    const auto& filters = document.project()->customFilter();
    ASSERT_EQ(filters.size(), 3);
    EXPECT_EQ(filters.at(0)->predicateRefusal(), VLMeetingEntryFilter::Refusal::TooCostly);
    EXPECT_EQ(filters.at(1)->predicateRefusal(), VLMeetingEntryFilter::Refusal::None);
    EXPECT_EQ(filters.at(2)->predicateRefusal(), VLMeetingEntryFilter::Refusal::InvalidPattern);
}

// Where a package can hold a link to a file outside it.
struct LinkedAttachment
{
    const char* name;
    // Replaces the attachment (a path inside the package) with a link to the outside file.
    void (*link)(const QString& package, const QString& attachment, const QString& outside);
    friend void PrintTo(const LinkedAttachment& link, std::ostream* out) { *out << link.name; }
};

class VLDocumentPackageLinks : public VLDocumentTest,
                               public ::testing::WithParamInterface<LinkedAttachment>
{};

TEST_P(VLDocumentPackageLinks, AreLeftOutAndNeverFollowed)
{
    const QString package = path(u"Received.velmora"_s);
    const QString attachment = savePackageWithAttachment(package, "harmless");
    // The outside file bears the attachment's own name, so a linked folder would offer a match
    // just where the document looks for the file.
    const QString outside = path(u"secret/"_s) + QFileInfo(attachment).fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(outside).absolutePath()));
    ASSERT_TRUE(writeFile(outside, "secret bytes"));
    GetParam().link(package, attachment, outside);

    VLDocument document;
    // A link does not make the whole project unreadable. It is left out, and the warning tells
    // which part is missing.
    ASSERT_TRUE(document.readFromPath(package, VLProject::packageType, nullptr));
    // For a linked file the warning names its path without the leading slash, which mid(1) cuts
    // off; for a linked folder it names the folder.
    EXPECT_TRUE(document.readWarning().contains(
        GetParam().name == std::string("FileLink") ? attachment.mid(1) : u"attachments"_s))
        << document.readWarning().toStdString();
    const auto meeting = document.project()->meetings().begin()->second;
    // The record stays in the project although its file was left out, so the user can see what is
    // missing.
    ASSERT_EQ(meeting->attachments().size(), 1);
    EXPECT_FALSE(meeting->attachments().first()->ensureFile());
    // Exporting is another way in which outside contents could be passed on, so it has to fail as
    // well.
    EXPECT_FALSE(meeting->attachments().first()->saveFileToURL(
        QUrl::fromLocalFile(path(u"exported.txt"_s)), nullptr));

    changeProjectName(document, u"Edited"_s);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    ASSERT_TRUE(document.save(nullptr));
    // A save could have turned the link into a real copy of the outside file; no file now below
    // the package may hold those bytes.
    for (const QString& file : filesBelow(package))
        EXPECT_NE(fileContents(package + file), "secret bytes") << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(u"exported.txt"_s)));
}

// The folder link replaces all of the attachments at once and leads to the folder that holds the
// outside file, where the name fits again.
INSTANTIATE_TEST_SUITE_P(
    Links, VLDocumentPackageLinks,
    ::testing::Values(LinkedAttachment{"FileLink",
                                       [](const QString& package, const QString& attachment,
                                          const QString& outside) {
                                           ASSERT_TRUE(QFile::remove(package + attachment));
                                           ASSERT_TRUE(QFile::link(outside, package + attachment));
                                       }},
                      LinkedAttachment{
                          "FolderLink",
                          [](const QString& package, const QString&, const QString& outside) {
                              const QString folder = package + u"/attachments"_s;
                              ASSERT_TRUE(QDir(folder).removeRecursively());
                              ASSERT_TRUE(QFile::link(QFileInfo(outside).absolutePath(), folder));
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// Someone who may write the folder that holds the package puts a link in place of the package,
// of its attachments folder or of the attachment, after the document read it: the link leads
// to a folder of the person's own with the same names.
struct SwappedForALink
{
    const char* name;
    // Gets the package, the attachment's path inside it and the person's own folder, which is laid
    // out the same way.
    void (*swap)(const QString& package, const QString& attachment, const QString& own);
    friend void PrintTo(const SwappedForALink& swap, std::ostream* out) { *out << swap.name; }
};

class VLDocumentSwappedForLinks : public VLDocumentTest,
                                  public ::testing::WithParamInterface<SwappedForALink>
{};

TEST_P(VLDocumentSwappedForLinks, ASaveOrAutosaveRefusesThemAndCopiesNothingBehindThem)
{
    // Both operations go through the same steps in folders of their own, so the first pass leaves
    // nothing in the way of the second.
    for (const bool autosave : {false, true}) {
        SCOPED_TRACE(autosave ? "autosave" : "save");
        const QString shared = path(u"shared-%1"_s.arg(autosave));
        const QString package = shared + u"/Project.velmora"_s;
        ASSERT_TRUE(QDir().mkpath(shared));
        const QString attachment = savePackageWithAttachment(package, "harmless");
        // Read before the swap, so the document has accepted a real package. The link has to be
        // noticed at the time of writing.
        VLDocument document;
        ASSERT_TRUE(document.readFromPath(package, VLProject::packageType, nullptr));
        const QString own = path(u"own-%1/Project.velmora"_s.arg(autosave));
        // A full copy keeps all names the same. The attachment alone is given other bytes, so
        // anything copied through a link can be told from the original.
        ASSERT_TRUE(copyFolder(package, own));
        ASSERT_TRUE(QFile::remove(own + attachment));
        ASSERT_TRUE(writeFile(own + attachment, "the person's own bytes"));
        GetParam().swap(package, attachment, own);

        changeProjectName(document, u"Edited"_s);
        ASSERT_TRUE(closeEventGroup(document.undoManager()));
        KXError error;
        EXPECT_FALSE(autosave ? document.autosave(&error) : document.save(&error));
        EXPECT_FALSE(error.isNull());
        // Only the link itself leads there.
        for (const QString& file : filesBelow(shared)) {
            if (!QFileInfo(shared + file).isSymLink()) {
                EXPECT_NE(fileContents(shared + file), "the person's own bytes")
                    << file.toStdString();
            }
        }
        // Nothing may be written through the link either: the person's file is as it was.
        EXPECT_EQ(fileContents(own + attachment), "the person's own bytes");
    }
}

// Three depths at which a link can stand: the whole package, the folder within it and the single
// file. Testing only the last part of a path would miss the first two.
INSTANTIATE_TEST_SUITE_P(
    Links, VLDocumentSwappedForLinks,
    ::testing::Values(
        SwappedForALink{"Package",
                        [](const QString& package, const QString&, const QString& own) {
                            ASSERT_TRUE(QDir(package).removeRecursively());
                            ASSERT_TRUE(QFile::link(own, package));
                        }},
        SwappedForALink{"AttachmentsFolder",
                        [](const QString& package, const QString&, const QString& own) {
                            ASSERT_TRUE(QDir(package + u"/attachments"_s).removeRecursively());
                            ASSERT_TRUE(QFile::link(own + u"/attachments"_s,
                                                    package + u"/attachments"_s));
                        }},
        SwappedForALink{"Attachment",
                        [](const QString& package, const QString& attachment, const QString& own) {
                            ASSERT_TRUE(QFile::remove(package + attachment));
                            ASSERT_TRUE(QFile::link(own + attachment, package + attachment));
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

// A package whose project data is a few megabytes that inflate beyond any real project.
QString writeInflationBomb(const QString& package)
{
    EXPECT_TRUE(QDir().mkpath(package));
    QByteArray compressed;
    // Hands over the output in chunks, and only these are collected, so the full text is never in
    // memory at once.
    kx::Deflater deflater([&](QByteArrayView chunk) { compressed.append(chunk); });
    // A proper beginning with the project's namespace, so the data are recognised as a project and
    // their size is what makes them fail. The comment opened here takes up the filler.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Project xmlns=\"" +
                            VLProject::namespaceUri.toUtf8() + "\">\r\n<!-- ";
    EXPECT_TRUE(deflater.write(head, nullptr));
    const QByteArray filler(1 << 20, ' ');
    // Adds a megabyte at a time until the limit is passed. With a limit of ten megabytes, the
    // equality in the condition would make it eleven blocks.
    for (qsizetype written = 0; written <= VLProject::maximumProjectDataSize;
         written += filler.size())
        EXPECT_TRUE(deflater.write(filler, nullptr));
    EXPECT_TRUE(deflater.write(" -->\r\n</Project>\r\n", nullptr));
    // Writes what the deflater still holds and the end of the stream; the data would otherwise be
    // cut short and could be refused for that reason.
    EXPECT_TRUE(deflater.finish(nullptr));
    EXPECT_TRUE(writeFile(package + u"/project-data.velmoraf"_s, compressed));
    return package;
}

TEST_F(VLDocumentTest, ProjectDataBeyondAnyProjectIsRefusedAsDamaged)
{
    const QString package = writeInflationBomb(path(u"Bomb.velmora"_s));
    VLDocument document;
    KXError error;
    EXPECT_FALSE(document.readFromPath(package, VLProject::packageType, &error));
    // Domain and code together tell this refusal from an error in reading the file.
    EXPECT_EQ(error.domain(), VLProject::errorDomain);
    EXPECT_EQ(error.code(), VLProject::corruptFileErrorCode);
}

// The process's address space, while it lives, may grow only by the given amount.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(rlim_t headroom)
    {
        getrlimit(RLIMIT_AS, &m_previous);
        rlimit limit = m_previous;
        // The limit counts everything mapped already, so the headroom comes on top of the present
        // size: with 300 megabytes in use and 64 allowed, it is set to 364. Only the soft limit is
        // lowered, so that it can be raised again without privileges.
        limit.rlim_cur = currentSize() + headroom;
        // Kept so that a test can tell whether the limit took effect; without it, running out of
        // memory would not be tested at all.
        m_applied = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_previous); }
    bool applied() const { return m_applied; }

private:
    static rlim_t currentSize()
    {
        QFile status(u"/proc/self/statm"_s);
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        // The first number in this file is the size of the address space in pages, so it is
        // multiplied by the page size to get bytes.
        return rlim_t(status.readAll().split(' ').value(0).toULongLong()) * getpagesize();
    }

    rlimit m_previous{};
    bool m_applied = false;
};

// gcc names the address sanitizer with a macro, clang as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ADDRESS_SANITIZER
#endif
#endif

TEST_F(VLDocumentTest, RunningOutOfMemoryWhileOpeningIsAnError)
{
#ifdef VELMORA_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#endif
    // Written before the limit is set, so that only the opening has to do with little memory.
    const QString package = writeInflationBomb(path(u"Bomb.velmora"_s));
    VLDocument document;
    const QString name = document.project()->name();
    KXError error;
    {
        // Allows 64 megabytes more than now. The limit ends with the block, and the checks after
        // it have memory again.
        const AddressSpaceLimit limit(64 << 20);
        ASSERT_TRUE(limit.applied());
        EXPECT_FALSE(document.readFromPath(package, VLProject::packageType, &error));
    }
    // Running out of memory is reported as damaged data, the same error as for data beyond the
    // maximum.
    EXPECT_EQ(error.code(), VLProject::corruptFileErrorCode);
    // The document keeps the project it had before the attempt.
    EXPECT_EQ(document.project()->name(), name);
}

struct LocaleCase
{
    QLocale::Language language;
    QLocale::Territory territory;
    // The expected text for 2.5 as UTF-8, with the unit that belongs to the territory.
    const char* length;
};

class VLDocumentFormatters : public ::testing::TestWithParam<LocaleCase>
{
protected:
    void TearDown() override
    {
        // The default locale holds for the whole process, and the tests of the English forms
        // further down count on this one.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

TEST_P(VLDocumentFormatters, MetricFormatterFollowsTheLocale)
{
    QLocale::setDefault(QLocale(GetParam().language, GetParam().territory));
    // Created after the locale is set, so that its formatters are made for it.
    VLDocument document;
    // The number is not converted: 2.5 is written as 2.5 in or as 2,5 cm, and only the decimal
    // sign and the unit follow the locale.
    EXPECT_EQ(document.metricNumberFormatter().stringFromNumber(2.5),
              QString::fromUtf8(GetParam().length));
    // What the formatter writes it must also read, unit and decimal comma included.
    EXPECT_EQ(document.metricNumberFormatter().numberFromString(
                  document.metricNumberFormatter().stringFromNumber(2.5)),
              2.5);
    // A negative length gives no value at all; it is not turned into zero.
    EXPECT_EQ(document.metricNumberFormatter().numberFromString(u"-1"_s), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, VLDocumentFormatters,
    ::testing::Values(LocaleCase{QLocale::English, QLocale::UnitedStates, "2.5 in"},
                      LocaleCase{QLocale::German, QLocale::Germany, "2,5 cm"}));

TEST(VLDocumentNumberFormatters, EnglishFormsAndTheReportUnit)
{
    VLDocument document;
    // Rounds to a whole number and groups the thousands: 1234.6 becomes 1,235.
    EXPECT_EQ(document.integerNumberFormatter().stringFromNumber(1234.6), u"1,235");
    // Keeps at most two decimals, so 1234.567 becomes 1,234.57, while 3.0 on the next line loses
    // its zeros.
    EXPECT_EQ(document.dezimalNumberFormatter().stringFromNumber(1234.567), u"1,234.57");
    EXPECT_EQ(document.dezimalNumberFormatter().stringFromNumber(3.0), u"3");
    EXPECT_EQ(document.percentNumberFormatter().stringFromNumber(0.5), u"50%");
    // Reading undoes the factor of a hundred, so 25% gives the fraction 0.25.
    EXPECT_EQ(document.percentNumberFormatter().numberFromString(u"25%"_s), 0.25);
    EXPECT_EQ(kx::metricConversionUnit(), 72.0);
}

TEST(VLDocumentDateFormatters, StoredTimesOnTheGmtClockAndSystemTimesInTheSystemZone)
{
    // A fixed offset of two hours without daylight saving, so the expected times do not depend on
    // the machine's zone.
    kx::Clock::setSystemTimeZone(QTimeZone(2 * 3600));
    VLDocument document;
    const QDateTime date(QDate(2026, 3, 4), QTime(9, 30), QTimeZone::utc());
    // Stored times are shown as they stand on the GMT clock. Only the digits are compared, so what
    // follows them does not matter.
    EXPECT_EQ(document.timeFormatter().stringFromDate(date).left(4), u"9:30");
    // The same moment in the system zone: 9:30 plus two hours is 11:30.
    EXPECT_EQ(document.systemTimeFormatter().stringFromDate(date).left(5), u"11:30");
    EXPECT_EQ(document.shortDateFormatter().stringFromDate(date), u"Mar 4, 2026");
    EXPECT_TRUE(document.longLongDateFormatter().stringFromDate(date).startsWith(
        u"Wednesday, March 4, 2026"_s));
    EXPECT_EQ(document.stringFromDate(date, VLDocumentServices::DateFormatter::ShortDate),
              u"Mar 4, 2026");
    // The zone was set for the whole process and has to be taken back for the tests that follow.
    kx::Clock::setSystemTimeZone(std::nullopt);
}

} // namespace
