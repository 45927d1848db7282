#pragma once

#include <functional>

namespace kx {

// The system beep behind a hook, so that the kit's editors can sound it without the widget
// layer. The widget layer installs the real beep (installSystemBeep in controls/kithooks.h);
// tests install a counter. Until one of them is set nothing sounds.
void beep();
// Replaces the beep, for tests; an empty function restores the system beep.
void setBeepHook(std::function<void()> hook);
// The real beep, installed once by the widget layer.
void setSystemBeep(std::function<void()> systemBeep);

} // namespace kx
