#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <QVariant>

// Building menus item by item: each item gets a title, a handler on a target, a key
// equivalent and, where asked, a tag, a represented object (the item's data()) and an image.
namespace kx {

// The shortcut of a one-character key equivalent: the character with the Control key, plus
// Shift for an uppercase letter. No shortcut for any other text.
QKeySequence keySequenceForKeyEquivalent(const QString& keyEquivalent);

// The tag an item was made with; 0 when it has none.
int menuItemTag(const QAction& item);

// Appends an item without a handler; addItemWithTitle() connects one.
QAction* appendMenuItem(QMenu& menu, const QString& title, const QString& keyEquivalent, int tag,
                        const QVariant& representedObject, const QIcon& image);

// Appends an item whose handler, a slot or functor of the target, runs when the item is
// chosen, and returns the item (owned by the menu).
template <typename Target, typename Handler>
QAction* addItemWithTitle(QMenu& menu, const QString& title, Target* target, Handler action,
                          const QString& keyEquivalent, int tag = 0,
                          const QVariant& representedObject = {}, const QIcon& image = {})
{
    QAction* item = appendMenuItem(menu, title, keyEquivalent, tag, representedObject, image);
    QObject::connect(item, &QAction::triggered, target, std::move(action));
    return item;
}

template <typename Target, typename Handler>
QAction* addItemWithTitle(QMenu& menu, const QString& title, Target* target, Handler action,
                          const QString& keyEquivalent, int tag, const QIcon& image)
{
    return addItemWithTitle(menu, title, target, std::move(action), keyEquivalent, tag, {}, image);
}

QAction* addSeparator(QMenu& menu);

} // namespace kx
