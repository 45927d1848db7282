/*
 * Tells the menu opener which menu shows from a tool button: one popped up for a caller, or its
 * own, shown by showMenu() inside showOwnMenu().
 */
#include "controls/menubutton.h"

#include <QMenu>

MenuButton::MenuButton(QWidget* parent)
    : QToolButton(parent)
{}

void MenuButton::popUpMenu(QMenu& menu, const QPoint& position)
{
    popUp(menu, position);
}

bool MenuButton::opensMenu() const
{
    return menu() || popupMode() == QToolButton::InstantPopup;
}

QMenu* MenuButton::shownMenu() const
{
    return menuShownFrom(*this, menu());
}

void MenuButton::showMenuFromButton()
{
    if (menu())
        showOwnMenu([this] { showMenu(); });
    else
        click();
}
