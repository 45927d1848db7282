/*
 * Extends a tree view with key actions, hideable branch marks and composed drag pictures. Keys go
 * first to kx::routeTableKey() and reach QTreeView only when it declines them. A drag starts from
 * the selected indexes the model allows to be dragged, and their cells are painted into one image
 * that follows the cursor.
 */
#include "controls/rwdeletekeyenabledoutlineview.h"

#include "controls/vltablecellview.h"

#include <QCursor>
#include <QDrag>
#include <QKeyEvent>
#include <QPainter>

RWDeleteKeyEnabledOutlineView::RWDeleteKeyEnabledOutlineView(QWidget* parent)
    : QTreeView(parent)
{}

void RWDeleteKeyEnabledOutlineView::setHideOutlineCell(bool hide)
{
    m_hideOutlineCell = hide;
    // Without triangles the user cannot expand or collapse; the owner still can.
    setItemsExpandable(!hide);
    setExpandsOnDoubleClick(!hide);
    // drawBranches() reads the flag while painting, so the change shows only after a repaint.
    viewport()->update();
}

void RWDeleteKeyEnabledOutlineView::keyPressEvent(QKeyEvent* event)
{
    const auto enter = [this] {
        return kx::performEnterOrEditFirstColumn(*this, m_keyDelegate.get());
    };
    if (kx::routeTableKey(*this, m_keyDelegate.get(), *event, enter)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void RWDeleteKeyEnabledOutlineView::drawBranches(QPainter* painter, const QRect& rect,
                                                 const QModelIndex& index) const
{
    if (!m_hideOutlineCell)
        QTreeView::drawBranches(painter, rect, index);
}

QImage RWDeleteKeyEnabledOutlineView::dragImageForIndexes(const QModelIndexList& indexes,
                                                          QRect* bounds) const
{
    QRect united;
    // The union spans the gaps between rows that are not adjacent; those gaps stay transparent in
    // the image.
    for (const QModelIndex& index : indexes)
        united |= visualRect(index);
    // The caller gets the rectangle even when it is empty and the returned image is null.
    if (bounds)
        *bounds = united;
    if (united.isEmpty())
        return {};
    QImage image(united.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const QModelIndex& index : indexes) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // Moves viewport coordinates to image coordinates. With rows at y 40 and 60, the union
        // starts at 40, so the second row is painted at y 20.
        option.rect = visualRect(index).translated(-united.topLeft());
        QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
        if (const auto* cell = qobject_cast<const VLTableCellView*>(delegate))
            painter.drawImage(option.rect.topLeft(), cell->draggingImage(option, index));
        else if (delegate)
            delegate->paint(&painter, option, index);
    }
    return image;
}

void RWDeleteKeyEnabledOutlineView::startDrag(Qt::DropActions supportedActions)
{
    QModelIndexList indexes;
    // Selected cells the model does not let be dragged are left out of both the data and the
    // picture.
    for (const QModelIndex& index : selectedIndexes())
        if (model()->flags(index) & Qt::ItemIsDragEnabled)
            indexes.append(index);
    if (indexes.isEmpty())
        return;
    QMimeData* data = model()->mimeData(indexes);
    if (!data)
        return;
    QRect bounds;
    const QImage image = dragImageForIndexes(indexes, &bounds);
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(image));
    // Keeps the picture where the rows lay: a cursor at (30, 50) over bounds starting at (0, 40)
    // gives the hot spot (30, 10).
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - bounds.topLeft());
    drag->exec(supportedActions, defaultDropAction());
}
