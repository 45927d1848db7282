#pragma once

#include <functional>

class QUrl;

namespace kx {

// The system beep and the opening of URLs, behind hooks that tests replace.
void beep();
bool openUrl(const QUrl& url);

// An empty function restores the system's behaviour.
void setBeepHook(std::function<void()> hook);
void setOpenUrlHook(std::function<bool(const QUrl&)> hook);

} // namespace kx
