/*
 * Shows shared item records as a grid of tiles through a private list model and a painting
 * delegate. setItems replaces the model's list, and the delegate then reads caption and image back
 * through the model's roles. Clicks go the other way: a row is turned into its record by itemAt,
 * and the record supplies the double click handler or the menu. Selection changes leave both as a
 * notification and as a Qt signal.
 */
#include "controls/vlcollectionview.h"

#include "controls/kitcolors.h"
#include "controls/plaintext.h"
#include "controls/vlcollectionviewitemviewlabel.h"
#include "kit/notificationcenter.h"

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

// The default declines the double click, so a delegate that does not override this makes
// doubleClickedItem return false.
bool VLCollectionViewItemDelegate::doubleAction(VLCollectionViewItem&)
{
    return false;
}

const QString VLCollectionView::selectionDidChangeNotification =
    u"VLCollectionViewSelectionDidChange"_s;

namespace {

constexpr int itemRole = Qt::UserRole + 1;

} // namespace

// Holds the records by shared pointer, so they live at least as long as they are listed. The
// pointers must not be null, because data() dereferences them unchecked.
class VLCollectionView::Model : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    QList<std::shared_ptr<VLCollectionViewItem>> items;

    void setItems(const QList<std::shared_ptr<VLCollectionViewItem>>& newItems)
    {
        beginResetModel();
        items = newItems;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(items.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= items.size())
            return {};
        const VLCollectionViewItem& item = *items.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return item.caption;
        case Qt::ToolTipRole:
            return plaintext::asToolTip(item.caption);
        // The role carries a QImage, not the usual icon or pixmap, and paint() extracts exactly
        // that type. Another type here would leave the tiles without pictures.
        case Qt::DecorationRole:
            return item.image;
        default:
            return {};
        }
    }
};

VLCollectionView::VLCollectionView(QWidget* parent)
    : QListView(parent)
    , m_model(new Model(this))
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(m_model);
    // setItemDelegate does not take ownership, so the view is passed as parent to have the
    // delegate deleted with it.
    setItemDelegate(new VLCollectionViewItemView(this));
    setTileSize(QSize(96, 96));
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClickedItem(index.row()); });
}

VLCollectionView::~VLCollectionView() = default;

void VLCollectionView::setTileSize(const QSize& size, int iconSide)
{
    m_iconSide = iconSide;
    setGridSize(size);
}

void VLCollectionView::setItems(const QList<std::shared_ptr<VLCollectionViewItem>>& items)
{
    // The model reset clears the selection without emitting signals, so selectionChanged does not
    // run and no notification is posted for it.
    m_model->setItems(items);
}

// Rows outside the list give null. Callers rely on this for the row -1 of an invalid index.
std::shared_ptr<VLCollectionViewItem> VLCollectionView::itemAt(int row) const
{
    return row >= 0 && row < m_model->items.size() ? m_model->items.at(row) : nullptr;
}

int VLCollectionView::selectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

bool VLCollectionView::doubleClickedItem(int row)
{
    const std::shared_ptr<VLCollectionViewItem> item = itemAt(row);
    return item && item->delegate && item->delegate->doubleAction(*item);
}

void VLCollectionView::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click beside the tiles gives an invalid index, whose row of -1 finds no record, and
    // no menu opens.
    const QModelIndex index = indexAt(event->pos());
    const std::shared_ptr<VLCollectionViewItem> item = itemAt(index.row());
    if (!item)
        return;
    // A tile whose record does not name this grid leaves the selection as it is.
    if (item->collectionView == this && !selectionModel()->isSelected(index))
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    // popup() returns at once, and the selection has already been updated, so the menu's actions
    // find the clicked tile selected.
    if (item->popupMenu)
        item->popupMenu->popup(event->globalPos());
}

void VLCollectionView::selectionChanged(const QItemSelection& selected,
                                        const QItemSelection& deselected)
{
    // The base class goes first so that the view has handled the change before observers hear of
    // it. The notification precedes the signal.
    QListView::selectionChanged(selected, deselected);
    NotificationCenter::defaultCenter().post(selectionDidChangeNotification, this);
    emit selectionDidChange(this);
}

void VLCollectionViewItemView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QRectF tile = option.rect;
    const auto* view = qobject_cast<const VLCollectionView*>(option.widget);
    const int iconSide = view ? view->iconSide() : VLCollectionView::defaultIconSide;
    // In a tile 96 wide starting at x 0, an icon of 48 starts at x 48 - 24 = 24, 4 below the
    // tile's top.
    const QRectF icon(tile.center().x() - iconSide / 2.0, tile.top() + 4, iconSide, iconSide);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        QPainterPath highlight;
        // The highlight is the icon's square grown by 3 on each side, so an icon of 48 gets a
        // square of 54.
        highlight.addRoundedRect(icon.adjusted(-3, -3, 3, 3), 3, 3);
        painter->fillPath(highlight, QColor(0, 0, 0, 26));
    }
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    if (!image.isNull())
        painter->drawImage(icon, image);

    const VLCollectionViewItemViewLabel label(index.data(Qt::DisplayRole).toString(), option.font,
                                              tile.width());
    // The label's rectangles count from the caption's own origin, so the painter moves there: 56
    // below the tile's top for an icon of 48. The restore at the end undoes the shift for the next
    // tile.
    painter->translate(tile.left(), tile.top() + iconSide + 8);
    if (selected)
        painter->fillPath(label.selectionPath(), KitColors::selectedControl());
    painter->setFont(option.font);
    painter->setPen(selected ? KitColors::selectedControlText() : KitColors::controlText());
    painter->drawText(label.firstLineRect(), Qt::AlignCenter | Qt::TextSingleLine,
                      label.firstLine());
    if (!label.secondLineRect().isEmpty())
        painter->drawText(label.secondLineRect(), Qt::AlignCenter | Qt::TextSingleLine,
                          label.secondLine());
    painter->restore();
}

// The hint follows the view's grid size; without a list view or a valid grid it falls back to 96
// by 96.
QSize VLCollectionViewItemView::sizeHint(const QStyleOptionViewItem& option,
                                         const QModelIndex&) const
{
    const auto* view = qobject_cast<const QListView*>(option.widget);
    return view && view->gridSize().isValid() ? view->gridSize() : QSize(96, 96);
}
