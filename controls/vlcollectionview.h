#pragma once

#include "controls/vlcollectionviewitem.h"

#include <QListView>
#include <QStyledItemDelegate>

class QAbstractListModel;

// A grid of tiles, one selectable at a time: each shows its record's icon and two-line caption,
// opens the record's menu on a right click (selecting the tile first) and hands a double click
// to the record's delegate. Selection changes are posted as
// "VLCollectionViewSelectionDidChange" with the view as object.
class VLCollectionView : public QListView
{
    Q_OBJECT

public:
    static const QString selectionDidChangeNotification;

    explicit VLCollectionView(QWidget* parent = nullptr);
    ~VLCollectionView() override;

    void setItems(const QList<std::shared_ptr<VLCollectionViewItem>>& items);
    std::shared_ptr<VLCollectionViewItem> itemAt(int row) const;
    int selectedRow() const; // -1 for none

    static constexpr int defaultIconSide = 48;

    // The tiles' size and the side of the icon at the top of each; the caption starts 8 points
    // below the icon.
    void setTileSize(const QSize& size, int iconSide = defaultIconSide);
    int iconSide() const { return m_iconSide; }

    // The tile the double click went to; false when its record has no delegate taking it.
    bool doubleClickedItem(int row);

signals:
    void selectionDidChange(VLCollectionView* sender);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    class Model;
    Model* m_model;
    int m_iconSide = defaultIconSide;
};

// Paints one tile: the icon centred at the top with a soft square highlight when selected,
// and the caption below it.
class VLCollectionViewItemView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
