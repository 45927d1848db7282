/*
 * Shows the meetings outline and turns mouse and drag events into questions for others: a press
 * left of a meeting becomes a signal, and drags and drops are decided by the drag delegate.
 * Painting goes through an item delegate that picks a cell by the row's kind and takes the height
 * from the model. The selection model works out the selection a command would lead to, puts it in
 * outline order and lets keptSelection() decide what remains. That order, a meeting followed by
 * its details, is shared by selecting and dragging.
 */
#include "workspaces/perform/vlmeetingsoutlineview.h"

#include "controls/vlmeetingsrowview.h"
#include "controls/vltablecellview.h"
#include "controls/vltabledataitem.h"
#include "workspaces/perform/vlmeetingsoutline.h"
#include "workspaces/perform/vlmeetingsoutlinemodel.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>

namespace {

// With a row from y 100 to 139, drops from 102 to 137 land on it; the two pixels at either edge
// count as between rows.
constexpr int betweenRowsMargin = 2;

// A meeting row's position, and its details' after it.
std::pair<int, int> outlineOrder(const QModelIndex& index)
{
    // The pairs compare meeting first: meeting 2 is (2, 0), its first detail (2, 1), and both come
    // before meeting 3 at (3, 0). The added 1 keeps a detail behind its own meeting.
    if (index.parent().isValid())
        return {index.parent().row(), index.row() + 1};
    return {index.row(), 0};
}

} // namespace

VLMeetingsOutlineView::VLMeetingsOutlineView(QWidget* parent)
    : RWDeleteKeyEnabledOutlineView(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setHeaderHidden(true);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    // Detail rows differ in height with their texts, so the tree must ask for the height of each
    // row.
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
}

void VLMeetingsOutlineView::setDragRunner(DragRunner runner)
{
    m_dragRunner = std::move(runner);
}

void VLMeetingsOutlineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    // The area left of a top-level row's rectangle is the indentation where drawBranches() paints
    // the control. The press stops here, so it neither selects the row nor starts a drag.
    if (event->button() == Qt::LeftButton && index.isValid() && !index.parent().isValid() &&
        point.x() < visualRect(index).left()) {
        emit disclosureClicked(index);
        event->accept();
        return;
    }
    RWDeleteKeyEnabledOutlineView::mousePressEvent(event);
}

void VLMeetingsOutlineView::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that the viewport width sent below is the new one. A change of
    // height alone does not affect how texts wrap and sends nothing.
    RWDeleteKeyEnabledOutlineView::resizeEvent(event);
    if (event->oldSize().width() != event->size().width())
        emit columnWidthChanged(viewport()->width());
}

void VLMeetingsOutlineView::drawBranches(QPainter* painter, const QRect& rect,
                                         const QModelIndex& index) const
{
    // Detail rows leave the branch area empty, and the base class is not called, so no standard
    // branch lines or arrows appear.
    if (!index.parent().isValid())
        VLMeetingsRowView::drawShowHideButton(painter, *this, rect, index);
}

QModelIndexList VLMeetingsOutlineView::selectedRowsInOrder() const
{
    if (!selectionModel())
        return {};
    QModelIndexList rows = selectionModel()->selectedRows();
    // selectedRows() promises no order, while the drag delegate is told the rows in outline order.
    std::sort(rows.begin(), rows.end(), VLMeetingsSelectionModel::isBefore);
    return rows;
}

void VLMeetingsOutlineView::startDrag(Qt::DropActions)
{
    if (!m_dragDelegate)
        return;
    // The delegate is asked before anything runs; when it refuses with null, dragEnded() is not
    // called. Otherwise dragEnded() follows once runDrag() returns.
    std::unique_ptr<QMimeData> data = m_dragDelegate->dragWillBegin(selectedRowsInOrder());
    if (!data)
        return;
    VLPerformEntriesTable::runDrag(*this, std::move(data), m_dragRunner);
    m_dragDelegate->dragEnded();
}

QModelIndex VLMeetingsOutlineView::dropIndexAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return {};
    const QRect rect = visualRect(index);
    if (point.y() < rect.top() + betweenRowsMargin || point.y() > rect.bottom() - betweenRowsMargin)
        return {};
    return index;
}

QModelIndex VLMeetingsOutlineView::acceptingIndex(const QDropEvent& event) const
{
    // Both moving and dropping go through this check, so the delegate's validateDrop() is asked
    // again at the moment of the drop.
    if (!m_dragDelegate || !event.mimeData() ||
        VLPerformEntriesTable::comesFromAnotherWindow(event.source(), *this))
        return {};
    const QModelIndex index = dropIndexAt(event.position().toPoint());
    return index.isValid() && m_dragDelegate->validateDrop(index, *event.mimeData())
               ? index
               : QModelIndex();
}

void VLMeetingsOutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted whatever is carried, because Qt sends no move events to a widget that refused the
    // enter event; dragMoveEvent() then decides by row.
    event->acceptProposedAction();
}

void VLMeetingsOutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    const QModelIndex index = acceptingIndex(*event);
    if (!index.isValid()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::LinkAction);
    event->accept(visualRect(index));
}

void VLMeetingsOutlineView::dropEvent(QDropEvent* event)
{
    const QModelIndex index = acceptingIndex(*event);
    // acceptDrop() has the last word: when it returns false, the drop is reported as ignored even
    // though the row was valid.
    if (index.isValid() && m_dragDelegate->acceptDrop(index, *event->mimeData())) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->ignore();
    }
}

VLMeetingsOutlineDelegate::VLMeetingsOutlineDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_meetingCell(new VLTableCellView(this))
    , m_captionCell(new VLSimpleTableGroupCell(this))
    , m_detailCell(new VLMeetingDetailsTableCellView(this))
    , m_presenceCell(new VLMeetingPresenceTableCellView(this))
{}

QStyledItemDelegate& VLMeetingsOutlineDelegate::cellFor(const QModelIndex& index) const
{
    switch (VLMeetingsSelectionModel::kindOf(index)) {
    case vlmeetingsoutline::meetingRow:
        return *m_meetingCell;
    case VLMeetingTableDataItem::SectionHeader:
        return *m_captionCell;
    case VLMeetingTableDataItem::MeetingParticipant:
        return *m_presenceCell;
    // Objectives, agenda items and attachments share this cell.
    default:
        return *m_detailCell;
    }
}

void VLMeetingsOutlineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    cellFor(index).paint(painter, option, index);
}

QSize VLMeetingsOutlineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    const QSize size = index.data(Qt::SizeHintRole).toSize();
    // The model leaves the width open as -1, so only its height is used here and the width comes
    // from the option.
    return {option.rect.width(), size.height()};
}

bool VLMeetingsOutlineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                          const QStyleOptionViewItem& option,
                                          const QModelIndex& index)
{
    return cellFor(index).helpEvent(event, view, option, index);
}

qint32 VLMeetingsSelectionModel::kindOf(const QModelIndex& index)
{
    // An invalid index has no data and gives 0, which is the same value as meetingRow.
    return index.data(VLMeetingsOutlineModel::KindRole).toInt();
}

bool VLMeetingsSelectionModel::isBefore(const QModelIndex& left, const QModelIndex& right)
{
    return outlineOrder(left) < outlineOrder(right);
}

void VLMeetingsSelectionModel::select(const QItemSelection& selection, SelectionFlags command)
{
    if (command == NoUpdate)
        return;
    // The rows the selection would hold, then the rows the rules keep of them.
    QModelIndexList proposed;
    // Unless the command clears, the rows selected so far are part of the proposal, so the rules
    // judge the old and new rows together.
    if (!(command & Clear)) {
        for (const QModelIndex& row : selectedRows())
            proposed.append(row);
    }
    for (const QModelIndex& index : selection.indexes()) {
        // Reduced to column 0, so that a row is compared and counted once whichever of its cells
        // was named.
        const QModelIndex row = index.siblingAtColumn(0);
        const bool had = proposed.contains(row);
        if ((command & Select) && !had)
            proposed.append(row);
        else if (command & Deselect)
            proposed.removeAll(row);
        else if ((command & Toggle) && had)
            proposed.removeAll(row);
        else if ((command & Toggle) && !had)
            proposed.append(row);
    }
    // keptSelection() expects outline order, and its answer is a list of positions in this sorted
    // list; the order must not change between here and the loop over kept.
    std::sort(proposed.begin(), proposed.end(), isBefore);
    proposed.erase(std::unique(proposed.begin(), proposed.end()), proposed.end());
    QList<qint32> kinds;
    for (const QModelIndex& row : std::as_const(proposed))
        kinds.append(kindOf(row));
    const auto kept = vlmeetingsoutline::keptSelection(kinds);
    // A refused proposal returns before the base class is called, so the current selection stays
    // and no change is signalled.
    if (!kept)
        return;
    QItemSelection keptSelection;
    for (const qsizetype position : *kept)
        keptSelection.select(proposed[position], proposed[position]);
    // Replaces the whole selection whatever the command was, since the proposal already includes
    // the earlier rows. The base class is named explicitly; an unqualified call would come back to
    // this override.
    QItemSelectionModel::select(keptSelection, ClearAndSelect | Rows);
}
