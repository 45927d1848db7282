#pragma once

#include "controls/menuopener.h"

#include <QPointer>
#include <QPushButton>

class QMenu;
class QTimer;

// A push button with a menu that opens when the button is held still for 0.6 seconds (no
// click is sent then), or at once when nothing listens to the click; or, as any push button,
// with a menu of its own (setMenu()) that a press opens. The button shows its title as a
// tooltip while the title is cut off. Screen readers find either menu below it while it shows.
class KXButton : public QPushButton, public MenuOpener
{
    Q_OBJECT

public:
    static constexpr int holdDelay = 600; // ms

    explicit KXButton(QWidget* parent = nullptr);
    explicit KXButton(const QString& title, QWidget* parent = nullptr);

    // The button does not own the menu.
    void setPopupMenu(QMenu* menu) { m_popupMenu = menu; }
    QMenu* popupMenu() const { return m_popupMenu; }
    // Opens the menu below the button, where holding the button opens it.
    void showPopupMenu();

    bool opensMenu() const override;
    QMenu* shownMenu() const override;
    void showMenuFromButton() override;

    // Where the menu opens, in the button's coordinates: below it when held, at (0, 26) on a
    // press of a button without a click receiver.
    QPoint heldMenuPosition() const;
    static QPoint immediateMenuPosition() { return {0, 26}; }

    // The hold wait, so that tests can see it pending and end it without waiting.
    QTimer* holdTimer() const { return m_holdTimer; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool hasClickReceiver() const;
    void showMenuAt(const QPoint& position);

    QPointer<QMenu> m_popupMenu;
    QTimer* m_holdTimer;
};
