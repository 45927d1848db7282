/*
 * Turns a meeting's invitation or minutes into mails and hands them to the desktop's mail program
 * or to SMTP tasks. send() makes sure the report document exists and may let the user choose
 * recipients in the send sheet; the calls with explicit recipients skip that and enter
 * sendToRecipients() directly. There the addresses are checked, a session folder is made, the
 * files are copied into it, and subject and body are composed once for all mails. Each step that
 * fails shows its error and ends the operation before a mail is handed over.
 */
#include "app/mail/vlmeetingmail.h"

#include "app/mail/emaildelivery.h"
#include "app/mail/mailheaders.h"
#include "app/mail/smtpdefaults.h"
#include "app/mail/systemmailcomposer.h"
#include "app/mail/vlsendmailtask.h"
#include "app/tasks/vltasklist.h"
#include "document/sessionfolder.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/defaults.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

KXError mailError(VLMeetingMail::ErrorCode code, const QString& description,
                  const QString& reason = {})
{
    // The reason is stored only when there is one, so that an error without a reason does not
    // carry an empty one.
    QVariantMap userInfo{{KXError::localizedDescriptionKey, description}};
    if (!reason.isEmpty())
        userInfo.insert(KXError::localizedFailureReasonKey, reason);
    return KXError(VLMeetingMail::errorDomain, code, userInfo);
}

void presentMailError(VLMeetingMail::ErrorCode code, const QString& description,
                      const QString& reason = {})
{
    kx::presentError(mailError(code, description, reason));
}

const std::shared_ptr<VLAttachmentItem>& reportDocument(VLMeetingMail::Kind kind,
                                                        const VLMeeting& meeting)
{
    // Null as long as the meeting has no such document, which is what ensureDocument() tests. It
    // is asked anew after the document was made, not kept from before.
    return kind == VLMeetingMail::Kind::Invitation ? meeting.lastInvitation()
                                                   : meeting.lastMeetingMinutes();
}

// Copies the attachments flagged for mails whose file exists; one that cannot be copied is
// left out, as a missing one is.
void appendMailAttachments(const QList<std::shared_ptr<VLAttachmentItem>>& attachments,
                           const QString& folder, QStringList& files)
{
    for (const std::shared_ptr<VLAttachmentItem>& attachment : attachments) {
        // ensureFile() comes last, so it is called only for user files that are flagged for mails.
        if (attachment->type() != VLAttachmentItem::UserFile || !attachment->includeInEmails() ||
            !attachment->ensureFile())
            continue;
        const QString copy = attachment->saveFileToSessionDir(folder);
        if (!copy.isEmpty())
            files << copy;
    }
}

// The invitation's calendar file, moved into the folder.
QString calendarFileIn(const VLMeeting& meeting, const QString& folder, KXError* error)
{
    const QUrl written = meeting.iCalRepresentation(error);
    if (written.isEmpty())
        return {};
    const QFileInfo file(written.toLocalFile());
    const QString path = folder + u'/' + file.fileName();
    // The move must come before the removal, which deletes the whole folder the calendar file was
    // written to. That folder goes even when the move failed, so no stray copy stays behind.
    // QFile::rename() does not overwrite, so a file of the same name in the target folder makes it
    // fail.
    const bool moved = QFile::rename(file.filePath(), path);
    QDir(file.absolutePath()).removeRecursively();
    if (!moved) {
        KXError::report(error, mailError(VLMeetingMail::FileNotPrepared,
                                         text(u"MailFileNotPrepared"_s).arg(file.fileName())));
        return {};
    }
    return path;
}

mail::Sender smtpSender()
{
    const Defaults& defaults = Defaults::shared();
    // Read from the settings at each call: once for the address check and again for each SMTP
    // task.
    return {defaults.stringValue(smtpdefaults::fromNameKey),
            defaults.stringValue(smtpdefaults::fromEmailKey)};
}

// The first address that the delivery would refuse, or none.
std::optional<QString> firstInvalidAddress(const QStringList& addresses,
                                           bool (*isValid)(const QString&))
{
    // The result is an optional because a refused address may itself be empty, as a sender that
    // was not set up; an empty string could not be told from "none refused".
    for (const QString& address : addresses) {
        if (!isValid(address))
            return address;
    }
    return std::nullopt;
}

// The recipients of each mail: one mail to all of them, or one to each when the user asked for
// separate mails.
QList<QStringList> recipientsPerMail(const QStringList& recipients)
{
    // For three recipients this gives one list of three, or, with separate mails, three lists of
    // one, so that no recipient sees the others' addresses.
    if (!Defaults::shared().boolValue(u"KXDefaultGenerateSeparateMails"_s))
        return {recipients};
    QList<QStringList> mails;
    for (const QString& recipient : recipients)
        mails.append(QStringList{recipient});
    return mails;
}

} // namespace

VLMeetingMail::VLMeetingMail(VLDocument& document, std::shared_ptr<VLMeeting> meeting,
                             MeetingMailHost& host)
    : m_document(&document)
    , m_meeting(std::move(meeting))
    , m_host(&host)
{}

void VLMeetingMail::sendInviations()
{
    send(Kind::Invitation);
}

void VLMeetingMail::sendMeetingMinutes()
{
    send(Kind::MeetingMinutes);
}

void VLMeetingMail::sendInviationsToRecipients(const QStringList& recipients)
{
    sendToRecipients(Kind::Invitation, recipients);
}

void VLMeetingMail::sendMeetingMinutesToRecipients(const QStringList& recipients)
{
    sendToRecipients(Kind::MeetingMinutes, recipients);
}

void VLMeetingMail::send(Kind kind)
{
    // The document has to exist before the send sheet is shown, as the sheet is given its file
    // path.
    if (!ensureDocument(kind))
        return;
    const QStringList recipients = m_meeting->recipients();
    const Defaults& defaults = Defaults::shared();
    const bool bySmtp =
        defaults.integerValue(emaildelivery::settingKey) > emaildelivery::OutlookScript;
    if (bySmtp && (recipients.isEmpty() || m_document->project()->alwaysPreviewDocuments())) {
        // The callback holds its own copy of this object, as the sheet may answer after the
        // caller's VLMeetingMail is gone. The copy shares the meeting, but the document and the
        // host are plain pointers and must outlive the sheet.
        m_host->showSendSheet(*m_document, reportDocument(kind, *m_meeting)->filePath(), recipients,
                              [mail = *this, kind](const QStringList& chosen) mutable {
                                  mail.sendToRecipients(kind, chosen);
                              });
        return;
    }
    sendToRecipients(kind, recipients);
}

bool VLMeetingMail::ensureDocument(Kind kind)
{
    // An existing document is used as it is and not made again, so calling this twice in one
    // operation, from send() and then from sendToRecipients(), costs nothing.
    if (reportDocument(kind, *m_meeting))
        return true;
    KXError error;
    const bool made = kind == Kind::Invitation
                          ? m_document->meetingMakeInvitation(m_meeting, &error)
                          : m_document->meetingMakeMeetingMinutes(m_meeting, &error);
    if (!made)
        presentMailError(DocumentNotMade, text(u"MailDocumentNotMade"_s),
                         error.localizedDescription());
    return made;
}

std::optional<QStringList> VLMeetingMail::mailFiles(Kind kind, const VLMeeting& meeting,
                                                    const QString& folder, KXError* error)
{
    const std::shared_ptr<VLAttachmentItem>& document = reportDocument(kind, meeting);
    const QString documentCopy = document ? document->saveFileToSessionDir(folder) : QString();
    // A missing document and a failed copy both end here; only the error text differs, as without
    // a document there is no title to name.
    if (documentCopy.isEmpty()) {
        KXError::report(
            error,
            mailError(FileNotPrepared,
                      text(u"MailFileNotPrepared"_s).arg(document ? document->title() : u""_s)));
        return std::nullopt;
    }
    QStringList files{documentCopy};
    // Unlike the attachments further down, which are left out when they cannot be copied, an
    // invitation without its calendar file is not sent at all.
    if (kind == Kind::Invitation) {
        const QString calendar = calendarFileIn(meeting, folder, error);
        if (calendar.isEmpty())
            return std::nullopt;
        files << calendar;
    }
    appendMailAttachments(meeting.attachments(), folder, files);
    if (kind == Kind::MeetingMinutes) {
        for (const std::shared_ptr<VLMeetingEntry>& entry : meeting.entries())
            appendMailAttachments(entry->attachments(), folder, files);
    }
    return files;
}

void VLMeetingMail::sendToRecipients(Kind kind, const QStringList& recipients)
{
    const qint64 delivery = Defaults::shared().integerValue(emaildelivery::settingKey);
    if (delivery == emaildelivery::OutlookScript) {
        sendMailOutlookWithSubjectBodyRecipientsAttachments();
        return;
    }
    const bool byComposer = delivery == emaildelivery::ComposeService;
    // The mail program gets no sender from here, so only the recipients are checked, by the
    // stricter rule for xdg-email. For SMTP the sender's address goes first in the list and is
    // therefore the one named when a recipient is wrong as well.
    const std::optional<QString> invalid =
        byComposer ? firstInvalidAddress(recipients, isSystemMailRecipient)
                   : firstInvalidAddress(QStringList{smtpSender().address} + recipients,
                                         mail::isValidAddress);
    if (invalid) {
        presentMailError(InvalidAddress, text(u"MailInvalidAddress"_s).arg(*invalid));
        return;
    }
    KXError error;
    // Made only after the addresses have passed, so a mistyped address leaves no folder behind.
    // This pointer is also what the SMTP tasks keep as their lease.
    const std::shared_ptr<const SessionFolder> folder =
        m_document->project()->createNewSessionDir(&error);
    if (!folder) {
        presentMailError(NoSessionFolder, text(u"MailNoSessionFolder"_s),
                         error.localizedDescription());
        return;
    }
    // Needed for the calls with explicit recipients, which do not go through send().
    if (!ensureDocument(kind))
        return;
    const std::optional<QStringList> files = mailFiles(kind, *m_meeting, folder->path(), &error);
    if (!files) {
        // The description from mailFiles(), which names the file, becomes the reason beneath the
        // general message.
        presentMailError(FileNotPrepared, text(u"MailNotSent"_s), error.localizedDescription());
        return;
    }
    const auto report = kind == Kind::Invitation ? VLMeetingReportRenderer::Report::Invitation
                                                 : VLMeetingReportRenderer::Report::MeetingMinutes;
    // The document's title serves twice, as the subject and as the title of the body.
    const QString subject = VLMeetingReportRenderer::shared()->documentTitle(report, *m_meeting);
    const std::unique_ptr<QTextDocument> body = m_meeting->mailBodyWithTitle(subject);
    // All mails share the subject, body and files prepared above; only the recipients differ, so
    // separate mails do not copy the files again.
    const QList<QStringList> mails = recipientsPerMail(recipients);

    if (byComposer) {
        for (const QStringList& mailRecipients : mails)
            sendMailAppleWithSubjectBodyRecipientsAttachments(subject, *body, mailRecipients,
                                                              *files);
        return;
    }
    const QString titlePrefix = text(kind == Kind::Invitation ? u"DocumentTitleInvitation"_s
                                                              : u"DocumentTitleMeetingMinutes"_s);
    for (const QStringList& mailRecipients : mails) {
        // The row names its meeting first, as two meetings' invitations read alike otherwise.
        const QString taskTitle =
            text(u"MailTaskTitle"_s)
                .arg(titlePrefix, m_meeting->displayName(), mailRecipients.join(u';'));
        // Each mail becomes a task of its own, so one that fails does not hold back the others.
        sendMailSMTPWithSubjectBodyRecipientsAttachmentsTaskTitle(
            report, subject, *body, mailRecipients, *files, taskTitle, folder);
    }
}

void VLMeetingMail::sendMailAppleWithSubjectBodyRecipientsAttachments(
    const QString& subject, const QTextDocument& body, const QStringList& recipients,
    const QStringList& attachments)
{
    // xdg-email takes the body as plain text, so the formatting is dropped here, while the SMTP
    // way sends the same document as HTML.
    composeWithSystemMail(
        subject, body.toPlainText(), recipients, attachments, [](const QString& reason) {
            presentMailError(ComposerFailed, text(u"MailComposerFailed"_s), reason);
        });
}

void VLMeetingMail::sendMailOutlookWithSubjectBodyRecipientsAttachments()
{
    presentMailError(OutlookNotAvailable, text(u"MailOutlookNotAvailable"_s));
}

void VLMeetingMail::sendMailSMTPWithSubjectBodyRecipientsAttachmentsTaskTitle(
    VLMeetingReportRenderer::Report report, const QString& subject, const QTextDocument& body,
    const QStringList& recipients, const QStringList& attachments, const QString& taskTitle,
    const std::shared_ptr<const SessionFolder>& sessionFolder)
{
    auto task = std::make_shared<VLSendMailTask>(m_host->smtpPasswordStore());
    task->setTitle(taskTitle);
    task->setSender(mail::senderText(smtpSender()));
    task->setRecipients(recipients);
    task->setSubject(subject);
    task->setHtmlBody(body.toHtml());
    task->setAttachments(attachments);
    // Every task shares the folder with the others of this operation; the files in the attachment
    // list lie there and are read only when the task streams its message.
    task->setAttachmentsLease(sessionFolder);
    task->setMeetingReport(m_meeting, report);
    // Handed over last, with everything set, because the list may start the task and ownership
    // passes to it.
    m_host->taskList().addVLTask(std::move(task));
}
