#pragma once

#include <QImage>
#include <QPointer>
#include <QString>

#include <memory>

class QMenu;
class VLCollectionView;
class VLCollectionViewItem;

// Receives the double click on a tile; false means the owner does not take it.
class VLCollectionViewItemDelegate
{
public:
    virtual ~VLCollectionViewItemDelegate() = default;
    virtual bool doubleAction(VLCollectionViewItem& item);
};

// The record behind one tile of a collection view: icon, caption, the owner's identifier, the
// record shown (held weakly), the delegate of the double click and the context menu.
struct VLCollectionViewItem
{
    QPointer<VLCollectionView> collectionView;
    QImage image;
    QString caption;
    QString identifier;
    std::weak_ptr<void> representedObject;
    VLCollectionViewItemDelegate* delegate = nullptr; // not owned
    QPointer<QMenu> popupMenu;                        // not owned

    template <class Record> std::shared_ptr<Record> represented() const
    {
        return std::static_pointer_cast<Record>(representedObject.lock());
    }
};
