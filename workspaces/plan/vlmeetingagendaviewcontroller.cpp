/*
 * Shows the agenda of the current meeting as a table, with a field for the agenda notes below it,
 * and turns menu, button, key and drag actions into changes to the document. An edit does not
 * write to the table model: it goes through the document, gets an undo name, and comes back as a
 * notification that reloads or refreshes the rows. Row actions work on the target or selected
 * rows, and single-item actions take the first of them. The participant picker answers later
 * through a delegate call, so the item it was opened for is remembered in between.
 */
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"

#include "controls/kithooks.h"
#include "controls/kxmenu.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfooterview.h"
#include "controls/vlicontableheadercell.h"
#include "controls/vlwindow.h"
#include "document/meetingnotifications.h"
#include "document/vldocument.h"
#include "kit/kximage.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlparticipant.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/common/tablerowdrag.h"
#include "workspaces/plan/agendatablemodel.h"
#include "workspaces/plan/vlmeetingagendaitempropscontroller.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingAgendaViewController::stringsTable = u"VLMeetingAgendaViewStrings"_s;
const QString VLMeetingAgendaViewController::selectionStateKey = u"VLPlanAgendaSelection"_s;

namespace {

// Looks up a key in this section's own string table. Undo names set through setUndoActionName pass
// through here too, so callers of that method hand over a key and not finished text.
QString text(const QString& key)
{
    return Strings::text(VLMeetingAgendaViewController::stringsTable, key);
}

// The two move titles come from the plan view's table instead of this section's own.
QString planText(const QString& key)
{
    return Strings::text(u"VLPlanViewStrings"_s, key);
}

} // namespace

// The model must exist before buildView runs, because loadTable is given it there.
VLMeetingAgendaViewController::VLMeetingAgendaViewController(VLDocument& document, QObject* parent)
    : PlanTableSection(document, parent)
    , m_model(new AgendaTableModel(this))
{
    setIdentifier(u"PlanAgenda"_s);
    setSelectionStateKey(selectionStateKey);
    buildView();
}

VLMeetingAgendaViewController::~VLMeetingAgendaViewController() = default;

// The order matters: loadTable comes before the table is configured, the menus take the table as
// their parent, and the options menu has to exist before the footer button that opens it is added.
void VLMeetingAgendaViewController::buildView()
{
    auto* below = new QWidget;
    auto* belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(0, 8, 0, 0);
    m_lblAgendaNotes = new QLabel(text(u"Notes"_s), below);
    m_agendaNotes = new MeetingLocationField(true, below);
    m_agendaNotes->setAccessibleName(text(u"Notes"_s));
    belowLayout->addWidget(m_lblAgendaNotes);
    belowLayout->addWidget(m_agendaNotes);
    setTitle(text(u"Title"_s));
    loadTable(m_model, below);

    RWDeleteKeyEnabledTableView& table = tableView();
    auto* header = new VLIconTableHeaderCell(Qt::Horizontal, &table);
    // The header is replaced before any width or resize mode is set, since a QTableView keeps
    // these in its header and a later replacement would lose them.
    table.setHorizontalHeader(header);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    // Sections cannot be narrower than the header's minimum, so it is set to the collapsed width
    // that the responsible column shrinks to.
    header->setMinimumSectionSize(collapsedResponsibleWidth);
    header->setHeaderImage(AgendaTableModel::Responsible,
                           kx::imageNamed(u"VLResponsibleTemplate"_s));
    // The title column takes the space the other columns leave, so narrowing the responsible
    // column widens the titles.
    header->setSectionResizeMode(AgendaTableModel::Title, QHeaderView::Stretch);
    table.setColumnWidth(AgendaTableModel::Number, 32);
    for (int column :
         {AgendaTableModel::Start, AgendaTableModel::Finish, AgendaTableModel::Duration})
        table.setColumnWidth(column, 84);
    table.setColumnWidth(AgendaTableModel::Responsible, 120);
    table.setWordWrap(true);
    table.setDragEnabled(true);
    table.setAcceptDrops(true);
    table.setDragDropMode(QAbstractItemView::DragDrop);
    table.setDefaultDropAction(Qt::MoveAction);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == AgendaTableModel::Responsible)
            toggleResponsibleColumn();
    });

    m_columnAnimation.setDuration(responsibleAnimationMs);
    m_columnAnimation.setEasingCurve(QEasingCurve::InQuad);
    // Each animation step sets a real column width, so a toggle in mid-animation can read the
    // current width back from the table.
    connect(&m_columnAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& width) {
                tableView().setColumnWidth(AgendaTableModel::Responsible, width.toInt());
            });

    m_contextMenu = buildMenu(true);
    m_optionsMenu = buildMenu(false);

    using Self = VLMeetingAgendaViewController;
    const FooterButtons& buttons = addStandardFooterButtons(stringsTable, MoveButtons::Yes);
    addFooterButton(u"\u2026"_s, text(u"OptionsButtonTooltip"_s), m_optionsMenu);
    connect(buttons.add, &QToolButton::clicked, this, &Self::onAddAgendaItem);
    connect(buttons.up, &QToolButton::clicked, this, &Self::onMoveItemUp);
    connect(buttons.down, &QToolButton::clicked, this, &Self::onMoveItemDown);
    connect(m_agendaNotes, &MeetingLocationField::editingFinished, this, &Self::agendaNotesDidEnd);
    // The panel height is updated on every text change, while the text reaches the document only
    // when editing finishes.
    connect(m_agendaNotes, &QPlainTextEdit::textChanged, this, [this] { updatePanelHeight(); });
    // Titles wrap, so the title column is the one whose text decides the row height; measuringText
    // supplies that text.
    setMeasuredColumn(AgendaTableModel::Title);
}

// Builds both the context menu and the footer's options menu; only the context menu gets the edit
// command. The tags given here are what validateMenuItem switches on, so a new command that can be
// unavailable needs a tag and a case there.
QMenu* VLMeetingAgendaViewController::buildMenu(bool withEdit)
{
    auto* menu = new QMenu(&tableView());
    using Self = VLMeetingAgendaViewController;
    kx::addItemWithTitle(*menu, text(u"AddAgendaItem"_s), this, &Self::onAddAgendaItem, {},
                         AddAgendaItem);
    if (withEdit) {
        kx::addItemWithTitle(*menu, text(u"EditAgendaItem"_s), this, &Self::onEditRows, {},
                             EditAgendaItem);
    }
    kx::addSeparator(*menu);
    kx::addItemWithTitle(*menu, text(u"AssignResponsible"_s), this, &Self::onAssignResponsible, {},
                         AssignResponsible);
    kx::addItemWithTitle(*menu, text(u"RemoveResponsible"_s), this, &Self::onRemoveResponsible, {},
                         RemoveResponsible);
    kx::addItemWithTitle(*menu, text(u"ClearDelay"_s), this, &Self::onClearDelay, {}, ClearDelay);
    kx::addSeparator(*menu);
    kx::addItemWithTitle(*menu, planText(u"MoveUp"_s), this, &Self::onMoveItemUp, {}, MoveUp);
    kx::addItemWithTitle(*menu, planText(u"MoveDown"_s), this, &Self::onMoveItemDown, {}, MoveDown);
    kx::addSeparator(*menu);
    kx::addItemWithTitle(*menu, text(u"DeleteAgendaItem"_s), this, &Self::onDeleteRows, {},
                         DeleteAgendaItem);
    validateItemsWhenShown(*menu);
    return menu;
}

// Decides from the target rows whether a command is enabled. Editing needs exactly one row.
// Removing the responsible person and clearing the delay test the first row only, because
// changeFirstTargetItem changes just that one. With rows 2 and 4 targeted and a delay on row 4
// only, clearing is disabled.
bool VLMeetingAgendaViewController::validateMenuItem(const QAction& item) const
{
    const QList<int> rows = targetRows();
    // Null when nothing is targeted, so the cases below test it before reading the item.
    const auto first = rows.isEmpty() ? nullptr : agendaItemAtIndex(rows.first());
    switch (kx::menuItemTag(item)) {
    case EditAgendaItem:
        return rows.size() == 1;
    case DeleteAgendaItem:
    case AssignResponsible:
        return !rows.isEmpty();
    case RemoveResponsible:
        return first && first->responsible();
    case ClearDelay:
        return first && first->delay() != 0;
    case MoveUp:
        return canMoveRow(rows, -1);
    case MoveDown:
        return canMoveRow(rows, 1);
    default:
        return true;
    }
}

std::shared_ptr<VLMeetingAgendaItem> VLMeetingAgendaViewController::agendaItemAtIndex(int row) const
{
    return m_model->itemAt(row);
}

// Gives the base class the same item as agendaItemAtIndex, but typed as a general data object.
// removeRows relies on this when it casts back.
std::shared_ptr<VLDataObject> VLMeetingAgendaViewController::recordAtRow(int row) const
{
    return m_model->itemAt(row);
}

// Without a current meeting the table gets an empty list, and showAgendaNotes empties and disables
// the field.
void VLMeetingAgendaViewController::reloadRows()
{
    m_model->setItems(currentMeeting() ? currentMeeting()->agendaItems()
                                       : QList<std::shared_ptr<VLMeetingAgendaItem>>());
    showAgendaNotes();
}

PlanRowEditorPopover* VLMeetingAgendaViewController::makeEditor()
{
    return PlanRowEditorPopover::create<VLMeetingAgendaItemPropsController>();
}

void VLMeetingAgendaViewController::viewDidAppear()
{
    PlanTableSection::viewDidAppear();
    // Adding or removing items changes the row count, so it reloads everything; the property
    // notifications below refresh only the rows or the notes field.
    observeDocument(VLNumberOfMeetingAgendaItemsDidChangedNotification,
                    [this](const Notification&) { reloadData(); });
    observeDocument(
        VLMeetingAgendaItemPropsDidChangedNotification,
        [this](const Notification& notification) { agendaItemPropsDidChange(notification); });
    observeDocument(VLMeetingPropsDidChangedNotification, [this](const Notification& notification) {
        meetingPropsDidChange(notification);
    });
    showAgendaNotes();
}

// Refreshes what one item's change can affect. A change of start, finish or delay refreshes all
// rows; another key, such as the title, refreshes and measures the item's own row.
void VLMeetingAgendaViewController::agendaItemPropsDidChange(const Notification& notification)
{
    const auto item =
        notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLMeetingAgendaItem>>();
    if (!item || !currentMeeting())
        return;
    const QString key = notification.userInfo.value(u"key"_s).toString();
    const bool times = key == u"start" || key == u"finish" || key == u"delay";
    const int row = int(m_model->items().indexOf(item));
    if (times) {
        m_model->rowsDidChange(0, m_model->rowCount() - 1);
    } else if (row >= 0) {
        m_model->rowsDidChange(row, row);
        // Only this branch measures again, since the row height follows the title and not the
        // times.
        measureRow(row);
    } else {
        // The item is not in the table, for instance because it belongs to another meeting, so
        // neither the editor nor the buttons need an update.
        return;
    }
    if (PlanRowEditorPopover* editor = openEditor()) {
        editor->noteNumberOfRowsDidChange();
        // Times move along the chain, so the item shown may change with any other.
        const QList<int> selected = selectedRows();
        if (!selected.isEmpty())
            editorFollowsChangedRow(times ? selected.first() : row);
    }
    updateButtons();
}

// Ignores changes to meetings other than the current one. A time key refreshes all rows, and any
// other key refreshes the notes field.
void VLMeetingAgendaViewController::meetingPropsDidChange(const Notification& notification)
{
    if (!currentMeeting() ||
        notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLMeeting>>() !=
            currentMeeting()) {
        return;
    }
    const QString key = notification.userInfo.value(u"key"_s).toString();
    if (key == u"start" || key == u"finish" || key == u"delay")
        m_model->rowsDidChange(0, m_model->rowCount() - 1);
    else
        showAgendaNotes();
}

void VLMeetingAgendaViewController::showAgendaNotes()
{
    const QString notes = currentMeeting() ? currentMeeting()->agendaNotes() : QString();
    // The field is written only when its text differs, so a change to some unrelated meeting
    // property does not replace identical text under the user.
    if (m_agendaNotes->toPlainText() != notes)
        m_agendaNotes->setObjectValue(notes);
    m_agendaNotes->setEnabled(currentMeeting() != nullptr);
}

void VLMeetingAgendaViewController::agendaNotesDidEnd()
{
    const auto meeting = currentMeeting();
    const QString notes = m_agendaNotes->toPlainText();
    // Ending an edit without a change must not leave an undo step that does nothing.
    if (!meeting || notes == meeting->agendaNotes())
        return;
    document()->changeMeetingValueForKey(meeting, notes, u"agendaNotes"_s);
    setUndoActionName(u"UndoAgendaNotes"_s);
}

QString VLMeetingAgendaViewController::measuringText(int row) const
{
    const auto item = m_model->itemAt(row);
    return item ? item->editTitle() : QString();
}

void VLMeetingAgendaViewController::onAddAgendaItem()
{
    if (!currentMeeting())
        return;
    focusTable();
    addAgendaItemAtIndex(m_model->rowCount());
}

void VLMeetingAgendaViewController::addRow()
{
    onAddAgendaItem();
}

// Inserts a new item of zero length that starts where the item before it finishes, or at the
// meeting's start when it comes first. If the item at index 1 finishes at 10:30, a new one at
// index 2 starts and finishes at 10:30.
void VLMeetingAgendaViewController::addAgendaItemAtIndex(int index)
{
    const auto meeting = currentMeeting();
    if (!meeting)
        return;
    // An index equal to the number of items is valid and means appending; anything outside the
    // range is pulled to the nearest end.
    index = std::clamp(index, 0, int(meeting->agendaItems().size()));
    auto item = std::make_shared<VLMeetingAgendaItem>();
    // The id, meeting, title and times are all set before the insertion, so whoever reacts to it
    // sees a complete item.
    item->setUid(meeting->nextAgendaItemId());
    item->setMeeting(meeting.get());
    item->setTitle(text(u"DefaultNewAgendaItemName"_s));
    const QDateTime start =
        index > 0 ? meeting->agendaItems().at(index - 1)->finish() : meeting->start();
    item->setStart(start);
    item->setFinish(start);
    document()->meetingInsertMeetingAgendaItemAtIndex(meeting, item, index);
    setUndoActionName(u"UndoAgendaItemAddition"_s);
    selectRows({index});
    // The editor is asked for last, once the new row has been inserted and selected.
    showEditorForNewRowLater(index);
}

// Inserts behind the first selected row, not the last: with rows 2 and 4 selected, the new item
// gets index 3. Without a selection it goes to the top. Returning true reports the key as handled.
bool VLMeetingAgendaViewController::insertAfter(QAbstractItemView*)
{
    const QList<int> rows = selectedRows();
    addAgendaItemAtIndex(rows.isEmpty() ? 0 : rows.first() + 1);
    return true;
}

bool VLMeetingAgendaViewController::insertBefore(QAbstractItemView*)
{
    const QList<int> rows = selectedRows();
    addAgendaItemAtIndex(rows.isEmpty() ? 0 : rows.first());
    return true;
}

bool VLMeetingAgendaViewController::performEnter(QAbstractItemView*)
{
    onEditRows();
    return true;
}

void VLMeetingAgendaViewController::onAssignResponsible()
{
    const QList<int> rows = targetRows();
    if (currentMeeting() && !rows.isEmpty())
        assignResponsibleToItemAtIndex(rows.first());
}

// Opens the picker beside the responsible cell and returns; the choice arrives later in
// participantsPickerAssignParticipants.
void VLMeetingAgendaViewController::assignResponsibleToItemAtIndex(int row)
{
    const auto item = agendaItemAtIndex(row);
    if (!currentMeeting() || !item)
        return;
    // Remembered before the picker is shown, and as the item itself and not its row, because rows
    // can move while the picker is open.
    m_pickerItem = item;
    RWDeleteKeyEnabledTableView& table = tableView();
    // visualRect gives viewport coordinates, so the viewport, not the table, is passed along as
    // the view the cell belongs to.
    const QRect cell = table.visualRect(m_model->index(row, AgendaTableModel::Responsible));
    VLParticipantsPickerViewController::showForDocumentOfViewPreferredEdgeDelegate(
        *document(), table.viewport(), KXPopoverBackgroundView::MaxXEdge, this, cell);
    if (VLParticipantsPickerViewController* picker =
            VLParticipantsPickerViewController::sharedController())
        picker->setAllowsMultipleSelection(false);
    focusTable();
}

void VLMeetingAgendaViewController::participantsPickerAssignParticipants(
    VLParticipantsPickerViewController*, const QList<std::shared_ptr<VLParticipant>>& participants)
{
    const auto meeting = currentMeeting();
    const auto item = m_pickerItem.lock();
    // The item may have been deleted, or another meeting chosen, while the picker was open. The
    // weak reference and the membership test stop the choice from reaching an item that is no
    // longer on this agenda.
    if (!meeting || !item || !meeting->agendaItems().contains(item))
        return;
    // A group without members names no one.
    if (participants.isEmpty()) {
        kx::beep();
        return;
    }
    if (item->responsible() == participants.first())
        return;
    document()->changeMeetingAgendaItemValueForKey(item, QVariant::fromValue(participants.first()),
                                                   u"responsible"_s);
    setUndoActionName(u"UndoAgendaItemResponsible"_s);
}

void VLMeetingAgendaViewController::onRemoveResponsible()
{
    // The empty pointer is wrapped with its participant type, so the value has the same type as
    // when a person is assigned.
    changeFirstTargetItem(QVariant::fromValue(std::shared_ptr<VLParticipant>()), u"responsible"_s,
                          u"UndoAgendaItemResponsible"_s);
}

void VLMeetingAgendaViewController::onClearDelay()
{
    changeFirstTargetItem(0.0, u"delay"_s, u"UndoAgendaItemClearDelay"_s);
}

// Shared by the two commands that clear a property of the first target row.
void VLMeetingAgendaViewController::changeFirstTargetItem(const QVariant& value, const QString& key,
                                                          const QString& undoNameKey)
{
    const QList<int> rows = targetRows();
    const auto item = rows.isEmpty() ? nullptr : agendaItemAtIndex(rows.first());
    if (!currentMeeting() || !item)
        return;
    // This test knows two keys only: "delay" counts as cleared at zero, and any other key is taken
    // to mean the responsible person. A further property needs its own case here, or its change
    // may be dropped.
    const bool unchanged = key == u"delay" ? item->delay() == 0 : !item->responsible();
    if (unchanged)
        return;
    document()->changeMeetingAgendaItemValueForKey(item, value, key);
    setUndoActionName(undoNameKey);
}

void VLMeetingAgendaViewController::onMoveItemUp()
{
    moveTargetItem(-1);
}

void VLMeetingAgendaViewController::onMoveItemDown()
{
    moveTargetItem(1);
}

void VLMeetingAgendaViewController::moveTargetItem(int direction)
{
    // moveTargetRow works out the destination from the direction; the callback only performs the
    // move and names the undo step.
    moveTargetRow(direction, [this](int row, int toIndex) {
        document()->meetingMoveMeetingAgendaItemsAtIndexesToIndex(currentMeeting(), {row}, toIndex);
        setUndoActionName(u"UndoAgendaItemOrder"_s);
    });
}

void VLMeetingAgendaViewController::removeRows(const QList<int>& rows)
{
    const auto meeting = currentMeeting();
    // The undo name is passed as finished text here, because this call does not go through
    // setUndoActionName, which would look up the key itself.
    removeRecordsAtRows(rows, text(u"UndoAgendaItemDeletion"_s), [&](const auto& item) {
        document()->meetingRemoveMeetingAgendaItem(
            meeting, std::static_pointer_cast<VLMeetingAgendaItem>(item));
    });
}

// Starts from the width the column has now, so a second click during the animation turns it round
// without a jump. At 120 the column is wider than 50 and collapses; at 50 or less it expands.
void VLMeetingAgendaViewController::toggleResponsibleColumn()
{
    const int width = tableView().columnWidth(AgendaTableModel::Responsible);
    m_columnAnimation.stop();
    m_columnAnimation.setStartValue(width);
    m_columnAnimation.setEndValue(width <= 50 ? expandedResponsibleWidth
                                              : collapsedResponsibleWidth);
    m_columnAnimation.start();
}

void VLMeetingAgendaViewController::setUndoActionName(const QString& key)
{
    document()->undoManager().setActionName(text(key));
}

std::optional<int> VLMeetingAgendaViewController::dropRowAt(const QPoint& position) const
{
    return TableRowDrag::dropRowAt(tableView(), position);
}

// Accepts only agenda rows dragged within the same window. The dragged data is read as row
// numbers, which would point at the wrong items in another window's agenda. A drag from another
// application has no source object and is refused.
bool VLMeetingAgendaViewController::acceptsDrop(const QMimeData& data, const QPoint& position,
                                                const QObject* source) const
{
    const auto* sourceView = qobject_cast<const QWidget*>(source);
    if (!currentMeeting() || !sourceView || sourceView->window() != tableView().window() ||
        !data.hasFormat(AgendaTableModel::agendaItemMimeType)) {
        return false;
    }
    return dropRowAt(position).has_value() &&
           !AgendaTableModel::rowsFromMimeData(data, m_model->rowCount()).isEmpty();
}

bool VLMeetingAgendaViewController::dropRows(const QMimeData& data, const QPoint& position,
                                             const QObject* source)
{
    // Checked again at the drop itself; it also guarantees that dropRowAt has a value when it is
    // dereferenced below.
    if (!acceptsDrop(data, position, source))
        return false;
    const QList<int> rows = AgendaTableModel::rowsFromMimeData(data, m_model->rowCount());
    const QList<qsizetype> indexes(rows.cbegin(), rows.cend());
    // All dragged rows move in a single document call, so the undo name that follows covers the
    // whole move.
    document()->meetingMoveMeetingAgendaItemsAtIndexesToIndex(currentMeeting(), indexes,
                                                              *dropRowAt(position));
    setUndoActionName(u"UndoAgendaItemOrder"_s);
    return true;
}

// A double click on a responsible cell picks that item's responsible person.
void VLMeetingAgendaViewController::rowDoubleClicked(const QModelIndex& index)
{
    if (index.column() == AgendaTableModel::Responsible)
        assignResponsibleToItemAtIndex(index.row());
    else
        PlanTableSection::rowDoubleClicked(index);
}

// Drop events arrive at the table's viewport, not at the table, so that is the object watched. An
// event the drag helper handles stops here; everything else goes on to the base class.
bool VLMeetingAgendaViewController::eventFilter(QObject* watched, QEvent* event)
{
    using Self = VLMeetingAgendaViewController;
    if (isTableViewport(watched) &&
        TableRowDrag::handleDropEvent(*event, std::bind_front(&Self::acceptsDrop, this),
                                      std::bind_front(&Self::dropRows, this))) {
        return true;
    }
    return PlanTableSection::eventFilter(watched, event);
}
