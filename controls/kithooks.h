#pragma once

#include "kit/kxbeep.h"

#include <functional>

class QObject;
class QUrl;

namespace kx {

// The system beep (kx::beep and kx::setBeepHook, declared in kit/kxbeep.h) and the opening of
// URLs, behind hooks that tests replace.

// Opens the address in the desktop's application for it through xdg-open, a local file by its
// path; false when the opener cannot start. failed, when given, is called later while context
// lives, if the opener cannot start or ends with a failure (such as no application for the
// file). The opener is not waited for.
bool openUrl(const QUrl& url, QObject* context = nullptr, std::function<void()> failed = {});

void setOpenUrlHook(std::function<bool(const QUrl&)> hook);

// Makes kx::beep sound the application's beep; the controls that beep call it, and calling it
// again does nothing more.
void installSystemBeep();

} // namespace kx
