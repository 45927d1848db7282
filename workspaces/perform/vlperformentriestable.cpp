/*
 * Drags the selected rows out of the table and takes drops onto single rows, leaving each decision
 * about the data to the drag delegate. An outgoing drag collects the selection, gets its data from
 * the delegate, runs to its end and is then reported as ended. An incoming one is tested again on
 * each move, and the row found is both the answer to Qt and the row outlined by painting. Without
 * a delegate, no drag starts and no row accepts.
 */
#include "workspaces/perform/vlperformentriestable.h"

#include "controls/dragoutcome.h"
#include "workspaces/perform/vlentrieslistmodel.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace {

// A drop this close to a row's edge goes between rows.
constexpr int betweenRowsMargin = 2;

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

void VLPerformEntriesTable::runDrag(QWidget& source, std::unique_ptr<QMimeData> data,
                                    const DragRunner& runner)
{
    auto* drag = new QDrag(&source);
    // The drag takes ownership of the data here, hence the release from the unique pointer.
    drag->setMimeData(data.release());
    if (runner)
        runner(*drag);
    else
        execDrag(*drag, Qt::CopyAction);
    drag->deleteLater();
}

void VLPerformEntriesTable::startDrag(Qt::DropActions)
{
    if (!m_dragDelegate || !selectionModel())
        return;
    QList<int> rows;
    const QModelIndexList selected = selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        rows.append(index.row());
    // The selection model lists rows in no promised order, while the delegate is promised
    // ascending ones.
    std::sort(rows.begin(), rows.end());
    std::unique_ptr<QMimeData> data = m_dragDelegate->dragWillBegin(rows);
    if (!data)
        return;
    runDrag(*this, std::move(data), m_dragRunner);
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
    // For a row 24 pixels high at top 100, y from 102 to 121 lands on it; 100, 101, 122 and 123
    // count as between rows.
    if (point.y() < top + betweenRowsMargin || point.y() >= bottom - betweenRowsMargin)
        return -1;
    return row;
}

int VLPerformEntriesTable::acceptingRow(const QDropEvent& event) const
{
    // A drag from another program has a null source, so it passes this test and is left to the
    // delegate.
    if (!m_dragDelegate || !event.mimeData() || comesFromAnotherWindow(event.source(), *this))
        return -1;
    const int row = dropRowAt(event.position().toPoint());
    return row >= 0 && m_dragDelegate->validateDrop(row, *event.mimeData()) ? row : -1;
}

// Qt sends no move events to a widget that refuses the enter event, so refusing here would rule
// out every row.
void VLPerformEntriesTable::dragEnterEvent(QDragEnterEvent* event)
{
    // Whether a row takes the drop is asked as the drag moves over the rows.
    event->acceptProposedAction();
}

void VLPerformEntriesTable::dragMoveEvent(QDragMoveEvent* event)
{
    const int row = acceptingRow(*event);
    setDropHighlightRow(row);
    if (row < 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept(visualRect(model()->index(row, 0)));
}

void VLPerformEntriesTable::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropHighlightRow(-1);
    VLEntriesTable::dragLeaveEvent(event);
}

void VLPerformEntriesTable::dropEvent(QDropEvent* event)
{
    setDropHighlightRow(-1);
    // The row is worked out afresh from the drop's own position, not taken from the last
    // highlight.
    const int row = acceptingRow(*event);
    if (row >= 0 && m_dragDelegate->acceptDrop(row, *event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void VLPerformEntriesTable::setDropHighlightRow(int row)
{
    if (row == m_dropHighlightRow)
        return;
    m_dropHighlightRow = row;
    viewport()->update();
}

void VLPerformEntriesTable::paintEvent(QPaintEvent* event)
{
    VLEntriesTable::paintEvent(event);
    // The model may have shrunk since the row was highlighted, so the number is checked before
    // use.
    if (m_dropHighlightRow < 0 || !model() || m_dropHighlightRow >= model()->rowCount())
        return;
    // The row the drop would land on, outlined in the selection colour across the table.
    QRect row = visualRect(model()->index(m_dropHighlightRow, 0));
    row.setLeft(0);
    row.setRight(viewport()->width() - 1);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the path, so insetting by 1 keeps the stroke inside the
    // row.
    painter.drawRoundedRect(QRectF(row).adjusted(1, 1, -1, -1), 4, 4);
}
