#pragma once

#include <QDateTime>
#include <QString>

class VLDataObject;

// Writes one record element: the start tag at the given indentation, one line per value
// element two blanks deeper, child elements, the end tag; every line ended by CR LF.
// Elements have no attributes and are never written in the empty-element form.
class VLXMLElementWriter
{
public:
    VLXMLElementWriter(const QString& indentation, const QString& elementName);

    void writeInteger(QStringView name, qint64 value);
    void writeUnsigned(QStringView name, quint64 value);
    void writeFlag(QStringView name, bool value);
    // Escaped text, written even when empty.
    void writeText(QStringView name, const QString& text);
    // Escaped text, left out when null, empty or only blanks, tabs, CR and LF.
    void writeOptionalText(QStringView name, const QString& text);
    // A multi-line text as CDATA, left out like writeOptionalText().
    void writeOptionalCData(QStringView name, const QString& text);
    // The XML date form, left out when the date is null.
    void writeOptionalDate(QStringView name, const QDateTime& date);
    // A value line at an indentation of its own.
    void writeLineAt(QStringView indentation, QStringView name, QStringView value);
    void writeChild(const VLDataObject& child);

    // Closes the element and returns its text.
    QString finish();

private:
    void writeLine(QStringView name, QStringView value);

    QString m_indentation;
    QString m_innerIndentation;
    QString m_elementName;
    QString m_text;
};
