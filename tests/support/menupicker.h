#pragma once

#include "controls/plaintext.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

// Picks menu items by their shown text, mnemonics ignored, as the user does: each menu on the
// way opens (and so is validated), and the item is clicked.

inline QAction* menuItem(const QMenu& menu, const QString& text)
{
    const QList<QAction*> items = menu.actions();
    for (QAction* item : items) {
        if (!item->isSeparator() && plaintext::shownActionText(item->text()) == text)
            return item;
    }
    return nullptr;
}

// Opens the menu, then each submenu of the path, and clicks the last item. False, with every
// menu closed, when an item is missing or disabled.
inline bool pickMenuItem(QMenu& menu, const QStringList& path)
{
    QList<QMenu*> opened;
    const auto closeAll = [&opened] {
        for (QMenu* shown : opened)
            shown->hide();
    };
    QMenu* current = &menu;
    for (qsizetype level = 0; level < path.size(); ++level) {
        current->popup(QPoint(0, 0));
        opened.prepend(current);
        QAction* item =
            QTest::qWaitForWindowExposed(current) ? menuItem(*current, path[level]) : nullptr;
        if (!item || !item->isEnabled() || (level + 1 < path.size() && !item->menu())) {
            closeAll();
            return false;
        }
        if (level + 1 < path.size()) {
            current = item->menu();
            continue;
        }
        QTest::mouseClick(current, Qt::LeftButton, {}, current->actionGeometry(item).center());
    }
    closeAll();
    return true;
}

// The same from the window's menu bar: the first text is the menu's title.
inline bool pickMainMenuItem(const QMainWindow& window, const QStringList& path)
{
    const QList<QAction*> menus = window.menuBar()->actions();
    for (QAction* entry : menus) {
        if (entry->menu() && entry->text().remove(u'&') == path.value(0))
            return pickMenuItem(*entry->menu(), path.mid(1));
    }
    return false;
}

// The menu that pops up now, such as a context menu; null when none shows within the time.
inline QMenu* waitForPopupMenu(int timeoutMs = 5000)
{
    QMenu* shown = nullptr;
    const bool found = QTest::qWaitFor(
        [&shown] {
            shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return shown != nullptr;
        },
        timeoutMs);
    return found ? shown : nullptr;
}
