#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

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

    // Tags met by the parser while this record is its delegate; the parser collects the text
    // between them.
    void parserDidStartElement(VL_XMLParser& parser, const QString& elementName);
    void parserDidEndElement(VL_XMLParser& parser, const QString& elementName);

    // Reading hooks: every start tag while this record is the delegate; every end tag, and
    // a child record's own end tag forwarded by the child.
    virtual void xmlParserDidStartElement(const QString& elementName);
    virtual void xmlParserDidEndElement(const QString& elementName);

    // Inside the reading hooks, the text since the last tag:
    // the character data, trimmed of all white space; "" when none.
    QString currentXmlStringValue() const;
    // The CDATA since the last tag as UTF-8 bytes; null when none.
    QByteArray currentXmlCDataValue() const;
    // The CDATA when there was any, else the untrimmed character data; null when neither.
    QString currentXmlCDataStringValue() const;

    // Names match ignoring case. Case folding keeps the length of a name, so names of other
    // lengths are told apart at once.
    static bool isElement(const QString& elementName, QStringView name)
    {
        return elementName.size() == name.size() && isSameIgnoringCase(elementName, name);
    }
    // A name written in the code, whose length is known without looking for its end.
    template <size_t Size>
    static bool isElement(const QString& elementName, const char16_t (&name)[Size])
    {
        return isElement(elementName, QStringView(name, qsizetype(Size) - 1));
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

    // Value readers over the character data since the value element's start tag.
    qint64 integerValue() const;
    int int32Value() const;
    bool flagValue() const;
    QString textValue() const { return currentXmlCDataStringValue(); }
    // textValue(), sharing the storage of the one of the given texts that it equals: for values
    // that many records repeat.
    QString textValue(const QList<QString>& sharedTexts) const;
    // textValue(), sharing the storage of an equal value read shortly before: for values that
    // recur from record to record, such as the old and new values of a change log.
    QString recurringTextValue() const;
    QDateTime dateValue() const;

private:
    // Two texts of one length, equal ignoring case. Names are ASCII letters as a rule, whose
    // pairs are told apart without folding.
    static bool isSameIgnoringCase(QStringView first, QStringView second);
    // The parser's text since the last tag; null views outside the reading hooks.
    QStringView characters() const;
    QStringView cdata() const;
    // The CDATA when there was any, else the character data.
    QStringView cdataOrCharacters() const;
    // currentXmlStringValue() without a copy, for values that are parsed on the spot.
    QStringView trimmedText() const;

    VL_XMLParser* m_xmlParser = nullptr;
    bool m_changed = false;
    VLDataObject* m_lastDelegate = nullptr;
};
