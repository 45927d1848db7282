#pragma once

#include "app/mail/smtpaccount.h"

#include <QObject>
#include <QString>

#include <atomic>

class QThread;
class VLSMTPConnectionTest;

// Told of a connection test's steps and of its end, on the thread that started the test.
class VLSMTPConnectionTestDelegate
{
public:
    virtual ~VLSMTPConnectionTestDelegate() = default;
    // The test's statusString() became "ConnectAttempt" or "AuthenticationAttempt".
    virtual void VLSMTPConnectionTestDidDoneNextStep(VLSMTPConnectionTest* test) = 0;
    virtual void VLSMTPConnectionTestDidFinish(VLSMTPConnectionTest* test, bool succeeded) = 0;
};

// Checks an SMTP account without sending mail: connects (with the account's fallback), sets up
// TLS, logs in and closes, on a worker thread of its own so the window stays responsive.
class VLSMTPConnectionTest : public QObject
{
    Q_OBJECT

public:
    explicit VLSMTPConnectionTest(QObject* parent = nullptr);
    // Cancels a running test and waits for its worker.
    ~VLSMTPConnectionTest() override;

    // Starts the test; false while one runs. The delegate is not held.
    bool testConnection();
    void cancel();
    bool isRunning() const;

    // Sets statusString() by the status rule for a failed test and returns it.
    QString stateStringForError(const QString& error);

    void setDelegate(VLSMTPConnectionTestDelegate* delegate) { m_delegate = delegate; }
    void setUseSSL(bool useSSL) { m_account.useSSL = useSSL; }
    void setAutoSettings(bool autoSettings) { m_account.autoSettings = autoSettings; }
    void setSmtpHost(const QString& host) { m_account.host = host; }
    void setSmtpPort(qint64 port) { m_account.port = port; }
    void setSmtpUserName(const QString& userName) { m_account.userName = userName; }
    void setSmtpPassword(const QString& password) { m_account.password = password; }
    QString smtpPassword() const { return m_account.password; }
    // Replaces the connections the account would try; for tests.
    void setAttempts(const QList<SmtpAttempt>& attempts) { m_attempts = attempts; }

    // "ConnectAttempt", "AuthenticationAttempt" (also after success), or the failure: in plain
    // words with the server's answer (SmtpSession::reason()), else by the status rule.
    QString statusString() const { return m_statusString; }
    QString lastError() const { return m_lastError; }
    qint64 lastSMTPErrorCode() const { return m_lastSMTPErrorCode; }
    // Whether the server refused the user name or password of the last test.
    bool credentialsRefused() const { return m_credentialsRefused; }

private:
    struct Outcome;
    void tellStep(const QString& status);
    void finish(const Outcome& outcome);

    SmtpAccount m_account;
    QList<SmtpAttempt> m_attempts;
    VLSMTPConnectionTestDelegate* m_delegate = nullptr;
    QString m_statusString;
    QString m_lastError;
    qint64 m_lastSMTPErrorCode = 0;
    bool m_credentialsRefused = false;
    std::atomic<bool> m_shouldCancel{false};
    QThread* m_worker = nullptr;
};
