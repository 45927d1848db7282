/*
 * Attaches real files from a temporary folder to a meeting and follows them through dropping,
 * renaming, deleting, saving, opening and dragging out. Tests start from a meeting with an empty
 * table, fill it by a drop, a dialog or the attach helper, and then check titles, selection, undo
 * names and collected errors. The helpers write known bytes, often the file's own name, so that a
 * copy can be recognised by its contents alone. Dialogs, menus and other work that may finish
 * later are awaited before the results are read.
 */
#include "workspaces/plan/vlmeetingattachmentsviewcontroller.h"

#include "controls/kxmenu.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "document/vldocument.h"
#include "kit/kxerror.h"
#include "kit/privatetemporaryfolder.h"
#include "kit/strings.h"
#include "model/filesystem.h"
#include "model/vlattachmentitem.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/handedfile.h"
#include "tests/support/keyboard.h"
#include "tests/workspaces/plantestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/attachmentstablemodel.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/plan/vlmeetingattachmentpropscontroller.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString attachmentsText(const QString& key)
{
    return Strings::text(VLMeetingAttachmentsViewController::stringsTable, key);
}

// A missing or unreadable file gives empty bytes instead of a failure, so a wait can call this
// repeatedly until the file has been written.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Plan workspace showing the planned meeting, which has no attachments; files to attach
// are written into a temporary folder.
class AttachmentsTest : public PlanWorkspaceTest
{
protected:
    void SetUp() override
    {
        // The base class has to set up first, as the record and the row are looked up in its
        // window. A failed assertion in SetUp keeps the test body from running on the wrong
        // meeting.
        PlanWorkspaceTest::SetUp();
        meeting = recordNamed(SampleProject::plannedMeeting);
        ASSERT_TRUE(meeting);
        ASSERT_TRUE(selectMeetingRow(SampleProject::plannedMeeting));
        ASSERT_EQ(attachments().currentMeeting(), meeting);
        ASSERT_EQ(model().rowCount(), 0);
    }

    VLMeetingAttachmentsViewController& attachments() const
    {
        return plan().attachmentsController();
    }
    AttachmentsTableModel& model() const { return attachments().model(); }
    RWDeleteKeyEnabledTableView& table() const { return attachments().tableView(); }
    DVUndoManager& undo() const { return window.document().undoManager(); }

    QUrl file(const QString& name, const QByteArray& bytes = "bytes")
    {
        const QString path = files.filePath(name);
        // Makes the parent folders too, so a name such as "out/existing.pdf" works without further
        // preparation.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The bytes are flushed when the local QFile is destroyed on return, so the file is
        // complete by the time the caller uses the URL.
        out.write(bytes);
        return QUrl::fromLocalFile(path);
    }
    // Attaches files of the names, whose bytes are their names; no undo steps afterwards.
    void attach(const QStringList& names)
    {
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << file(name, name.toUtf8());
        attachments().addAttachments(urls);
        undo().removeAllActions();
    }
    // Reads the displayed text in row order, so a comparison covers the sorting as well as the
    // names.
    QStringList titles() const
    {
        QStringList texts;
        for (int row = 0; row < model().rowCount(); ++row)
            texts << model().index(row, AttachmentsTableModel::Title).data().toString();
        return texts;
    }
    static void drop(QWidget* target, const QList<QUrl>& urls)
    {
        // The data can live on the stack because sendEvent returns only after the target has
        // handled the event.
        QMimeData data;
        data.setUrls(urls);
        const QPoint position = target->rect().center();
        // The widget that takes the entering drag receives the drop.
        QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        // Qt delivers no drop to a widget that refused the drag, so the helper stops here instead
        // of sending one anyway.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(position, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
    }
    // Opens the table's context menu on the row, as a right-click does; the open menu.
    QMenu* contextMenuOnRow(int row)
    {
        // The position is relative to the viewport, which is why the event goes there and not to
        // the table.
        const QPoint position = table().visualRect(model().index(row, 1)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, position,
                                table().viewport()->mapToGlobal(position));
        QApplication::sendEvent(table().viewport(), &event);
        QMenu* menu = &attachments().contextMenu();
        // Gives null if the menu has not appeared within five seconds, so callers check the
        // pointer before using it.
        return QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000) ? menu : nullptr;
    }
    // Finds the action by its command tag, whatever its text; null if the menu has none.
    static QAction* itemTagged(const QMenu& menu, int tag)
    {
        for (QAction* item : menu.actions()) {
            if (kx::menuItemTag(*item) == tag)
                return item;
        }
        return nullptr;
    }
    // Chooses the path in the save dialog the section opens, agreeing to replace a file there.
    void saveCopyTo(const QString& path)
    {
        auto* dialog = waitForDialog<QFileDialog>(&window.window());
        ASSERT_TRUE(dialog);
        // The question about replacing may come up while chooseFile is still running, when no
        // later statement could answer it. The timer ticks every 20 ms in the event loop and
        // clicks Yes on whatever message box is the active modal one. Without such a question it
        // does nothing.
        QTimer agree;
        QObject::connect(&agree, &QTimer::timeout, [&] {
            if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                question->button(QMessageBox::Yes)->click();
        });
        agree.start(20);
        chooseFile(*dialog, path);
        agree.stop();
    }

    void TearDown() override
    {
        // The editor is shared between tests, so one left open is hidden before the base class
        // tears down.
        if (auto* editor =
                PlanRowEditorPopover::sharedController<VLMeetingAttachmentPropsController>())
            editor->hidePopover();
        PlanWorkspaceTest::TearDown();
    }

    std::shared_ptr<VLMeeting> meeting;
    // Removed from disk with everything in it when the fixture is destroyed.
    QTemporaryDir files;
};

TEST_F(AttachmentsTest, ThreeFilesWithAFolderDroppedBeepOnceAndAddTwoInOneStep)
{
    const QUrl folder = QUrl::fromLocalFile(files.filePath(u"folder"_s));
    QDir().mkpath(folder.toLocalFile());
    // The folder stands between the two files, so the file after it shows that a refused entry
    // does not end the drop.
    drop(&attachments().containerView(), {file(u"minutes.txt"_s), folder, file(u"budget.csv"_s)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == 2; }, 5000));
    // The beep is for the folder; the two files are still added.
    EXPECT_EQ(beeps.count(), 1);
    // Rows are sorted by title, not by the order of the drop: minutes.txt was dropped first but is
    // listed second.
    EXPECT_EQ(titles(), (QStringList{u"budget.csv"_s, u"minutes.txt"_s}));
    EXPECT_EQ(attachments().selectedRows(), (QList<int>{0, 1}));
    EXPECT_EQ(undo().undoActionName(), attachmentsText(u"UndoAttachmentAddition"_s));
    // One undo takes both files away, so the drop was a single step.
    undo().undo();
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_FALSE(undo().canUndo());
}

// Add files started in the process's working folder, or wherever any other dialog was last.
TEST_F(AttachmentsTest, AddFilesStartsWhereFilesWereLastAttachedElseInDocuments)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The fallback folder has to exist, or the dialog could not start there.
    ASSERT_TRUE(QDir().mkpath(documents));
    // Opens the add dialog through the controller and reports the folder it starts in.
    const auto startFolder = [&] {
        return fileDialogStartFolder(&window.window(), [&] { attachments().onAddAttachment(); });
    };

    // Held by pointer so that reset() can delete the folder from disk in the middle of the test.
    auto chosen = std::make_unique<QTemporaryDir>();
    const QString agenda = QDir(chosen->path()).filePath(u"agenda.txt"_s);
    QFile out(agenda);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();
    attachments().onAddAttachment();
    auto* dialog = waitForDialog<QFileDialog>(&window.window());
    ASSERT_NE(dialog, nullptr);
    chooseFile(*dialog, agenda);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == 1; }));
    // Another kind of dialog was in another folder since.
    QTemporaryDir elsewhere;
    QFileDialog().setDirectory(elsewhere.path());

    EXPECT_EQ(startFolder(), QDir(chosen->path()).absolutePath());
    // From here on the remembered folder no longer exists, so the next dialog has to fall back to
    // Documents.
    chosen.reset();
    EXPECT_EQ(startFolder(), QDir(documents).absolutePath()) << "the folder is gone";
}

TEST_F(AttachmentsTest, FilesThatCannotBeAddedAreNamedInOneAlert)
{
    // One good file travels with a missing file and a remote address, so the test covers a drop
    // that partly succeeds.
    QList<QUrl> urls = {file(u"kept.txt"_s), QUrl::fromLocalFile(files.filePath(u"gone.txt"_s)),
                        QUrl(u"https://example.org/remote.pdf"_s)};
    QStringList named = {u"gone.txt"_s, u"https://example.org/remote.pdf"_s};
    // Root can read a file whatever its permissions, so the locked file would be attached after
    // all and must be left out there.
    if (::geteuid() != 0) {
        const QUrl locked = file(u"locked.txt"_s);
        QFile::setPermissions(locked.toLocalFile(), QFileDevice::Permissions());
        urls << locked;
        named << u"locked.txt"_s;
    }
    // This drop goes to the table's viewport, not to the container around it; both have to take
    // files.
    drop(table().viewport(), urls);
    EXPECT_EQ(titles(), QStringList{u"kept.txt"_s});
    auto* alert = waitForDialog<QMessageBox>(&window.window());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    for (const QString& name : std::as_const(named))
        EXPECT_TRUE(alert->text().contains(name)) << name.toStdString();
    // Only the failures are named; a file that was attached must not appear among them.
    EXPECT_FALSE(alert->text().contains(u"kept.txt"_s));
    alert->accept();
    // The failed entries leave no steps of their own: one undo removes kept.txt and empties the
    // stack.
    undo().undo();
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(AttachmentsTest, TitlesSortWithCaseAndARenameKeepsTheExtensionAndTheSelection)
{
    attach({u"alpha.txt"_s, u"report.pdf"_s, u"Beta.txt"_s});
    // Capitals sort before small letters, so Beta comes before alpha.
    EXPECT_EQ(titles(), (QStringList{u"Beta.txt"_s, u"alpha.txt"_s, u"report.pdf"_s}));
    attachments().selectRows({2});
    table().setFocus();
    // F2 edits the current cell, which is separate from the selection; NoUpdate moves the one
    // without touching the other.
    table().selectionModel()->setCurrentIndex(model().index(2, AttachmentsTableModel::Title),
                                              QItemSelectionModel::NoUpdate);
    QTest::keyClick(&table(), Qt::Key_F2);
    auto* field = qobject_cast<QLineEdit*>(
        table().indexWidget(model().index(2, AttachmentsTableModel::Title)));
    ASSERT_TRUE(field);
    // All the text is replaced by "Zeta" without an extension, and the title still becomes
    // Zeta.pdf.
    field->selectAll();
    typeIntoFocusedField(u"Zeta"_s);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return undo().canUndo(); }, 5000));
    EXPECT_EQ(titles(), (QStringList{u"Beta.txt"_s, u"Zeta.pdf"_s, u"alpha.txt"_s}));
    // The new title moves the file from row 2 to row 1, between Beta and alpha, and the selection
    // goes with it.
    EXPECT_EQ(attachments().selectedRows(), QList<int>{1});
    EXPECT_EQ(undo().undoActionName(), attachmentsText(u"UndoChangeAttachmentTitle"_s));
}

TEST_F(AttachmentsTest, DeletingSelectsTheRowBeforeTheFirstDeletedOne)
{
    attach({u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, u"d.txt"_s});
    struct Case
    {
        QList<int> deleted;
        QList<int> selectedAfter;
    };
    // Deleting row 3 selects row 2, and deleting rows 1 and 2 selects row 0. Nothing comes before
    // row 0, so deleting it selects the row that is now first.
    const Case cases[] = {{{3}, {2}}, {{0}, {0}}, {{1, 2}, {0}}};
    for (const Case& c : cases) {
        attachments().selectRows(c.deleted);
        attachments().onDeleteAttachment();
        EXPECT_EQ(model().rowCount(), 4 - c.deleted.size());
        EXPECT_EQ(attachments().selectedRows(), c.selectedAfter);
        EXPECT_EQ(undo().undoActionName(), attachmentsText(u"UndoAttachmentDeletion"_s));
        // Brings back all four rows, which the next case needs for its indexes.
        undo().undo();
        EXPECT_EQ(model().rowCount(), 4);
    }
    // Leaves a single row, so that the next deletion empties the table and no row remains to
    // select.
    attachments().selectRows({0, 1, 2});
    attachments().onDeleteAttachment();
    attachments().selectRows({0});
    attachments().onDeleteAttachment();
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_TRUE(attachments().selectedRows().isEmpty());
    EXPECT_FALSE(attachments().deleteButton().isEnabled());
}

TEST_F(AttachmentsTest, SaveFileNeedsOneTargetRowWhichARightClickOutsideTheSelectionGives)
{
    attach({u"a.txt"_s, u"b.txt"_s, u"c.txt"_s});
    attachments().selectRows({0, 1});
    // A right-click inside the selection targets all of it: two rows are too many for saving one
    // file, but fine for deleting.
    QMenu* menu = contextMenuOnRow(0);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(itemTagged(*menu, VLMeetingAttachmentsViewController::SaveFile)->isEnabled());
    EXPECT_TRUE(
        itemTagged(*menu, VLMeetingAttachmentsViewController::DeleteAttachment)->isEnabled());
    // The same menu object is used again, so it has to be hidden first; otherwise the wait for a
    // visible menu would pass at once.
    menu->hide();
    menu = contextMenuOnRow(2);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(itemTagged(*menu, VLMeetingAttachmentsViewController::SaveFile)->isEnabled());
    // The click outside made row 2 the target for the menu only; the selection itself stays on
    // rows 0 and 1.
    EXPECT_EQ(attachments().selectedRows(), (QList<int>{0, 1}));
    menu->hide();
}

TEST_F(AttachmentsTest, SavingOverAFileTheUserAgreedToReplaceReplacesIt)
{
    attach({u"report.pdf"_s});
    // The old contents differ from the attachment's bytes, so the wait below ends only once the
    // file has really been replaced.
    const QString existing = file(u"out/existing.pdf"_s, "old").toLocalFile();
    attachments().selectRows({0});
    attachments().onSaveFile();
    saveCopyTo(existing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return contents(existing) == "report.pdf"; }, 5000));
    EXPECT_TRUE(errors.errors().isEmpty());
}

TEST_F(AttachmentsTest, SavingIntoAReadOnlyFolderShowsTheErrorAndKeepsTheOldFile)
{
    // Permissions do not hold root back, so the error expected here would never come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    attach({u"report.pdf"_s});
    attachments().selectRows({0});
    const QString locked = file(u"locked/existing.pdf"_s, "old").toLocalFile();
    const QString folder = QFileInfo(locked).absolutePath();
    // Set only after the file has been written. Without write permission no entry in the folder
    // can be created or replaced, while reading and entering it still work for the dialog.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    attachments().onSaveFile();
    saveCopyTo(locked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.errors().isEmpty(); }, 5000));
    // Writing is allowed again before the last check, so that the temporary folder can be removed
    // with its contents.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(contents(locked), "old");
}

TEST_F(AttachmentsTest, OpeningGivesAFreshCopyAndAMissingFileIsReported)
{
    // A reference, so that the size check at the end also sees anything opened later.
    const QList<QUrl>& opened = openedUrls.urls();
    attach({u"report.pdf"_s});
    attachments().selectRows({0});
    attachments().onOpenFile();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(contents(opened.first().toLocalFile()), "report.pdf");

    // Takes the stored file away while its record stays in the table, so opening and saving each
    // have to report an error: two in all, with nothing more opened.
    QFile::remove(model().attachmentAt(0)->filePath());
    attachments().onOpenFile();
    attachments().onSaveFile();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(errors.errors().size(), 2);
}

TEST_F(AttachmentsTest, TheInvitationMadeThroughTheDocumentFollowsUndoAndRedo)
{
    KXError error;
    // The invitation is made by the document, not by a command of this section, so the table has
    // to pick up the new attachment by itself.
    ASSERT_TRUE(window.document().meetingMakeInvitation(meeting, &error))
        << error.localizedDescription().toStdString();
    ASSERT_EQ(model().rowCount(), 1);
    EXPECT_EQ(model().attachmentAt(0)->type(), VLAttachmentItem::InvitationPdf);
    undo().undo();
    EXPECT_EQ(model().rowCount(), 0);
    undo().redo();
    EXPECT_EQ(model().rowCount(), 1);
}

TEST_F(AttachmentsTest, ADragOutCarriesAPrivateCopyOfTheFile)
{
    attach({u"a.txt"_s, u"b.txt"_s});
    // Both indexes belong to row 1, in different columns, and must give one URL and not two.
    std::unique_ptr<QMimeData> data(model().mimeData({model().index(1, 0), model().index(1, 2)}));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->urls().size(), 1);
    const QString copy = data->urls().first().toLocalFile();
    EXPECT_NE(copy, model().attachmentAt(1)->filePath());
    EXPECT_EQ(contents(copy), "b.txt");
    // The folder around the copy must not be readable for the group or for others; masking with
    // both bits has to leave zero.
    EXPECT_EQ(QFileInfo(QFileInfo(copy).absolutePath()).permissions() &
                  (QFile::ReadOther | QFile::ReadGroup),
              0);
}

TEST_F(AttachmentsTest, ADraggedSavedFileIsAFileOfItsOwnUnderItsStoredName)
{
    attach({u"a.txt"_s});
    KXError error;
    // Only after a save does the attachment's file live in the document's package, and that is the
    // case where a drag must not hand out the package's own file.
    ASSERT_TRUE(window.document().save(&error)) << error.localizedDescription().toStdString();
    const auto attachment = model().attachmentAt(0);
    ASSERT_FALSE(attachment->fileChanged()) << "the file lives in the saved package";

    std::unique_ptr<QMimeData> data(model().mimeData({model().index(0, 0)}));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->urls().size(), 1);
    const QString handed = data->urls().first().toLocalFile();
    EXPECT_EQ(QFileInfo(handed).fileName(), attachment->fileName());
    // Inside the private folder that a later start sweeps when this process has ended.
    EXPECT_TRUE(handed.startsWith(kx::privateTemporaryFolder() + u'/')) << handed.toStdString();
    expectFileOfItsOwn(handed, attachment->filePath());

    // A file gone before the drag begins is not dragged, and the user is told.
    ASSERT_TRUE(QFile::remove(attachment->filePath()));
    // The unique_ptr takes ownership, so data returned against expectation would still be freed.
    EXPECT_EQ(std::unique_ptr<QMimeData>(model().mimeData({model().index(0, 0)})), nullptr);
    ASSERT_FALSE(errors.errors().isEmpty());
    EXPECT_EQ(errors.errors().last().code(), int(FileSystem::NoSuchFile));
}

TEST_F(AttachmentsTest, TheEditorEditsTheRecordNowAtItsRowOnly)
{
    attach({u"a.txt"_s, u"b.txt"_s});
    attachments().selectRows({0});
    attachments().showEditorForRow(0);
    auto* editor = PlanRowEditorPopover::sharedController<VLMeetingAttachmentPropsController>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->sizeLabel().text(), model().attachmentAt(0)->fileSizeString());
    // The box starts checked, so one click turns it off and records a step under its own name.
    editor->includeInMailsBox().click();
    EXPECT_FALSE(model().attachmentAt(0)->includeInEmails());
    EXPECT_EQ(undo().undoActionName(),
              attachmentsText(u"UndoChangeAttachmentIncludeInAttachments"_s));

    // After the first row's attachment left, the editor shows the one now there.
    const auto second = model().attachmentAt(1);
    window.document().meetingRemoveAttachment(meeting, model().attachmentAt(0));
    // The same editor stays open and changes its record; it is not closed and opened again.
    ASSERT_EQ(PlanRowEditorPopover::sharedController<VLMeetingAttachmentPropsController>(), editor);
    EXPECT_EQ(editor->attachmentItem(), second);
    EXPECT_EQ(editor->nameField().text(), u"b.txt"_s);
    editor->notesField().setFocus();
    editor->notesField().setPlainText(u"For the caterers"_s);
    // Setting the text from code is not typing, so the signals that typing and leaving the field
    // would give are emitted by hand, the edit before its end.
    emit editor->notesField().textEdited();
    emit editor->notesField().editingFinished();
    EXPECT_EQ(second->notes(), u"For the caterers"_s);
    EXPECT_EQ(undo().undoActionName(), attachmentsText(u"UndoChangeAttachmentDescription"_s));
}

} // namespace
