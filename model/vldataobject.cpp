/*
 * Passes one XML parser down and up a tree of records while reading, and builds a record's XML
 * text through one virtual append while writing. Tag events store the parser and call a hook, in
 * which the value readers take the text the parser has collected. A container calls
 * handParserToChild at a child's start tag, the child calls handParserBack at its end tag, and the
 * container then calls restoreParserLastDelegate to get its own way back.
 */
#include "model/vldataobject.h"

#include "kit/kxdatepattern.h"
#include "model/vl_xmlparser.h"
#include "model/vlxmlvalues.h"

#include <cstring>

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
    m_xmlParser = &parser;
    xmlParserDidStartElement(elementName);
}

void VLDataObject::parserDidEndElement(VL_XMLParser& parser, const QString& elementName)
{
    // A record that hands the parser back at its own end tag is not touched after the hook:
    // its container has seen that end tag too and may have let the record go.
    m_xmlParser = &parser;
    xmlParserDidEndElement(elementName);
}

bool VLDataObject::isSameIgnoringCase(QStringView first, QStringView second)
{
    const auto asciiLower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    };
    // Names are read in the case they were written in as a rule: equal runs of four characters
    // are passed over at once, and the rest goes character by character.
    qsizetype i = 0;
    // isElement has found both lengths equal, so the bound on first covers second too. A mismatch
    // leaves i at the start of its block: for "Title" and "title" the loop below begins at 0.
    for (; i + 4 <= first.size(); i += 4) {
        quint64 a = 0;
        quint64 b = 0;
        std::memcpy(&a, first.utf16() + i, sizeof(a));
        std::memcpy(&b, second.utf16() + i, sizeof(b));
        if (a != b)
            break;
    }
    for (; i < first.size(); ++i) {
        const char16_t a = first[i].unicode();
        const char16_t b = second[i].unicode();
        if (a == b)
            continue;
        // Letters beyond ASCII may fold onto ASCII ones (the long s onto "s"): those take the
        // full comparison.
        if (a >= 0x80 || b >= 0x80)
            return first.compare(second, Qt::CaseInsensitive) == 0;
        if (asciiLower(a) != asciiLower(b))
            return false;
    }
    return true;
}

void VLDataObject::xmlParserDidStartElement(const QString&)
{}

void VLDataObject::xmlParserDidEndElement(const QString&)
{}

QStringView VLDataObject::characters() const
{
    return m_xmlParser ? m_xmlParser->characters() : QStringView();
}

QStringView VLDataObject::cdata() const
{
    return m_xmlParser ? m_xmlParser->cdata() : QStringView();
}

QString VLDataObject::currentXmlStringValue() const
{
    const QStringView text = trimmedText();
    // Missing text gives an empty string that is not null, whereas currentXmlCDataStringValue
    // keeps null for no text at all.
    return text.isEmpty() ? u""_s : text.toString();
}

QByteArray VLDataObject::currentXmlCDataValue() const
{
    const QStringView text = cdata();
    return text.isNull() ? QByteArray() : text.toUtf8();
}

QStringView VLDataObject::cdataOrCharacters() const
{
    const QStringView cdataText = cdata();
    return cdataText.isNull() ? characters() : cdataText;
}

QString VLDataObject::currentXmlCDataStringValue() const
{
    const QStringView text = cdataOrCharacters();
    if (text.isNull())
        return {};
    return text.isEmpty() ? u""_s : text.toString();
}

QString VLDataObject::textValue(const QList<QString>& sharedTexts) const
{
    if (const QStringView text = cdataOrCharacters(); !text.isEmpty()) {
        for (const QString& shared : sharedTexts) {
            if (shared == text)
                return shared;
        }
    }
    return textValue();
}

QString VLDataObject::recurringTextValue() const
{
    const QStringView text = cdataOrCharacters();
    // Text that is not empty can only come from the parser, so m_xmlParser is set in that branch.
    return text.isEmpty() ? textValue() : m_xmlParser->recurringText(text);
}

void VLDataObject::handParserToChild(VLDataObject& child)
{
    // The parser holds a single back link, so each container saves the old one here. With A over B
    // over C, B keeps A while the parser points to B; once C has ended, B must restore A, or B's
    // own handParserBack would find null and return as if B were the top.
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
    // The child must read its values before this, since the collected text is dropped so that the
    // container doesn't take it for its own. The hook comes last because the container may release
    // the child in it.
    m_xmlParser->clearText();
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
    return characters().trimmed();
}
