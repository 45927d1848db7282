#include "model/vldataobject.h"

#include "kit/kxdatepattern.h"
#include "model/vl_xmlparser.h"
#include "model/vlxmlvalues.h"

using namespace Qt::Literals::StringLiterals;

void VLDataObject::appendXmlRepresentation(QString&, const QString&) const
{}

QString VLDataObject::xmlRepresentationWithIndentation(const QString& indentation) const
{
    QString text;
    appendXmlRepresentation(text, indentation);
    return text;
}

QString VLDataObject::xmlString() const
{
    QString text = xmlDeclaration;
    appendXmlRepresentation(text, {});
    return text;
}

QByteArray VLDataObject::xmlData() const
{
    return xmlString().toUtf8();
}

void VLDataObject::parserDidStartElement(VL_XMLParser& parser, const QString& elementName)
{
    clearBuffers();
    m_xmlParser = &parser;
    xmlParserDidStartElement(elementName);
}

namespace {

// Appends a piece of text to a buffer in place. The first piece makes the buffer at its exact
// size, as the value usually is that one piece, and never null, so that an empty text still
// reads as present.
void appendToBuffer(std::optional<QString>& buffer, QStringView text)
{
    if (!buffer)
        buffer.emplace(text.isEmpty() ? u""_s : text.toString());
    else
        buffer->append(text);
}

} // namespace

void VLDataObject::parserFoundCharacters(VL_XMLParser&, QStringView text)
{
    appendToBuffer(m_currentStringValue, text);
}

void VLDataObject::parserFoundCDATA(VL_XMLParser&, QStringView text)
{
    appendToBuffer(m_currentCData, text);
}

void VLDataObject::parserDidEndElement(VL_XMLParser& parser, const QString& elementName)
{
    m_xmlParser = &parser;
    xmlParserDidEndElement(elementName);
    // A record that handed the parser back at its own end tag is not touched again: its
    // container has seen that end tag too and may have let the record go.
    if (parser.delegate() == this)
        clearBuffers();
}

void VLDataObject::parserParseErrorOccurred(VL_XMLParser&)
{
    clearBuffers();
}

void VLDataObject::xmlParserDidStartElement(const QString&)
{}

void VLDataObject::xmlParserDidEndElement(const QString&)
{}

QString VLDataObject::currentXmlStringValue() const
{
    if (!m_currentStringValue)
        return u""_s;
    return m_currentStringValue->trimmed();
}

QByteArray VLDataObject::currentXmlCDataValue() const
{
    if (!m_currentCData)
        return {};
    return m_currentCData->toUtf8();
}

QString VLDataObject::currentXmlCDataStringValue() const
{
    if (m_currentCData)
        return m_currentCData->isNull() ? u""_s : *m_currentCData;
    if (m_currentStringValue)
        return m_currentStringValue->isNull() ? u""_s : *m_currentStringValue;
    return {};
}

void VLDataObject::handParserToChild(VLDataObject& child)
{
    m_lastDelegate = m_xmlParser->lastDelegate();
    m_xmlParser->setLastDelegate(this);
    m_xmlParser->setDelegate(&child);
}

void VLDataObject::restoreParserLastDelegate()
{
    m_xmlParser->setLastDelegate(m_lastDelegate);
    m_lastDelegate = nullptr;
}

void VLDataObject::handParserBack(const QString& elementName)
{
    VLDataObject* const container = m_xmlParser->lastDelegate();
    if (!container)
        return;
    clearBuffers();
    m_xmlParser->setDelegate(container);
    m_xmlParser->setLastDelegate(nullptr);
    container->xmlParserDidEndElement(elementName);
}

qint64 VLDataObject::integerValue() const
{
    return vlxml::integerFromText(trimmedText());
}

int VLDataObject::int32Value() const
{
    return vlxml::int32FromText(trimmedText());
}

bool VLDataObject::flagValue() const
{
    return vlxml::flagFromText(trimmedText());
}

QDateTime VLDataObject::dateValue() const
{
    return kx::nsDateFromXMLString(trimmedText());
}

QStringView VLDataObject::trimmedText() const
{
    return m_currentStringValue ? QStringView(*m_currentStringValue).trimmed() : QStringView();
}

void VLDataObject::clearBuffers()
{
    m_currentStringValue.reset();
    m_currentCData.reset();
}
