#pragma once

#include <functional>

class QDialog;

namespace kx {

// Opens the dialog window-modal over its parent's window. When it is finished the handler, when
// given, gets its result, and the dialog goes.
void openSheet(QDialog* sheet, std::function<void(int result)> completionHandler);

} // namespace kx
