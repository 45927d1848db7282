/*
 * Runs a mail server script as a child process and gives a test access to what it received. The
 * constructor returns once the script has printed its port or the wait for it has failed. From
 * then on the object learns of mails and logins only through files in the store folder, read
 * afresh at each call. The certificate and key are shared by all servers of the test process.
 */
#pragma once

#include "tests/support/testdata.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The loopback SMTP server of tests/tools/smtp_sink.py, run with Debian's Python for as long as
// the object lives. Messages land in store(); stop() ends the server early.
class SmtpSink
{
public:
    // A field left empty or at zero is not passed to the script at all. The password counts only
    // together with a user.
    struct Options
    {
        QString user;
        QString password;
        qint64 sizeLimit = 0;
        // The text of the "refusing" mode's greeting.
        QString reply{};
    };

    // A default argument would need the member initialisers of Options before the enclosing class
    // is complete, which GCC and Clang reject; within a constructor they can be used.
    explicit SmtpSink(const QString& mode)
        : SmtpSink(mode, Options())
    {}
    SmtpSink(const QString& mode, const Options& options)
    {
        QStringList arguments{testDataPath(QStringLiteral("../tools/smtp_sink.py")),
                              QStringLiteral("--mode"),
                              mode,
                              QStringLiteral("--store"),
                              m_store.path(),
                              QStringLiteral("--cert"),
                              certificatePath(),
                              QStringLiteral("--key"),
                              keyPath()};
        if (!options.user.isEmpty())
            arguments << QStringLiteral("--user") << options.user << QStringLiteral("--password")
                      << options.password;
        if (options.sizeLimit > 0)
            arguments << QStringLiteral("--size-limit") << QString::number(options.sizeLimit);
        if (!options.reply.isEmpty())
            arguments << QStringLiteral("--reply") << options.reply;
        // Errors of the script show up in the test's own output, while standard output stays
        // readable here for the port.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
        // Output may arrive in pieces, so this waits for a whole line, up to 15 seconds for each
        // piece. If the script ends or stays silent, the line is empty and the port becomes 0.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(15000)) {}
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~SmtpSink() { stop(); }

    int port() const { return m_port; }
    QString store() const { return m_store.path(); }
    // The stored messages, oldest first.
    QStringList messages() const
    {
        QStringList paths;
        // Counts up from 1 and stops at the first number without a file, so the numbering must
        // have no gaps.
        for (int n = 1; QFile::exists(QStringLiteral("%1/%2.eml").arg(store()).arg(n)); ++n)
            paths << QStringLiteral("%1/%2.eml").arg(store()).arg(n);
        return paths;
    }
    // The passwords of the logins tried, oldest first.
    QStringList logins() const
    {
        QFile file(store() + QStringLiteral("/logins"));
        // Without the file the list is empty.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList passwords = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // Each line ends with a line break, so splitting "a\nb\n" leaves an empty third piece to
        // drop. An empty password before it is kept.
        passwords.removeLast();
        return passwords;
    }
    // May be called more than once, as the destructor calls it again. The store outlasts the
    // server, so messages can still be read afterwards.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // A self-signed certificate for 127.0.0.1, made by openssl once per test process.
    static QString certificatePath() { return certificateFolder() + QStringLiteral("/cert.pem"); }
    static QString keyPath() { return certificateFolder() + QStringLiteral("/key.pem"); }

    // What Python's email package reads from a stored message (tests/tools/read_mail.py);
    // with a folder, the attachments are saved there too.
    static QJsonObject readMessage(const QString& path, const QString& attachmentsFolder = {})
    {
        QProcess reader;
        QStringList arguments{testDataPath(QStringLiteral("../tools/read_mail.py")), path};
        if (!attachmentsFolder.isEmpty())
            arguments << attachmentsFolder;
        reader.start(QStringLiteral("/usr/bin/python3"), arguments);
        // If the output is not a complete JSON object, the result is an empty one.
        reader.waitForFinished(30000);
        return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    }

private:
    static QString certificateFolder()
    {
        static QTemporaryDir folder;
        // Runs on first use, after the folder exists, and its outcome holds for the rest of the
        // process: a failure is not tried again and gives an empty folder name.
        static const bool made = [] {
            QProcess openssl;
            openssl.start(QStringLiteral("openssl"),
                          {QStringLiteral("req"), QStringLiteral("-x509"),
                           QStringLiteral("-newkey"), QStringLiteral("ec"),
                           QStringLiteral("-pkeyopt"),
                           QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                           QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                           folder.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                           folder.filePath(QStringLiteral("cert.pem"))});
            return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
        }();
        return made ? folder.path() : QString();
    }

    // Declared before the process, so the folder is removed only after the process object is gone.
    QTemporaryDir m_store;
    QProcess m_process;
    int m_port = 0;
};
