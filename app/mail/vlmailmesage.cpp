/*
 * Composes one mail as a stream of MIME bytes and can save that stream to a file. openStream()
 * joins the header fields and parts built by the helpers in the order they go out, and
 * emlRepresentation() reads such a stream to its end. openStream() does not validate addresses;
 * that is left to checkAddresses(). Each stream gets its own Message-ID and boundary, so two
 * streams of one mail differ, and isSameMailAs() compares fields and files instead.
 */
#include "app/mail/vlmailmesage.h"

#include "app/mail/mailattachments.h"
#include "app/mail/mailheaders.h"
#include "app/mail/mimestream.h"
#include "kit/kxstring.h"
#include "kit/vlcommon.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray dateField()
{
    // The C locale keeps day and month names English whatever the user's language, and the time is
    // taken in UTC so that the literal +0000 is true.
    const QString date = QLocale::c().toString(QDateTime::currentDateTimeUtc(),
                                               u"ddd, dd MMM yyyy hh:mm:ss '+0000'"_s);
    return "Date: " + date.toLatin1() + "\r\n";
}

QByteArray messageIdField(const QString& senderAddress)
{
    // Without an "@", lastIndexOf() gives -1 and mid(0) takes the whole text.
    const QString domain = senderAddress.mid(senderAddress.lastIndexOf(u'@') + 1);
    return "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' +
           domain.toUtf8() + ">\r\n";
}

QByteArray toField(const QStringList& recipients)
{
    // Each further recipient goes on a continuation line, marked by its leading space, so a long
    // list does not make one overlong line.
    return "To: " + recipients.join(u",\r\n "_s).toUtf8() + "\r\n";
}

QByteArray textPart(const QString& text, const char* subtype)
{
    return QByteArray("Content-Type: text/") + subtype +
           "; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           MimeStream::base64Lines(text.toUtf8());
}

QByteArray attachmentHeaders(const QString& path)
{
    static const QMimeDatabase types;
    // Matches by extension alone, so the file's content is not read for its type; an unknown
    // extension gives application/octet-stream.
    const QString type = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    return "Content-Type: " + type.toLatin1() + "\r\n" +
           mail::attachmentDisposition(QFileInfo(path).fileName()) +
           "Content-Transfer-Encoding: base64\r\n\r\n";
}

} // namespace

QString VLMailMesage::senderAddress() const
{
    return mail::parseSender(m_sender).address;
}

bool VLMailMesage::isSameMailAs(const VLMailMesage& other) const
{
    // The equal attachment counts checked here let the loop below use one index for both lists.
    // Order counts: the same files in another order make another mail.
    if (m_sender != other.m_sender || m_recipients != other.m_recipients ||
        m_subject != other.m_subject || m_htmlBody != other.m_htmlBody || m_body != other.m_body ||
        m_attachments.size() != other.m_attachments.size())
        return false;
    for (qsizetype index = 0; index < m_attachments.size(); ++index) {
        const QString& path = m_attachments.at(index);
        const QString& otherPath = other.m_attachments.at(index);
        if (QFileInfo(path).fileName() != QFileInfo(otherPath).fileName() ||
            !haveSameContents(path, otherPath))
            return false;
    }
    return true;
}

bool VLMailMesage::checkAddresses(QString* error) const
{
    if (!mail::isValidAddress(senderAddress())) {
        *error = u"The sender address \u201c%1\u201d is not valid."_s.arg(
            mail::headerText(senderAddress()));
        return false;
    }
    if (m_recipients.isEmpty()) {
        *error = u"The mail has no recipient."_s;
        return false;
    }
    for (const QString& recipient : m_recipients) {
        if (!mail::isValidAddress(recipient)) {
            *error = u"The recipient address \u201c%1\u201d is not valid."_s.arg(
                mail::headerText(recipient));
            return false;
        }
    }
    return true;
}

std::unique_ptr<MimeStream> VLMailMesage::openStream(QString* error) const
{
    // Base64 text has no underscore, so "=_" keeps the boundary from turning up inside an encoded
    // part. With 32 hex digits it has 34 characters, within MIME's limit of 70.
    const QByteArray boundary = "=_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    auto stream = std::make_unique<MimeStream>();
    stream->appendBytes(dateField() + messageIdField(senderAddress()) +
                        mail::fromField(mail::parseSender(m_sender)) + toField(m_recipients) +
                        mail::unstructuredField("Subject", m_subject) +
                        "MIME-Version: 1.0\r\n"
                        "Content-Type: multipart/mixed;\r\n boundary=\"" +
                        boundary + "\"\r\n\r\n");
    // In the body the boundary is preceded by "--"; the closing one also ends in "--", which tells
    // the reader that no part follows.
    const QByteArray delimiter = "--" + boundary + "\r\n";
    stream->appendBytes(delimiter + (kx::isNullOrEmpty(m_body) ? textPart(m_htmlBody, "html")
                                                               : textPart(m_body, "plain")));
    for (const QString& path : m_attachments) {
        stream->appendBytes(delimiter + attachmentHeaders(path));
        if (!stream->appendBase64File(path, error))
            return nullptr;
    }
    stream->appendBytes("--" + boundary + "--\r\n");
    return stream;
}

QString VLMailMesage::pathForTemporaryFileWithPrefix(const QString& prefix,
                                                     const QString& extension)
{
    const QString path = kx::pathForTemporaryFile(prefix, extension);
    Q_ASSERT(!path.isEmpty());
    return path;
}

QUrl VLMailMesage::emlRepresentation() const
{
    QString error;
    const std::unique_ptr<MimeStream> stream = openStream(&error);
    // QSaveFile puts the file under its name only on commit(), so the early returns below leave no
    // half-written mail there.
    QSaveFile file(pathForTemporaryFileWithPrefix(u"Mail"_s, u".eml"_s));
    if (!stream || !file.open(QIODevice::WriteOnly))
        return {};
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    qint64 count = 0;
    while ((count = stream->read(buffer.data(), buffer.size())) > 0) {
        if (file.write(buffer.constData(), count) != count)
            return {};
    }
    // The loop ends both at the end of the stream, with 0, and on a read error, with a negative
    // count; only the first may be committed.
    if (count < 0 || !file.commit())
        return {};
    return QUrl::fromLocalFile(file.fileName());
}
