/*
 * Opens URLs outside the application, through a replaceable hook or else xdg-open, and installs
 * the system beep. openUrl() returning true means only that the opener started; a failure of its
 * own arrives later through the callback.
 */
#include "controls/kithooks.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

std::function<bool(const QUrl&)>& openUrlHook()
{
    static std::function<bool(const QUrl&)> hook;
    return hook;
}

} // namespace

bool openUrl(const QUrl& url, QObject* context, std::function<void()> failed)
{
    QObject* receiver = context ? context : qApp;
    // The zero timer runs the callback after openUrl() has returned, and drops it if the receiver
    // is destroyed first.
    const auto reportLater = [receiver, failed] {
        if (failed)
            QTimer::singleShot(0, receiver, failed);
    };
    if (openUrlHook()) {
        const bool opened = openUrlHook()(url);
        if (!opened)
            reportLater();
        return opened;
    }
    // Left running when the application ends: it may wait for the application it started.
    auto* opener = new QProcess;
    opener->setProgram(u"xdg-open"_s);
    opener->setArguments(
        {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    if (failed) {
        QObject::connect(opener, &QProcess::finished, receiver,
                         [failed](int exitCode, QProcess::ExitStatus status) {
                             if (status != QProcess::NormalExit || exitCode != 0)
                                 failed();
                         });
    }
    opener->start();
    if (opener->waitForStarted())
        return true;
    // A process that did not start emits no finished signal, so the deletion and the report
    // connected to it are done here.
    opener->deleteLater();
    reportLater();
    return false;
}

void setOpenUrlHook(std::function<bool(const QUrl&)> hook)
{
    openUrlHook() = std::move(hook);
}

void installSystemBeep()
{
    // Runs once, so a later call does not replace a beep set in the meantime.
    static const bool installed = [] {
        setSystemBeep([] { QApplication::beep(); });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace kx
