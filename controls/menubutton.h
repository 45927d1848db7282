#pragma once

#include <QPointer>
#include <QToolButton>

class QMenu;

// A tool button from which a menu pops up, such as a menu of choices shared by several windows.
// Screen readers meet it as a menu button and find the menu below it while the menu shows from
// it.
class MenuButton : public QToolButton
{
    Q_OBJECT

public:
    explicit MenuButton(QWidget* parent = nullptr);

    // Pops the menu, which stays the caller's, up at the position in global coordinates.
    void popUpMenu(QMenu& menu, const QPoint& position);
    // The menu while it shows from this button; null otherwise.
    QMenu* shownMenu() const;

private:
    QPointer<QMenu> m_menu;
};
