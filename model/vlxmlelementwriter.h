#pragma once

#include <QDateTime>
#include <QString>

class VLDataObject;

// Appends one record element to a text: the start tag at the given indentation, one line per
// value element two blanks deeper, child elements, the end tag; every line ended by CR LF.
// Elements have no attributes and are never written in the empty-element form.
class VLXMLElementWriter
{
public:
    // Writes the start tag; the text must outlive the writer.
    VLXMLElementWriter(QString& out, const QString& indentation, const QString& elementName);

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

    // Writes the end tag.
    void finish();

private:
    void writeLine(QStringView name, QStringView value);

    QString& m_out;
    QString m_indentation;
    QString m_elementName;
};
