#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs a script of tests/tools with the system's Python (/usr/bin/python3, which has the
// packages that write files as other programs do: plistlib, vobject), feeding it the input.
// False when it fails, with what it wrote to its error output.
inline bool runPythonTool(const QString& script, const QStringList& arguments,
                          const QByteArray& input, QString* failure = nullptr)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(VELMORA_TEST_DATA_DIR "/../tools/") + script} +
                     arguments);
    python.write(input);
    python.closeWriteChannel();
    const bool finished = python.waitForFinished(300000);
    if (finished && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
        return true;
    if (failure)
        *failure = QString::fromUtf8(python.readAllStandardError());
    return false;
}
