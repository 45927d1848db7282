#pragma once

#include "controls/menuopener.h"

#include <QToolButton>

class QMenu;

// A tool button from which a menu pops up: its own menu (setMenu()), which pops up at a press
// in the instant pop-up mode, or a menu of choices shared by several windows (popUpMenu()).
// Screen readers meet it as a menu button while it has a menu or pops one up at a press (the
// instant pop-up mode, set also where the press's handler pops the menu up), and find the menu
// below it while it shows from it.
class MenuButton : public QToolButton, public MenuOpener
{
    Q_OBJECT

public:
    explicit MenuButton(QWidget* parent = nullptr);

    // Pops the menu, which stays the caller's, up at the position in global coordinates.
    void popUpMenu(QMenu& menu, const QPoint& position);

    bool opensMenu() const override;
    QMenu* shownMenu() const override;
    void showMenuFromButton() override;
};
