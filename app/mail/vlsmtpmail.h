#pragma once

#include "app/mail/smtpaccount.h"

#include <QString>
#include <QStringList>

#include <memory>

class VLMailManagerProgress;
class VLMailMesage;

// The SMTP delivery of one message. Made and used on one worker thread with a copy of the
// account; progress and the cancel request travel through its VLMailManagerProgress.
class VLSMTPMail
{
public:
    enum State { Idle = 0, Sending = 1, Failed = 3, Sent = 4 };

    VLSMTPMail(const SmtpAccount& account, std::unique_ptr<VLMailManagerProgress> progress);
    ~VLSMTPMail();

    // Checks the addresses, connects (trying the account's connections in turn), sends and
    // closes. True when the server took the message, for some recipients at least
    // (refusedRecipients() names the others); a failed close after that does not count.
    bool send(const VLMailMesage& message);

    // Replaces the connections the account would try; for tests.
    void setAttempts(const QList<SmtpAttempt>& attempts) { m_attempts = attempts; }

    State state() const { return m_state; }
    bool wasCancelled() const { return m_cancelled; }
    // Whether the delivery failed before connecting, on an address or an attachment.
    bool failedBeforeConnecting() const { return m_failedBeforeConnecting; }
    // The error found before connecting (an address, an attachment), or the client's error
    // text with the server's refusals as "SmtpCmdResp: " lines.
    QString lastError() const { return m_lastError; }
    // What went wrong in plain words with the server's answer (SmtpSession::reason()).
    QString reason() const { return m_reason; }
    // The code of the server's last refusal, 0 when there was none.
    qint64 lastSMTPErrorCode() const { return m_lastSMTPErrorCode; }
    QStringList refusedRecipients() const { return m_refusedRecipients; }
    // Whether the server refused the account's user name or password.
    bool credentialsRefused() const { return m_credentialsRefused; }

private:
    bool fail(const QString& error);

    std::unique_ptr<VLMailManagerProgress> m_progressObj;
    SmtpAccount m_account;
    QList<SmtpAttempt> m_attempts;
    State m_state = Idle;
    bool m_cancelled = false;
    bool m_failedBeforeConnecting = false;
    bool m_credentialsRefused = false;
    QString m_lastError;
    QString m_reason;
    qint64 m_lastSMTPErrorCode = 0;
    QStringList m_refusedRecipients;
};
