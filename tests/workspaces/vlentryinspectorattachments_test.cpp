#include "controls/vlpopover.h"
#include "kit/privatetemporaryfolder.h"
#include "model/filesystem.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeetingentrychangelogentry.h"
#include "model/vlparticipant.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/handedfile.h"
#include "tests/support/menupicker.h"
#include "tests/support/mousedrag.h"
#include "tests/support/recorders.h"
#include "tests/workspaces/inspectortestsupport.h"
#include "workspaces/common/attachmentstablemodel.h"
#include "workspaces/common/draggedfilesmimedata.h"
#include "workspaces/perform/vlattachmentpropscontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class InspectorAttachmentsTest : public InspectorTest
{
protected:
    QTableView& table() const { return control<QTableView>(u"tableViewAttachments"_s); }
    const AttachmentsTableModel& attachments() const { return inspector().attachmentsModel(); }
    QStringList titles() const { return rowTexts(table(), AttachmentsTableModel::Title); }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : table().selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void selectRows(const QList<int>& rows) const
    {
        QItemSelectionModel& selection = *table().selectionModel();
        selection.clearSelection();
        for (const int row : rows)
            selection.select(attachments().index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QUrl file(const QString& name, const QByteArray& contents = "data") const
    {
        const QString path = m_files.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(contents);
        return QUrl::fromLocalFile(path);
    }
    QUrl folder(const QString& name) const
    {
        QDir().mkpath(m_files.filePath(name));
        return QUrl::fromLocalFile(m_files.filePath(name));
    }
    static QByteArray contents(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Drops the URLs below the last row, as a file manager does.
    void drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QWidget& viewport = *table().viewport();
        const QPointF below(viewport.width() / 2.0, viewport.height() - 2.0);
        QDragEnterEvent enter(below.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&viewport, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(below, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&viewport, &dropped);
        nextEvent();
    }
    QAction* menuItem(const QString& key) const
    {
        const QString title = Strings::text(u"VLMeetingAttachmentsViewStrings"_s, key);
        for (QAction* item : inspector().attachmentMenu().actions()) {
            if (item->text() == title)
                return item;
        }
        return nullptr;
    }

    QTemporaryDir m_files;
};

TEST_F(InspectorAttachmentsTest, DroppedFilesAreAddedInOneStepFoldersBeepOthersAreNamed)
{
    const auto entry = open(u"Print the badges"_s);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(attachments().attachments().isEmpty());
    const qsizetype steps = undoManager().numberOfUndoActions();
    const QUrl vanished = QUrl::fromLocalFile(m_files.filePath(u"vanished.txt"_s));

    drop({file(u"b.txt"_s), folder(u"photos"_s), vanished, file(u"a.txt"_s)});
    auto* alert = waitForDialog<QMessageBox>(&window.window());
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->informativeText().contains(u"vanished.txt"_s) ||
                alert->text().contains(u"vanished.txt"_s));
    alert->button(QMessageBox::Ok) ? alert->button(QMessageBox::Ok)->click() : alert->accept();

    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(titles(), (QStringList{u"a.txt"_s, u"b.txt"_s}));
    EXPECT_EQ(selectedRows(), (QList<int>{0, 1}));
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoAddEntryAttachment"_s));

    undoManager().undo();
    nextEvent();
    EXPECT_TRUE(entry->attachments().isEmpty());
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(InspectorAttachmentsTest, ADraggedRowHandsOutAFileOfItsOwn)
{
    ASSERT_TRUE(open(u"Signs in two languages"_s));
    ASSERT_EQ(attachments().rowCount(), 1);
    const auto attachment = attachments().attachmentAt(0);
    ASSERT_FALSE(attachment->fileChanged()) << "the file lives in the saved package";
    const std::unique_ptr<QMimeData> data(attachments().mimeData({attachments().index(0, 1)}));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->urls().size(), 1);
    expectFileOfItsOwn(data->urls().first().toLocalFile(), attachment->filePath());
}

TEST_F(InspectorAttachmentsTest, AFileDraggedOutOfThisApplicationEntersWithoutWaitingForItsCopy)
{
    ASSERT_TRUE(open(u"Print the badges"_s));
    PresentedErrorRecorder errors;
    // A copy that fails: only a look at the files could know it.
    DraggedFilesMimeData data(FileSystem::makePrivateTemporaryFolder(),
                              {{u"/no/such/folder/Minutes.pdf"_s, u"Minutes.pdf"_s}});
    QWidget& viewport = *table().viewport();
    QDragEnterEvent enter(QPoint(viewport.width() / 2, viewport.height() - 2), Qt::CopyAction,
                          &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QCoreApplication::processEvents();
    EXPECT_TRUE(errors.errors().isEmpty()) << "the copy was waited for while passing over";
}

// A drag out of the table that nothing takes (here, as with a drag let go over the window's
// own rows) leaves none of the copies it made for other programs.
TEST_F(InspectorAttachmentsTest, ADragThatNothingTookLeavesNoCopies)
{
    ASSERT_TRUE(open(u"Print the badges"_s));
    inspector().addAttachments({file(u"a.txt"_s)});
    nextEvent();
    ASSERT_EQ(attachments().rowCount(), 1);
    selectRows({0});
    const QDir temporary(kx::privateTemporaryFolder());
    const auto folders = [&] {
        return temporary.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    };
    const QStringList before = folders();

    // Pressed on the row and moved beyond the drag distance: the drag runs and ends at once.
    dragWithMouse(*table().viewport(), table().visualRect(attachments().index(0, 0)).center(),
                  QPoint(40, 0));
    nextEvent();

    EXPECT_EQ(folders(), before);
}

// The empty table was 10 pixels high.
TEST_F(InspectorAttachmentsTest, EmptyTableKeepsTheRoomOfOneRow)
{
    ASSERT_TRUE(open(u"Print the badges"_s));
    ASSERT_EQ(attachments().rowCount(), 0);
    EXPECT_GE(table().height() - 2 * table().frameWidth(),
              table().verticalHeader()->defaultSectionSize());
}

TEST_F(InspectorAttachmentsTest, RemovingSelectsTheRowBefore)
{
    struct Case
    {
        int removed;
        int selectedAfter;
    };
    ASSERT_TRUE(open(u"Print the badges"_s));
    inspector().addAttachments(
        {file(u"a.txt"_s), file(u"b.txt"_s), file(u"c.txt"_s), file(u"d.txt"_s), file(u"e.txt"_s)});
    for (const Case test : {Case{3, 2}, Case{0, 0}}) {
        SCOPED_TRACE(test.removed);
        const QString removedTitle = titles().at(test.removed);
        const qsizetype steps = undoManager().numberOfUndoActions();
        selectRows({test.removed});
        ASSERT_TRUE(menuItem(u"DeleteAttachment"_s));
        menuItem(u"DeleteAttachment"_s)->trigger();
        nextEvent();
        EXPECT_FALSE(titles().contains(removedTitle));
        EXPECT_EQ(selectedRows(), QList<int>{test.selectedAfter});
        EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
        EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoRemoveEntryAttachment"_s));
    }
}

TEST_F(InspectorAttachmentsTest, RenamingWritesOnlyANewTitleOfOneSelectedRow)
{
    const auto entry = open(u"Print the badges"_s);
    ASSERT_TRUE(entry);
    inspector().addAttachments({file(u"a.txt"_s), file(u"b.txt"_s)});
    auto& model = const_cast<AttachmentsTableModel&>(attachments());
    const qsizetype steps = undoManager().numberOfUndoActions();

    selectRows({0});
    model.setData(model.index(0, AttachmentsTableModel::Title), u"a.txt"_s, Qt::EditRole);
    nextEvent();
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);

    selectRows({0, 1});
    model.setData(model.index(0, AttachmentsTableModel::Title), u"z"_s, Qt::EditRole);
    nextEvent();
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);

    selectRows({0});
    model.setData(model.index(0, AttachmentsTableModel::Title), u"z"_s, Qt::EditRole);
    nextEvent();
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(),
              Strings::text(u"VLMeetingAttachmentsViewStrings"_s, u"UndoChangeAttachmentTitle"_s));
    // The extension stays; the rows sort anew.
    EXPECT_EQ(titles(), (QStringList{u"b.txt"_s, u"z.txt"_s}));
}

TEST_F(InspectorAttachmentsTest, CommandsActOnTheirTargetRows)
{
    ASSERT_TRUE(open(u"Print the badges"_s));
    for (QAction* item : inspector().attachmentMenu().actions()) {
        if (!item->isSeparator() && item != menuItem(u"AddAttachment"_s)) {
            EXPECT_FALSE(inspector().validateMenuItem(*item)) << item->text().toStdString();
        }
    }
    inspector().addAttachments({file(u"a.txt"_s), file(u"b.txt"_s), file(u"c.txt"_s)});
    selectRows({0, 1});
    EXPECT_TRUE(inspector().validateMenuItem(*menuItem(u"OpenFile"_s)));

    // A right click on a row outside the selection makes the commands act on it alone.
    QWidget& viewport = *table().viewport();
    const QPoint onRow2 = table().visualRect(attachments().index(2, 1)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, onRow2, viewport.mapToGlobal(onRow2));
    QCoreApplication::sendEvent(&viewport, &click);
    EXPECT_EQ(inspector().attachmentTargetRows(), QList<int>{2});
    menuItem(u"DeleteAttachment"_s)->trigger();
    inspector().attachmentMenu().hide();
    nextEvent();
    EXPECT_EQ(titles(), (QStringList{u"a.txt"_s, u"b.txt"_s}));
    EXPECT_EQ(inspector().attachmentTargetRows(), (QList<int>{0, 1}));
}

TEST_F(InspectorAttachmentsTest, PropertiesShowTheOneTargetAttachment)
{
    ASSERT_TRUE(open(u"Print the badges"_s));
    inspector().addAttachments({file(u"a.txt"_s), file(u"b.txt"_s)});
    QAction* properties = menuItem(u"Properties"_s);
    ASSERT_TRUE(properties);
    selectRows({0, 1});
    EXPECT_FALSE(inspector().validateMenuItem(*properties));
    selectRows({1});
    ASSERT_TRUE(inspector().validateMenuItem(*properties));
    properties->trigger();
    nextEvent();
    auto* shown = SharedPopoverController::sharedController<VLAttachmentPropsController>();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->popoverVisible());
    EXPECT_EQ(shown->attachmentItem(), attachments().attachmentAt(1));
    EXPECT_EQ(shown->document(), &document());
    shown->hidePopover();
}

TEST_F(InspectorAttachmentsTest, PropertiesFollowTheChosenAttachmentAndCloseWithAnotherEntry)
{
    ASSERT_TRUE(open(u"Print the badges"_s));
    inspector().addAttachments({file(u"a.txt"_s), file(u"b.txt"_s)});
    selectRows({1});
    menuItem(u"Properties"_s)->trigger();
    nextEvent();
    auto* shown = SharedPopoverController::sharedController<VLAttachmentPropsController>();
    ASSERT_TRUE(shown);

    // One change of the selection, as a click on another row makes.
    table().selectionModel()->select(
        attachments().index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(SharedPopoverController::sharedController<VLAttachmentPropsController>(), shown);
    EXPECT_EQ(shown->attachmentItem(), attachments().attachmentAt(0));

    ASSERT_TRUE(open(u"Step-free entrance"_s));
    EXPECT_EQ(SharedPopoverController::sharedController<VLAttachmentPropsController>(), nullptr);
}

// Opened from the inspector, the popover stayed on screen, and editable, after the workspace
// was left.
TEST_F(InspectorAttachmentsTest, PropertiesCloseWhenThePerformWorkspaceIsLeft)
{
    ASSERT_TRUE(open(u"Print the badges"_s));
    inspector().addAttachments({file(u"a.txt"_s)});
    QWidget& viewport = *table().viewport();
    const QPoint onRow = table().visualRect(attachments().index(0, 1)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, onRow, viewport.mapToGlobal(onRow));
    QCoreApplication::sendEvent(&viewport, &click);
    QMenu* menu = waitForPopupMenu();
    ASSERT_TRUE(menu);
    QAction* properties = menuItem(u"Properties"_s);
    ASSERT_TRUE(properties && properties->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(properties).center());
    nextEvent();
    auto* shown = SharedPopoverController::sharedController<VLAttachmentPropsController>();
    ASSERT_TRUE(shown && shown->popoverVisible());
    const QPointer<QWidget> popoverWindow = shown->popover().popoverWindow();

    // Back in the document's window, the user leaves the workspace.
    window.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.window().isActiveWindow(); }));
    QTest::keyClick(&window.window(), Qt::Key_1, Qt::AltModifier);
    nextEvent();
    ASSERT_FALSE(perform().view()->isVisible());
    EXPECT_EQ(SharedPopoverController::sharedController<VLAttachmentPropsController>(), nullptr);
    // The popover fades out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popoverWindow || !popoverWindow->isVisible(); }));
}

TEST_F(InspectorAttachmentsTest, SavingACopyReplacesOnlyWhenItCan)
{
    ASSERT_TRUE(open(u"Print the badges"_s));
    inspector().addAttachments({file(u"report.pdf"_s, "new bytes")});
    struct Case
    {
        const char* name;
        bool lockedFolder;
        QByteArray expected;
    };
    for (const Case& test : {Case{"replaced", false, "new bytes"}, Case{"locked", true, "old"}}) {
        SCOPED_TRACE(test.name);
        if (test.lockedFolder && ::geteuid() == 0)
            continue; // root writes into read-only folders
        const QString existing =
            file(QString::fromLatin1(test.name) + u"/existing.pdf"_s, "old").toLocalFile();
        const QString parent = QFileInfo(existing).absolutePath();
        if (test.lockedFolder)
            QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner);
        const qsizetype errorsBefore = errors.errors().size();
        selectRows({0});
        menuItem(u"SaveFile"_s)->trigger();
        auto* dialog = waitForDialog<QFileDialog>(&window.window());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->selectedFiles().value(0).section(u'/', -1),
                  attachments().attachmentAt(0)->fileName());
        QTimer agree;
        QObject::connect(&agree, &QTimer::timeout, [&] {
            if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                question->button(QMessageBox::Yes)->click();
        });
        agree.start(20);
        chooseFile(*dialog, existing);
        agree.stop();
        if (test.lockedFolder) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return errors.errors().size() > errorsBefore; }, 5000));
            QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return contents(existing) == test.expected; }, 5000));
    }
}

} // namespace

namespace {

// The user edits an entry field by field in the real window; each edit is one step that the
// list and the change log show, and undo takes them back one by one.
TEST_F(InspectorAttachmentsTest, EditsByHandAreStepsTheListAndLogFollow)
{
    const auto entry = open(u"Print the badges"_s);
    ASSERT_TRUE(entry);
    const QString titleBefore = entry->title();
    const auto responsibleBefore = entry->responsible();
    const QDateTime dueBefore = entry->dueDate();
    const qsizetype logBefore = entry->changeLog().size();
    const qsizetype steps = undoManager().numberOfUndoActions();
    const auto listShows = [&](const QString& text) {
        const QStringList shown = rows();
        return std::any_of(shown.begin(), shown.end(),
                           [&](const QString& row) { return row.contains(text); });
    };
    const auto& log = control<QLabel>(u"lblLastChangeLogEntries"_s);

    auto& title = control<RWExpandingTextField>(u"edtTitle"_s);
    focus(title);
    title.selectAll();
    typeIntoFocusedField(u"Badges are printed"_s);
    pressKey(Qt::Key_Tab);
    nextEvent();
    EXPECT_EQ(entry->title(), u"Badges are printed"_s);
    EXPECT_TRUE(listShows(u"Badges are printed"_s));
    EXPECT_EQ(entry->changeLog().size(), logBefore + 1);
    EXPECT_TRUE(log.text().endsWith(entry->changeLog().last()->localizedAction()));

    std::shared_ptr<VLParticipant> clara;
    for (const auto& [uid, participant] : window.project().participants()) {
        if (participant->lastName() == u"Diaz")
            clara = participant;
    }
    ASSERT_TRUE(clara);
    auto& box = control<VLDraggableComboBox>(u"cbResponsible"_s);
    focus(box);
    box.lineEdit()->selectAll();
    typeIntoFocusedField(clara->displayNameWithCompany());
    closeList(box);
    pressKey(Qt::Key_Tab);
    nextEvent();
    EXPECT_EQ(entry->responsible(), clara);

    chooseMove(u"btnMoveDueDate"_s, 1);
    EXPECT_EQ(entry->dueDate(), dueBefore.addDays(7));

    drop({file(u"badge proof.pdf"_s)});
    // The file is copied on a worker; the attachment comes when the copy is done.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !titles().isEmpty(); }, 5000));
    EXPECT_EQ(titles(), QStringList{u"badge proof.pdf"_s});
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 4);
    // The attachment's record is the last change now.
    EXPECT_TRUE(log.text().endsWith(entry->changeLog().last()->localizedAction()));

    undoManager().undo();
    nextEvent();
    EXPECT_TRUE(titles().isEmpty());
    undoManager().undo();
    nextEvent();
    EXPECT_EQ(entry->dueDate(), dueBefore);
    EXPECT_EQ(control<KXDatePicker>(u"dpDueDate"_s).objectValue(), dueBefore);
    undoManager().undo();
    nextEvent();
    EXPECT_EQ(entry->responsible(), responsibleBefore);
    undoManager().undo();
    nextEvent();
    EXPECT_EQ(entry->title(), titleBefore);
    EXPECT_TRUE(listShows(titleBefore));
    EXPECT_EQ(control<RWExpandingTextField>(u"edtTitle"_s).toPlainText(), titleBefore);
}

} // namespace
