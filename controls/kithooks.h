#pragma once

#include "kit/kxbeep.h"

#include <functional>

class QUrl;

namespace kx {

// The system beep (kx::beep and kx::setBeepHook, declared in kit/kxbeep.h) and the opening of
// URLs, behind hooks that tests replace.
bool openUrl(const QUrl& url);

void setOpenUrlHook(std::function<bool(const QUrl&)> hook);

// Makes kx::beep sound the application's beep; the controls that beep call it, and calling it
// again does nothing more.
void installSystemBeep();

} // namespace kx
