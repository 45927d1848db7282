#pragma once

#include <QAccessible>

class QFrame;
class QWidget;

namespace kx {

// Gives a widget that Qt reads as a plain widget (a client area, which screen readers call a
// filler) the role in which screen readers should meet it: a line between parts of a view as a
// separator, a window of its own as a window. Call it as the widget is made, before anything
// reads it; only for such plain widgets, whose interface this replaces.
void setAccessibleRole(QWidget& widget, QAccessible::Role role);

// A sunken horizontal line between parts of a view, read as a separator.
QFrame* makeSeparatorLine();

} // namespace kx
