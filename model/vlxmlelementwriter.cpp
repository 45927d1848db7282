/*
 * Builds an XML record by appending straight to the caller's text. The constructor writes the
 * start tag, the write methods add lines in the order they are called, and finish() must come
 * last, as no destructor closes the element. Most value methods turn their value into text and
 * pass it to writeLine.
 */
#include "model/vlxmlelementwriter.h"

#include "kit/kxdatepattern.h"
#include "kit/kxstring.h"
#include "kit/vlcommon.h"
#include "model/vldataobject.h"
#include "model/vlxmlvalues.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const QString lineEnd = u"\r\n"_s;
// What each level of elements is indented by.
constexpr QStringView levelIndentation = u"  ";
} // namespace

VLXMLElementWriter::VLXMLElementWriter(QString& out, const QString& indentation,
                                       const QString& elementName)
    : m_out(out)
    , m_indentation(indentation)
    , m_elementName(elementName)
{
    m_out += m_indentation + u'<' + m_elementName + u'>' + lineEnd;
}

void VLXMLElementWriter::writeInteger(QStringView name, qint64 value)
{
    writeLine(name, QString::number(value));
}

void VLXMLElementWriter::writeUnsigned(QStringView name, quint64 value)
{
    writeLine(name, QString::number(value));
}

void VLXMLElementWriter::writeFlag(QStringView name, bool value)
{
    // Flags are written as 1 and 0, both of which vlxml::flagFromText reads back.
    writeLine(name, value ? u"1" : u"0");
}

void VLXMLElementWriter::writeText(QStringView name, const QString& text)
{
    writeLine(name, kx::encodeStringForXML(text));
}

void VLXMLElementWriter::writeOptionalText(QStringView name, const QString& text)
{
    if (!kx::isNullOrEmpty(text))
        writeText(name, text);
}

void VLXMLElementWriter::writeOptionalCData(QStringView name, const QString& text)
{
    if (kx::isNullOrEmpty(text))
        return;
    // Appended in place, without a string of its own.
    m_out += m_indentation + levelIndentation + u'<' + name + u'>';
    // The text goes in unescaped, since markup characters have no meaning inside CDATA.
    vlxml::appendCDataSection(m_out, text);
    m_out += u"</" + name + u'>' + lineEnd;
}

void VLXMLElementWriter::writeOptionalDate(QStringView name, const QDateTime& date)
{
    if (date.isValid())
        writeLine(name, kx::formatNSDateForXML(date));
}

void VLXMLElementWriter::writeLineAt(QStringView indentation, QStringView name, QStringView value)
{
    // The indentation given is the whole one, and the value is appended as it stands, so text has
    // to be escaped beforehand.
    m_out += indentation + u'<' + name + u'>' + value + u"</" + name + u'>' + lineEnd;
}

void VLXMLElementWriter::writeChild(const VLDataObject& child)
{
    // The child starts one level deeper: a record indented by two blanks passes four.
    child.appendXmlRepresentation(m_out, m_indentation + levelIndentation);
}

void VLXMLElementWriter::finish()
{
    m_out += m_indentation + u"</" + m_elementName + u'>' + lineEnd;
}

void VLXMLElementWriter::writeLine(QStringView name, QStringView value)
{
    // Appending the record's indentation first spares a joined string; writeLineAt then adds the
    // two blanks of the level.
    m_out += m_indentation;
    writeLineAt(levelIndentation, name, value);
}
