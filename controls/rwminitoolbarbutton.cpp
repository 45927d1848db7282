/*
 * Decides on a left press whether the button opens its menu at once, opens it after a hold, or
 * just clicks. With both a menu and a receiver of clicked, the press starts m_menuTimer, whose
 * timeout calls showMenu. That method notes in m_menuShown whether the button was still down, and
 * the release reads the flag to hold back the click.
 */
#include "controls/rwminitoolbarbutton.h"

#include "controls/rwminitoolbarview.h"

#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>

namespace {

// A menu of a button without action opens this far below the button's top.
constexpr int buttonMenuOffset = 26;

} // namespace

RWMiniToolbarButton::RWMiniToolbarButton(QWidget* parent)
    : QToolButton(parent)
{
    resize(buttonWidth, buttonHeight);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(buttonWidth - 6, buttonHeight - 6));
    setFocusPolicy(Qt::NoFocus);
    m_menuTimer.setSingleShot(true);
    m_menuTimer.setInterval(menuDelayMilliseconds);
    connect(&m_menuTimer, &QTimer::timeout, this, [this] { showMenu(menuPosition()); });
}

void RWMiniToolbarButton::setToolbarView(RWMiniToolbarView* view)
{
    m_toolbarView = view;
}

void RWMiniToolbarButton::setPopupMenu(QMenu* menu)
{
    m_popupMenu = menu;
}

QMenu* RWMiniToolbarButton::popupMenu() const
{
    return m_popupMenu;
}

QPoint RWMiniToolbarButton::menuPosition() const
{
    // toPoint rounds: at a height of 22 the sum 27.5 becomes 28, so the menu opens at (1, 28).
    return QPointF(1, height() + 5.5).toPoint();
}

void RWMiniToolbarButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_popupMenu && !hasAction()) {
        showMenu(QPoint(0, buttonMenuOffset));
        return;
    }
    QToolButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && m_popupMenu)
        m_menuTimer.start();
}

void RWMiniToolbarButton::mouseMoveEvent(QMouseEvent* event)
{
    // Starting a running timer begins the 600 ms anew, so the hold counts from the last movement.
    if (m_menuTimer.isActive())
        m_menuTimer.start();
    QToolButton::mouseMoveEvent(event);
}

// After the held menu opened, the release sends no click.
void RWMiniToolbarButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_menuTimer.stop();
    if (m_menuShown) {
        m_menuShown = false;
        setDown(false);
        return;
    }
    QToolButton::mouseReleaseEvent(event);
}

bool RWMiniToolbarButton::hasAction() const
{
    // A receiver connected to clicked counts as the action, whatever it does.
    return isSignalConnected(QMetaMethod::fromSignal(&QAbstractButton::clicked));
}

void RWMiniToolbarButton::showMenu(const QPoint& localPosition)
{
    if (!m_popupMenu)
        return;
    // Read before setDown(false) clears it. A press that opens the menu at once never reached the
    // base class, so the flag stays false and the release runs normally.
    m_menuShown = isDown();
    setDown(false);
    m_popupMenu->popup(mapToGlobal(localPosition));
}
