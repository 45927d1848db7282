#pragma once

#include "tests/support/testfiles.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// A stand-in for xdg-email, first on PATH: writes its arguments, one per line with line feeds
// written as "\n", into a file and exits with the code in VELMORA_FAKE_XDG_EMAIL_EXIT.
class FakeXdgEmail
{
public:
    FakeXdgEmail()
    {
        const QString script = m_folder.filePath(u"xdg-email"_s);
        writeFile(script,
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s' \"$a\" | "
                  "sed -e ':a;N;$!ba;s/\\n/\\\\n/g'; echo; done > \"$0.args.part\"\n"
                  "mv \"$0.args.part\" \"$0.args\"\nexit \"${VELMORA_FAKE_XDG_EMAIL_EXIT:-0}\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (m_folder.path() + u':').toUtf8() + m_path);
    }
    ~FakeXdgEmail() { qputenv("PATH", m_path); }
    QString argumentsFile() const { return m_folder.filePath(u"xdg-email.args"_s); }
    // Whether xdg-email has run and written its arguments by now; waits for nothing.
    bool wasRun() const { return QFile::exists(argumentsFile()); }
    QStringList arguments() const
    {
        if (!QTest::qWaitFor([this] { return QFile::exists(argumentsFile()); }, 10000))
            return {};
        return QString::fromUtf8(fileContents(argumentsFile())).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_path = qgetenv("PATH");
};
