/*
 * Runs one SMTP delivery as a task: the account is captured when the task is created, the work
 * sends a copy of the message, and the end is evaluated back in the task. If the password is not
 * there yet, runTask() shows the task as running and starts the real work from a callback.
 * workDidEnd() drops the work and the account, so a restart captures the account afresh and sees
 * changed settings.
 */
#include "app/mail/vlsendmailtask.h"

#include "app/mail/sendmailwork.h"
#include "app/mail/smtpaccountcapture.h"
#include "app/mail/smtppasswordstore.h"
#include "kit/kximage.h"
#include "kit/strings.h"

#include <QPixmap>

using namespace Qt::Literals::StringLiterals;

VLSendMailTask::VLSendMailTask(SmtpPasswordStore& passwordStore, VLTaskDelegate* delegate)
    : VLTask(delegate)
    , m_passwordStore(&passwordStore)
    , m_account(std::make_unique<SmtpAccountCapture>(passwordStore))
{
    setImage(QIcon(QPixmap::fromImage(kx::imageNamed(u"VLActivityMail"_s))));
}

VLSendMailTask::~VLSendMailTask() = default;

void VLSendMailTask::runTask()
{
    if (!m_account)
        m_account = std::make_unique<SmtpAccountCapture>(*m_passwordStore);
    if (m_account->isReady()) {
        VLTask::runTask();
        return;
    }
    if (m_startRequested || state() == Running)
        return;
    // The task takes its slot among the running ones while the password is on its way.
    m_startRequested = true;
    setState(Running);
    m_account->whenReady([this] {
        // Taking the flag here means that a start cancelled meanwhile does nothing, and that one
        // request starts the work at most once.
        if (!std::exchange(m_startRequested, false))
            return;
        // Undoes the early Running, so that the base class starts the task from Waiting.
        setState(Waiting);
        VLTask::runTask();
    });
}

void VLSendMailTask::cancelTask()
{
    // Clearing the flag disarms the pending callback, and the base class then cancels a task that
    // has not begun.
    if (std::exchange(m_startRequested, false))
        setState(Waiting);
    VLTask::cancelTask();
}

bool VLSendMailTask::doesSameWorkAs(const VLTask& other) const
{
    const auto* delivery = dynamic_cast<const VLSendMailTask*>(&other);
    return delivery && m_message.isSameMailAs(delivery->m_message);
}

bool VLSendMailTask::replacesWorkOf(const VLTask& older) const
{
    const auto* delivery = dynamic_cast<const VLSendMailTask*>(&older);
    if (!delivery)
        return false;
    const std::shared_ptr<const VLMeeting> meeting = m_meeting.lock();
    // The test for null matters: two meetings that are both gone would otherwise count as the same
    // one.
    const bool sameReport = meeting && meeting == delivery->m_meeting.lock() &&
                            m_report == delivery->m_report &&
                            recipients() == delivery->recipients();
    return sameReport || doesSameWorkAs(older);
}

VLTask::Work VLSendMailTask::makeWork()
{
    setStatusString(Strings::text(u"LocalizeableStrings"_s, u"Sending"_s));
    if (!m_account->error().isEmpty()) {
        return [error = m_account->error()](VLTaskWorkContext&) -> Outcome {
            return {Error, error, error};
        };
    }
    // Shared with the running work, which leaves its results here for workDidEnd() to read.
    m_work = std::make_shared<SendMailWork>();
    m_work->account = m_account->account();
    return [work = m_work, message = m_message,
            sending = statusString()](VLTaskWorkContext& context) -> Outcome {
        const SendMailEnding ending = work->run(
            message, [&context] { return context.isCancelRequested(); },
            [&context](double percent) { context.reportProgress(percent); });
        return {static_cast<State>(ending.state), ending.statusString.value_or(sending),
                ending.lastError};
    };
}

void VLSendMailTask::workDidEnd()
{
    if (m_work && m_work->credentialsRefused)
        m_passwordStore->loginWasRefused(m_work->account.password);
    // A restart goes to everyone who has not got the mail.
    if (m_work && state() == Error && !m_work->deliveredTo.isEmpty()) {
        // Strikes one entry per delivery: of recipients A, B and C with A and C delivered, only B
        // is left.
        QStringList left = m_message.recipients();
        for (const QString& delivered : std::as_const(m_work->deliveredTo))
            left.removeOne(delivered);
        m_message.setRecipients(left);
    }
    m_work.reset();
    m_account.reset();
}
