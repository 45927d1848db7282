/*
 * Shows the current meeting's objectives in a table and turns menu commands, cell edits and drags
 * into document changes. The handlers do not edit the row list themselves: they call the document
 * and then name the undo action, and the notifications observed from viewDidAppear on bring the
 * result back, as a full reload when the number changes or as a refresh of one row when a property
 * does. Text still being typed takes a side path through the objective's edit title, which serves
 * only to measure the row. Most handlers return early without a current meeting.
 */
#include "workspaces/plan/vlmeetingobjectivesviewcontroller.h"

#include "controls/kxmenu.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/vlpopupbuttontablecellview.h"
#include "document/meetingnotifications.h"
#include "document/vldocument.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingobjective.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/tablerowdrag.h"
#include "workspaces/plan/growingtextcelldelegate.h"
#include "workspaces/plan/objectivestablemodel.h"
#include "workspaces/plan/vlmeetingobjectivepropscontroller.h"

#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingObjectivesViewController::stringsTable = u"VLMeetingObjectsViewStrings"_s;
const QString VLMeetingObjectivesViewController::selectionStateKey = u"VLPlanObjectivesSelection"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(VLMeetingObjectivesViewController::stringsTable, key);
}

QString planText(const QString& key)
{
    return Strings::text(u"VLPlanViewStrings"_s, key);
}

} // namespace

VLMeetingObjectivesViewController::VLMeetingObjectivesViewController(VLDocument& document,
                                                                     QObject* parent)
    : PlanTableSection(document, parent)
    , m_model(new ObjectivesTableModel(
          [this](int row, int column, const QVariant& value) { cellDidChange(row, column, value); },
          this))
{
    setIdentifier(u"PlanObjectives"_s);
    setSelectionStateKey(selectionStateKey);
    buildView();
}

VLMeetingObjectivesViewController::~VLMeetingObjectivesViewController() = default;

void VLMeetingObjectivesViewController::buildView()
{
    setTitle(text(u"Title"_s));
    loadTable(m_model);

    RWDeleteKeyEnabledTableView& table = tableView();
    QHeaderView* header = table.horizontalHeader();
    // The last column must not stretch by position, because the Title column takes the free width
    // through its own resize mode, while Number and Type start at fixed widths.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(ObjectivesTableModel::Title, QHeaderView::Stretch);
    table.setColumnWidth(ObjectivesTableModel::Number, 32);
    table.setColumnWidth(ObjectivesTableModel::Type, 150);
    table.setWordWrap(true);
    table.setItemDelegateForColumn(ObjectivesTableModel::Type,
                                   new VLPopUpButtonTableCellView(&table));
    auto* titles = new GrowingTextCellDelegate(&table);
    table.setItemDelegateForColumn(ObjectivesTableModel::Title, titles);
    // Editing starts with a click on an item that is already selected or with the platform's edit
    // key, so the first click on a title only selects it.
    table.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    table.setDragEnabled(true);
    table.setAcceptDrops(true);
    table.setDragDropMode(QAbstractItemView::DragDrop);
    table.setDefaultDropAction(Qt::MoveAction);
    // Typed text goes to titleTyped for measuring only. The title is stored by the separate path
    // through the model and cellDidChange.
    connect(
        titles, &GrowingTextCellDelegate::textTyped, this,
        [this](const QModelIndex& index, const QString& typed) { titleTyped(index.row(), typed); });
    connect(titles, &GrowingTextCellDelegate::editingEnded, this,
            [this](const QModelIndex& index) { titleEditingEnded(index.row()); });
    setMeasuredColumn(ObjectivesTableModel::Title);

    using Self = VLMeetingObjectivesViewController;
    m_contextMenu = new QMenu(&table);
    m_addMenu = new QMenu(&table);
    // Both menus offer the two add commands; the others go into the context menu alone. The last
    // argument is the tag that validateMenuItem switches on, so a command that is not always
    // available needs a case there too.
    for (QMenu* menu : {m_contextMenu, m_addMenu}) {
        kx::addItemWithTitle(*menu, text(u"AddObjective"_s), this, &Self::onAddObjective, {},
                             AddObjective);
        kx::addItemWithTitle(*menu, text(u"AddNonObjective"_s), this, &Self::onAddNoneObjective, {},
                             AddNonObjective);
    }
    kx::addItemWithTitle(*m_contextMenu, text(u"EditObjective"_s), this, &Self::onEditRows, {},
                         EditObjective);
    kx::addSeparator(*m_contextMenu);
    kx::addItemWithTitle(*m_contextMenu, planText(u"MoveUp"_s), this, &Self::onMoveItemUp, {},
                         MoveUp);
    kx::addItemWithTitle(*m_contextMenu, planText(u"MoveDown"_s), this, &Self::onMoveItemDown, {},
                         MoveDown);
    kx::addSeparator(*m_contextMenu);
    kx::addItemWithTitle(*m_contextMenu, text(u"DeleteObjective"_s), this, &Self::onDeleteRows, {},
                         DeleteObjective);
    validateItemsWhenShown(*m_contextMenu);

    const FooterButtons& buttons = addStandardFooterButtons(stringsTable, MoveButtons::Yes);
    buttons.add->setMenu(m_addMenu);
    // With InstantPopup a press opens the menu at once, so the user picks the kind of objective
    // first and the button needs no clicked handler of its own.
    buttons.add->setPopupMode(QToolButton::InstantPopup);
    connect(buttons.up, &QToolButton::clicked, this, &Self::onMoveItemUp);
    connect(buttons.down, &QToolButton::clicked, this, &Self::onMoveItemDown);
}

bool VLMeetingObjectivesViewController::validateMenuItem(const QAction& item) const
{
    const QList<int> rows = targetRows();
    // Editing needs exactly one target row and deleting at least one. Moving asks canMoveRow with
    // a step of -1 or 1. The add commands have no case, so they stay enabled.
    switch (kx::menuItemTag(item)) {
    case EditObjective:
        return rows.size() == 1;
    case DeleteObjective:
        return !rows.isEmpty();
    case MoveUp:
        return canMoveRow(rows, -1);
    case MoveDown:
        return canMoveRow(rows, 1);
    default:
        return true;
    }
}

std::shared_ptr<VLMeetingObjective>
VLMeetingObjectivesViewController::objectiveAtIndex(int row) const
{
    return m_model->objectiveAt(row);
}

std::shared_ptr<VLDataObject> VLMeetingObjectivesViewController::recordAtRow(int row) const
{
    return m_model->objectiveAt(row);
}

void VLMeetingObjectivesViewController::reloadRows()
{
    // Without a current meeting the model gets an empty list, so no rows of an earlier meeting
    // stay visible.
    m_model->setObjectives(currentMeeting() ? currentMeeting()->objectives()
                                            : QList<std::shared_ptr<VLMeetingObjective>>());
}

PlanRowEditorPopover* VLMeetingObjectivesViewController::makeEditor()
{
    return PlanRowEditorPopover::create<VLMeetingObjectivePropsController>();
}

void VLMeetingObjectivesViewController::viewDidAppear()
{
    PlanTableSection::viewDidAppear();
    observeDocument(VLNumberOfMeetingObjectivesDidChangedNotification,
                    [this](const Notification&) { reloadData(); });
    observeDocument(
        VLMeetingObjectivePropsDidChangedNotification,
        [this](const Notification& notification) { objectivePropsDidChange(notification); });
}

void VLMeetingObjectivesViewController::objectivePropsDidChange(const Notification& notification)
{
    const auto objective =
        notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLMeetingObjective>>();
    // indexOf compares the shared pointers, not the contents, so only the very object held by the
    // model is found. A missing item and an objective outside this list both end as -1 and are
    // ignored.
    const int row = objective ? int(m_model->objectives().indexOf(objective)) : -1;
    if (!currentMeeting() || row < 0)
        return;
    // The model's row is refreshed first, then its height is measured, and only then does the
    // editor follow the row.
    m_model->rowDidChange(row);
    measureRow(row);
    editorFollowsChangedRow(row);
}

QString VLMeetingObjectivesViewController::measuringText(int row) const
{
    const auto objective = m_model->objectiveAt(row);
    // Measuring uses the edit title rather than the stored one, so the row's height can follow
    // text that has not been stored yet.
    return objective ? objective->editTitle() : QString();
}

void VLMeetingObjectivesViewController::onAddObjective()
{
    if (!currentMeeting())
        return;
    focusTable();
    // The row count is the index just past the last row, so the new objective is appended.
    addObjectiveOfTypeAtIndex(VLMeetingObjective::Objective, m_model->rowCount());
}

void VLMeetingObjectivesViewController::onAddNoneObjective()
{
    if (!currentMeeting())
        return;
    focusTable();
    addObjectiveOfTypeAtIndex(VLMeetingObjective::NonObjective, m_model->rowCount());
}

void VLMeetingObjectivesViewController::addRow()
{
    onAddObjective();
}

void VLMeetingObjectivesViewController::addObjectiveOfTypeAtIndex(int type, int index)
{
    const auto meeting = currentMeeting();
    if (!meeting)
        return;
    // Out-of-range indexes are pulled to the nearest end: with 3 objectives, 7 becomes 3 and
    // appends, and -1 becomes 0. The corrected index also serves the selection and the editor
    // below, so all three mean the same row.
    index = std::clamp(index, 0, int(meeting->objectives().size()));
    auto objective = std::make_shared<VLMeetingObjective>();
    // Meeting, type and default title are set before the insertion, so the objective enters the
    // document complete and these values need no changes by key of their own. The meeting is
    // handed over as a raw pointer, which does not keep it alive.
    objective->setMeeting(meeting.get());
    objective->setType(type);
    objective->setTitle(text(type == VLMeetingObjective::Objective
                                 ? u"DefaultNewObjectiveName"_s
                                 : u"DefaultNewNoneObjectiveName"_s));
    document()->meetingInsertMeetingObjectiveAtIndex(meeting, objective, index);
    setUndoActionName(u"UndoObjectiveAddition"_s);
    // The row can be selected only after the insertion, since the index may not exist before it.
    selectRows({index});
    showEditorForNewRowLater(index);
}

bool VLMeetingObjectivesViewController::insertAfter(QAbstractItemView*)
{
    const QList<int> rows = selectedRows();
    // The place follows the first entry of the selection, not the last: for rows 2 and 4, listed
    // in that order, the new objective goes to index 3. Without a selection it goes to the top.
    addObjectiveOfTypeAtIndex(VLMeetingObjective::Objective, rows.isEmpty() ? 0 : rows.first() + 1);
    return true;
}

bool VLMeetingObjectivesViewController::insertBefore(QAbstractItemView*)
{
    const QList<int> rows = selectedRows();
    // Inserting at the row's own index pushes that row down: if row 2 is the first entry, the new
    // objective becomes row 2 and the old one row 3.
    addObjectiveOfTypeAtIndex(VLMeetingObjective::Objective, rows.isEmpty() ? 0 : rows.first());
    return true;
}

void VLMeetingObjectivesViewController::onMoveItemUp()
{
    moveTargetObjective(-1);
}

void VLMeetingObjectivesViewController::onMoveItemDown()
{
    moveTargetObjective(1);
}

void VLMeetingObjectivesViewController::moveTargetObjective(int direction)
{
    // moveTargetRow supplies the row and its destination. The lambda makes the same document call
    // as a drop does, with a list of one row, so both ways of moving share one undo name.
    moveTargetRow(direction, [this](int row, int toIndex) {
        document()->meetingMoveObjectivesAtIndexesToIndex(currentMeeting(), {row}, toIndex);
        setUndoActionName(u"UndoChangeObjectivesOrder"_s);
    });
}

void VLMeetingObjectivesViewController::removeRows(const QList<int>& rows)
{
    const auto meeting = currentMeeting();
    // The lambda captures the local meeting by reference, so it must run before this method
    // returns. The undo name is passed as finished text here, whereas setUndoActionName takes a
    // key and looks it up itself.
    removeRecordsAtRows(rows, text(u"UndoObjectiveDeletion"_s), [&](const auto& objective) {
        document()->meetingRemoveMeetingObjective(
            meeting, std::static_pointer_cast<VLMeetingObjective>(objective));
    });
}

void VLMeetingObjectivesViewController::cellDidChange(int row, int column, const QVariant& value)
{
    // An edit in any other column, such as the number, matches neither branch and is dropped.
    if (column == ObjectivesTableModel::Type)
        onTypeDidChange(row, value.toInt());
    else if (column == ObjectivesTableModel::Title)
        onDescriptionDidChange(row, value.toString());
}

void VLMeetingObjectivesViewController::onTypeDidChange(int row, int type)
{
    const QList<int> selected = selectedRows();
    // An edit outside the first selected row makes its own row the selection. With rows 1 and 3
    // selected in that order, a type chosen in row 3 selects row 3 alone and is stored; one chosen
    // in row 1 keeps both rows and is refused below.
    if (row >= 0 && row < m_model->rowCount() && (selected.isEmpty() || selected.first() != row))
        selectRows({row});
    const auto objective = m_model->objectiveAt(row);
    // The selection is read again because the lines above may have changed it. Choosing the type
    // already held returns here, so it leaves no undo step.
    if (!currentMeeting() || !objective || selectedRows().size() > 1 || objective->type() == type)
        return;
    document()->changeMeetingObjectiveValueForKey(objective, type, u"type"_s);
    setUndoActionName(u"UndoChangeObjectiveType"_s);
}

void VLMeetingObjectivesViewController::onDescriptionDidChange(int row, const QString& title)
{
    const auto objective = m_model->objectiveAt(row);
    // Unlike a type edit, a title edit does not touch the selection; with several rows selected
    // the text is simply not stored. An unchanged title returns as well and adds no undo step.
    if (!currentMeeting() || !objective || selectedRows().size() > 1 ||
        objective->title() == title) {
        return;
    }
    document()->changeMeetingObjectiveValueForKey(objective, title, u"title"_s);
    setUndoActionName(u"UndoChangeObjectiveTitle"_s);
}

void VLMeetingObjectivesViewController::titleTyped(int row, const QString& typed)
{
    const auto objective = m_model->objectiveAt(row);
    if (!objective)
        return;
    // Typed text bypasses the document, so no undo action is named for it. measureRow then gets it
    // back through measuringText.
    objective->setEditTitle(typed);
    measureRow(row);
}

// A title that was not stored shows the stored one again, at its height.
void VLMeetingObjectivesViewController::titleEditingEnded(int row)
{
    const auto objective = m_model->objectiveAt(row);
    if (!objective)
        return;
    objective->setEditTitle(objective->title());
    measureRow(row);
}

void VLMeetingObjectivesViewController::setUndoActionName(const QString& key)
{
    // Callers make their document change first and call this afterwards, so that the name belongs
    // to the step just made.
    document()->undoManager().setActionName(text(key));
}

bool VLMeetingObjectivesViewController::acceptsDrop(const QMimeData& data, const QPoint& position,
                                                    const QObject* source) const
{
    // Qt gives a null source for drags from another application, so those fail here along with
    // sources that are not widgets. The payload holds row numbers, which would point at other
    // objectives in another window's list.
    const auto* sourceView = qobject_cast<const QWidget*>(source);
    if (!currentMeeting() || !sourceView || sourceView->window() != tableView().window() ||
        !data.hasFormat(ObjectivesTableModel::objectiveMimeType)) {
        return false;
    }
    // A valid position is not enough: the payload must also yield at least one row when read
    // against the current row count.
    return TableRowDrag::dropRowAt(tableView(), position).has_value() &&
           !TableRowDrag::rowsFromMimeData(data, ObjectivesTableModel::objectiveMimeType,
                                           m_model->rowCount())
                .isEmpty();
}

bool VLMeetingObjectivesViewController::dropRows(const QMimeData& data, const QPoint& position,
                                                 const QObject* source)
{
    // Repeating the test here also covers the dereference of dropRowAt below, because acceptsDrop
    // has just found a value for the same position.
    if (!acceptsDrop(data, position, source))
        return false;
    const QList<int> rows = TableRowDrag::rowsFromMimeData(
        data, ObjectivesTableModel::objectiveMimeType, m_model->rowCount());
    // The rows are copied because they are int while the document call takes qsizetype indexes.
    // The whole block goes in one call, followed by one undo name.
    document()->meetingMoveObjectivesAtIndexesToIndex(
        currentMeeting(), QList<qsizetype>(rows.cbegin(), rows.cend()),
        *TableRowDrag::dropRowAt(tableView(), position));
    setUndoActionName(u"UndoChangeObjectivesOrder"_s);
    return true;
}

bool VLMeetingObjectivesViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (!isTableViewport(watched))
        return PlanTableSection::eventFilter(watched, event);
    using Self = VLMeetingObjectivesViewController;
    // Returning true keeps a handled event away from the table view's own drop code, so the rows
    // move through the document and not through the view's default move.
    if (TableRowDrag::handleDropEvent(*event, std::bind_front(&Self::acceptsDrop, this),
                                      std::bind_front(&Self::dropRows, this))) {
        return true;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A click on a row's type selects the row first; the cell then opens its pop-up.
        const auto* click = static_cast<QMouseEvent*>(event);
        const QModelIndex index = tableView().indexAt(click->position().toPoint());
        if (click->button() != Qt::LeftButton || !index.isValid() ||
            index.column() != ObjectivesTableModel::Type)
            break;
        const QList<int> selected = selectedRows();
        // The same test as in onTypeDidChange: a selection of several rows whose first entry is
        // the clicked row is left as it is.
        if (selected.isEmpty() || selected.first() != index.row())
            selectRows({index.row()});
        break;
    }
    default:
        break;
    }
    // The press is not consumed here, so unless the base class takes it, it still reaches the
    // table and the cell.
    return PlanTableSection::eventFilter(watched, event);
}
