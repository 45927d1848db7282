#pragma once

class QRect;
class QSize;
class QWidget;

// Where dialogs and panels appear: over the window they belong to, and whole on its screen.
namespace windowplacement {

// Lays the window out at its size when it has not been sized yet, then moves it so that it
// stands centred over parent's window (over the primary screen without a parent) and lies
// within the available area of that screen; a window larger than the area keeps its top left
// corner in it.
void placeOverParent(QWidget& window, const QWidget* parent);
// The same over the application's active window, for a window that belongs to none.
void placeOverActiveWindow(QWidget& window);

// The size of a new window: the preferred size, no larger than eight ninths of the available
// area of the primary screen. That leaves room for the decoration a window manager adds, and
// Qt centres a window of that size on the screen.
QSize newWindowSize(const QSize& preferred);

// Gives the window the geometry, made no larger than the available area of the screen that
// holds its centre (of the primary screen when none does) and moved the least so that the
// window lies within that area.
void placeWithinScreen(QWidget& window, const QRect& geometry);

// Moves the window back within the available area of its screen where it reaches past it, as
// after it grew.
void keepOnScreen(QWidget& window);

} // namespace windowplacement
