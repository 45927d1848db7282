/*
 * Tries an SMTP account on a worker thread and reports on the thread this object lives in.
 * testConnection() copies the settings and starts the worker; the session's connected callback and
 * its outcome return as queued calls to tellStep() and finish(), so the worker touches neither the
 * delegate nor the result members. The atomic cancel flag is the one member both threads use.
 * m_worker is set from the start of the worker until finish() has joined it, and it marks the test
 * as running.
 */
#include "app/mail/vlsmtpconnectiontest.h"

#include "app/mail/smtpsession.h"
#include "app/mail/smtpstatus.h"

#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString connectAttempt = u"ConnectAttempt"_s;
const QString authenticationAttempt = u"AuthenticationAttempt"_s;

} // namespace

// Carries the findings by value to the owning thread, because the session lives on the worker's
// stack and is gone once the lambda returns.
struct VLSMTPConnectionTest::Outcome
{
    SmtpSession::Result result = SmtpSession::Result::Failed;
    bool loginIgnored = false;
    bool credentialsRefused = false;
    QString lastError;
    QString reason;
    qint64 replyCode = 0;
};

VLSMTPConnectionTest::VLSMTPConnectionTest(QObject* parent)
    : QObject(parent)
{}

VLSMTPConnectionTest::~VLSMTPConnectionTest()
{
    // The worker reads members through this, so it must end before they are destroyed. QObject's
    // destructor drops a finish() still queued, so the thread is deleted here.
    if (m_worker) {
        m_shouldCancel = true;
        m_worker->wait();
        delete m_worker;
    }
}

bool VLSMTPConnectionTest::isRunning() const
{
    return m_worker != nullptr;
}

void VLSMTPConnectionTest::cancel()
{
    m_shouldCancel = true;
}

bool VLSMTPConnectionTest::testConnection()
{
    if (m_worker)
        return false;
    // Cleared before the first tellStep(), so that a cancel() the delegate makes from within that
    // call is kept.
    m_shouldCancel = false;
    m_lastSMTPErrorCode = 0;
    m_credentialsRefused = false;
    m_lastError.clear();
    tellStep(connectAttempt);

    // The worker gets copies, so a setter called during the test takes effect with the next one.
    const SmtpAccount account = m_account;
    const QList<SmtpAttempt> attempts = m_attempts.isEmpty() ? account.attempts() : m_attempts;
    m_worker = QThread::create([this, account, attempts] {
        SmtpSession session([this] { return m_shouldCancel.load(); }, {});
        session.setConnectedHandler([this] {
            QMetaObject::invokeMethod(
                this, [this] { tellStep(authenticationAttempt); }, Qt::QueuedConnection);
        });
        Outcome outcome;
        outcome.result = session.run(attempts, account.userName, account.password, {}, {}, nullptr);
        // A server that offers no login makes the client skip it without a word.
        outcome.loginIgnored = outcome.result == SmtpSession::Result::Done &&
                               !account.userName.isEmpty() && !session.loggedIn();
        outcome.credentialsRefused = session.credentialsRefused();
        outcome.lastError = session.lastError();
        outcome.reason = session.reason();
        outcome.replyCode = session.lastReplyCode();
        QMetaObject::invokeMethod(
            this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
    });
    m_worker->start();
    return true;
}

void VLSMTPConnectionTest::tellStep(const QString& status)
{
    m_statusString = status;
    if (m_delegate)
        m_delegate->VLSMTPConnectionTestDidDoneNextStep(this);
}

void VLSMTPConnectionTest::finish(const Outcome& outcome)
{
    // This call was queued from inside the worker, which may still be winding up, and a running
    // QThread must not be deleted.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;

    bool succeeded = false;
    if (outcome.result == SmtpSession::Result::Cancelled) {
        m_statusString = u"Canceled"_s;
    } else if (outcome.loginIgnored) {
        m_lastError = u"The server offers no login (AUTH), so the user name and password "
                      "cannot be used with it."_s;
        m_statusString = m_lastError;
    } else if (outcome.result == SmtpSession::Result::Done) {
        succeeded = true;
    } else {
        // Must be set before stateStringForError(), which reads it.
        m_lastSMTPErrorCode = outcome.replyCode;
        m_credentialsRefused = outcome.credentialsRefused;
        m_lastError = outcome.lastError;
        stateStringForError(m_lastError);
        if (!outcome.reason.isEmpty())
            m_statusString = outcome.reason;
    }
    if (m_delegate)
        m_delegate->VLSMTPConnectionTestDidFinish(this, succeeded);
}

QString VLSMTPConnectionTest::stateStringForError(const QString& error)
{
    m_statusString = smtpStatusForError(error, m_lastSMTPErrorCode,
                                        u"General error while connecting to SMTP server"_s);
    return m_statusString;
}
