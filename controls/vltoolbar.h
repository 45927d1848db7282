#pragma once

#include <QToolBar>

#include <functional>

class VLToolbarItem;

// The toolbar of a document window, made of items named by identifiers. The bar makes its
// spaces itself and asks its item factory for every other item; it reports each item before the
// item shows and after it is gone. The document window's identifier gets a fresh UUID, so no
// two windows share a saved toolbar configuration.
class VLToolbar : public QToolBar
{
    Q_OBJECT

public:
    static const QString documentWindowToolbarIdentifier;
    static const QString spaceItemIdentifier;
    static const QString flexibleSpaceItemIdentifier;

    using ItemFactory = std::function<VLToolbarItem*(const QString& itemIdentifier)>;

    explicit VLToolbar(const QString& identifier, QWidget* parent = nullptr);
    QString identifier() const { return objectName(); }

    void setItemFactory(ItemFactory factory) { m_itemFactory = std::move(factory); }
    // In their order in the bar.
    QList<VLToolbarItem*> items() const;
    // Makes the item and puts it at the index; willAddItem() comes before it shows. Nothing
    // happens when the factory makes no item for the identifier.
    void insertItemWithItemIdentifier(const QString& itemIdentifier, int index);
    // didRemoveItem() comes once the item has left the bar; the item is deleted later, as it may
    // be the one whose view is reporting a click.
    void removeItemAtIndex(int index);
    // Every item that autovalidates is enabled when the validator agrees.
    void validateVisibleItems(const std::function<bool(const VLToolbarItem&)>& validator);

Q_SIGNALS:
    void willAddItem(VLToolbarItem* item);
    void didRemoveItem(VLToolbarItem* item);

private:
    VLToolbarItem* makeItem(const QString& itemIdentifier) const;
    QList<QAction*> itemActions() const;

    ItemFactory m_itemFactory;
};
