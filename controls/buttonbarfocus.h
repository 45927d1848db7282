#pragma once

#include <initializer_list>

class QWidget;

namespace kx {

// A button of a bar and whether it is to be enabled; a null button is left out.
struct BarButtonState
{
    QWidget* button;
    bool enabled;
};

// Enables and disables buttons that stand in one row of a layout (a table's footer, an
// editor's buttons). Qt hands the keyboard of a button that goes disabled on to the next
// control of the window, where the next Space acts on something else altogether (folds the
// panel below, say); here it goes to the nearest button of the same row that is enabled
// afterwards, the later one of two as near. Only without such a button does Qt choose.
void setBarButtonsEnabled(std::initializer_list<BarButtonState> states);

} // namespace kx
