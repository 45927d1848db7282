#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class VL_XMLParser;

// Base of every persistent record: reads its own element as the delegate of VL_XMLParser,
// handing the parser down to child records and back, and writes its element as text.
class VLDataObject
{
public:
    VLDataObject() = default;
    virtual ~VLDataObject() = default;

    // Appends the record's element, every line starting with the indentation; nothing in the
    // base. Records write their children into the same text, so a document is built once.
    virtual void appendXmlRepresentation(QString& out, const QString& indentation) const;
    // The record's element on its own.
    QString xmlRepresentationWithIndentation(const QString& indentation) const;
    // The first line of every XML document written.
    inline static const QString xmlDeclaration =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    // The complete XML document of this record: the declaration line, then the element.
    QByteArray xmlData() const;
    QString xmlString() const;

    // Set by edits, cleared by reading and saving; nothing decides on it.
    bool changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // Events of the parser while this record is its delegate.
    void parserDidStartElement(VL_XMLParser& parser, const QString& elementName);
    void parserFoundCharacters(VL_XMLParser& parser, QStringView text);
    void parserFoundCDATA(VL_XMLParser& parser, QStringView text);
    void parserDidEndElement(VL_XMLParser& parser, const QString& elementName);
    void parserParseErrorOccurred(VL_XMLParser& parser);

    // Reading hooks: every start tag while this record is the delegate; every end tag, and
    // a child record's own end tag forwarded by the child.
    virtual void xmlParserDidStartElement(const QString& elementName);
    virtual void xmlParserDidEndElement(const QString& elementName);

    // The character data since the last tag, trimmed of all white space; "" when none.
    QString currentXmlStringValue() const;
    // The CDATA since the last tag as UTF-8 bytes; null when none.
    QByteArray currentXmlCDataValue() const;
    // The CDATA when there was any, else the untrimmed character data; null when neither.
    QString currentXmlCDataStringValue() const;

    // Names match ignoring case. Case folding keeps the length of a name, so names of other
    // lengths are told apart at once, and a name spelt exactly as written needs no folding.
    static bool isElement(const QString& elementName, QStringView name)
    {
        return elementName.size() == name.size() &&
               (QStringView(elementName) == name ||
                elementName.compare(name, Qt::CaseInsensitive) == 0);
    }

protected:
    VLDataObject(const VLDataObject&) = default;
    VLDataObject& operator=(const VLDataObject&) = default;

    // The parser of the last event this record received; only valid inside reading hooks.
    VL_XMLParser* xmlParser() const { return m_xmlParser; }

    // Container, at a child's start tag: the child receives the events of its element.
    void handParserToChild(VLDataObject& child);
    // Container, at the child's end tag forwarded by the child.
    void restoreParserLastDelegate();
    // Child, at its own end tag: the container gets the parser back and sees the end tag, and
    // may let the child go; the child touches nothing of its own after this call. Does nothing
    // for a record that is the top of the parse.
    void handParserBack(const QString& elementName);

    // Value readers over the buffers collected since the value element's start tag.
    qint64 integerValue() const;
    int int32Value() const;
    bool flagValue() const;
    QString textValue() const { return currentXmlCDataStringValue(); }
    QDateTime dateValue() const;

private:
    void clearBuffers();
    // currentXmlStringValue() without a copy, for values that are parsed on the spot.
    QStringView trimmedText() const;

    VL_XMLParser* m_xmlParser = nullptr;
    std::optional<QString> m_currentStringValue;
    std::optional<QString> m_currentCData;
    bool m_changed = false;
    VLDataObject* m_lastDelegate = nullptr;
};
