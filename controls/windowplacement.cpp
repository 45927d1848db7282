#include "controls/windowplacement.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace windowplacement {
namespace {

QMargins frameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

// The frame moved the least so that it lies within area, its top left corner first.
QRect clamped(QRect frame, const QRect& area)
{
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

void moveFrame(QWidget& window, const QRect& frame, const QScreen* screen)
{
    if (!screen)
        return;
    // move() places the frame of a window, the decoration included.
    window.move(clamped(frame, screen->availableGeometry()).topLeft());
}

} // namespace

void placeOverParent(QWidget& window, const QWidget* parent)
{
    if (QLayout* layout = window.layout())
        layout->activate();
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    const QWidget* over = parent ? parent->window() : nullptr;
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A window not shown yet has no decoration to measure; the parent's stands in for it.
    QMargins margins = frameMargins(window);
    if (margins.isNull() && over)
        margins = frameMargins(*over);
    QRect frame = window.geometry().marginsAdded(margins);
    frame.moveCenter(over ? over->frameGeometry().center() : screen->availableGeometry().center());
    moveFrame(window, frame, screen);
}

void placeOverActiveWindow(QWidget& window)
{
    const QWidget* active = QApplication::activeWindow();
    placeOverParent(window, active == &window ? nullptr : active);
}

QSize newWindowSize(const QSize& preferred)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return preferred;
    const QSize area = screen->availableSize();
    return preferred.boundedTo(QSize(area.width() * 8 / 9 - 1, area.height() * 8 / 9 - 1));
}

void placeWithinScreen(QWidget& window, const QRect& geometry)
{
    const QScreen* screen = QGuiApplication::screenAt(geometry.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window.setGeometry(geometry);
        return;
    }
    // A window not shown yet has no decoration to measure; then its inside stands for it.
    const QMargins margins = frameMargins(window);
    const QRect area = screen->availableGeometry();
    QRect frame = geometry.marginsAdded(margins);
    frame.setSize(frame.size().boundedTo(area.size()));
    window.setGeometry(clamped(frame, area).marginsRemoved(margins));
}

void keepOnScreen(QWidget& window)
{
    moveFrame(window, window.frameGeometry(), window.screen());
}

} // namespace windowplacement
