#include "controls/kithooks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace kx {
namespace {

std::function<void()>& beepHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<bool(const QUrl&)>& openUrlHook()
{
    static std::function<bool(const QUrl&)> hook;
    return hook;
}

} // namespace

void beep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}

bool openUrl(const QUrl& url)
{
    if (openUrlHook())
        return openUrlHook()(url);
    return QDesktopServices::openUrl(url);
}

void setBeepHook(std::function<void()> hook)
{
    beepHook() = std::move(hook);
}

void setOpenUrlHook(std::function<bool(const QUrl&)> hook)
{
    openUrlHook() = std::move(hook);
}

} // namespace kx
