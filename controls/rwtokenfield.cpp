/*
 * Shows tokens in wrapping rows and handles their selection, menus, keys and drags in both
 * directions. setObjectValue builds m_items, layoutTokens gives each token its rectangle, and
 * painting and hit testing read those rectangles. m_selectedIndexes, m_itemUnderMouse and
 * m_trackedIndex are positions in m_items and are reset whenever the list is replaced. A plain
 * press is just remembered; it becomes a selection on release or after a longer move, unless the
 * delegate starts a drag. Adding, deleting and dropping are passed to the delegate, which has to
 * set the new list.
 */
#include "controls/rwtokenfield.h"

#include "controls/dragoutcome.h"
#include "controls/kitcolors.h"
#include "controls/kitfonts.h"
#include "controls/kxdropsupport.h"
#include "kit/vlcommon.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

bool RWTokenFieldDelegate::tokenFieldHasMenuForRepresentedObject(RWTokenField*,
                                                                 const RWTokenObject&)
{
    return false;
}

QMenu* RWTokenFieldDelegate::tokenFieldMenuForRepresentedObject(RWTokenField*, const RWTokenObject&)
{
    return nullptr;
}

QMenu* RWTokenFieldDelegate::tokenFieldMenuForEvent(RWTokenField*, const QPoint&)
{
    return nullptr;
}

bool RWTokenFieldDelegate::tokenFieldDeleteRepresentedObjects(RWTokenField*,
                                                              const QList<RWTokenObject>&)
{
    return false;
}

bool RWTokenFieldDelegate::tokenFieldDeleteTokenWithRepresentedObject(RWTokenField*,
                                                                      const RWTokenObject&)
{
    return false;
}

bool RWTokenFieldDelegate::tokenFieldAddNewToken(RWTokenField*)
{
    return false;
}

void RWTokenFieldDelegate::tokenFieldSelectionDidChange(RWTokenField*)
{}

bool RWTokenFieldDelegate::tokenFieldDidDblClickItem(RWTokenField*, const RWTokenObject&)
{
    return false;
}

bool RWTokenFieldDelegate::tokenFieldBeginDragWithEventStartPos(RWTokenField*, const QPointF&,
                                                                const QPointF&)
{
    return false;
}

bool RWTokenFieldDelegate::tokenFieldWriteItemsAtIndexesToPasteboard(RWTokenField*,
                                                                     const std::set<int>&,
                                                                     QMimeData*)
{
    return false;
}

// promisedFilesMimeData treats no answer like an empty list: there is nothing to drag.
std::optional<QStringList>
RWTokenFieldDelegate::tokenFieldNamesOfPromisedFilesDroppedAtDestinationForDraggedItemsAtIndexes(
    RWTokenField*, const QString&, const std::set<int>&)
{
    return std::nullopt;
}

// No answer differs from false here: acceptsDrag reads nullopt as consent and false as a refusal.
std::optional<bool> RWTokenFieldDelegate::tokenFieldAcceptDragOperation(RWTokenField*,
                                                                        const QMimeData*)
{
    return std::nullopt;
}

void RWTokenFieldDelegate::tokenFieldDidPerformDragOperation(RWTokenField*, const QByteArray&)
{}

namespace {

// The distance on either axis a press may move before it can become a drag; exactly 5 still counts
// as a press.
constexpr qreal dragThreshold = 5;

} // namespace

RWTokenField::RWTokenField(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt then no longer clears the ground, so paintEvent has to fill the whole exposed rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_neededSize = size();
}

QScrollArea* RWTokenField::scrollArea() const
{
    // A QScrollArea's widget is a child of the viewport, so the area is the grandparent. The
    // result is null when the field stands in some other parent.
    QWidget* viewport = parentWidget();
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

qreal RWTokenField::availableWidth() const
{
    const QScrollArea* area = scrollArea();
    return area ? area->viewport()->width() : width();
}

QList<RWTokenObject> RWTokenField::selectedRepresentedObjects() const
{
    // The set is sorted, so the objects come in token order. Tokens whose object tests false are
    // left out, which can make the list shorter than the selection.
    QList<RWTokenObject> objects;
    for (int index : m_selectedIndexes)
        if (RWTokenObject object = m_items.at(index).representedObject())
            objects.append(object);
    return objects;
}

QList<const RWTokenItem*> RWTokenField::selectedItems() const
{
    // The pointers lead into m_items and hold only until that list is changed.
    QList<const RWTokenItem*> selected;
    for (int index : m_selectedIndexes)
        selected.append(&m_items.at(index));
    return selected;
}

int RWTokenField::itemAtPoint(const QPointF& point) const
{
    // The 2-point gap between two tokens belongs to neither of them and answers -1.
    for (int index = 0; index < m_items.size(); ++index)
        if (m_items.at(index).itemRect().contains(point))
            return index;
    return -1;
}

void RWTokenField::setObjectValue(const QList<RWTokenObject>& objects)
{
    m_items.clear();
    // These are positions in the old list; if kept, a later release or repaint could use one past
    // the end of the new list.
    m_selectedIndexes.clear();
    m_itemUnderMouse = -1;
    m_trackedIndex = -1;
    for (const RWTokenObject& object : objects) {
        RWTokenItem item(object, m_controlSize);
        if (m_delegate && m_delegate->tokenFieldHasMenuForRepresentedObject(this, object))
            item.setHasMenu(true);
        m_items.append(item);
    }
    // The area's new height resizes its viewport, whose relayout then applies the cap.
    layoutTokens(availableWidth(), false);
    if (m_drivesScrollViewHeight && m_maxHeight > 0)
        layoutTokens(availableWidth(), true);
}

void RWTokenField::scrollViewFrameDidChange()
{
    layoutTokens(availableWidth(), true);
}

QList<QRectF> RWTokenField::placeTokens(const QList<QSizeF>& cellSizes, qreal width,
                                        qreal rowHeight, qreal& height)
{
    // height comes in as the height of one row and gains a full row with each wrap, while y moves
    // on by one point less. With width 100, row height 17 and three tokens 45 wide, the first two
    // start at x = 0 and 47. The third would end at 139, so it goes to x = 0, y = 18, and height
    // becomes 34. The comparison is strict: a token ending exactly at the width wraps too.
    QList<QRectF> rects;
    rects.reserve(cellSizes.size());
    qreal x = 0;
    qreal y = 2;
    for (const QSizeF& size : cellSizes) {
        if (!(width > x + size.width())) {
            height += rowHeight;
            y += rowHeight - 1;
            x = 0;
        }
        rects.append(QRectF(QPointF(x, y), size));
        x += size.width() + 2;
    }
    return rects;
}

void RWTokenField::layoutTokens(qreal width, bool capAtMaxHeight)
{
    QList<QSizeF> sizes;
    sizes.reserve(m_items.size());
    for (const RWTokenItem& item : std::as_const(m_items))
        sizes.append(item.cellSize());
    qreal height = rowHeight();
    const QList<QRectF> rects = placeTokens(sizes, width, rowHeight(), height);
    for (int index = 0; index < m_items.size(); ++index)
        m_items[index].setItemRect(rects.at(index));
    // An empty list still keeps a height of at least 16.
    height = qMax<qreal>(height, 16);

    QScrollArea* area = scrollArea();
    // Either the area follows the tokens or the field fills the area. When driving, tokens 34 high
    // ask for an area of 36; a cap of 30 limits the area alone, so the field stays 34 high and
    // scrolls within it. When not driving, a short field is stretched to the viewport.
    if (m_drivesScrollViewHeight && area) {
        qreal areaHeight = height + 2;
        if (capAtMaxHeight && m_maxHeight > 0)
            areaHeight = qMin(areaHeight, m_maxHeight);
        area->setFixedHeight(int(std::ceil(areaHeight)));
    } else if (area) {
        height = qMax<qreal>(height, area->viewport()->height());
    }
    m_neededSize = QSizeF(width, height);
    setMinimumHeight(int(std::ceil(height)));
    update();
    updateGeometry();
}

QSize RWTokenField::sizeHint() const
{
    // -1 states no preferred width, since the tokens wrap to the width they are given.
    return {-1, int(std::ceil(m_neededSize.height()))};
}

void RWTokenField::setControlSize(unsigned controlSize)
{
    m_controlSize = controlSize;
    for (RWTokenItem& item : m_items)
        item.setControlSize(controlSize);
    update();
}

void RWTokenField::setPlaceholderString(const QString& placeholder)
{
    m_placeholderString = placeholder;
    update();
}

void RWTokenField::setAcceptedPBoardType(const QString& type)
{
    m_acceptedPBoardType = type;
    // Without a type there is nothing to accept, so the widget stops taking part in drops.
    setAcceptDrops(!type.isEmpty());
}

void RWTokenField::scrollRepresentedObjectIntoView(const RWTokenObject& object)
{
    QScrollArea* area = scrollArea();
    if (!area)
        return;
    // Searched from the end, so of several equal objects the last one is scrolled to. An unknown
    // object leaves the position as it is.
    for (int index = int(m_items.size()) - 1; index >= 0; --index) {
        if (m_items.at(index).representedObject() == object) {
            area->verticalScrollBar()->setValue(int(m_items.at(index).itemRect().y()));
            return;
        }
    }
}

void RWTokenField::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), KitColors::controlBackground());
    if (m_items.isEmpty()) {
        if (m_placeholderString.isEmpty())
            return;
        painter.setFont(m_controlSize == 0 ? QApplication::font() : kx::smallSystemFont());
        painter.setPen(KitColors::secondaryLabel());
        const QRect place = rect().translated(-2, m_controlSize == 0 ? 2 : 0);
        painter.drawText(place.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         m_placeholderString);
        return;
    }
    for (int index = 0; index < m_items.size(); ++index) {
        RWTokenItem& item = m_items[index];
        if (!item.itemRect().intersects(event->rect()))
            continue;
        // Selection wins over hovering. The mode is worked out just before drawing, so changing
        // either state needs no more than an update().
        item.setDrawingMode(m_selectedIndexes.count(index) ? RWTokenItem::Selected
                            : index == m_itemUnderMouse    ? RWTokenItem::UnderMouse
                                                           : RWTokenItem::Normal);
        item.drawWithFrame(painter, item.itemRect());
    }
}

void RWTokenField::notifySelectionDidChange()
{
    if (m_delegate)
        m_delegate->tokenFieldSelectionDidChange(this);
}

void RWTokenField::selectOnly(int index)
{
    // Sends no notice; finishTracking does that itself after the call.
    m_selectedIndexes = {index};
}

void RWTokenField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int index = itemAtPoint(event->position());
    // A press beside the tokens clears the selection, and the notice goes out even if nothing was
    // selected.
    if (index < 0) {
        m_selectedIndexes.clear();
        update();
        notifySelectionDidChange();
        return;
    }
    pressOnToken(index, event);
}

void RWTokenField::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a double click as this event, so whatever is not a left
    // double click on a token has to go on as a press.
    const int index = itemAtPoint(event->position());
    if (event->button() != Qt::LeftButton || index < 0) {
        mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    selectOnly(index);
    update();
    // When the delegate takes the double click, nothing is tracked and the release that follows
    // has no effect.
    if (m_delegate)
        if (RWTokenObject object = m_items.at(index).representedObject();
            object && m_delegate->tokenFieldDidDblClickItem(this, object))
            return;
    pressOnToken(index, event);
}

void RWTokenField::pressOnToken(int index, QMouseEvent* event)
{
    if (event->modifiers() & Qt::ShiftModifier) {
        shiftClickedTokenAtIndex(index);
        update();
    } else if (event->modifiers() & Qt::ControlModifier) {
        commandClickedTokenAtIndex(index);
        update();
    } else {
        // The selection is left alone for now: the press may begin a drag of several selected
        // tokens, which selecting here would cut down to one.
        m_trackedIndex = index;
        m_pressPosition = event->position();
    }
}

void RWTokenField::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    // Hovering is followed only while no press is tracked, and a repaint is asked for only when
    // another token comes under the pointer.
    if (m_trackedIndex < 0) {
        const int under = itemAtPoint(point);
        if (under != m_itemUnderMouse) {
            m_itemUnderMouse = under;
            update();
        }
        return;
    }
    const QPointF moved = point - m_pressPosition;
    if (std::abs(moved.x()) <= dragThreshold && std::abs(moved.y()) <= dragThreshold)
        return;
    if (m_delegate &&
        m_delegate->tokenFieldBeginDragWithEventStartPos(this, m_pressPosition, point)) {
        // Forgetting the press keeps the later release from reducing the dragged selection to one
        // token.
        m_trackedIndex = -1;
        return;
    }
    // With no drag started, the press ends here as a selection, and the release finds nothing left
    // to finish.
    finishTracking(point);
}

void RWTokenField::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_trackedIndex >= 0 && event->button() == Qt::LeftButton)
        finishTracking(event->position());
}

void RWTokenField::finishTracking(const QPointF& lastPoint)
{
    // Cleared before the delegate is called, so that a press is finished just once.
    const int index = std::exchange(m_trackedIndex, -1);
    selectOnly(index);
    notifySelectionDidChange();
    update();
    const RWTokenItem& item = m_items.at(index);
    if (!item.hasMenu() || !m_delegate)
        return;
    // The arrow is tested with the last pointer position, not with the press, and with 2 points of
    // slack on each side.
    const QRectF arrow = item.buttonRectForBounds(item.itemRect()).adjusted(-2, -2, 2, 2);
    if (!arrow.contains(lastPoint))
        return;
    if (RWTokenObject object = item.representedObject())
        if (QMenu* menu = m_delegate->tokenFieldMenuForRepresentedObject(this, object))
            menu->popup(mapToGlobal(lastPoint.toPoint()));
}

void RWTokenField::leaveEvent(QEvent* event)
{
    m_itemUnderMouse = -1;
    update();
    QWidget::leaveEvent(event);
}

void RWTokenField::shiftClickedTokenAtIndex(int index)
{
    // The lowest selected index is the anchor, or 0 with no selection. Nothing is removed: with 2
    // and 6 selected, a Shift click on 4 gives 2, 3, 4 and 6.
    const int anchor = m_selectedIndexes.empty() ? 0 : *m_selectedIndexes.begin();
    for (int each = qMin(anchor, index); each <= qMax(anchor, index); ++each)
        m_selectedIndexes.insert(each);
    notifySelectionDidChange();
}

void RWTokenField::commandClickedTokenAtIndex(int index)
{
    // erase answers how many entries it removed; 0 means the token was not selected, and it is
    // added instead.
    if (!m_selectedIndexes.erase(index))
        m_selectedIndexes.insert(index);
    notifySelectionDidChange();
}

void RWTokenField::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        // The delegate's answer is not used; the key counts as handled either way.
        if (m_delegate)
            m_delegate->tokenFieldAddNewToken(this);
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!m_selectedIndexes.empty() && m_delegate)
            m_delegate->tokenFieldDeleteRepresentedObjects(this, selectedRepresentedObjects());
        break;
    // These keys do nothing here but are still accepted, or they would go on to the parent and
    // could scroll the area.
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void RWTokenField::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_delegate)
        if (QMenu* menu = m_delegate->tokenFieldMenuForEvent(this, event->globalPos()))
            menu->popup(event->globalPos());
}

QRectF RWTokenField::selectedBounds() const
{
    QRectF bounds;
    // Uniting with a null rectangle yields the other one, so the first token sets the bounds. No
    // selection leaves them empty, and dragImage then answers a null image.
    for (int index : m_selectedIndexes)
        bounds |= m_items.at(index).itemRect();
    return bounds;
}

QImage RWTokenField::dragImage() const
{
    const QRectF bounds = selectedBounds();
    if (bounds.isEmpty())
        return {};
    QImage image(bounds.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int index : m_selectedIndexes) {
        // Drawn from a copy, so the mode of the token on screen does not change.
        RWTokenItem item = m_items.at(index);
        item.setDrawingMode(RWTokenItem::Normal);
        // The selection's top left corner moves to the image's origin. Places between the selected
        // tokens stay transparent.
        item.drawWithFrame(painter, item.itemRect().translated(-bounds.topLeft()));
    }
    return image;
}

QStringList RWTokenField::namesOfPromisedFilesDroppedAtDestination(const QString& destination)
{
    if (!m_delegate)
        return {};
    return m_delegate
        ->tokenFieldNamesOfPromisedFilesDroppedAtDestinationForDraggedItemsAtIndexes(
            this, destination, m_selectedIndexes)
        .value_or(QStringList());
}

std::unique_ptr<QMimeData> RWTokenField::promisedFilesMimeData()
{
    // The delegate is asked to write its files into this folder before the drag begins, because
    // the URLs are taken from what lies there afterwards. The result is null when nothing is
    // selected, the folder cannot be made, the delegate names nothing or no file was written;
    // drag() then starts nothing.
    const QString folder = kx::pathForTemporaryFile(u"drag"_s, {});
    if (m_selectedIndexes.empty() || folder.isEmpty() || !QDir().mkpath(folder))
        return nullptr;
    // The names the delegate answers need not be the files' names; the folder tells.
    if (namesOfPromisedFilesDroppedAtDestination(folder).isEmpty())
        return nullptr;
    QList<QUrl> urls;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
        urls.append(QUrl::fromLocalFile(file.absoluteFilePath()));
    if (urls.isEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

bool RWTokenField::drag(std::unique_ptr<QMimeData> data, const QPointF& startPos)
{
    if (!data)
        return false;
    auto* dragging = new QDrag(this);
    // The QDrag owns the data from here on, hence release().
    dragging->setMimeData(data.release());
    dragging->setPixmap(QPixmap::fromImage(dragImage()));
    // Measured from the same corner as dragImage, so the picture stays under the pointer: a press
    // at (60, 20) with bounds starting at (47, 2) gives (13, 18).
    dragging->setHotSpot((startPos - selectedBounds().topLeft()).toPoint());
    execDrag(*dragging, Qt::CopyAction);
    // True tells that a drag was run, whatever became of the drop.
    return true;
}

bool RWTokenField::acceptsDrag(const QMimeData* data)
{
    // The type is tested first, so the delegate is asked only about data that has it. Without a
    // delegate the type alone decides.
    if (m_acceptedPBoardType.isEmpty() || !data || !data->hasFormat(m_acceptedPBoardType))
        return false;
    if (!m_delegate)
        return true;
    return m_delegate->tokenFieldAcceptDragOperation(this, data).value_or(true);
}

void RWTokenField::dragEnterEvent(QDragEnterEvent* event)
{
    kx::answerCopyDrag(*event, acceptsDrag(event->mimeData()));
}

void RWTokenField::dragMoveEvent(QDragMoveEvent* event)
{
    kx::answerCopyDrag(*event, acceptsDrag(event->mimeData()));
}

void RWTokenField::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (m_acceptedPBoardType.isEmpty() || !data || !data->hasFormat(m_acceptedPBoardType)) {
        event->ignore();
        return;
    }
    // The drop's own data is gone once this returns; the notice reads the copy.
    m_draggedData = data->data(m_acceptedPBoardType);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The delegate hears of the drop after the event has been answered. Each notice carries its
    // own data, so a second drop within the delay does not replace the first, and destroying the
    // field cancels the notice.
    QTimer::singleShot(dropNoticeDelay, this, [this, dropped = m_draggedData] {
        if (m_delegate)
            m_delegate->tokenFieldDidPerformDragOperation(this, dropped);
    });
}

bool RWTokenField::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only watched; the base class's answer lets the area handle it as usual.
    if (watched == m_observedScrollArea && event->type() == QEvent::Resize)
        scrollViewFrameDidChange();
    return QWidget::eventFilter(watched, event);
}

bool RWTokenField::event(QEvent* event)
{
    // The filter moves from the old area to the new one along with the field. scrollArea() goes by
    // the parents present at this moment, so the viewport has to sit in its area before the field
    // is put into it.
    if (event->type() == QEvent::ParentChange) {
        if (m_observedScrollArea)
            m_observedScrollArea->removeEventFilter(this);
        m_observedScrollArea = scrollArea();
        if (m_observedScrollArea)
            m_observedScrollArea->installEventFilter(this);
    }
    return QWidget::event(event);
}
