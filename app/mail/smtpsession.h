#pragma once

#include "app/mail/smtpaccount.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MimeStream;
struct CurlLibrary;

// One SMTP client connection on the thread that made it: tries the connections of an account in
// order and either sends one message or, without a message, only logs in and says NOOP. TLS,
// when asked for, is required and the server's certificate verified; the credentials never
// appear in a URL or in lastError().
class SmtpSession
{
public:
    enum class Result { Done, NotConnected, LoginDenied, Cancelled, Failed };
    // Told the bytes sent and the bytes to send, often; returns nothing.
    using ProgressHandler = std::function<void(qint64 sent, qint64 total)>;

    // shouldCancel is asked often, on this thread; true gives up the attempt.
    SmtpSession(std::function<bool()> shouldCancel, ProgressHandler progress);
    ~SmtpSession();
    SmtpSession(const SmtpSession&) = delete;
    SmtpSession& operator=(const SmtpSession&) = delete;

    // Called once per attempt when the connection, its TLS included, stands and the client
    // begins to log in or to work.
    void setConnectedHandler(std::function<void()> connected)
    {
        m_connected = std::move(connected);
    }

    // The next attempt is made only when the previous one could not reach a server that speaks
    // SMTP (with TLS, when asked for); nothing is ever sent twice.
    Result run(const QList<SmtpAttempt>& attempts, const QString& userName, const QString& password,
               const QString& sender, const QStringList& recipients, MimeStream* message);

    // What failed on the client's side, in words for a server without STARTTLS or with an
    // untrusted certificate (nothing when the client did not fail); after a refused command
    // also a line "SmtpCmdResp: " followed by the server's reply code and text, one for each
    // refused recipient. When no attempt connects, the errors of the first attempt whose
    // server answered.
    QString lastError() const { return m_lastError; }
    // What went wrong in plain words (the server did not answer, refused the login, refused
    // a recipient...), followed by the server's own answer where it gave one; for a mail the
    // server took, the recipients it refused. Empty where nothing went wrong, and where only
    // lastError() tells it, such as a client's failure.
    QString reason() const { return m_reason; }
    // The code of the server's last refusal (400 and up), else 0.
    qint64 lastReplyCode() const { return m_lastReplyCode; }
    // Recipients the server refused while it took the message for the others.
    QStringList refusedRecipients() const { return m_refused; }
    // Whether a login was sent and accepted in the last attempt.
    bool loggedIn() const { return m_loggedIn; }
    // Whether the server refused the login's user name or password (535) in the last attempt.
    bool credentialsRefused() const { return m_credentialsRefused; }

    // Test hooks: a certificate authority to trust instead of the system's, and a shorter
    // time to wait for a connection and the server's greeting (30 seconds otherwise).
    static void setCertificateAuthorityForTesting(const QString& pemPath);
    static void setConnectTimeoutForTesting(int seconds);

private:
    Result runAttempt(const SmtpAttempt& attempt, const QString& userName, const QString& password,
                      const QString& sender, const QStringList& recipients, MimeStream* message);

    const CurlLibrary* m_library = nullptr;
    void* m_curl = nullptr;
    std::function<bool()> m_shouldCancel;
    ProgressHandler m_progress;
    std::function<void()> m_connected;
    QString m_lastError;
    QString m_reason;
    qint64 m_lastReplyCode = 0;
    QStringList m_refused;
    bool m_loggedIn = false;
    bool m_credentialsRefused = false;
    bool m_serverAnswered = false;
};
