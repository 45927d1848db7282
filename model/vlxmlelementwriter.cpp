#include "model/vlxmlelementwriter.h"

#include "kit/kxdatepattern.h"
#include "kit/kxstring.h"
#include "kit/vlcommon.h"
#include "model/vldataobject.h"
#include "model/vlxmlvalues.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const QString lineEnd = u"\r\n"_s;
}

VLXMLElementWriter::VLXMLElementWriter(QString& out, const QString& indentation,
                                       const QString& elementName)
    : m_out(out)
    , m_indentation(indentation)
    , m_innerIndentation(indentation + u"  "_s)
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
    if (!kx::isNullOrEmpty(text))
        writeLine(name, vlxml::cdataSection(text));
}

void VLXMLElementWriter::writeOptionalDate(QStringView name, const QDateTime& date)
{
    if (date.isValid())
        writeLine(name, kx::formatNSDateForXML(date));
}

void VLXMLElementWriter::writeLineAt(QStringView indentation, QStringView name, QStringView value)
{
    m_out += indentation + u'<' + name + u'>' + value + u"</" + name + u'>' + lineEnd;
}

void VLXMLElementWriter::writeChild(const VLDataObject& child)
{
    child.appendXmlRepresentation(m_out, m_innerIndentation);
}

void VLXMLElementWriter::finish()
{
    m_out += m_indentation + u"</" + m_elementName + u'>' + lineEnd;
}

void VLXMLElementWriter::writeLine(QStringView name, QStringView value)
{
    writeLineAt(m_innerIndentation, name, value);
}
