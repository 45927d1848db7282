#pragma once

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

// Moves the window back within the available area of its screen where it reaches past it, as
// after it grew.
void keepOnScreen(QWidget& window);

} // namespace windowplacement
