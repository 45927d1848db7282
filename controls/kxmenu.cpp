/*
 * Creates the QAction items of a menu, which owns them, and keeps an item's tag in a dynamic
 * property beside its data, leaving the handler to be connected by the caller.
 */
#include "controls/kxmenu.h"

namespace {

constexpr const char* tagProperty = "kxTag";

} // namespace

namespace kx {

QKeySequence keySequenceForKeyEquivalent(const QString& keyEquivalent)
{
    if (keyEquivalent.size() != 1)
        return {};
    const QChar character = keyEquivalent.front();
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
    if (character.isLetter() && character.isUpper())
        modifiers |= Qt::ShiftModifier;
    // Qt's key codes for Latin letters are the uppercase characters, so "s" gives Ctrl+S and "S"
    // gives Ctrl+Shift+S.
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(character.toUpper().unicode())));
}

int menuItemTag(const QAction& item)
{
    return item.property(tagProperty).toInt();
}

QAction* appendMenuItem(QMenu& menu, const QString& title, const QString& keyEquivalent, int tag,
                        const QVariant& representedObject, const QIcon& image)
{
    QAction* item = menu.addAction(image, title);
    item->setShortcut(keySequenceForKeyEquivalent(keyEquivalent));
    item->setProperty(tagProperty, tag);
    item->setData(representedObject);
    return item;
}

QAction* addSeparator(QMenu& menu)
{
    return menu.addSeparator();
}

} // namespace kx
