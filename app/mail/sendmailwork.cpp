/*
 * Carries out one delivery and translates its outcome into a task state with its texts.
 * SendMailWork::run() packs the attachments, sends a copy of the message that lists the packed
 * files and passes the result to sendMailEnding(). Problems before the send go through
 * failedBeforeSending() instead, without a mail object.
 */
#include "app/mail/sendmailwork.h"

#include "app/mail/mailattachments.h"
#include "app/mail/smtpstatus.h"
#include "app/mail/vlmailmesage.h"
#include "app/mail/vlsmtpmail.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString canceled = u"Canceled"_s;
const QString generalError = u"General error while sending mail"_s;

SendMailEnding failedBeforeSending(const QString& error, bool cancelRequested)
{
    // A cancel request comes first, because packing that was cancelled also arrives here as an
    // error.
    if (cancelRequested)
        return {SendMailEnding::Cancelled, canceled, QString()};
    return {SendMailEnding::Error, error, error};
}

} // namespace

SendMailEnding sendMailEnding(const VLSMTPMail& mail, bool sent, bool cancelRequested)
{
    // Tested before the cancel request, so that a late cancel cannot relabel a mail that has gone
    // out.
    if (sent) {
        if (mail.refusedRecipients().isEmpty())
            return {SendMailEnding::Done, std::nullopt, QString()};
        return {SendMailEnding::Error, mail.reason(), mail.lastError()};
    }
    if (cancelRequested || mail.wasCancelled())
        return {SendMailEnding::Cancelled, canceled, QString()};
    if (mail.failedBeforeConnecting())
        return failedBeforeSending(mail.lastError(), false);
    const QString reason = mail.reason();
    return {SendMailEnding::Error,
            !reason.isEmpty()
                ? reason
                : smtpStatusForError(mail.lastError(), mail.lastSMTPErrorCode(), generalError),
            mail.lastError()};
}

SendMailEnding SendMailWork::run(const VLMailMesage& message,
                                 const std::function<bool()>& shouldCancel,
                                 VLMailManagerProgress::PercentHandler progress)
{
    deliveredTo.clear();
    credentialsRefused = false;
    // The zip files lie in here, so it is declared before the mail and lives until run() returns,
    // on every path.
    const AttachmentsWorkFolder workFolder(u"Mail"_s);
    QStringList files;
    QString error;
    // Without a folder nothing is prepared and error stays empty, which selects the general text
    // below.
    const bool prepared =
        !workFolder.path().isEmpty() &&
        prepareAttachments(message.attachments(), workFolder.path(), shouldCancel, &files, &error);
    if (!prepared)
        return failedBeforeSending(
            error.isEmpty() ? u"No private folder for the attachments."_s : error, shouldCancel());

    VLMailMesage packed = message;
    packed.setAttachments(files);
    VLSMTPMail mail(account,
                    std::make_unique<VLMailManagerProgress>(shouldCancel, std::move(progress)));
    if (!attempts.isEmpty())
        mail.setAttempts(attempts);
    const bool sent = mail.send(packed);
    if (sent) {
        deliveredTo = message.recipients();
        // With recipients a, b and c and b refused, a and c remain.
        for (const QString& refused : mail.refusedRecipients())
            deliveredTo.removeOne(refused);
    }
    credentialsRefused = mail.credentialsRefused();
    return sendMailEnding(mail, sent, shouldCancel());
}
