#pragma once

#include <QByteArray>
#include <QString>

// The rules of addresses and header fields of the mails this system writes. Addresses reach
// the SMTP envelope and the headers as they are, so anything that could end a command, split a
// list or start a comment is refused rather than cleaned.
namespace mail {

// An address of the form local@domain without control characters, blanks or any of <>;,"|.
bool isValidAddress(const QString& address);

// A sender as the mail operations give it: "Name <address>" or the bare address.
struct Sender
{
    QString name;
    QString address;
};
Sender parseSender(const QString& text);
// The text parseSender() reads back: "Name <address>", or the bare address without a name.
QString senderText(const Sender& sender);

// The text without line breaks (each becomes one blank) and other control characters.
QString headerText(const QString& text);

// The header field "Name: value" ended by CR LF: the value cleaned by headerText(), written as
// it is when short and ASCII, else as UTF-8 encoded words on folded lines.
QByteArray unstructuredField(const char* name, const QString& value);
// "From: "Name" <address>" ended by CR LF; the name quoted, or as encoded words when it is not
// ASCII; the bare address when the name is empty.
QByteArray fromField(const Sender& sender);
// The Content-Disposition of an attachment: a quoted ASCII file name, or the UTF-8 name
// percent-encoded as a parameter value with a character set.
QByteArray attachmentDisposition(const QString& fileName);

} // namespace mail
