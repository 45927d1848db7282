#pragma once

#include <QStringList>
#include <QtGlobal>

// The warnings and critical messages logged while the call runs, its own waiting included.
template <typename Call> QStringList warningsDuring(Call call)
{
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg || type == QtCriticalMsg)
                logged.append(text);
        });
    call();
    qInstallMessageHandler(previous);
    return logged;
}
