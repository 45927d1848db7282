/*
 * Shows the current meeting's attachments as a table and carries out the commands on them. The
 * open dialog, drops on the table and drops on the container view meet in addAttachments, which
 * adds the files in one batch. viewDidAppear subscribes to the document's notifications; from then
 * on a changed count or title reloads the table, while another property refreshes one row. Since
 * the rows are sorted by title, row numbers hold only until the next reload, so code that waits
 * keeps the attachment itself.
 */
#include "workspaces/plan/vlmeetingattachmentsviewcontroller.h"

#include "controls/kithooks.h"
#include "controls/kxmenu.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "document/meetingnotifications.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "model/filesystem.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/attachmentfiles.h"
#include "workspaces/common/attachmentstablemodel.h"
#include "workspaces/common/filesleftoutalert.h"
#include "workspaces/plan/vlmeetingattachmentpropscontroller.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingAttachmentsViewController::stringsTable =
    u"VLMeetingAttachmentsViewStrings"_s;
const QString VLMeetingAttachmentsViewController::selectionStateKey =
    u"VLPlanAttachmentsSelection"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(VLMeetingAttachmentsViewController::stringsTable, key);
}

// A local path gives its last part, /docs/plan.pdf becoming plan.pdf. That part is empty for a
// path ending in a slash, and then the whole URL stands in, so the alert has something to show.
QString nameOf(const QUrl& url)
{
    const QString name =
        url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toDisplayString();
    return name.isEmpty() ? url.toDisplayString() : name;
}

} // namespace

// The model is this object's child and its callback holds this, so it does not outlive the
// controller. It must exist before buildView, which loads the table with it.
VLMeetingAttachmentsViewController::VLMeetingAttachmentsViewController(VLDocument& document,
                                                                       QObject* parent)
    : PlanTableSection(document, parent)
    , m_model(new AttachmentsTableModel(
          [this](int row, int, const QVariant& title) { onTitleDidChange(row, title.toString()); },
          this))
{
    setIdentifier(u"PlanAttachments"_s);
    setSelectionStateKey(selectionStateKey);
    setKeepsSelectedRecords(true);
    buildView();
}

VLMeetingAttachmentsViewController::~VLMeetingAttachmentsViewController() = default;

void VLMeetingAttachmentsViewController::buildView()
{
    m_containerView = new VLAttachmentsContainerView;
    m_containerView->setAcceptedPBoardType(u"text/uri-list"_s);
    m_containerView->setDraggingDelegate(this);
    m_containerView->setDraggingEnabled(true);
    setTitle(text(u"Title"_s));
    loadTable(m_model, nullptr, m_containerView);

    RWDeleteKeyEnabledTableView& table = tableView();
    QHeaderView* header = table.horizontalHeader();
    // The title takes the width the fixed columns leave: of 612 pixels, 32 go to the number and
    // 180 to the type, and 400 remain. Stretching the last section would make the type column grow
    // too.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(AttachmentsTableModel::Title, QHeaderView::Stretch);
    table.setColumnWidth(AttachmentsTableModel::Number, 32);
    table.setColumnWidth(AttachmentsTableModel::FileType, 180);
    // Double click is left out of the triggers because eventFilter uses it to open the editor
    // popover.
    table.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    table.setDragEnabled(true);
    // Accepting drops lets the drag events reach the table's viewport, where eventFilter decides
    // on them before the view does.
    table.setAcceptDrops(true);
    table.setDragDropMode(QAbstractItemView::DragDrop);
    table.setDefaultDropAction(Qt::CopyAction);

    m_contextMenu = buildMenu();
    m_optionsMenu = buildMenu();
    connect(addStandardFooterButtons(stringsTable, MoveButtons::No).add, &QToolButton::clicked,
            this, &VLMeetingAttachmentsViewController::onAddAttachment);
    addFooterButton(u"\u2026"_s, text(u"OptionsButtonTooltip"_s), m_optionsMenu);
}

QMenu* VLMeetingAttachmentsViewController::buildMenu()
{
    using Self = VLMeetingAttachmentsViewController;
    auto* menu = new QMenu(&tableView());
    kx::addItemWithTitle(*menu, text(u"AddAttachment"_s), this, &Self::onAddAttachment, {},
                         AddAttachment);
    kx::addItemWithTitle(*menu, text(u"EditAttachment"_s), this, &Self::onEditRows, {},
                         EditAttachment);
    kx::addSeparator(*menu);
    kx::addItemWithTitle(*menu, text(u"SaveFile"_s), this, &Self::onSaveFile, {}, SaveFile);
    kx::addItemWithTitle(*menu, text(u"OpenFile"_s), this, &Self::onOpenFile, {}, OpenFile);
    kx::addSeparator(*menu);
    kx::addItemWithTitle(*menu, text(u"DeleteAttachment"_s), this, &Self::onDeleteRows, {},
                         DeleteAttachment);
    validateItemsWhenShown(*menu);
    return menu;
}

bool VLMeetingAttachmentsViewController::validateMenuItem(const QAction& item) const
{
    // Opening, saving and editing want exactly one target row: with rows 2 and 4 targeted, only
    // adding and deleting can stay enabled. A tag not listed here leaves its item enabled.
    const QList<int> rows = targetRows();
    switch (kx::menuItemTag(item)) {
    case AddAttachment:
        return currentMeeting() != nullptr;
    case DeleteAttachment:
        return !rows.isEmpty();
    case SaveFile:
    case OpenFile:
    case EditAttachment:
        return rows.size() == 1;
    default:
        return true;
    }
}

std::shared_ptr<VLAttachmentItem>
VLMeetingAttachmentsViewController::attachmentItemAtIndex(int row) const
{
    return m_model->attachmentAt(row);
}

std::shared_ptr<VLDataObject> VLMeetingAttachmentsViewController::recordAtRow(int row) const
{
    return m_model->attachmentAt(row);
}

void VLMeetingAttachmentsViewController::reloadRows()
{
    m_model->setAttachments(currentMeeting() ? currentMeeting()->attachments()
                                             : QList<std::shared_ptr<VLAttachmentItem>>());
}

PlanRowEditorPopover* VLMeetingAttachmentsViewController::makeEditor()
{
    return PlanRowEditorPopover::create<VLMeetingAttachmentPropsController>();
}

void VLMeetingAttachmentsViewController::viewDidAppear()
{
    PlanTableSection::viewDidAppear();
    observeDocument(VLNumberOfMeetingAttachmentItemsDidChangedNotification,
                    [this](const Notification&) { reloadData(); });
    observeDocument(
        VLMeetingAttachmentItemPropsDidChangedNotification,
        [this](const Notification& notification) { attachmentPropsDidChange(notification); });
    observeDocument(VLMeetingPropsDidChangedNotification, [this](const Notification& notification) {
        meetingPropsDidChange(notification);
    });
}

void VLMeetingAttachmentsViewController::attachmentPropsDidChange(const Notification& notification)
{
    const auto attachment =
        notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLAttachmentItem>>();
    if (!attachment || !currentMeeting())
        return;
    // A new title may move the row.
    if (notification.userInfo.value(u"key"_s).toString() == u"title") {
        reloadData();
        return;
    }
    // The index is -1 for an attachment of another meeting, whose change does not concern the rows
    // shown.
    const int row = int(m_model->attachments().indexOf(attachment));
    if (row < 0)
        return;
    m_model->rowDidChange(row);
    editorFollowsChangedRow(row);
}

// Making, undoing and redoing an invitation or minutes adds or removes their document without
// a count notification.
void VLMeetingAttachmentsViewController::meetingPropsDidChange(const Notification& notification)
{
    const QString key = notification.userInfo.value(u"key"_s).toString();
    if (currentMeeting() && (key == u"invitation" || key == u"meeting_minutes") &&
        notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLMeeting>>() ==
            currentMeeting()) {
        reloadData();
    }
}

void VLMeetingAttachmentsViewController::onAddAttachment()
{
    if (!currentMeeting())
        return;
    focusTable();
    // The chosen files come through a callback, which may run after this controller is gone. The
    // lambda therefore holds a QPointer, null by then, and not this.
    const QPointer<VLMeetingAttachmentsViewController> guard(this);
    attachmentfiles::chooseFilesToAttach(tableView().window(), [guard](const QList<QUrl>& files) {
        if (guard)
            guard->addAttachments(files);
    });
}

void VLMeetingAttachmentsViewController::addRow()
{
    onAddAttachment();
}

// Rows are sorted by title, so a new one cannot be placed before or after another; both insert
// commands just add files.
bool VLMeetingAttachmentsViewController::insertAfter(QAbstractItemView*)
{
    onAddAttachment();
    return true;
}

bool VLMeetingAttachmentsViewController::insertBefore(QAbstractItemView*)
{
    onAddAttachment();
    return true;
}

bool VLMeetingAttachmentsViewController::performEnter(QAbstractItemView*)
{
    RWDeleteKeyEnabledTableView& table = tableView();
    // A focused widget inside the viewport is a cell's editor, so this Return is the one that ends
    // the edit and must not start a new one. The viewport itself does not count, as a widget is
    // not its own ancestor.
    const QWidget* focused = QApplication::focusWidget();
    if (focused && table.viewport()->isAncestorOf(focused))
        return true;
    const QList<int> rows = selectedRows();
    if (!rows.isEmpty())
        table.edit(m_model->index(rows.first(), AttachmentsTableModel::Title));
    return true;
}

void VLMeetingAttachmentsViewController::addAttachments(const QList<QUrl>& urls)
{
    const auto meeting = currentMeeting();
    if (!meeting || urls.isEmpty())
        return;
    QList<std::shared_ptr<VLAttachmentItem>> added;
    QStringList leftOut;
    // The lambda fills added and leftOut by reference, and both are read after the call. Given
    // notes.txt, a folder, a web address and a missing file, it adds the first, beeps at the
    // second and lists the other two with their reasons, under one undo name.
    runBatch(text(u"UndoAttachmentAddition"_s), VLChangeBatch::Notifications::Off, [&] {
        for (const QUrl& url : urls) {
            // Tested first because toLocalFile gives an empty string for a URL that is not a local
            // file.
            if (!url.isLocalFile()) {
                leftOut << nameOf(url) + u" \u2014 "_s + text(u"NotALocalFile"_s);
                continue;
            }
            const QFileInfo file(url.toLocalFile());
            // Folders are sorted out before the isFile test, which they would fail too, ending up
            // in the alert.
            if (file.isDir()) {
                kx::beep();
                continue;
            }
            if (!file.isFile()) {
                leftOut << nameOf(url) + u" \u2014 "_s + text(u"NoSuchFile"_s);
                continue;
            }
            KXError error;
            auto attachment = VLAttachmentItem::create(
                meeting.get(), document()->project()->nextAttachmentId(), url, &error);
            if (!attachment) {
                leftOut << nameOf(url) + u" \u2014 "_s + error.localizedDescription();
                continue;
            }
            document()->meetingAddAttachment(meeting, attachment);
            added << attachment;
        }
    });
    // The rows are looked up only now, since sorting by title may scatter them: files dropped as
    // Zeta, Alpha can land in rows 5 and 0. This needs a model that already holds the new
    // attachments, as indexOf gives -1 for one it lacks.
    if (!added.isEmpty()) {
        QList<int> rows;
        for (const auto& attachment : std::as_const(added))
            rows << int(m_model->attachments().indexOf(attachment));
        selectRows(rows);
        scrollRowIntoView(selectedRows().value(0, -1));
    }
    presentFilesLeftOut(tableView().window(), leftOut, text(u"FilesLeftOutMessage"_s));
}

void VLMeetingAttachmentsViewController::removeRows(const QList<int>& rows)
{
    const auto meeting = currentMeeting();
    // The callback receives records as the base type; the cast back relies on recordAtRow
    // returning attachments.
    removeRecordsAtRows(rows, text(u"UndoAttachmentDeletion"_s), [&](const auto& attachment) {
        document()->meetingRemoveAttachment(meeting,
                                            std::static_pointer_cast<VLAttachmentItem>(attachment));
    });
}

void VLMeetingAttachmentsViewController::onOpenFile()
{
    QList<std::shared_ptr<VLAttachmentItem>> attachments;
    for (int row : targetRows()) {
        if (auto attachment = m_model->attachmentAt(row))
            attachments << attachment;
    }
    openAttachments(attachments);
}

void VLMeetingAttachmentsViewController::openAttachments(
    const QList<std::shared_ptr<VLAttachmentItem>>& attachments)
{
    attachmentfiles::openAttachments(attachments);
}

void VLMeetingAttachmentsViewController::onSaveFile()
{
    const QList<int> rows = targetRows();
    if (!rows.isEmpty())
        saveFileOfAttachment(m_model->attachmentAt(rows.first()));
}

void VLMeetingAttachmentsViewController::saveFileOfAttachment(
    const std::shared_ptr<VLAttachmentItem>& attachment)
{
    attachmentfiles::saveAttachmentCopy(tableView().window(), attachment);
}

void VLMeetingAttachmentsViewController::onTitleDidChange(int row, const QString& title)
{
    const auto attachment = m_model->attachmentAt(row);
    // A typed title is dropped when it equals the stored one, which avoids an undo step that
    // changes nothing, and also when several rows are selected.
    if (!currentMeeting() || !attachment || selectedRows().size() > 1 ||
        attachment->title() == title) {
        return;
    }
    // The new title re-sorts the rows, which must wait until the cell's editor has closed.
    const std::weak_ptr<VLAttachmentItem> edited = attachment;
    // By the time this runs the attachment may be deleted, the meeting switched or the title
    // already set, so each is checked again. The row number is not carried over, as it may then
    // mean another attachment. With this as context, Qt drops the call if the controller is
    // destroyed first.
    QTimer::singleShot(0, this, [this, edited, title] {
        const auto attachment = edited.lock();
        if (!attachment || !currentMeeting() ||
            !currentMeeting()->attachments().contains(attachment) || attachment->title() == title) {
            return;
        }
        document()->changeMeetingAttachmentValueForKey(attachment, title, u"title"_s);
        setUndoActionName(u"UndoChangeAttachmentTitle"_s);
    });
}

void VLMeetingAttachmentsViewController::containerViewDidDragUrlsOperation(
    VLAttachmentsContainerView*, const QList<QUrl>& urls, unsigned)
{
    addAttachments(urls);
}

bool VLMeetingAttachmentsViewController::acceptsDrop(const QMimeData& data) const
{
    // hasUrls tells only that the data offers a URL list, which may still be empty, so the list is
    // checked as well.
    return currentMeeting() && data.hasUrls() && !data.urls().isEmpty();
}

bool VLMeetingAttachmentsViewController::dropUrls(const QMimeData& data)
{
    if (!acceptsDrop(data))
        return false;
    addAttachments(data.urls());
    return true;
}

void VLMeetingAttachmentsViewController::setUndoActionName(const QString& key)
{
    document()->undoManager().setActionName(text(key));
}

bool VLMeetingAttachmentsViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (!isTableViewport(watched))
        return PlanTableSection::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Rows dragged out of this table are not dropped back into it.
        const bool own = drop->source() == &tableView();
        // The event is ignored towards the source but still reported as handled, which keeps the
        // view's own drop code from accepting it.
        if (own || !acceptsDrop(*drop->mimeData())) {
            drop->ignore();
            return true;
        }
        // Copy is set before accepting so that the source does not take the drop for a move and
        // remove its files.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (event->type() == QEvent::Drop)
            dropUrls(*drop->mimeData());
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() != Qt::LeftButton || !currentMeeting() || m_model->rowCount() == 0)
            break;
        // A double click below the last row hits no index and leaves the selection as it is, so
        // with row 1 selected the editor opens for row 1.
        const QModelIndex index = tableView().indexAt(click->position().toPoint());
        if (index.isValid())
            selectRows({index.row()});
        const QList<int> selected = selectedRows();
        if (!selected.isEmpty())
            showEditorForRow(selected.first());
        return true;
    }
    default:
        break;
    }
    return PlanTableSection::eventFilter(watched, event);
}
