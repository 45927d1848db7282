/*
 * Runs a single shared popover from which people or whole groups of a document are assigned or
 * dragged out. Showing it either repoints the live picker at the new document or builds one, then
 * fills the group list before the participant list, because the second reads the group chosen in
 * the first. Selecting a group or typing a search rebuilds the participant rows. Button, Enter,
 * double click and touch bar end in one call to the assignment delegate. Closing goes through
 * hidePopover, which gives up the shared slot, empties the lists and deletes the picker later.
 */
#include "workspaces/initiate/vlparticipantspickerviewcontroller.h"

#include "controls/kxsplitview.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfilterfield.h"
#include "controls/rwsimpletablerowview.h"
#include "controls/touchbar.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxbeep.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "model/vldistributiongroup.h"
#include "model/vlparticipant.h"
#include "workspaces/initiate/participantlistrules.h"
#include "workspaces/initiate/tabledataitemlistmodel.h"

#include <QCollator>
#include <QDrag>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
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

// The QPointer turns null by itself once the picker is destroyed, so a stale picker is never
// handed out. A function-local static puts off its construction until the first use.
QPointer<VLParticipantsPickerViewController>& sharedInstance()
{
    static QPointer<VLParticipantsPickerViewController> controller;
    return controller;
}

QString text(const QString& key)
{
    return Strings::text(VLParticipantsPickerViewController::stringsTable, key);
}

// A selection gives its indexes in no promised order and may name a row more than once. Rows 5, 2,
// 5 come back as 2, 5, so callers can take first() as the topmost row and hand records over in
// list order.
QList<int> ascendingRows(const QModelIndexList& indexes)
{
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// A list of the picker: the rows it drags are the picker's to write.
class PickerListView : public RWDeleteKeyEnabledTableView
{
public:
    PickerListView(VLParticipantsPickerViewController& picker, QWidget* parent)
        : RWDeleteKeyEnabledTableView(parent)
        , m_picker(&picker)
    {
        horizontalHeader()->hide();
        horizontalHeader()->setStretchLastSection(true);
        verticalHeader()->hide();
        setShowGrid(false);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
    }

protected:
    // Replaces the view's own drag so that the picker writes the data. Selected rows that the
    // model does not mark as draggable are left out, while the others still go. A null result from
    // beginDrag means there is nothing to drag, and no drag begins.
    void startDrag(Qt::DropActions) override
    {
        QList<int> rows;
        for (int row : ascendingRows(selectionModel()->selectedRows())) {
            if (model()->flags(model()->index(row, 0)) & Qt::ItemIsDragEnabled)
                rows << row;
        }
        QMimeData* data = m_picker ? m_picker->beginDrag(*this, rows) : nullptr;
        if (!data)
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // exec returns only when the drag has ended, so the document's list of dragged items stays
        // filled while a drop is handled and is cleared by endDrag afterwards.
        drag->exec(Qt::CopyAction);
        if (m_picker)
            m_picker->endDrag();
    }

private:
    QPointer<VLParticipantsPickerViewController> m_picker;
};

} // namespace

VLParticipantsPickerViewController* VLParticipantsPickerViewController::sharedController()
{
    return sharedInstance();
}

void VLParticipantsPickerViewController::showForDocumentOfViewPreferredEdgeDelegate(
    VLDocument& document, QWidget* view, unsigned preferredEdge,
    VLParticipantsPickerDelegate* delegate, const QRect& rect)
{
    QPointer<VLParticipantsPickerViewController>& picker = sharedInstance();
    if (picker) {
        // The order matters: reloadGroups reads the new document and resets the current group to
        // -1, and reloadParticipants then lists by that value. The other way round, the
        // participants would be looked up with a group uid left over from the previous document.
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
    : m_groupsModel(new TableDataItemListModel(this))
    , m_participantsModel(new TableDataItemListModel(this))
    , m_content(new QWidget)
    , m_lblTitle(new QLabel(text(u"Title"_s)))
    , m_edtSearch(new RWFilterField)
    , m_splitView(new KXSplitView(Qt::Horizontal))
    , m_tvDistributionGroups(new PickerListView(*this, nullptr))
    , m_tvParticipants(new PickerListView(*this, nullptr))
    , m_btnAssign(new QPushButton(text(u"Assigne"_s)))
    , m_btnDone(new QPushButton(text(u"Done"_s)))
    , m_boxView(new QWidget)
    , m_popover(new KXPopover(m_content, this))
{
    buildView();
    setDocument(&document);
    m_popover->setBehavior(KXPopover::ApplicationDefined);
    m_popover->setCanBecomeKey(true);
    m_popover->setDelegate(this);
    reloadGroups();
    reloadParticipants();
}

VLParticipantsPickerViewController::~VLParticipantsPickerViewController()
{
    dropShared();
    // Deleted in the destructor's body, so the popover goes while the picker's members still
    // exist.
    delete m_popover;
}

void VLParticipantsPickerViewController::buildView()
{
    QFont titleFont = m_lblTitle->font();
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);
    m_edtSearch->setPlaceholderText(text(u"Search"_s));
    m_edtSearch->setAccessibleName(text(u"Search"_s));
    m_edtSearch->setObjectName(u"edtSearch"_s);

    m_tvDistributionGroups->setObjectName(u"tvDistributionGroups"_s);
    // Each model is set before the connections below, because setModel gives the view a new
    // selection model. A connection made earlier would stay on the old one.
    m_tvDistributionGroups->setModel(m_groupsModel);
    m_tvDistributionGroups->setItemDelegate(new TableDataItemGroupsCell(m_tvDistributionGroups));
    m_tvDistributionGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tvDistributionGroups->setAccessibleName(text(u"Groups"_s));
    m_tvDistributionGroups->setKeyDelegate(this);
    // The header does not shrink a section below its minimum size, so the minimum is lowered to
    // the separator's height. Without this, the resizeSection calls in reloadGroups could leave
    // the separator row too tall.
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
    // Extra width goes to the participants, so widening the box leaves the groups pane at the
    // width the user dragged it to. splitViewDidResizeSubviews relies on this.
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    m_tvDistributionGroups->resize(initialGroupsPaneWidth, listsHeight);
    m_tvDistributionGroups->installEventFilter(this);
    auto* box = new QVBoxLayout(m_boxView);
    // Half the frame on each side: 2 / 2 = 1 pixel left and 1 right, which add up to the
    // boxFrameWidth counted in splitViewDidResizeSubviews.
    box->setContentsMargins(boxFrameWidth / 2, boxFrameWidth / 2, boxFrameWidth / 2,
                            boxFrameWidth / 2);
    box->addWidget(m_splitView);
    m_boxView->setFixedHeight(listsHeight);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnAssign);
    buttons->addWidget(m_btnDone);
    m_btnDone->setDefault(true);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(12, 10, 12, 10);
    column->addWidget(m_lblTitle);
    column->addWidget(m_edtSearch);
    column->addWidget(m_boxView);
    column->addLayout(buttons);
    m_content->setWindowTitle(text(u"Title"_s));
    m_splitView->setSizes({initialGroupsPaneWidth, participantsPaneWidth});
    // Called directly so that the box has its width before the first show. The event filter would
    // only do this later, through the event loop.
    splitViewDidResizeSubviews();

    connect(m_tvDistributionGroups->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VLParticipantsPickerViewController::groupSelectionDidChange);
    connect(m_tvDistributionGroups, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { assignGroup(index.row()); });
    connect(m_tvParticipants, &QAbstractItemView::doubleClicked, this,
            &VLParticipantsPickerViewController::onBtnAssignClicked);
    connect(m_edtSearch, &RWFilterField::filterAction, this,
            &VLParticipantsPickerViewController::onEditSearchChanged);
    connect(m_btnAssign, &QPushButton::clicked, this,
            &VLParticipantsPickerViewController::onBtnAssignClicked);
    connect(m_btnDone, &QPushButton::clicked, this,
            &VLParticipantsPickerViewController::hidePopover);
}

// Points the picker at another document without reloading anything; the callers reload both lists
// afterwards. A null document leaves the lists to be rebuilt without groups or participants.
void VLParticipantsPickerViewController::setDocument(VLDocument* document)
{
    // Without this, the destruction of a document shown earlier would close a picker that has
    // moved on to another. It also keeps the connection single when the same document is set
    // again.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    // The picker never outlives what it shows.
    if (document)
        connect(document, &QObject::destroyed, this,
                &VLParticipantsPickerViewController::hidePopover);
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
    // Changing the mode does not trim a selection already made, so it is cut down to its topmost
    // row here: rows 2, 4 and 5 become row 2.
    if (!allows) {
        const QList<int> rows = ascendingRows(m_tvParticipants->selectionModel()->selectedRows());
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

bool VLParticipantsPickerViewController::popoverVisible() const
{
    return m_popover->isShown();
}

// Remembers view, rectangle and edge, because splitViewDidResizeSubviews shows the popover again
// at the same place when its width changes. Without a view nothing is shown or remembered. Focus
// goes to the participants, so Enter assigns people until the user moves to the groups.
void VLParticipantsPickerViewController::showRelativeToView(QWidget* view, unsigned preferredEdge,
                                                            const QRect& rect)
{
    if (!view)
        return;
    m_anchorView = view;
    m_anchorRect = rect;
    m_preferredEdge = preferredEdge;
    m_content->adjustSize();
    m_popover->showRelativeToRectOfViewPreferredEdge(rect, view, preferredEdge);
    m_tvParticipants->setFocus(Qt::OtherFocusReason);
}

// The one way to close the picker. The shared slot is given up first, so a show requested from now
// on builds a new picker instead of reusing one about to be deleted. A visible popover leaves the
// rest to popoverDidClose; a hidden one has nothing to close, so the lists are emptied and the
// deletion is scheduled here.
void VLParticipantsPickerViewController::hidePopover()
{
    dropShared();
    if (popoverVisible()) {
        m_hiding = true;
        m_popover->close();
        return;
    }
    emptyLists();
    deleteLater();
}

// Refuses every close that did not start in hidePopover, which sets the flag just before it calls
// close.
bool VLParticipantsPickerViewController::popoverShouldClose(KXPopover*)
{
    return m_hiding;
}

void VLParticipantsPickerViewController::popoverDidClose(KXPopover*)
{
    emptyLists();
    dropShared();
    // Deferred, because the close can start in a signal of the picker's own button, which must
    // still exist when its handler returns.
    deleteLater();
}

// The rows carry groups and participants as represented objects. Clearing them lets go of these at
// once instead of when the deferred deletion runs.
void VLParticipantsPickerViewController::emptyLists()
{
    m_groupsModel->setRows({});
    m_participantsModel->setRows({});
}

// Clears the slot only when it holds this picker. An older picker that finishes closing after a
// new one was shown must not remove the new one. Repeated calls do no harm.
void VLParticipantsPickerViewController::dropShared()
{
    if (sharedInstance() == this)
        sharedInstance() = nullptr;
}

// Builds the rows in a fixed layout: 0 for all participants, 1 for the separator, then the groups
// by name. Groups named "beta" and "Alpha" land in row 3 and row 2. The first two rows have no
// represented object, which is how other methods tell them from groups.
void VLParticipantsPickerViewController::reloadGroups()
{
    QList<std::shared_ptr<VLDistributionGroup>> groups;
    if (m_document) {
        for (const auto& [uid, group] : m_document->project()->distributionGroups())
            groups << group;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names are compared by the locale's rules without regard to case. Groups whose names compare
    // equal, such as "Team" and "team", keep the order in which the project lists them.
    std::stable_sort(groups.begin(), groups.end(), [&collator](const auto& a, const auto& b) {
        return collator.compare(a->name(), b->name()) < 0;
    });
    QList<VLTableDataItem> rows;
    VLTableDataItem all;
    all.title = text(u"AllParticipants"_s);
    all.rowHeight = groupRowHeight;
    rows << all;
    VLTableDataItem separator;
    separator.isSeparator = true;
    separator.rowHeight = separatorRowHeight;
    rows << separator;
    for (const auto& group : std::as_const(groups)) {
        VLTableDataItem row;
        row.title = group->name();
        row.representedObject = group;
        row.rowHeight = groupRowHeight;
        rows << row;
    }
    // Replacing the rows and selecting row 0 both change the selection. Muting keeps
    // groupSelectionDidChange from clearing the search and reloading participants halfway, so the
    // current group has to be reset by hand below, and callers reload the participants themselves.
    m_groupSelectionMuted = true;
    m_groupsModel->setRows(std::move(rows));
    for (int row = 0; row < m_groupsModel->rowCount(); ++row) {
        m_tvDistributionGroups->verticalHeader()->resizeSection(
            row, int(m_groupsModel->rows().at(row).rowHeight));
    }
    m_tvDistributionGroups->selectRow(0);
    m_currentGroupUID = -1;
    m_groupSelectionMuted = false;
}

void VLParticipantsPickerViewController::groupSelectionDidChange()
{
    if (m_groupSelectionMuted)
        return;
    const QList<int> rows = ascendingRows(m_tvDistributionGroups->selectionModel()->selectedRows());
    // An empty selection is passed over, so the participants of the last chosen group stay listed.
    if (rows.isEmpty())
        return;
    const auto group = m_groupsModel->rows().value(rows.first()).represented<VLDistributionGroup>();
    // The uid is kept instead of the group, with -1 standing for all participants; rows without a
    // group give -1 too.
    m_currentGroupUID = group ? qint64(group->uid()) : -1;
    m_edtSearch->setObjectValue({});
    reloadParticipants();
}

void VLParticipantsPickerViewController::onEditSearchChanged()
{
    reloadParticipants(m_edtSearch->text());
}

// Rebuilds the participant rows in steps: take the members of the current group or of the whole
// project, filter by the search, sort, then insert the letter rows. Without a document the source
// is empty and so is the list.
void VLParticipantsPickerViewController::reloadParticipants(const QString& search)
{
    QList<std::shared_ptr<VLParticipant>> source;
    if (m_document) {
        VLProject& project = *m_document->project();
        // The group is looked up by its uid: one removed meanwhile lists all participants.
        const auto group = m_currentGroupUID >= 0
                               ? project.distributionGroups().find(quint64(m_currentGroupUID))
                               : project.distributionGroups().end();
        if (group != project.distributionGroups().end()) {
            source = group->second->participants();
        } else {
            for (const auto& [uid, participant] : project.participants())
                source << participant;
        }
    }
    // A reload without a search also empties the field, so the text shown there never disagrees
    // with an unfiltered list.
    if (kx::isNullOrEmpty(search)) {
        if (!m_edtSearch->text().isEmpty())
            m_edtSearch->setObjectValue({});
    } else {
        source = ParticipantListRules::participantsMatching(source, search);
    }
    // Read once and used for both sorting and lettering. If the two used different orders, the
    // letter rows would not match the names below them.
    const ParticipantListRules::Order order = ParticipantListRules::currentTwoKeyOrder();
    m_participantsModel->setRows(ParticipantListRules::rowsWithLetters(
        ParticipantListRules::sorted(std::move(source), order), order.primaryName,
        text(u"NoName"_s)));
    m_tvParticipants->clearSelection();
    // Row 0 is passed over because the letter row of the first participant comes first; row 1 is
    // then the first person, ready for Enter. An empty list selects nothing.
    if (m_participantsModel->rowCount() > 1)
        m_tvParticipants->selectRow(1);
}

// Drops the letter rows from a selection: rows 0, 1 and 2 with a letter in row 0 give two
// participants. The result keeps the order of the rows passed in and may be empty.
QList<std::shared_ptr<VLParticipant>>
VLParticipantsPickerViewController::participantsAtIndexes(const QList<int>& rows) const
{
    QList<std::shared_ptr<VLParticipant>> participants;
    for (int row : rows) {
        // value() gives an empty item for a row outside the list, which represents no participant.
        // The at() after it is therefore reached only with a valid row.
        if (auto participant = m_participantsModel->rows().value(row).represented<VLParticipant>();
            participant && !m_participantsModel->rows().at(row).isGroup) {
            participants << participant;
        }
    }
    return participants;
}

void VLParticipantsPickerViewController::onBtnAssignClicked()
{
    // The list with the focus decides what is assigned. Only focus in the groups list assigns a
    // whole group; focus anywhere else, the search field included, assigns the selected
    // participants.
    if (m_tvDistributionGroups->window()->focusWidget() == m_tvDistributionGroups)
        assignGroup();
    else
        assignParticipants();
}

void VLParticipantsPickerViewController::assignParticipants()
{
    const QList<std::shared_ptr<VLParticipant>> participants =
        participantsAtIndexes(ascendingRows(m_tvParticipants->selectionModel()->selectedRows()));
    if (participants.isEmpty()) {
        kx::beep();
        return;
    }
    handParticipants(participants);
}

// Uses the double-clicked row, or the selected one when no row or a negative one is given. The
// rows for all participants and the separator hold no group and only beep. A group without members
// does reach the delegate, with an empty list.
void VLParticipantsPickerViewController::assignGroup(std::optional<int> clickedRow)
{
    if (!clickedRow || *clickedRow < 0) {
        const QList<int> rows =
            ascendingRows(m_tvDistributionGroups->selectionModel()->selectedRows());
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
    // With no delegate set, the assignment ends here without a beep. The picker stays open after
    // handing over, so several assignments can follow each other.
    if (VLParticipantsPickerDelegate* delegate = m_assignmentDelegate.get())
        delegate->participantsPickerAssignParticipants(this, participants);
}

// Serves both lists: the focus, not the view passed in, decides which one assigns.
bool VLParticipantsPickerViewController::performEnter(QAbstractItemView*)
{
    onBtnAssignClicked();
    return true;
}

// Writes the dragged rows as mime data and records the same objects in the document. The caller
// takes ownership of the result; null means no drag. The unique_ptr frees the data on the early
// returns.
QMimeData* VLParticipantsPickerViewController::beginDrag(const RWDeleteKeyEnabledTableView& list,
                                                         const QList<int>& rows)
{
    if (!m_document)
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
    // Set only once the data is complete, so a refused drag leaves the document's list untouched.
    // endDrag has to follow each successful call.
    m_document->currentDraggedItems() = records;
    return data.release();
}

void VLParticipantsPickerViewController::endDrag()
{
    if (m_document)
        m_document->currentDraggedItems().clear();
}

// Fits the box to the groups pane so that the participants pane keeps its fixed width. Dragging
// the handle from 150 to 200 makes the box 50 wider instead of taking 50 from the participants.
void VLParticipantsPickerViewController::splitViewDidResizeSubviews()
{
    const int width = m_tvDistributionGroups->width() + m_splitView->handleWidth() +
                      participantsPaneWidth + boxFrameWidth;
    // Ends the cycle: setting the width lays out the split view, which can resize the groups pane
    // and queue this method again. The repeated call finds the width unchanged and stops.
    if (m_boxView->width() == width && m_boxView->minimumWidth() == width)
        return;
    m_boxView->setFixedWidth(width);
    m_content->adjustSize();
    // Shown again at the remembered anchor, so that the popover takes up the new content size in
    // the right place.
    if (popoverVisible() && m_anchorView)
        m_popover->showRelativeToRectOfViewPreferredEdge(m_anchorRect, m_anchorView,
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
    // The event is passed on after being noticed, so the list still handles its own resize.
    return QObject::eventFilter(watched, event);
}

// Built on first use and then kept by the picker. Its buttons capture this picker and run the same
// methods as the buttons in the popover; an identifier that is not one of the two gets no item.
TouchBar& VLParticipantsPickerViewController::touchBar()
{
    if (!m_touchBar) {
        m_touchBar = std::make_unique<TouchBar>(
            QStringList{assignItemIdentifier, doneItemIdentifier,
                        TouchBar::otherItemsProxyItemIdentifier},
            [this](const QString& identifier) -> std::unique_ptr<TouchBarItem> {
                if (identifier == assignItemIdentifier) {
                    return std::make_unique<TouchBarButtonItem>(identifier, text(u"Assigne"_s),
                                                                [this] { onBtnAssignClicked(); });
                }
                if (identifier == doneItemIdentifier) {
                    return std::make_unique<TouchBarButtonItem>(identifier, text(u"Done"_s),
                                                                [this] { hidePopover(); });
                }
                return nullptr;
            });
    }
    return *m_touchBar;
}
