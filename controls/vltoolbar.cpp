/*
 * Manages a toolbar's items by position and identifier. Positions count only actions whose widget
 * is a VLToolbarItem, and they are derived afresh from the QToolBar's actions at each call, so no
 * second list can fall out of step.
 */
#include "controls/vltoolbar.h"

#include "controls/vltoolbaritem.h"

#include <QUuid>

using namespace Qt::Literals::StringLiterals;

const QString VLToolbar::documentWindowToolbarIdentifier = u"VLDocumentWindowToolbar"_s;
const QString VLToolbar::spaceItemIdentifier = u"NSToolbarSpaceItem"_s;
const QString VLToolbar::flexibleSpaceItemIdentifier = u"NSToolbarFlexibleSpaceItem"_s;

namespace {

constexpr int spaceWidth = 12;

} // namespace

VLToolbar::VLToolbar(const QString& identifier, QWidget* parent)
    : QToolBar(parent)
{
    QString name = identifier;
    // Document window toolbars get a fresh UUID, so no two share an object name.
    if (identifier == documentWindowToolbarIdentifier)
        name += QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    setObjectName(name);
}

QList<QAction*> VLToolbar::itemActions() const
{
    QList<QAction*> itemActions;
    const QList<QAction*> all = actions();
    for (QAction* action : all) {
        if (qobject_cast<VLToolbarItem*>(widgetForAction(action)))
            itemActions << action;
    }
    return itemActions;
}

QList<VLToolbarItem*> VLToolbar::items() const
{
    QList<VLToolbarItem*> items;
    const QList<QAction*> itemActions = this->itemActions();
    // The cast relies on itemActions() having kept only actions with such a widget.
    for (QAction* action : itemActions)
        items << static_cast<VLToolbarItem*>(widgetForAction(action));
    return items;
}

// The two spaces are built here and never reach the factory. Other identifiers yield null when no
// factory is set, and nothing is inserted then.
VLToolbarItem* VLToolbar::makeItem(const QString& itemIdentifier) const
{
    const bool space = itemIdentifier == spaceItemIdentifier;
    if (!space && itemIdentifier != flexibleSpaceItemIdentifier)
        return m_itemFactory ? m_itemFactory(itemIdentifier) : nullptr;
    auto* item = new VLToolbarItem(itemIdentifier);
    if (space)
        item->setFixedWidth(spaceWidth);
    else
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return item;
}

void VLToolbar::insertItemWithItemIdentifier(const QString& itemIdentifier, int index)
{
    VLToolbarItem* item = makeItem(itemIdentifier);
    if (!item)
        return;
    // Receivers see the item before it is in the toolbar.
    Q_EMIT willAddItem(item);
    const QList<QAction*> itemActions = this->itemActions();
    // An index at or past the end passes null, which makes insertWidget append.
    insertWidget(index < itemActions.size() ? itemActions.at(index) : nullptr, item);
}

void VLToolbar::removeItemAtIndex(int index)
{
    const QList<QAction*> itemActions = this->itemActions();
    if (index < 0 || index >= itemActions.size())
        return;
    QAction* action = itemActions.at(index);
    // The widget must be looked up before removeAction(), which ends the toolbar's link to it.
    auto* item = static_cast<VLToolbarItem*>(widgetForAction(action));
    removeAction(action);
    Q_EMIT didRemoveItem(item);
    // The action owns the widget, so deleting it later keeps the item alive while didRemoveItem is
    // handled.
    action->deleteLater();
}

void VLToolbar::validateVisibleItems(const std::function<bool(const VLToolbarItem&)>& validator)
{
    const QList<VLToolbarItem*> items = this->items();
    for (VLToolbarItem* item : items) {
        if (item->autovalidates())
            item->setEnabled(validator(*item));
    }
}
