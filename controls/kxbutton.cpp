/*
 * Decides on each press whether to open the pop-up menu at once or to start a hold timer beside
 * the normal click handling. Moves restart the timer, the release stops it, and its timeout opens
 * the menu if the button is still down. showMenuFromButton gives the pop-up menu precedence over
 * the button's own menu.
 */
#include "controls/kxbutton.h"

#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

KXButton::KXButton(QWidget* parent)
    : KXButton(QString(), parent)
{}

KXButton::KXButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
    , m_holdTimer(new QTimer(this))
{
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(holdDelay);
    connect(m_holdTimer, &QTimer::timeout, this, [this] {
        if (!isDown())
            return;
        setDown(false); // the release that follows sends no click
        showPopupMenu();
    });
}

QPoint KXButton::heldMenuPosition() const
{
    // The half rounds up, so a button 24 high gives 29.5 and opens its menu at y 30.
    return {1, int(std::lround(height() + 5.5))};
}

void KXButton::showPopupMenu()
{
    showMenuAt(heldMenuPosition());
}

bool KXButton::opensMenu() const
{
    return m_popupMenu || menu();
}

QMenu* KXButton::shownMenu() const
{
    return menuShownFrom(*this, menu());
}

void KXButton::showMenuFromButton()
{
    if (m_popupMenu)
        showPopupMenu();
    else if (menu())
        showOwnMenu([this] { showMenu(); });
}

bool KXButton::hasClickReceiver() const
{
    // A connection to pressed or released counts too, since opening the menu at once keeps those
    // signals from being sent.
    return isSignalConnected(QMetaMethod::fromSignal(&QAbstractButton::clicked)) ||
           isSignalConnected(QMetaMethod::fromSignal(&QAbstractButton::pressed)) ||
           isSignalConnected(QMetaMethod::fromSignal(&QAbstractButton::released));
}

void KXButton::showMenuAt(const QPoint& position)
{
    if (m_popupMenu)
        popUp(*m_popupMenu, mapToGlobal(position));
}

void KXButton::mousePressEvent(QMouseEvent* event)
{
    // The base class does not see this press, so the button does not go down and no hold timer
    // starts.
    if (event->button() == Qt::LeftButton && m_popupMenu && !hasClickReceiver()) {
        showMenuAt(immediateMenuPosition());
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
    if (m_popupMenu && isDown())
        m_holdTimer->start();
}

void KXButton::mouseMoveEvent(QMouseEvent* event)
{
    // Only a pending wait restarts; after the timeout, moves do not bring the menu back.
    if (m_holdTimer->isActive())
        m_holdTimer->start();
    QPushButton::mouseMoveEvent(event);
}

void KXButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_holdTimer->stop();
    QPushButton::mouseReleaseEvent(event);
}

void KXButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    setToolTip(sizeHint().width() > width() ? text() : QString());
}
