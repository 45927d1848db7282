/*
 * Adds key routing, observed drags and minimal scrolling to a table, and builds the sidebar list
 * on top of it. A key is tried as Escape, then by kx::routeTableKey(), then as F2, and only then
 * by the base class. A drag takes its own path when its data is a DragOutcomeObserver and the base
 * class's path otherwise. The sidebar list lets all this run first, then compares the current row
 * to see whether the key moved it.
 */
#include "controls/rwdeletekeyenabledtableview.h"

#include "controls/dragoutcome.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

#include <memory>

RWDeleteKeyEnabledTableView::RWDeleteKeyEnabledTableView(QWidget* parent)
    : SelectableRowsTableView(parent)
{
    setTabKeyNavigation(false);
}

void RWDeleteKeyEnabledTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape belongs to the owner alone: without its cancel action nothing happens.
        if (m_keyDelegate)
            m_keyDelegate->cancelOperation(this);
        event->accept();
        return;
    }
    const auto enter = [this] {
        return kx::performEnterOrEditFirstColumn(*this, m_keyDelegate.get());
    };
    if (kx::routeTableKey(*this, m_keyDelegate.get(), *event, enter)) {
        event->accept();
        return;
    }
    // F2 edits the current cell where it can be edited; on any other row it is Return.
    const bool editsCell = editTriggers().testFlag(EditKeyPressed) && model() &&
                           model()->flags(currentIndex()).testFlag(Qt::ItemIsEditable);
    // enter() stands last because it performs the action; it must not run until the key and the
    // cell have been checked. When it answers false, F2 goes on to the base class.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier && !editsCell &&
        enter()) {
        event->accept();
        return;
    }
    SelectableRowsTableView::keyPressEvent(event);
}

void RWDeleteKeyEnabledTableView::startDrag(Qt::DropActions supportedActions)
{
    // The two signals enclose both kinds of drag, and they are sent as a pair even when nothing
    // could be dragged.
    emit dragWillBegin();
    if (!dragObservedRows(supportedActions))
        SelectableRowsTableView::startDrag(supportedActions);
    emit dragDidEnd();
}

bool RWDeleteKeyEnabledTableView::dragObservedRows(Qt::DropActions supportedActions)
{
    QModelIndexList dragged;
    for (const QModelIndex& index : selectedIndexes()) {
        if (model()->flags(index).testFlag(Qt::ItemIsDragEnabled))
            dragged.append(index);
    }
    if (dragged.isEmpty())
        return false;
    // The pointer frees the data when this drag is not taken; release() below hands it to the
    // QDrag instead.
    std::unique_ptr<QMimeData> data(model()->mimeData(dragged));
    // The cast also gives null for null data, so a model that supplies none leads to the fallback
    // too.
    if (!dynamic_cast<DragOutcomeObserver*>(data.get()))
        return false;
    auto* drag = new QDrag(this);
    // The rows as they show, held where they were taken.
    const QRect shown =
        visualRegionForSelection(selectionModel()->selection()).boundingRect() & viewport()->rect();
    drag->setPixmap(viewport()->grab(shown));
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - shown.topLeft());
    drag->setMimeData(data.release());
    // The default must be among the supported actions: a view that prefers Move, with only Copy
    // supported, starts with Copy.
    const Qt::DropAction defaultAction =
        supportedActions.testFlag(defaultDropAction()) ? defaultDropAction() : Qt::CopyAction;
    execDrag(*drag, supportedActions, defaultAction);
    return true;
}

bool RWDeleteKeyEnabledTableView::scrollRectToVisible(const QRect& rect)
{
    const QAbstractItemModel* shown = model();
    // A rectangle already in full view needs no scrolling, and an empty one asks for none.
    if (!shown || rect.isEmpty() || viewport()->rect().contains(rect))
        return false;
    const QPoint before(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int rows = shown->rowCount(rootIndex());
    const int columns = shown->columnCount(rootIndex());
    // Places before the first or after the last row or column (rowAt answers -1 there) mean
    // that first or last one.
    const auto place = [](int found, int position, int count) {
        // With 10 rows, a y of -5 gives row 0 and a y below the last row gives row 9. An empty
        // table yields no valid index, so nothing is scrolled.
        return found >= 0 ? found : position < 0 ? 0 : count - 1;
    };
    const auto rowOf = [&](int y) {
        return place(rowAt(y), y, rows);
    };
    const auto columnOf = [&](int x) {
        return place(columnAt(x), x, columns);
    };
    const QModelIndex nearCorner =
        shown->index(rowOf(rect.top()), columnOf(rect.left()), rootIndex());
    const QModelIndex farCorner =
        shown->index(rowOf(rect.bottom()), columnOf(rect.right()), rootIndex());
    // The far corner first, so that the near one wins when the rectangle is larger than the view.
    if (farCorner.isValid())
        scrollTo(farCorner, EnsureVisible);
    if (nearCorner.isValid())
        scrollTo(nearCorner, EnsureVisible);
    // The scroll bars are compared because scrollTo() does not report whether it moved anything.
    return before != QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

VLSidebarTableView::VLSidebarTableView(QWidget* parent)
    : RWDeleteKeyEnabledTableView(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void VLSidebarTableView::keyPressEvent(QKeyEvent* event)
{
    static const QList<int> movingKeys{Qt::Key_Up,       Qt::Key_Down, Qt::Key_PageUp,
                                       Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    // Taken before the base class handles the key, as that call may change the current index.
    const QModelIndex before = currentIndex();
    RWDeleteKeyEnabledTableView::keyPressEvent(event);
    // Up on the first row leaves the index unchanged and sends nothing.
    if (movingKeys.contains(event->key()) && currentIndex() != before)
        Q_EMIT rowReachedByKeyboard(currentIndex());
}
