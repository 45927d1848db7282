#pragma once

#include "tests/support/testfiles.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// A stand-in for a desktop command such as xdg-email or xdg-open, first on PATH while it
// lives: writes its arguments, one per line with line feeds written as "\n", into a file and
// exits with the code in the environment variable exitVariable, else 0.
class FakeCommand
{
public:
    FakeCommand(const QString& name, const QString& exitVariable)
        : m_script(m_folder.filePath(name))
    {
        writeFile(m_script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s' \"$a\" | "
                            "sed -e ':a;N;$!ba;s/\\n/\\\\n/g'; echo; done > \"$0.args.part\"\n"
                            "mv \"$0.args.part\" \"$0.args\"\nexit \"${" +
                                exitVariable.toUtf8() + ":-0}\"\n");
        QFile::setPermissions(m_script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (m_folder.path() + u':').toUtf8() + m_path);
    }
    ~FakeCommand() { qputenv("PATH", m_path); }

    QString argumentsFile() const { return m_script + u".args"_s; }
    // Whether the command has run and written its arguments by now; waits for nothing.
    bool wasRun() const { return QFile::exists(argumentsFile()); }
    // The arguments of its last run, once it ran.
    QStringList arguments() const
    {
        if (!QTest::qWaitFor([this] { return wasRun(); }, 10000))
            return {};
        return QString::fromUtf8(fileContents(argumentsFile())).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_folder;
    QString m_script;
    QByteArray m_path = qgetenv("PATH");
};
