#pragma once

#include <QPointer>
#include <QTimer>
#include <QToolButton>

class QMenu;
class RWMiniToolbarView;

// A 28 x 22 image button of the mini toolbar. With a menu and no connected action a press
// opens the menu at once; with both, holding the mouse still opens it and sends no click.
class RWMiniToolbarButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int buttonWidth = 28;
    static constexpr int buttonHeight = 22;
    static constexpr int menuDelayMilliseconds = 600;

    explicit RWMiniToolbarButton(QWidget* parent = nullptr);

    void setToolbarView(RWMiniToolbarView* view);
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const;
    bool wasEnabled() const { return m_wasEnabled; }
    void setWasEnabled(bool enabled) { m_wasEnabled = enabled; }
    // Where the held menu opens: 1 pt right of the button's corner, 5.5 pt below it.
    QPoint menuPosition() const;
    // The hold wait, so that tests can see it pending and end it without waiting.
    QTimer* menuTimer() { return &m_menuTimer; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool hasAction() const;
    void showMenu(const QPoint& localPosition);

    QPointer<RWMiniToolbarView> m_toolbarView;
    QPointer<QMenu> m_popupMenu;
    QTimer m_menuTimer;
    bool m_wasEnabled = true;
    bool m_menuShown = false;
};
