#pragma once

#include <QMetaObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QMenu;
class QPoint;

// A button from which a menu pops up. Qt leaves pop-up menus out of the accessible tree, so a
// screen reader would find such a menu nowhere: the accessible interface of every menu opener
// (installed when the first one is made) lists the menu as the button's child while it shows
// from the button, as a menu bar lists its menus, reads the button as a menu button while it
// opens a menu, and offers the action that shows the menu.
class MenuOpener
{
public:
    MenuOpener();
    virtual ~MenuOpener();
    MenuOpener(const MenuOpener&) = delete;
    MenuOpener& operator=(const MenuOpener&) = delete;

    // Whether the button opens a menu.
    virtual bool opensMenu() const = 0;
    // The menu while it shows from the button; null otherwise.
    virtual QMenu* shownMenu() const = 0;
    // Shows the menu as pressing the button does.
    virtual void showMenuFromButton() = 0;

protected:
    // Pops the menu up at the position in global coordinates; it shows from the button until it
    // hides.
    void popUp(QMenu& menu, const QPoint& position);
    // Runs show, which shows the button's own menu (the one Qt's button opens at a press) and
    // returns once it hid.
    void showOwnMenu(const std::function<void()>& show);
    // The menu popUp() showed, while it shows; else the button's own menu while it shows from
    // the button: from a press, which leaves the button down meanwhile, or from showOwnMenu().
    // A menu shared with a context menu also shows without the button.
    QMenu* menuShownFrom(const QAbstractButton& button, QMenu* ownMenu) const;

private:
    QPointer<QMenu> m_poppedUp;
    QMetaObject::Connection m_hidden;
    bool m_showingOwnMenu = false;
};
