#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class MimeStream;

// One mail as the SMTP delivery sends it: sender, recipients, subject, an HTML or a plain body
// and attachment files, composed as multipart/mixed with CR LF line ends. A plain value, so a
// worker can take a copy; the files are read only when the message is streamed.
class VLMailMesage
{
public:
    void setSender(const QString& sender) { m_sender = sender; }
    // "Name <address>" or the bare address.
    QString sender() const { return m_sender; }
    void setSubject(const QString& subject) { m_subject = subject; }
    QString subject() const { return m_subject; }
    void setHtmlBody(const QString& htmlBody) { m_htmlBody = htmlBody; }
    QString htmlBody() const { return m_htmlBody; }
    // The plain body wins over the HTML body unless it is empty or blank.
    void setBody(const QString& body) { m_body = body; }
    QString body() const { return m_body; }
    void setRecipients(const QStringList& recipients) { m_recipients = recipients; }
    QStringList recipients() const { return m_recipients; }
    // Paths of files; each goes out under its own file name.
    void setAttachments(const QStringList& paths) { m_attachments = paths; }
    QStringList attachments() const { return m_attachments; }

    // The bare address of the sender.
    QString senderAddress() const;
    // Whether the other is the same mail byte for byte: sender, recipients, subject, bodies,
    // and attachments of the same file names and contents, wherever their files lie (each
    // send copies them anew). Reads the attachments only where all else agrees.
    bool isSameMailAs(const VLMailMesage& other) const;
    // False, with a text that names the culprit, when the sender or a recipient is no valid
    // address or there is no recipient.
    bool checkAddresses(QString* error) const;

    // The whole message, its attachment files opened; null, with the reason, when one cannot
    // be read.
    std::unique_ptr<MimeStream> openStream(QString* error) const;

    // "<prefix>-<UUID><extension>" in this user's private temporary folder.
    static QString pathForTemporaryFileWithPrefix(const QString& prefix, const QString& extension);
    // Writes the message to a new ".eml" file in the private temporary folder and returns its
    // URL; empty when it cannot be written.
    QUrl emlRepresentation() const;

private:
    QString m_sender;
    QString m_subject;
    QString m_htmlBody;
    QString m_body;
    QStringList m_recipients;
    QStringList m_attachments;
};
