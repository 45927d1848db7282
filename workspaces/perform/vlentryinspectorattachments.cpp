// The attachments section of the entry inspector.

#include "workspaces/perform/vlentryinspectorcontroller.h"

#include "controls/dragoutcome.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/menubutton.h"
#include "controls/rwfooterview.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxbeep.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/attachmentfiles.h"
#include "workspaces/common/attachmentstablemodel.h"
#include "workspaces/common/attachmentstaging.h"
#include "workspaces/common/filesleftoutalert.h"
#include "workspaces/perform/vlattachmentpropscontroller.h"
#include "workspaces/perform/vlentriesdraganddrop.h"
#include "workspaces/perform/vlinspectorsection.h"
#include "workspaces/perform/vlperformcontroller.h"

#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLMeetingAttachmentsViewStrings"_s, key);
}

// The attachments table: its selected rows are dragged out as their files, and the files learn
// how the drag ended.
class AttachmentsTableView : public QTableView
{
protected:
    // Replaces the standard drag of the item view so that the model's mime data, the picture and
    // the handling of the outcome are set here. With no selected rows, or with a model of another
    // type, no drag begins.
    void startDrag(Qt::DropActions supportedActions) override
    {
        const auto* attachments = qobject_cast<const AttachmentsTableModel*>(model());
        // selectedRows gives one index for each row instead of one for each cell, so an attachment
        // is not offered twice.
        const QModelIndexList rows = selectionModel()->selectedRows();
        if (!attachments || rows.isEmpty())
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(attachments->mimeData(rows));
        // Qt deletes a drag object after it has run. This one never starts, so it has to be
        // deleted by hand.
        if (!drag->mimeData()) {
            delete drag;
            return;
        }
        // Several rows still show a single picture, that of the first index in the selection's
        // order, which need not be the topmost row.
        if (const auto first = attachments->attachmentAt(rows.first().row()))
            drag->setPixmap(QPixmap::fromImage(first->dragImage()));
        execDrag(*drag, supportedActions, defaultDropAction());
    }
};

// Used for the table's fixed row height and again in reloadAttachments to work out the table's
// height, so both stay in step.
constexpr int attachmentRowHeight = 22;
constexpr int attachmentsTableMargin = 10;
// Serves as the bottom margin of the section's layout and as part of the content height in
// reloadAttachments. If the two differed, the section would cut off its content or leave a gap.
constexpr int attachmentsSectionMargin = 10;

QToolButton* makeFooterButton(const QString& objectName, const QString& title,
                              const QString& tooltipKey)
{
    auto* button = new MenuButton;
    button->setObjectName(objectName);
    button->setText(title);
    button->setAutoRaise(true);
    button->setToolTip(text(tooltipKey));
    // The button's text is a bare symbol, which says little to a screen reader, so the tooltip's
    // wording is the accessible name as well.
    button->setAccessibleName(text(tooltipKey));
    return button;
}

} // namespace

// Builds the table, its menu and the footer and returns them in a view without a parent, which the
// caller has to place. No rows are loaded here; reloadAttachments fills the table and sets its
// height.
QWidget* VLEntryInspectorController::makeAttachmentsView()
{
    // The model reports an edited cell through this callback. Its column is ignored, as the value
    // is taken as the title in every case.
    m_attachments = new AttachmentsTableModel(
        [this](int row, int, const QVariant& title) {
            onAttachmentTitleDidChange(row, title.toString());
        },
        this);
    m_tableViewAttachments = new AttachmentsTableView;
    m_tableViewAttachments->setObjectName(u"tableViewAttachments"_s);
    m_tableViewAttachments->setAccessibleName(text(u"Title"_s));
    // Tab moves on to the next control, as from any list.
    m_tableViewAttachments->setTabKeyNavigation(false);
    // Has to come before the column and selection calls below. The header sections exist only once
    // a model is set, and setModel gives the view a new selection model, so connections made to an
    // earlier one would not see its changes.
    m_tableViewAttachments->setModel(m_attachments);
    m_tableViewAttachments->setColumnHidden(AttachmentsTableModel::Number, true);
    m_tableViewAttachments->horizontalHeader()->hide();
    m_tableViewAttachments->horizontalHeader()->setSectionResizeMode(AttachmentsTableModel::Title,
                                                                     QHeaderView::Stretch);
    m_tableViewAttachments->horizontalHeader()->setSectionResizeMode(
        AttachmentsTableModel::FileType, QHeaderView::Stretch);
    m_tableViewAttachments->verticalHeader()->hide();
    m_tableViewAttachments->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tableViewAttachments->verticalHeader()->setDefaultSectionSize(attachmentRowHeight);
    m_tableViewAttachments->setShowGrid(false);
    m_tableViewAttachments->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableViewAttachments->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts with a click on a row already selected or with the edit key. Double-click is
    // left out because it opens the file.
    m_tableViewAttachments->setEditTriggers(QAbstractItemView::SelectedClicked |
                                            QAbstractItemView::EditKeyPressed);
    // reloadAttachments makes the table tall enough for all its rows, so the table itself has
    // nothing to scroll.
    m_tableViewAttachments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableViewAttachments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are dragged out as files; files from elsewhere are dropped between the rows.
    m_tableViewAttachments->setDragEnabled(true);
    m_tableViewAttachments->setDragDropMode(QAbstractItemView::DragDrop);
    m_tableViewAttachments->setDefaultDropAction(Qt::CopyAction);
    m_tableViewAttachments->setAcceptDrops(true);
    m_tableViewAttachments->viewport()->setAcceptDrops(true);
    // An item view receives its drag and drop events at the viewport, so the filter is installed
    // there and not on the table.
    m_tableViewAttachments->viewport()->installEventFilter(this);
    m_tableViewAttachments->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tableViewAttachments, &QWidget::customContextMenuRequested, this,
            &VLEntryInspectorController::showAttachmentContextMenu);
    // Opens the double-clicked row alone, whatever else is selected.
    connect(m_tableViewAttachments, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) {
                if (index.isValid())
                    openFileAofAttachmentAtIndexes({index.row()});
            });
    connect(m_tableViewAttachments->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VLEntryInspectorController::updateAttachmentButtons);
    connect(m_tableViewAttachments->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VLEntryInspectorController::attachmentPropsFollowChoice);

    // Creates m_attachmentMenu, which the options button takes further down, so it must run before
    // the footer is built.
    setupAttachmentMenu();
    m_footerViewAttachments = new RWFooterView;
    m_footerViewAttachments->setObjectName(u"footerViewAttachments"_s);
    m_btnAddAttachments = makeFooterButton(u"btnAddAttachments"_s, u"+"_s, u"AddButtonTooltip"_s);
    m_btnDeleteAttachments =
        makeFooterButton(u"btnDeleteAttachments"_s, u"\u2212"_s, u"DeleteButtonTooltip"_s);
    m_btnOtionsAttachments =
        makeFooterButton(u"btnOtionsAttachments"_s, u"\u2026"_s, u"OptionsButtonTooltip"_s);
    // The button shares its menu with the table's context menu. Opened from here no row has been
    // clicked, so the commands act on the selection.
    m_btnOtionsAttachments->setMenu(m_attachmentMenu);
    m_btnOtionsAttachments->setPopupMode(QToolButton::InstantPopup);
    connect(m_btnAddAttachments, &QToolButton::clicked, this,
            &VLEntryInspectorController::onAddAttachmentClicked);
    connect(m_btnDeleteAttachments, &QToolButton::clicked, this,
            &VLEntryInspectorController::onDeleteAttachment);
    auto* buttons = new QHBoxLayout(m_footerViewAttachments);
    buttons->setContentsMargins(2, 0, 2, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_btnAddAttachments);
    buttons->addWidget(m_btnDeleteAttachments);
    buttons->addStretch(1);
    buttons->addWidget(m_btnOtionsAttachments);

    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(8, 0, 8, attachmentsSectionMargin);
    column->setSpacing(0);
    column->addWidget(m_tableViewAttachments);
    column->addWidget(m_footerViewAttachments);
    return view;
}

void VLEntryInspectorController::setupAttachmentMenu()
{
    m_attachmentMenu = new QMenu(m_view);
    m_addAttachmentItem = m_attachmentMenu->addAction(
        text(u"AddAttachment"_s), this, &VLEntryInspectorController::onAddAttachmentClicked);
    m_attachmentMenu->addSeparator();
    m_propertiesItem = m_attachmentMenu->addAction(text(u"Properties"_s), this,
                                                   &VLEntryInspectorController::onShowProps);
    m_saveFileItem = m_attachmentMenu->addAction(text(u"SaveFile"_s), this,
                                                 &VLEntryInspectorController::onSaveFile);
    m_openFileItem = m_attachmentMenu->addAction(text(u"OpenFile"_s), this,
                                                 &VLEntryInspectorController::onOpenFile);
    m_attachmentMenu->addSeparator();
    m_deleteAttachmentItem = m_attachmentMenu->addAction(
        text(u"DeleteAttachment"_s), this, &VLEntryInspectorController::onDeleteAttachment);
    // The states are worked out each time the menu opens, because the entry and the selection may
    // have changed since. Separators pass through validateMenuItem too and simply stay enabled.
    connect(m_attachmentMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* item : m_attachmentMenu->actions())
            item->setEnabled(validateMenuItem(*item));
    });
    // The clicked row counts until the chosen command has run.
    connect(m_attachmentMenu, &QMenu::aboutToHide, this, [this] {
        // The menu announces its hiding before the chosen item's triggered signal arrives.
        // Clearing the row at once would make the command act on the selection instead; the queued
        // call waits until control is back in the event loop.
        QMetaObject::invokeMethod(
            this, [this] { m_clickedAttachmentRow = -1; }, Qt::QueuedConnection);
    });
}

void VLEntryInspectorController::showAttachmentContextMenu(const QPoint& position)
{
    // The position is in viewport coordinates, as rowAt expects. Below the last row it returns -1,
    // and the commands then fall back to the selection.
    m_clickedAttachmentRow = m_tableViewAttachments->rowAt(position.y());
    // popup returns without waiting for a choice, which is why the clicked row is kept in a member
    // and not in a local variable.
    m_attachmentMenu->popup(m_tableViewAttachments->viewport()->mapToGlobal(position));
}

QList<int> VLEntryInspectorController::selectedAttachmentRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_tableViewAttachments->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model does not promise table order. Callers that take the first row rely on it
    // being the topmost.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the whole selection in one step; an empty list clears it.
void VLEntryInspectorController::selectAttachmentRows(const QList<int>& rows)
{
    QItemSelection selection;
    // The range covers all columns because selectedRows() reports a row only if every one of its
    // columns is selected.
    for (const int row : rows)
        selection.select(m_attachments->index(row, 0),
                         m_attachments->index(row, AttachmentsTableModel::ColumnCount - 1));
    m_tableViewAttachments->selectionModel()->select(selection,
                                                     QItemSelectionModel::ClearAndSelect);
}

// The rows a menu command acts on. With rows 1 and 2 selected, a right-click on row 4 gives {4},
// while a right-click on row 2 gives {1, 2}.
QList<int> VLEntryInspectorController::attachmentTargetRows() const
{
    const QList<int> selected = selectedAttachmentRows();
    // The upper bound matters because the table may have lost rows since the click.
    if (m_clickedAttachmentRow >= 0 && m_clickedAttachmentRow < m_attachments->rowCount() &&
        !selected.contains(m_clickedAttachmentRow))
        return {m_clickedAttachmentRow};
    return selected;
}

// Properties needs exactly one target row, the file commands and deletion at least one. Everything
// else stays enabled, including the add command, which answers a missing entry with a beep.
bool VLEntryInspectorController::validateMenuItem(const QAction& item) const
{
    if (&item == m_propertiesItem)
        return m_entry && attachmentTargetRows().size() == 1;
    if (&item == m_saveFileItem || &item == m_openFileItem || &item == m_deleteAttachmentItem)
        return m_entry && !attachmentTargetRows().isEmpty();
    return true;
}

// Refills the table from the entry and carries the selection over, then fits the section's height
// to the rows and refreshes what depends on the selection. Without an entry the table becomes
// empty.
void VLEntryInspectorController::reloadAttachments()
{
    // The attachments themselves are remembered, not their rows, because adding, deleting or
    // renaming can move them to other rows.
    QList<std::shared_ptr<VLAttachmentItem>> remembered;
    for (const int row : selectedAttachmentRows())
        remembered << m_attachments->attachmentAt(row);
    m_attachments->setAttachments(m_entry ? m_entry->attachments()
                                          : QList<std::shared_ptr<VLAttachmentItem>>());
    if (!remembered.isEmpty()) {
        QList<int> rows;
        for (int row = 0; row < m_attachments->rowCount(); ++row) {
            if (remembered.contains(m_attachments->attachmentAt(row)))
                rows << row;
        }
        // After a deletion none of the remembered attachments is left, so the row before the first
        // deleted one is selected. If rows 2 and 3 went, that is row 1; if row 0 went, it is the
        // new row 0; in an empty table nothing is selected.
        if (rows.isEmpty() && m_firstDeletedIndex >= 0) {
            const int next = std::max(m_firstDeletedIndex - 1, 0);
            if (next < m_attachments->rowCount())
                rows << next;
            // Used up here, so that a later reload does not select a row on account of an old
            // deletion.
            m_firstDeletedIndex = -1;
        }
        selectAttachmentRows(rows);
    }
    // An empty table keeps one row's room: it shows as a list and takes dropped files.
    const int tableHeight =
        std::max(m_attachments->rowCount(), 1) * attachmentRowHeight + attachmentsTableMargin;
    // Three rows give 3 * 22 + 10 = 76 pixels, and an empty table gives 1 * 22 + 10 = 32.
    m_tableViewAttachments->setFixedHeight(tableHeight);
    m_sectionAttachments->applyContentHeight(
        tableHeight + m_footerViewAttachments->sizeHint().height() + attachmentsSectionMargin);
    m_footerViewAttachments->setDrawsFooter(m_attachments->rowCount() > 0);
    // Called directly, since a reload need not emit selectionChanged, for instance when nothing
    // was selected before or after it.
    updateAttachmentButtons();
    attachmentPropsFollowChoice();
    showLastChange();
}

// Moves a properties popover that already has an attachment along with the selection. It does not
// open one: without a shared controller or an attachment in it, nothing happens.
void VLEntryInspectorController::attachmentPropsFollowChoice()
{
    auto* shown = SharedPopoverController::sharedController<VLAttachmentPropsController>();
    const auto attachment = shown ? shown->attachmentItem() : nullptr;
    // The meetings outline shows the popover for the attachments of meetings.
    if (!attachment || dynamic_cast<VLMeeting*>(attachment->parent()))
        return;
    const QList<int> rows = selectedAttachmentRows();
    // The popover describes a single attachment, so it is hidden when no row or several rows are
    // selected.
    if (!m_entry || rows.size() != 1) {
        shown->hidePopover();
        return;
    }
    const QModelIndex index = m_attachments->index(rows.first(), 0);
    // The popover gets its new attachment before it is moved beside that attachment's row.
    shown->setAttachmentItem(m_attachments->attachmentAt(index.row()));
    shown->showBesideRow(*m_tableViewAttachments, index, KXPopoverBackgroundView::MinYEdge);
}

// Looks at the selection only, not at a row clicked for the context menu, as the footer button has
// no clicked row.
void VLEntryInspectorController::updateAttachmentButtons()
{
    m_btnDeleteAttachments->setEnabled(m_entry && m_attachments->rowCount() > 0 &&
                                       !selectedAttachmentRows().isEmpty());
}

void VLEntryInspectorController::numberOfEntryAttachmentsDidChange()
{
    if (m_entry)
        reloadAttachments();
}

void VLEntryInspectorController::addAttachments(const QList<QUrl>& urls)
{
    addAttachmentFiles(m_entry, urls, VLAttachmentItem::FileIntake::Copy);
}

// Stages the files into the project's attachments folder first and attaches them in the callback,
// which may find that the entry is gone or that another one is shown.
void VLEntryInspectorController::dropAttachments(
    const QList<attachmentstaging::FileToAttach>& files)
{
    if (files.isEmpty() || !m_entry)
        return;
    // A weak pointer, so that pending staging does not keep a removed entry alive.
    const std::weak_ptr<VLMeetingEntry> target = m_entry;
    attachmentstaging::stageFiles(m_document.project()->attachmentsFolder(), files, *this,
                                  [this, target](const QList<QUrl>& staged) {
                                      const auto entry = target.lock();
                                      if (!entry)
                                          return;
                                      const auto& entries = m_document.project()->entries();
                                      // A successful lock shows only that the object still exists,
                                      // and something else may be holding it after it left the
                                      // project. Files are attached only if the project still
                                      // lists this very object under its uid.
                                      const auto live = entries.find(entry->uid());
                                      if (live != entries.end() && live->second == entry)
                                          addAttachmentFiles(entry, staged,
                                                             VLAttachmentItem::FileIntake::Take);
                                  });
}

// Each file ends in one of three ways: a folder gives a beep and is skipped, a file for which no
// attachment can be created is listed by name, and the rest are added. A folder, a good file and a
// failing one thus give one beep, one new attachment and one name in the alert's list.
void VLEntryInspectorController::addAttachmentFiles(const std::shared_ptr<VLMeetingEntry>& entry,
                                                    const QList<QUrl>& urls,
                                                    VLAttachmentItem::FileIntake intake)
{
    if (urls.isEmpty() || !entry)
        return;
    QList<std::shared_ptr<VLAttachmentItem>> added;
    QStringList leftOut;
    {
        // The inner block ends the batch before the table is reloaded and the alert is presented,
        // so neither happens in the middle of the change.
        VLChangeBatch batch(m_document,
                            Strings::text(u"VLPerformViewStrings"_s, u"UndoAddEntryAttachment"_s));
        for (const QUrl& url : urls) {
            if (QFileInfo(url.toLocalFile()).isDir()) {
                kx::beep();
                continue;
            }
            auto attachment = VLAttachmentItem::create(
                entry.get(), m_document.project()->nextAttachmentId(), url, intake);
            if (!attachment) {
                leftOut << url.fileName();
                continue;
            }
            m_document.entryAddAttachment(entry, attachment);
            added << attachment;
        }
    }
    // Staged files can arrive after the user has moved to another entry. They are still added to
    // their own entry, but the table and its selection are left alone.
    if (!added.isEmpty() && entry == m_entry) {
        reloadAttachments();
        QList<int> rows;
        // The rows are looked up after the reload, because the new attachments need not be at the
        // end of the table.
        for (int row = 0; row < m_attachments->rowCount(); ++row) {
            if (added.contains(m_attachments->attachmentAt(row)))
                rows << row;
        }
        selectAttachmentRows(rows);
    }
    presentFilesLeftOut(m_view->window(), leftOut);
}

void VLEntryInspectorController::onAddAttachmentClicked()
{
    if (!m_entry) {
        kx::beep();
        return;
    }
    // The files come back through a callback, and the controller may have been destroyed by then.
    // If it still exists, the files go to the entry shown at that moment, which addAttachments
    // reads from m_entry.
    const QPointer<VLEntryInspectorController> guard(this);
    attachmentfiles::chooseFilesToAttach(m_view->window(), [guard](const QList<QUrl>& files) {
        if (guard)
            guard->addAttachments(files);
    });
}

void VLEntryInspectorController::removeAttachmentsAtIndexes(const QList<int>& rows)
{
    if (!m_entry || rows.isEmpty())
        return;
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    // The topmost deleted row, from which reloadAttachments works out what to select next.
    m_firstDeletedIndex = sorted.first();
    {
        VLChangeBatch batch(
            m_document, Strings::text(u"VLPerformViewStrings"_s, u"UndoRemoveEntryAttachment"_s));
        // Goes from the highest row down, so that a removal cannot shift the rows still to come.
        // For rows 1 and 3, row 3 goes first and row 1 keeps its place.
        for (auto row = sorted.crbegin(); row != sorted.crend(); ++row) {
            if (const auto attachment = m_attachments->attachmentAt(*row))
                m_document.entryRemoveAttachment(m_entry, attachment);
        }
    }
    reloadAttachments();
}

void VLEntryInspectorController::saveFileOfAttachmentAtIndex(int row)
{
    attachmentfiles::saveAttachmentCopy(m_tableViewAttachments->window(),
                                        m_attachments->attachmentAt(row));
}

// Sorts a copy of the rows so that the files are passed on in table order, and leaves out rows
// that have no attachment.
void VLEntryInspectorController::openFileAofAttachmentAtIndexes(const QList<int>& rows)
{
    QList<std::shared_ptr<VLAttachmentItem>> chosen;
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    for (const int row : std::as_const(sorted)) {
        if (auto attachment = m_attachments->attachmentAt(row))
            chosen << attachment;
    }
    attachmentfiles::openAttachments(chosen);
}

// Checks the row count again although the menu item is enabled for one row only, since the index
// below is taken from the first row without a further test.
void VLEntryInspectorController::onShowProps()
{
    const QList<int> rows = attachmentTargetRows();
    if (!m_entry || rows.size() != 1)
        return;
    const QModelIndex index = m_attachments->index(rows.first(), 0);
    VLAttachmentPropsController::showForDocument(
        m_document, m_attachments->attachmentAt(index.row()), m_tableViewAttachments->viewport(),
        KXPopoverBackgroundView::MinYEdge)
        ->showBesideRow(*m_tableViewAttachments, index, KXPopoverBackgroundView::MinYEdge);
    // Puts the keyboard focus on the table once the popover has been shown.
    m_tableViewAttachments->setFocus();
}

void VLEntryInspectorController::onSaveFile()
{
    const QList<int> rows = attachmentTargetRows();
    // Only the topmost target row is saved, even if several are selected.
    if (m_entry && !rows.isEmpty())
        saveFileOfAttachmentAtIndex(rows.first());
}

void VLEntryInspectorController::onOpenFile()
{
    const QList<int> rows = attachmentTargetRows();
    if (m_entry && !rows.isEmpty())
        openFileAofAttachmentAtIndexes(rows);
}

// Serves both the footer button and the menu item, so it takes the target rows and not just the
// selection: a right-clicked row outside the selection is deleted alone.
void VLEntryInspectorController::onDeleteAttachment()
{
    const QList<int> rows = attachmentTargetRows();
    if (!m_entry || rows.isEmpty())
        return;
    m_tableViewAttachments->setFocus(Qt::OtherFocusReason);
    removeAttachmentsAtIndexes(rows);
}

void VLEntryInspectorController::onAttachmentTitleDidChange(int row, const QString& title)
{
    const auto attachment = m_attachments->attachmentAt(row);
    // An edit is dropped while several rows are selected. An unchanged title is dropped too, so
    // that closing the editor without a change leaves no undo step behind.
    if (!m_entry || !attachment || selectedAttachmentRows().size() > 1 ||
        attachment->title() == title)
        return;
    // The document keeps the file's extension and makes the title unique in the entry.
    m_document.changeEntryAttachmentValueForKey(attachment, title, u"title"_s);
    m_document.undoManager().setActionName(text(u"UndoChangeAttachmentTitle"_s));
    // The new title sorts the rows anew once the cell's editor has closed.
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self)
            self->reloadAttachments();
    });
}

// Refuses a drop without an entry, one that comes from this same table and one that offers no
// files. What is left is decided by the vertical position alone.
bool VLEntryInspectorController::acceptsAttachmentDrop(const QDropEvent& drop) const
{
    if (!m_entry || drop.source() == m_tableViewAttachments ||
        vlentriesdrop::offeredFileCount(*drop.mimeData()) == 0)
        return false;
    // Between two rows or below the last one, never onto a row.
    const QPoint position = drop.position().toPoint();
    // rowAt gives -1 below the last row and in an empty table, where the whole area takes the
    // drop.
    const int row = m_tableViewAttachments->rowAt(position.y());
    if (row < 0)
        return true;
    const QRect rect = m_tableViewAttachments->visualRect(m_attachments->index(row, 0));
    constexpr int edge = 4;
    // QRect::bottom() is the last pixel inside the row. A row 22 pixels high from 22 to 43 accepts
    // positions 22 to 25 and 39 to 43 and refuses 26 to 38, which count as on the row.
    return position.y() < rect.top() + edge || position.y() >= rect.bottom() - edge;
}
