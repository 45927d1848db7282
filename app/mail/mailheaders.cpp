/*
 * Checks mail addresses and writes header fields. The field builders pass free text through
 * headerText() first, so a line break in it cannot begin another field, and then choose between a
 * plain or quoted form and an encoded one by whether the text is ASCII. Addresses skip that
 * cleaning: fromField() writes them as they are, so isValidAddress() has to have accepted them
 * before.
 */
#include "app/mail/mailheaders.h"

using namespace Qt::Literals::StringLiterals;

namespace mail {
namespace {

// Counts the value alone, without the field name in front of it.
constexpr qsizetype longestPlainValue = 76;
// Bytes of UTF-8 per encoded word, so that "=?UTF-8?B?" + Base64 + "?=" stays within 75.
constexpr qsizetype encodedWordBytes = 45;

// DEL (0x7f) counts as not ASCII here, while lower control characters pass; callers have removed
// those with headerText().
bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// Encoded words of the UTF-8 text, never splitting a character, one per folded line.
QByteArray encodedWords(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray words;
    qsizetype start = 0;
    while (start < utf8.size()) {
        // Thirty two-byte characters make 60 bytes: the cut at 45 falls inside a character and
        // moves back to 44, which leaves 16 bytes for the second word.
        qsizetype end = std::min(start + encodedWordBytes, utf8.size());
        // Continuation bytes of UTF-8 look like 10xxxxxx: step back to a character's start.
        while (end < utf8.size() && (static_cast<unsigned char>(utf8.at(end)) & 0xc0) == 0x80)
            --end;
        // The blank marks a continuation line; decoders drop it between two encoded words, so it
        // adds nothing to the text.
        if (!words.isEmpty())
            words += "\r\n ";
        words += "=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return words;
}

// For ASCII text only, as toLatin1() loses characters beyond Latin-1.
QByteArray quotedString(const QString& text)
{
    QByteArray quoted = text.toLatin1();
    // Backslashes are doubled first; the other way round, those added before quotes would be
    // doubled as well.
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + quoted + '"';
}

bool isAttributeChar(char c)
{
    // The percent sign, apostrophe and asterisk belong to the syntax of the encoded parameter, so
    // they have to be escaped themselves.
    static const QByteArray special = "*'%()<>@,;:\\\"/[]?={} \t";
    return c > 0x20 && c < 0x7f && !special.contains(c);
}

} // namespace

bool isValidAddress(const QString& address)
{
    static const QString forbidden = u"<>;,\"|"_s;
    for (const QChar c : address) {
        if (c.unicode() < 0x21 || c.unicode() == 0x7f || c.isSpace() || forbidden.contains(c))
            return false;
    }
    // At least one character is needed on either side: "a@b" passes, "@b" and "a@" do not.
    const qsizetype at = address.lastIndexOf(u'@');
    return at > 0 && at < address.size() - 1;
}

Sender parseSender(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype open = trimmed.lastIndexOf(u'<');
    if (open < 0 || !trimmed.endsWith(u'>'))
        return {QString(), trimmed};
    // "Ann <a@b>" has 9 characters with the bracket at 4, so the address is the 3 characters from
    // 5 on. Nothing is validated here.
    return {trimmed.left(open).trimmed(), trimmed.mid(open + 1, trimmed.size() - open - 2)};
}

QString senderText(const Sender& sender)
{
    return sender.name.isEmpty() ? sender.address : u"%1 <%2>"_s.arg(sender.name, sender.address);
}

QString headerText(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            clean += u' ';
        else if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            clean += c;
    }
    return clean;
}

QByteArray unstructuredField(const char* name, const QString& value)
{
    const QString clean = headerText(value);
    QByteArray field = QByteArray(name) + ": ";
    if (isAscii(clean) && clean.size() <= longestPlainValue)
        field += clean.toLatin1();
    else
        field += encodedWords(clean);
    return field + "\r\n";
}

QByteArray fromField(const Sender& sender)
{
    const QString name = headerText(sender.name).trimmed();
    const QByteArray address = sender.address.toUtf8();
    // A name of nothing but blanks and control characters is empty by now and counts as none.
    if (name.isEmpty())
        return "From: " + address + "\r\n";
    const QByteArray phrase = isAscii(name) ? quotedString(name) : encodedWords(name);
    return "From: " + phrase + " <" + address + ">\r\n";
}

QByteArray attachmentDisposition(const QString& fileName)
{
    const QString name = headerText(fileName);
    if (isAscii(name))
        return "Content-Disposition: attachment;\r\n filename=" + quotedString(name) + "\r\n";
    QByteArray encoded;
    for (const char c : name.toUtf8()) {
        // "ü" is the bytes C3 BC and becomes "%C3%BC". The cast to unsigned keeps a byte above
        // 0x7f from turning into a negative number with more than two digits.
        if (isAttributeChar(c))
            encoded += c;
        else
            encoded += '%' + QByteArray::number(static_cast<unsigned char>(c), 16)
                                 .toUpper()
                                 .rightJustified(2, '0');
    }
    return "Content-Disposition: attachment;\r\n filename*=UTF-8''" + encoded + "\r\n";
}

} // namespace mail
