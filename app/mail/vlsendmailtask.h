#pragma once

#include "app/mail/vlmailmesage.h"
#include "app/tasks/vltask.h"
#include "model/vlmeetingreportrenderer.h"

#include <memory>

class SmtpAccountCapture;
class SmtpPasswordStore;
struct SendMailWork;

// The delivery of one mail over SMTP as a background task. The account is taken from the
// defaults when the task is made and its password from the store as soon as that answers; the
// work starts only then. Every later run takes the account and the password afresh, so a
// restart after the user mended them uses the mended ones; a password the server refused is
// not used again unasked (SmtpPasswordStore::loginWasRefused). After a delivery that the
// server took for some recipients and refused for others, the task holds only the others, so
// a restart sends to every recipient who has not got the mail, and to no one twice.
class VLSendMailTask : public VLTask
{
    Q_OBJECT

public:
    explicit VLSendMailTask(SmtpPasswordStore& passwordStore, VLTaskDelegate* delegate = nullptr);
    ~VLSendMailTask() override;

    // Starts the delivery once the password has arrived; until then the task counts as
    // running, and a cancel ends it at once. After an earlier run, the account is taken anew.
    void runTask() override;
    void cancelTask() override;
    // Another delivery of the same mail, byte for byte.
    bool doesSameWorkAs(const VLTask& other) const override;
    // The same mail, or the same report of the same meeting to the same recipients, sent
    // after the older one.
    bool replacesWorkOf(const VLTask& older) const override;

    // The meeting whose invitation or minutes the mail carries; none by default.
    void setMeetingReport(const std::shared_ptr<const VLMeeting>& meeting,
                          VLMeetingReportRenderer::Report report)
    {
        m_meeting = meeting;
        m_report = report;
    }

    QString sender() const { return m_message.sender(); }
    void setSender(const QString& sender) { m_message.setSender(sender); }
    QStringList recipients() const { return m_message.recipients(); }
    void setRecipients(const QStringList& recipients) { m_message.setRecipients(recipients); }
    QString subject() const { return m_message.subject(); }
    void setSubject(const QString& subject) { m_message.setSubject(subject); }
    QString htmlBody() const { return m_message.htmlBody(); }
    void setHtmlBody(const QString& htmlBody) { m_message.setHtmlBody(htmlBody); }
    QString body() const { return m_message.body(); }
    void setBody(const QString& body) { m_message.setBody(body); }
    QStringList attachments() const { return m_message.attachments(); }
    void setAttachments(const QStringList& paths) { m_message.setAttachments(paths); }

    // Kept as long as the task lives: what its attachments need, such as their folder.
    void setAttachmentsLease(std::shared_ptr<const void> lease)
    {
        m_attachmentsLease = std::move(lease);
    }

protected:
    Work makeWork() override;
    void workDidEnd() override;

private:
    VLMailMesage m_message;
    SmtpPasswordStore* m_passwordStore;
    // The account of the next run; a run uses it up.
    std::unique_ptr<SmtpAccountCapture> m_account;
    // The delivery of the last run; it names the recipients who got the mail once it ended.
    std::shared_ptr<SendMailWork> m_work;
    std::shared_ptr<const void> m_attachmentsLease;
    std::weak_ptr<const VLMeeting> m_meeting;
    VLMeetingReportRenderer::Report m_report = VLMeetingReportRenderer::Report::Invitation;
    bool m_startRequested = false;
};
