/*
 * Lets the user pick participants from two lists in a popover, distribution groups beside the
 * participants of the chosen one, and hands them to a delegate. Choosing a group sets
 * m_currentGroupUID and refills the participants; a search text narrows that same source before it
 * is sorted and given letter rows. Assigning goes by keyboard focus to either the chosen group or
 * the chosen participants, and both ways end in handParticipants(). Whoever reloads both lists
 * calls reloadGroups() first, since it sets the uid that reloadParticipants() reads.
 */
#include "workspaces/common/vlparticipantspickerviewcontroller.h"

#include "controls/kxsplitview.h"
#include "controls/rwfilterfield.h"
#include "controls/rwsimpletablerowview.h"
#include "document/vlproject.h"
#include "kit/kxbeep.h"
#include "kit/kxstring.h"
#include "model/vldistributiongroup.h"
#include "model/vlparticipant.h"
#include "workspaces/common/participantlistrules.h"
#include "workspaces/common/tabledataitemlistmodel.h"

#include <QEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

const QString VLParticipantsPickerViewController::stringsTable =
    u"VLParticipantsPickerViewStrings"_s;
const QString VLParticipantsPickerViewController::assignItemIdentifier =
    u"falkenrod.velmora.participantspicker.assign"_s;
const QString VLParticipantsPickerViewController::doneItemIdentifier =
    u"falkenrod.velmora.participantspicker.done"_s;

namespace {

constexpr int participantRowHeight = 20;
constexpr int initialGroupsPaneWidth = 150;
constexpr int listsHeight = 260;
// The box's frame around the split view.
constexpr int boxFrameWidth = 2;

// The slot is typed on the base class because the base constructor takes a reference to it; as a
// QPointer it reads null once the picker is deleted.
QPointer<PickerPopoverController>& sharedInstance()
{
    static QPointer<PickerPopoverController> controller;
    return controller;
}

} // namespace

VLParticipantsPickerViewController* VLParticipantsPickerViewController::sharedController()
{
    // The cast holds because this class's constructor is the one place that passes this slot to
    // the base class.
    return static_cast<VLParticipantsPickerViewController*>(sharedInstance().data());
}

void VLParticipantsPickerViewController::showForDocumentOfViewPreferredEdgeDelegate(
    VLDocument& document, QWidget* view, unsigned preferredEdge,
    VLParticipantsPickerDelegate* delegate, const QRect& rect)
{
    VLParticipantsPickerViewController* picker = sharedController();
    if (picker) {
        // An open picker is reused: the groups come first, which resets the uid to all
        // participants, then the participants. A new picker fills its lists in its constructor.
        picker->setDocument(&document);
        picker->reloadGroups();
        picker->reloadParticipants();
    } else {
        picker = new VLParticipantsPickerViewController(document);
    }
    picker->setAssignmentDelegate(delegate);
    picker->showRelativeToView(view, preferredEdge, rect);
}

VLParticipantsPickerViewController::VLParticipantsPickerViewController(VLDocument& document)
    : PickerPopoverController(
          sharedInstance(), {stringsTable, u"Assigne"_s, assignItemIdentifier, doneItemIdentifier},
          document)
    , m_groupsModel(new TableDataItemListModel(this))
    , m_participantsModel(new TableDataItemListModel(this))
    , m_splitView(new KXSplitView(Qt::Horizontal))
    , m_tvDistributionGroups(new ListView(*this))
    , m_tvParticipants(new ListView(*this))
    , m_boxView(new QWidget)
{
    buildView();
    // Both calls are needed: reloadGroups() selects a row with the selection handler muted, so it
    // doesn't refill the participants.
    reloadGroups();
    reloadParticipants();
}

void VLParticipantsPickerViewController::buildView()
{
    m_tvDistributionGroups->setObjectName(u"tvDistributionGroups"_s);
    m_tvDistributionGroups->setModel(m_groupsModel);
    m_tvDistributionGroups->setItemDelegate(new TableDataItemGroupsCell(m_tvDistributionGroups));
    m_tvDistributionGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tvDistributionGroups->setAccessibleName(text(u"Groups"_s));
    m_tvDistributionGroups->setKeyDelegate(this);
    m_tvDistributionGroups->verticalHeader()->setMinimumSectionSize(separatorRowHeight);
    m_tvParticipants->setObjectName(u"tvParticipants"_s);
    m_tvParticipants->setModel(m_participantsModel);
    m_tvParticipants->setItemDelegate(new RWSimpleTableRowView(m_tvParticipants));
    m_tvParticipants->verticalHeader()->setDefaultSectionSize(participantRowHeight);
    m_tvParticipants->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tvParticipants->setToolTip(text(u"ListTooltip"_s));
    m_tvParticipants->setAccessibleName(text(u"Title"_s));
    m_tvParticipants->setKeyDelegate(this);

    m_splitView->addWidget(m_tvDistributionGroups);
    m_splitView->addWidget(m_tvParticipants);
    m_splitView->setChildrenCollapsible(false);
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    m_tvDistributionGroups->resize(initialGroupsPaneWidth, listsHeight);
    m_tvDistributionGroups->installEventFilter(this);
    auto* box = new QVBoxLayout(m_boxView);
    box->setContentsMargins(boxFrameWidth / 2, boxFrameWidth / 2, boxFrameWidth / 2,
                            boxFrameWidth / 2);
    box->addWidget(m_splitView);
    m_boxView->setFixedHeight(listsHeight);
    setListsView(m_boxView);
    m_splitView->setSizes({initialGroupsPaneWidth, participantsPaneWidth});
    // Called directly so that the box has its fixed width before the popover is first shown; later
    // changes come through eventFilter().
    splitViewDidResizeSubviews();

    // setModel() gives a view a new selection model, so this connection has to follow it and would
    // be lost if the model were set again.
    connect(m_tvDistributionGroups->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VLParticipantsPickerViewController::groupSelectionDidChange);
    connect(m_tvDistributionGroups, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { assignGroup(index.row()); });
    connect(m_tvParticipants, &QAbstractItemView::doubleClicked, this,
            &VLParticipantsPickerViewController::onBtnAssignClicked);
    connect(&searchField(), &RWFilterField::filterAction, this,
            &VLParticipantsPickerViewController::onEditSearchChanged);
}

void VLParticipantsPickerViewController::setAssignmentDelegate(
    VLParticipantsPickerDelegate* delegate)
{
    m_assignmentDelegate = delegate;
}

void VLParticipantsPickerViewController::setAllowsMultipleSelection(bool allows)
{
    m_allowsMultipleSelection = allows;
    m_tvParticipants->setSelectionMode(allows ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
    // Changing the mode leaves an existing selection as it is, so it is cut down here: of rows 2,
    // 5 and 7 only 2 stays selected.
    if (!allows) {
        const QList<int> rows = selectedRows(*m_tvParticipants);
        if (rows.size() > 1)
            m_tvParticipants->selectRow(rows.first());
    }
}

const QList<VLTableDataItem>& VLParticipantsPickerViewController::distributionGroupRows() const
{
    return m_groupsModel->rows();
}

const QList<VLTableDataItem>& VLParticipantsPickerViewController::participantRows() const
{
    return m_participantsModel->rows();
}

void VLParticipantsPickerViewController::showRelativeToView(QWidget* view, unsigned preferredEdge,
                                                            const QRect& rect)
{
    if (!view)
        return;
    // The anchor is kept because a later change of the box's width shows the popover again at the
    // same place.
    m_anchorView = view;
    m_anchorRect = rect;
    m_preferredEdge = preferredEdge;
    content().adjustSize();
    popover().showRelativeToRectOfViewPreferredEdge(rect, view, preferredEdge);
    // Focus decides what the action button assigns, so the picker starts out assigning
    // participants rather than a group.
    m_tvParticipants->setFocus(Qt::OtherFocusReason);
}

void VLParticipantsPickerViewController::emptyLists()
{
    m_groupsModel->setRows({});
    m_participantsModel->setRows({});
}

void VLParticipantsPickerViewController::reloadGroups()
{
    // Selecting row 0 would otherwise run groupSelectionDidChange(), which clears the search field
    // and refills the participants; here that is left to the caller. The uid is set by hand for
    // the same reason.
    m_groupSelectionMuted = true;
    DistributionGroupRows::setRows(
        *m_groupsModel, *m_tvDistributionGroups,
        DistributionGroupRows::rows(document() ? document()->project() : nullptr,
                                    text(u"AllParticipants"_s)));
    m_tvDistributionGroups->selectRow(0);
    m_currentGroupUID = -1;
    m_groupSelectionMuted = false;
}

void VLParticipantsPickerViewController::groupSelectionDidChange()
{
    if (m_groupSelectionMuted)
        return;
    const QList<int> rows = selectedRows(*m_tvDistributionGroups);
    if (rows.isEmpty())
        return;
    const auto group = m_groupsModel->rows().value(rows.first()).represented<VLDistributionGroup>();
    // A row without a group record, or one whose record is gone, gives -1, which lists all
    // participants.
    m_currentGroupUID = group ? qint64(group->uid()) : -1;
    searchField().setObjectValue({});
    reloadParticipants();
}

void VLParticipantsPickerViewController::onEditSearchChanged()
{
    reloadParticipants(searchField().text());
}

// Refills the participants in fixed steps: source, search, sort, letter rows. The source is built
// anew each time, so a shorter search text brings back those an earlier one left out.
void VLParticipantsPickerViewController::reloadParticipants(const QString& search)
{
    QList<std::shared_ptr<VLParticipant>> source;
    if (document()) {
        VLProject& project = *document()->project();
        // The group is looked up by its uid: one removed meanwhile lists all participants.
        const auto group = m_currentGroupUID >= 0
                               ? project.distributionGroups().find(quint64(m_currentGroupUID))
                               : project.distributionGroups().end();
        // end() stands both for no chosen group (-1, which is not cast to quint64) and for a uid
        // that is not found.
        if (group != project.distributionGroups().end()) {
            source = group->second->participants();
        } else {
            for (const auto& [uid, participant] : project.participants())
                source << participant;
        }
    }
    if (kx::isNullOrEmpty(search)) {
        if (!searchField().text().isEmpty())
            searchField().setObjectValue({});
    } else {
        source = ParticipantListRules::participantsMatching(source, search);
    }
    const ParticipantListRules::Order order = ParticipantListRules::currentTwoKeyOrder();
    // Sorting and letters share one order: taken from different names, the same letter could head
    // several runs of rows.
    m_participantsModel->setRows(ParticipantListRules::rowsWithLetters(
        ParticipantListRules::sorted(std::move(source), order), order.primaryName,
        text(u"NoName"_s)));
    m_tvParticipants->clearSelection();
    // Row 0 is passed over as a letter row, which flags() makes unselectable; row 1 is chosen so
    // that Return can assign at once.
    if (m_participantsModel->rowCount() > 1)
        m_tvParticipants->selectRow(1);
}

QList<std::shared_ptr<VLParticipant>>
VLParticipantsPickerViewController::participantsAtIndexes(const QList<int>& rows) const
{
    QList<std::shared_ptr<VLParticipant>> participants;
    for (int row : rows) {
        // value() gives an empty item for a row out of range, and at() runs after a participant
        // was found there, so it stays in range. Letter rows are skipped: rows 0 (a letter), 1 and
        // 2 give two participants.
        if (auto participant = m_participantsModel->rows().value(row).represented<VLParticipant>();
            participant && !m_participantsModel->rows().at(row).isGroup) {
            participants << participant;
        }
    }
    return participants;
}

void VLParticipantsPickerViewController::onBtnAssignClicked()
{
    // The window's focusWidget() remembers its focus even while the window is inactive. Focus
    // anywhere but in the groups list, the search field included, assigns participants.
    if (m_tvDistributionGroups->window()->focusWidget() == m_tvDistributionGroups)
        assignGroup();
    else
        assignParticipants();
}

void VLParticipantsPickerViewController::assignParticipants()
{
    const QList<std::shared_ptr<VLParticipant>> participants =
        participantsAtIndexes(selectedRows(*m_tvParticipants));
    if (participants.isEmpty()) {
        kx::beep();
        return;
    }
    handParticipants(participants);
}

// Takes the double-clicked row, or the selected one when the row is absent or negative, as an
// invalid index's -1 is. The search text plays no part: the group's participants are handed over
// whole, and an empty group hands over an empty list without a beep.
void VLParticipantsPickerViewController::assignGroup(std::optional<int> clickedRow)
{
    if (!clickedRow || *clickedRow < 0) {
        const QList<int> rows = selectedRows(*m_tvDistributionGroups);
        clickedRow = rows.isEmpty() ? std::nullopt : std::optional<int>(rows.first());
    }
    const auto group =
        clickedRow ? m_groupsModel->rows().value(*clickedRow).represented<VLDistributionGroup>()
                   : nullptr;
    if (!group) {
        kx::beep();
        return;
    }
    handParticipants(group->participants());
}

void VLParticipantsPickerViewController::handParticipants(
    const QList<std::shared_ptr<VLParticipant>>& participants)
{
    // Without a delegate nothing happens. Nothing here closes the popover, so the user can go on
    // assigning unless the delegate closes it.
    if (VLParticipantsPickerDelegate* delegate = m_assignmentDelegate.get())
        delegate->participantsPickerAssignParticipants(this, participants);
}

void VLParticipantsPickerViewController::assignSelection()
{
    onBtnAssignClicked();
}

QMimeData*
VLParticipantsPickerViewController::beginListDrag(const RWDeleteKeyEnabledTableView& list,
                                                  const QList<int>& rows)
{
    return beginDrag(list, rows);
}

// Builds the drag's data and also leaves the records in the document's currentDraggedItems(),
// which endDrag() empties. The unique_ptr frees the data on an early return; release() passes it
// to the caller. The items are set last, so a drag that is turned down leaves them untouched.
QMimeData* VLParticipantsPickerViewController::beginDrag(const RWDeleteKeyEnabledTableView& list,
                                                         const QList<int>& rows)
{
    if (!document())
        return nullptr;
    QList<std::shared_ptr<VLDataObject>> records;
    auto data = std::make_unique<QMimeData>();
    if (&list == m_tvParticipants) {
        const QList<std::shared_ptr<VLParticipant>> participants = participantsAtIndexes(rows);
        if (participants.isEmpty())
            return nullptr;
        VLParticipant::writeToMimeData(participants, *data);
        for (const auto& participant : participants)
            records << participant;
    } else {
        // One group at a time: the groups list selects one row.
        const auto group =
            rows.isEmpty()
                ? nullptr
                : m_groupsModel->rows().value(rows.first()).represented<VLDistributionGroup>();
        if (!group)
            return nullptr;
        group->writeToMimeData(*data);
        records << group;
    }
    document()->currentDraggedItems() = records;
    return data.release();
}

// The participants pane counts with a constant width, so moving the divider widens the box
// instead: a groups pane of 150 dragged to 180 makes the box 30 wider.
void VLParticipantsPickerViewController::splitViewDidResizeSubviews()
{
    const int width = m_tvDistributionGroups->width() + m_splitView->handleWidth() +
                      participantsPaneWidth + boxFrameWidth;
    // Fixing the width can resize the groups pane and queue this method again; stopping at an
    // unchanged width ends that round. minimumWidth() is compared too, because a box that merely
    // happens to have the width isn't fixed yet.
    if (m_boxView->width() == width && m_boxView->minimumWidth() == width)
        return;
    m_boxView->setFixedWidth(width);
    content().adjustSize();
    if (popoverVisible() && m_anchorView)
        popover().showRelativeToRectOfViewPreferredEdge(m_anchorRect, m_anchorView,
                                                        m_preferredEdge);
}

bool VLParticipantsPickerViewController::eventFilter(QObject* watched, QEvent* event)
{
    // After the split view has laid out both panes: a change of the box's width meanwhile
    // would resize the split view in the middle of its own layout.
    if (watched == m_tvDistributionGroups && event->type() == QEvent::Resize) {
        QMetaObject::invokeMethod(this,
                                  &VLParticipantsPickerViewController::splitViewDidResizeSubviews,
                                  Qt::QueuedConnection);
    }
    // The resize is passed on as well, so the pane still gets it; the base class looks for Escape
    // here.
    return PickerPopoverController::eventFilter(watched, event);
}
