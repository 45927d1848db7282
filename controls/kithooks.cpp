#include "controls/kithooks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace kx {
namespace {

std::function<bool(const QUrl&)>& openUrlHook()
{
    static std::function<bool(const QUrl&)> hook;
    return hook;
}

} // namespace

bool openUrl(const QUrl& url)
{
    if (openUrlHook())
        return openUrlHook()(url);
    return QDesktopServices::openUrl(url);
}

void setOpenUrlHook(std::function<bool(const QUrl&)> hook)
{
    openUrlHook() = std::move(hook);
}

void installSystemBeep()
{
    static const bool installed = [] {
        setSystemBeep([] { QApplication::beep(); });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace kx
