#include "workspaces/perform/vlperformentriestable.h"

#include "workspaces/perform/vlentrieslistmodel.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

namespace {

// A drop this close to a row's edge goes between rows.
constexpr int betweenRowsMargin = 2;

void execDrag(QDrag& drag)
{
    drag.exec(Qt::CopyAction);
}

} // namespace

int VLPerformEntriesTable::sizeHintForRow(int row) const
{
    const auto* rows = qobject_cast<const VLEntriesListModel*>(model());
    return rows ? int(rows->rowHeight(row)) : VLEntriesTable::sizeHintForRow(row);
}

void VLPerformEntriesTable::setDragRunner(DragRunner runner)
{
    m_dragRunner = std::move(runner);
}

bool VLPerformEntriesTable::comesFromAnotherWindow(const QObject* source, const QWidget& target)
{
    const auto* widget = qobject_cast<const QWidget*>(source);
    return widget && widget->window() != target.window();
}

void VLPerformEntriesTable::startDrag(Qt::DropActions)
{
    if (!m_dragDelegate || !selectionModel())
        return;
    QList<int> rows;
    const QModelIndexList selected = selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    std::unique_ptr<QMimeData> data = m_dragDelegate->dragWillBegin(rows);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    (m_dragRunner ? m_dragRunner : DragRunner(execDrag))(*drag);
    drag->deleteLater();
    // Whatever became of the drag, nothing is dragged any more.
    m_dragDelegate->dragEnded();
}

int VLPerformEntriesTable::dropRowAt(const QPoint& point) const
{
    const int row = rowAt(point.y());
    if (row < 0)
        return -1;
    const int top = rowViewportPosition(row);
    const int bottom = top + rowHeight(row);
    if (point.y() < top + betweenRowsMargin || point.y() >= bottom - betweenRowsMargin)
        return -1;
    return row;
}

int VLPerformEntriesTable::acceptingRow(const QDropEvent& event) const
{
    if (!m_dragDelegate || !event.mimeData() || comesFromAnotherWindow(event.source(), *this))
        return -1;
    const int row = dropRowAt(event.position().toPoint());
    return row >= 0 && m_dragDelegate->validateDrop(row, *event.mimeData()) ? row : -1;
}

void VLPerformEntriesTable::dragEnterEvent(QDragEnterEvent* event)
{
    // Whether a row takes the drop is asked as the drag moves over the rows.
    event->acceptProposedAction();
}

void VLPerformEntriesTable::dragMoveEvent(QDragMoveEvent* event)
{
    const int row = acceptingRow(*event);
    if (row < 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept(visualRect(model()->index(row, 0)));
}

void VLPerformEntriesTable::dropEvent(QDropEvent* event)
{
    const int row = acceptingRow(*event);
    if (row >= 0 && m_dragDelegate->acceptDrop(row, *event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
