#include "model/vl_xmlparser.h"

#include "kit/kxcancellation.h"
#include "model/vldataobject.h"

#include <QBuffer>
#include <QXmlStreamReader>

#include <cstring>

VL_XMLParser::VL_XMLParser(const QByteArray& data)
    : m_data(data)
{}

VL_XMLParser::VL_XMLParser(QIODevice& device)
    : m_device(&device)
{}

bool VL_XMLParser::parse()
{
    // Read through a device, the text is decoded a few kilobytes at a time; given the bytes
    // directly, the reader would decode the whole document into one string first.
    QBuffer buffer(&m_data);
    if (!m_device)
        buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(m_device ? m_device : &buffer);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // A reading cancelled from another thread ends before the next record, failing as a
        // damaged text does; its caller drops what was read.
        if (token == QXmlStreamReader::StartElement && kx::CancellationScope::isCancelled()) {
            reader.raiseError(QStringLiteral("The reading was cancelled."));
            break;
        }
        // Fetched anew for every event: the previous event may have handed the parser on.
        VLDataObject* const current = m_delegate;
        switch (token) {
        case QXmlStreamReader::StartElement:
            m_openElements.push_back(&internedName(reader.qualifiedName()));
            if (current) {
                clearText();
                current->parserDidStartElement(*this, *m_openElements.back());
            }
            break;
        case QXmlStreamReader::EndElement: {
            // The reader refuses an end tag that differs from its start tag, so the name is the
            // one opened last.
            const QString& name = *m_openElements.back();
            m_openElements.pop_back();
            if (current) {
                current->parserDidEndElement(*this, name);
                clearText();
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (current)
                (reader.isCDATA() ? m_cdata : m_characters).append(reader.text());
            break;
        default:
            break;
        }
    }
    if (!reader.hasError())
        return true;
    m_errorString = reader.errorString();
    m_errorLine = reader.lineNumber();
    m_errorColumn = reader.columnNumber();
    clearText();
    return false;
}

void VL_XMLParser::clearText()
{
    m_characters.clear();
    m_cdata.clear();
}

QStringView VL_XMLParser::CollectedText::text() const
{
    // Never null while present, so that an empty piece still reads as text.
    return m_present ? QStringView(m_buffer.data(), qsizetype(m_buffer.size())) : QStringView();
}

void VL_XMLParser::CollectedText::append(QStringView piece)
{
    if (!m_present) {
        m_buffer.clear();
        m_present = true;
    }
    if (!piece.isEmpty())
        m_buffer.append(piece.utf16(), size_t(piece.size()));
}

namespace {

// Where a text stands in a table of recent ones: from its length and three of its characters,
// which tell apart cheaply the names of one kind of document and most values that recur.
size_t recentSlot(QStringView text, size_t slotCount)
{
    if (text.isEmpty())
        return 0;
    const size_t mixed = size_t(text.size()) * 131 + size_t(text.front().unicode()) * 31 +
                         size_t(text[text.size() / 2].unicode()) * 7 + text.back().unicode();
    return mixed % slotCount;
}

bool isSameText(const QString& stored, QStringView text)
{
    return stored.size() == text.size() &&
           std::memcmp(stored.constData(), text.data(), size_t(text.size()) * sizeof(QChar)) == 0;
}

} // namespace

const QString& VL_XMLParser::internedName(QStringView name)
{
    const QString*& recent = m_recentNames[recentSlot(name, recentNameCount)];
    if (recent && isSameText(*recent, name))
        return *recent;
    auto found = m_names.find(name);
    if (found == m_names.end()) {
        const QString& stored = m_nameStore.emplace_back(name.toString());
        found = m_names.emplace(stored, &stored).first;
    }
    recent = found->second;
    return *recent;
}

QString VL_XMLParser::recurringText(QStringView text)
{
    QString& recent = m_recentTexts[recentSlot(text, recentTextCount)];
    if (!isSameText(recent, text))
        recent = text.toString();
    return recent;
}
