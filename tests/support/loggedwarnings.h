#pragma once

#include <QList>
#include <QStringList>
#include <QtGlobal>

// The messages of the types logged while the call runs, its own waiting included.
template <typename Call> QStringList messagesDuring(const QList<QtMsgType>& types, Call call)
{
    static QStringList logged;
    static QList<QtMsgType> kept;
    logged.clear();
    kept = types;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (kept.contains(type))
                logged.append(text);
        });
    call();
    qInstallMessageHandler(previous);
    return logged;
}

// The warnings and critical messages logged while the call runs, its own waiting included.
template <typename Call> QStringList warningsDuring(Call call)
{
    return messagesDuring({QtWarningMsg, QtCriticalMsg}, call);
}
