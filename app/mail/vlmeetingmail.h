#pragma once

#include "model/vlmeetingreportrenderer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class KXError;
class QTextDocument;
class SessionFolder;
class SmtpPasswordStore;
class VLDocument;
class VLMeeting;
class VLTaskList;

// What the mail operations of a meeting ask of the application.
class MeetingMailHost
{
public:
    virtual ~MeetingMailHost() = default;
    // Shows the send sheet over the document's window with the PDF and the recipients. send
    // gets the recipients the user sent to; it is not called when the user cancelled or left
    // no recipient.
    virtual void showSendSheet(VLDocument& document, const QString& pdfPath,
                               const QStringList& recipients,
                               std::function<void(const QStringList&)> send) = 0;
    virtual VLTaskList& taskList() = 0;
    virtual SmtpPasswordStore& smtpPasswordStore() = 0;
};

// The mail operations of one meeting: its invitation or its minutes with their report
// document, made with undo when the meeting has none, mailed by "KXDefaultEmailDelivery":
// the desktop's mail program (0), Outlook (1, not available on Linux) or SMTP tasks (any other
// value). Whatever keeps a mail from leaving is shown through kx::presentError, and then
// nothing of it is sent.
class VLMeetingMail
{
public:
    inline static const QString errorDomain = QStringLiteral("VLMailErrorDomain");
    enum ErrorCode : int {
        DocumentNotMade = 1,
        NoSessionFolder,
        FileNotPrepared,
        InvalidAddress,
        OutlookNotAvailable,
        ComposerFailed,
    };
    enum class Kind { Invitation, MeetingMinutes };

    VLMeetingMail(VLDocument& document, std::shared_ptr<VLMeeting> meeting, MeetingMailHost& host);

    // Sends to the meeting's recipients, through the send sheet when SMTP delivers and there
    // is no recipient or "KXDefaultAlwaysPreviewDocuments" is on.
    void sendInviations();
    void sendMeetingMinutes();
    // Composes and delivers to exactly these addresses, the report document made first when
    // the meeting has none.
    void sendInviationsToRecipients(const QStringList& recipients);
    void sendMeetingMinutesToRecipients(const QStringList& recipients);

    // The files a mail of the kind carries, copied into the folder in the order they go out:
    // the report document, the invitation's calendar file, then the attachments flagged for
    // mails whose file exists (of the meeting, then, for minutes, of each of its entries).
    // nullopt with the reason when the document or the calendar file cannot be copied.
    static std::optional<QStringList> mailFiles(Kind kind, const VLMeeting& meeting,
                                                const QString& folder, KXError* error);

private:
    void send(Kind kind);
    void sendToRecipients(Kind kind, const QStringList& recipients);
    bool ensureDocument(Kind kind);
    void sendMailAppleWithSubjectBodyRecipientsAttachments(const QString& subject,
                                                           const QTextDocument& body,
                                                           const QStringList& recipients,
                                                           const QStringList& attachments);
    void sendMailOutlookWithSubjectBodyRecipientsAttachments();
    // The tasks hold the session folder, so it stays until they have ended, and know the
    // meeting's report they carry.
    void sendMailSMTPWithSubjectBodyRecipientsAttachmentsTaskTitle(
        VLMeetingReportRenderer::Report report, const QString& subject, const QTextDocument& body,
        const QStringList& recipients, const QStringList& attachments, const QString& taskTitle,
        const std::shared_ptr<const SessionFolder>& sessionFolder);

    VLDocument* m_document;
    std::shared_ptr<VLMeeting> m_meeting;
    MeetingMailHost* m_host;
};
