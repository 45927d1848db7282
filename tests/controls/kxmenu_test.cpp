/*
 * Checks the helpers that fill a QMenu: a title, a handler, a key equivalent, a tag and optionally
 * an object or an image go in, and a configured QAction comes out. The tests read these properties
 * back from the action and then trigger it to see that the handler runs. The rule for turning a
 * key equivalent into a shortcut is also tested on its own.
 */
#include "controls/kxmenu.h"

#include <QPixmap>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Counts its calls, so a test can tell how many items reached the handler.
struct MenuTarget : QObject
{
    void choose() { ++chosen; }
    int chosen = 0;
};

} // namespace

TEST(KXMenu, ItemsCarryTitleShortcutTagObjectAndImage)
{
    QMenu menu;
    MenuTarget target;
    QAction* plain = kx::addItemWithTitle(menu, u"Print"_s, &target, &MenuTarget::choose, u"p"_s);
    QAction* tagged = kx::addItemWithTitle(menu, u"Sort"_s, &target, &MenuTarget::choose, u""_s, 3);
    // The type of the last argument decides what the item carries: a QVariant becomes its data(),
    // a QIcon its icon, with data() left invalid.
    QAction* represented = kx::addItemWithTitle(menu, u"Title"_s, &target, &MenuTarget::choose,
                                                u"T"_s, 4, QVariant(u"title"_s));
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    QAction* withImage = kx::addItemWithTitle(menu, u"State"_s, &target, &MenuTarget::choose, u""_s,
                                              5, QIcon(pixmap));
    QAction* separator = kx::addSeparator(menu);

    EXPECT_EQ(menu.actions(), (QList<QAction*>{plain, tagged, represented, withImage, separator}));
    EXPECT_EQ(plain->text(), u"Print"_s);
    EXPECT_EQ(plain->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // An item added without a tag reports 0.
    EXPECT_EQ(kx::menuItemTag(*plain), 0);
    EXPECT_TRUE(tagged->shortcut().isEmpty());
    EXPECT_EQ(kx::menuItemTag(*tagged), 3);
    // The case of the letter matters: "p" gives Ctrl+P, while the capital "T" adds Shift.
    EXPECT_EQ(represented->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    EXPECT_EQ(represented->data(), QVariant(u"title"_s));
    EXPECT_EQ(kx::menuItemTag(*represented), 4);
    EXPECT_FALSE(withImage->icon().isNull());
    EXPECT_FALSE(withImage->data().isValid());
    EXPECT_EQ(kx::menuItemTag(*withImage), 5);
    EXPECT_TRUE(separator->isSeparator());

    represented->trigger();
    withImage->trigger();
    EXPECT_EQ(target.chosen, 2);
}

TEST(KXMenu, FunctorHandlerSeesTheChosenItem)
{
    QMenu menu;
    QObject target;
    int chosenTag = -1;
    // Declared before the call because the handler captures it by reference. The handler reads it
    // when triggered, and by then it has been assigned.
    QAction* item = nullptr;
    item = kx::addItemWithTitle(
        menu, u"Delete"_s, &target, [&] { chosenTag = kx::menuItemTag(*item); }, u","_s, 9);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    item->trigger();
    EXPECT_EQ(chosenTag, 9);
}

TEST(KXMenu, KeyEquivalentsOfMoreThanOneCharacterGiveNoShortcut)
{
    // Just one character makes a shortcut, always with Ctrl; two characters or none give an empty
    // sequence.
    EXPECT_TRUE(kx::keySequenceForKeyEquivalent(u"ab"_s).isEmpty());
    EXPECT_TRUE(kx::keySequenceForKeyEquivalent(QString()).isEmpty());
    EXPECT_EQ(kx::keySequenceForKeyEquivalent(u"1"_s), QKeySequence(Qt::CTRL | Qt::Key_1));
}
