#include "model/vl_xmlparser.h"

#include "model/vldataobject.h"

#include <QXmlStreamReader>

VL_XMLParser::VL_XMLParser(const QByteArray& data)
    : m_data(data)
{}

bool VL_XMLParser::parse()
{
    QXmlStreamReader reader(m_data);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Fetched anew for every event: the previous event may have handed the parser on.
        VLDataObject* const current = m_delegate;
        if (!current)
            continue;
        switch (token) {
        case QXmlStreamReader::StartElement:
            current->parserDidStartElement(*this, reader.qualifiedName().toString());
            break;
        case QXmlStreamReader::EndElement:
            current->parserDidEndElement(*this, reader.qualifiedName().toString());
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                current->parserFoundCDATA(*this, reader.text());
            else
                current->parserFoundCharacters(*this, reader.text());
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
    if (m_delegate)
        m_delegate->parserParseErrorOccurred(*this);
    return false;
}
