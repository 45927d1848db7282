/*
 * Keeps two replaceable callbacks in function-local statics, built on first use so that setters
 * may run even during static initialization, and prefers the hook to the system beep.
 */
#include "kit/kxbeep.h"

namespace kx {
namespace {

std::function<void()>& beepHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& systemBeep()
{
    static std::function<void()> beep;
    return beep;
}

} // namespace

void beep()
{
    if (beepHook())
        beepHook()();
    else if (systemBeep())
        systemBeep()();
}

void setBeepHook(std::function<void()> hook)
{
    beepHook() = std::move(hook);
}

void setSystemBeep(std::function<void()> beep)
{
    systemBeep() = std::move(beep);
}

} // namespace kx
