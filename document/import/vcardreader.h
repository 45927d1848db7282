#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// One content line of a vCard: "[group.]NAME;PARAM=VALUE:value", unfolded. Names and
// parameter names are upper-cased; the value is decoded from quoted-printable and its
// character set, but neither split nor unescaped.
struct VCardProperty
{
    struct Parameter
    {
        QString name;
        // Unquoted and split at the commas outside quotes; TYPE at every comma, so
        // "TYPE=WORK,VOICE" and TYPE="work,voice" alike.
        QStringList values;
    };

    QString group;
    QString name;
    QList<Parameter> parameters;
    QString value;

    // The values of every parameter of that (upper-case) name, in order. A bare parameter
    // of version 2.1 ("WORK", "QUOTED-PRINTABLE") counts as ENCODING when it names one, and
    // as TYPE otherwise.
    QStringList parameterValues(QStringView name) const;
    // True when TYPE holds the type, in any case.
    bool hasType(QStringView type) const;
    // The value without its escapes ("\n" and "\N" a line break, "\\", "\,", "\;", "\:").
    QString text() const;
    // The value split at its unescaped semicolons, each part without its escapes.
    QStringList components() const;
};

using VCard = QList<VCardProperty>;

// Reads vCard text of versions 2.1, 3.0 and 4.0 as other programs write it: lines ended by
// CR LF or LF and folded by a leading blank or tab, quoted-printable values continued by a
// trailing "=", version 2.1's Base64 values continued on plain lines, parameters in any case.
class VCardReader
{
public:
    // The cards between "BEGIN:VCARD" and "END:VCARD", in order. Lines outside a card are
    // left out, and so is a card that is never ended (a new BEGIN or the end of the text
    // comes first).
    static QList<VCard> read(QByteArrayView data);
};
