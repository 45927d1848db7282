/*
 * Delivers one message in a blocking call and keeps the result for the getters. send() resets the
 * previous result, checks the addresses, opens the message as a stream and hands it to an
 * SmtpSession, whose abort and progress callbacks go to the progress object. An error before the
 * session exists goes through fail().
 */
#include "app/mail/vlsmtpmail.h"

#include "app/mail/mimestream.h"
#include "app/mail/smtpsession.h"
#include "app/mail/vlmailmanagerprogress.h"
#include "app/mail/vlmailmesage.h"

VLSMTPMail::VLSMTPMail(const SmtpAccount& account, std::unique_ptr<VLMailManagerProgress> progress)
    : m_progressObj(std::move(progress))
    , m_account(account)
    , m_attempts(account.attempts())
{}

VLSMTPMail::~VLSMTPMail() = default;

bool VLSMTPMail::send(const VLMailMesage& message)
{
    m_state = Sending;
    m_cancelled = false;
    m_failedBeforeConnecting = false;
    m_credentialsRefused = false;
    m_lastSMTPErrorCode = 0;
    m_reason.clear();
    m_refusedRecipients.clear();
    QString error;
    if (!message.checkAddresses(&error))
        return fail(error);
    // Opened before any connection is made, so an unreadable attachment ends the delivery without
    // contacting the server.
    const std::unique_ptr<MimeStream> stream = message.openStream(&error);
    if (!stream)
        return fail(error);

    VLMailManagerProgress* progress = m_progressObj.get();
    SmtpSession session([progress] { return progress->shouldAbort(); },
                        [progress](qint64 sent, qint64 total) {
                            // With 512 of 2048 bytes sent this reports 25.
                            progress->percentDone(100.0 * static_cast<double>(sent) /
                                                  static_cast<double>(total));
                        });
    const SmtpSession::Result result =
        session.run(m_attempts, m_account.userName, m_account.password, message.senderAddress(),
                    message.recipients(), stream.get());
    // Copied before the result is looked at, since a delivery that counts as done can still have
    // refused recipients.
    m_lastError = session.lastError();
    m_reason = session.reason();
    m_refusedRecipients = session.refusedRecipients();
    m_credentialsRefused = session.credentialsRefused();
    if (result == SmtpSession::Result::Done) {
        m_state = Sent;
        return true;
    }
    m_cancelled = result == SmtpSession::Result::Cancelled;
    m_lastSMTPErrorCode = session.lastReplyCode();
    m_state = Failed;
    return false;
}

bool VLSMTPMail::fail(const QString& error)
{
    m_lastError = error;
    m_failedBeforeConnecting = true;
    m_state = Failed;
    return false;
}
