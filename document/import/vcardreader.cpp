#include "document/import/vcardreader.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList encodingNames{u"QUOTED-PRINTABLE"_s, u"BASE64"_s, u"B"_s, u"8BIT"_s, u"7BIT"_s};

// Where the first character of the set stands outside double quotes; -1 when nowhere.
qsizetype indexOutsideQuotes(QByteArrayView text, QByteArrayView set, qsizetype from = 0)
{
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (!quoted && set.contains(text[i]))
            return i;
    }
    return -1;
}

// The pieces between the separators that stand outside double quotes.
QList<QByteArrayView> splitOutsideQuotes(QByteArrayView text, char separator)
{
    QList<QByteArrayView> pieces;
    qsizetype start = 0;
    for (qsizetype end; (end = indexOutsideQuotes(text, QByteArrayView(&separator, 1), start)) >= 0;
         start = end + 1)
        pieces.append(text.sliced(start, end - start));
    pieces.append(text.sliced(start));
    return pieces;
}

QString unquoted(QByteArrayView text)
{
    QByteArray bytes = text.trimmed().toByteArray();
    bytes.replace('"', QByteArray());
    return QString::fromUtf8(bytes);
}

VCardProperty::Parameter parameter(QByteArrayView text)
{
    const qsizetype equals = indexOutsideQuotes(text, "=");
    VCardProperty::Parameter parameter;
    const QByteArrayView values = equals < 0 ? text : text.sliced(equals + 1);
    for (const QByteArrayView value : splitOutsideQuotes(values, ','))
        parameter.values.append(unquoted(value));
    if (equals >= 0) {
        parameter.name = QString::fromUtf8(text.first(equals).trimmed()).toUpper();
    } else {
        const QString bare = parameter.values.value(0).toUpper();
        parameter.name = encodingNames.contains(bare) ? u"ENCODING"_s : u"TYPE"_s;
    }
    // Types are names, so a comma in a quoted list of them separates them too; the quoted
    // values of other parameters (LABEL, ALTID) may hold commas of their own.
    if (parameter.name == u"TYPE"_s) {
        QStringList types;
        for (const QString& value : std::as_const(parameter.values))
            types += value.split(u',', Qt::SkipEmptyParts);
        parameter.values = types;
    }
    return parameter;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray quotedPrintableDecoded(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            bytes.append(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            bytes.append(text[i]);
        }
    }
    return bytes;
}

// Text in the named character set; without one (or with one this reader lacks) UTF-8, and
// Latin-1 for bytes that are no UTF-8, as older programs wrote.
QString decodedText(const QByteArray& bytes, const QString& charset)
{
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

std::optional<VCardProperty> property(QByteArrayView line)
{
    const qsizetype colon = indexOutsideQuotes(line, ":");
    if (colon <= 0)
        return std::nullopt;
    const QList<QByteArrayView> head = splitOutsideQuotes(line.first(colon), ';');
    VCardProperty property;
    const QByteArrayView groupAndName = head.first().trimmed();
    const qsizetype dot = groupAndName.lastIndexOf('.');
    property.group = QString::fromUtf8(groupAndName.first(qMax(dot, qsizetype(0))));
    property.name = QString::fromUtf8(groupAndName.sliced(dot + 1)).toUpper();
    for (qsizetype i = 1; i < head.size(); ++i)
        property.parameters.append(parameter(head[i]));

    QByteArray value = line.sliced(colon + 1).toByteArray();
    if (property.parameterValues(u"ENCODING").contains(u"QUOTED-PRINTABLE"_s, Qt::CaseInsensitive))
        value = quotedPrintableDecoded(value);
    property.value = decodedText(value, property.parameterValues(u"CHARSET").value(0));
    return property;
}

// A content line as its folds are undone. What its head (group, name and parameters, up to
// the first colon outside quotes) mentions is looked up as the line grows; the search for
// that colon goes on from where it stopped, so the line is scanned once however many
// continuations it has.
class UnfoldingLine
{
public:
    bool isEmpty() const { return m_text.isEmpty(); }
    bool endsWith(char c) const { return m_text.endsWith(c); }
    void append(QByteArrayView piece) { m_text.append(piece); }
    void chop(qsizetype count)
    {
        m_text.chop(count);
        m_scanned = std::min(m_scanned, m_text.size());
    }

    // The line so far, leaving this one empty.
    QByteArray take()
    {
        m_scanned = 0;
        m_quoted = false;
        m_upperHead.reset();
        return std::exchange(m_text, QByteArray());
    }

    // Whether the head, in upper case, holds the word; false while the line has no head.
    bool headMentions(QByteArrayView word)
    {
        for (; !m_upperHead && m_scanned < m_text.size(); ++m_scanned) {
            const char c = m_text[m_scanned];
            if (c == '"')
                m_quoted = !m_quoted;
            else if (c == ':' && !m_quoted)
                m_upperHead = m_text.first(m_scanned).toUpper();
        }
        return m_upperHead && m_upperHead->contains(word);
    }

private:
    QByteArray m_text;
    qsizetype m_scanned = 0;
    bool m_quoted = false;
    std::optional<QByteArray> m_upperHead;
};

// The content lines with their folds undone.
QList<QByteArray> logicalLines(QByteArrayView data)
{
    QList<QByteArray> lines;
    UnfoldingLine current;
    const auto flush = [&] {
        if (!current.isEmpty())
            lines.append(current.take());
    };
    for (qsizetype start = 0; start < data.size();) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        QByteArrayView line = data.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (current.endsWith('=') && current.headMentions("QUOTED-PRINTABLE")) {
            current.chop(1);
            current.append(line);
        } else if (!current.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
            current.append(line.sliced(1));
        } else if (!current.isEmpty() && !line.isEmpty() && !line.contains(':') &&
                   current.headMentions("BASE64")) {
            current.append(line);
        } else {
            flush();
            current.append(line);
        }
    }
    flush();
    return lines;
}

bool isCardMark(const VCardProperty& property, QStringView name)
{
    return property.name == name &&
           property.value.trimmed().compare(u"VCARD", Qt::CaseInsensitive) == 0;
}

// Splits at unescaped semicolons when asked, and undoes the escapes.
QStringList unescaped(const QString& value, bool split)
{
    QStringList parts(1);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value[i + 1];
            if (next == u'n' || next == u'N') {
                parts.last().append(u'\n');
                ++i;
                continue;
            }
            if (next == u'\\' || next == u',' || next == u';' || next == u':') {
                parts.last().append(next);
                ++i;
                continue;
            }
        }
        if (split && c == u';')
            parts.append(QString());
        else
            parts.last().append(c);
    }
    return parts;
}

} // namespace

QStringList VCardProperty::parameterValues(QStringView name) const
{
    QStringList values;
    for (const Parameter& parameter : parameters) {
        if (parameter.name == name)
            values += parameter.values;
    }
    return values;
}

bool VCardProperty::hasType(QStringView type) const
{
    for (const QString& value : parameterValues(u"TYPE")) {
        if (value.compare(type, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString VCardProperty::text() const
{
    return unescaped(value, false).first();
}

QStringList VCardProperty::components() const
{
    return unescaped(value, true);
}

QList<VCard> VCardReader::read(QByteArrayView data)
{
    QList<VCard> cards;
    std::optional<VCard> open;
    for (const QByteArray& line : logicalLines(data)) {
        std::optional<VCardProperty> read = property(line);
        if (!read)
            continue;
        if (isCardMark(*read, u"BEGIN")) {
            open.emplace();
        } else if (isCardMark(*read, u"END")) {
            if (open)
                cards.append(std::move(*open));
            open.reset();
        } else if (open) {
            open->append(std::move(*read));
        }
    }
    return cards;
}
