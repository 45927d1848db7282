#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

class QIODevice;
class VLDataObject;
class VLProjectServices;

// Event-driven reader of record XML. The delegate may be replaced at any event; every later
// event goes to the record that is the delegate at that moment. Namespace processing is off.
class VL_XMLParser
{
public:
    explicit VL_XMLParser(const QByteArray& data);
    // Reads from an open device, which must outlive the parse.
    explicit VL_XMLParser(QIODevice& device);
    VL_XMLParser(const VL_XMLParser&) = delete;
    VL_XMLParser& operator=(const VL_XMLParser&) = delete;

    VLDataObject* delegate() const { return m_delegate; }
    void setDelegate(VLDataObject* delegate) { m_delegate = delegate; }

    // The record that gets the parser back when the current child record's element ends.
    VLDataObject* lastDelegate() const { return m_lastDelegate; }
    void setLastDelegate(VLDataObject* record) { m_lastDelegate = record; }

    // The project being read; set by whoever starts the parse.
    VLProjectServices* project() const { return m_project; }
    void setProject(VLProjectServices* project) { m_project = project; }

    // The character data and the CDATA since the last tag, for the delegate to read at an end
    // tag; null views when there was none, and an empty piece still reads as present.
    QStringView characters() const { return m_characters.text(); }
    QStringView cdata() const { return m_cdata.text(); }
    // Forgets the text since the last tag, as a record does that gives the parser back.
    void clearText();

    // The text as a string that shares the storage of an equal one this call gave out before,
    // when that one is still among the recent ones: for values that many records repeat.
    QString recurringText(QStringView text);

    // Reads the whole document synchronously; true when it was read without error. Within a
    // kx::CancellationScope whose cancellation is asked it fails at the next element.
    bool parse();

    // After a failed parse: what went wrong and where.
    QString errorString() const { return m_errorString; }
    qint64 errorLine() const { return m_errorLine; }
    qint64 errorColumn() const { return m_errorColumn; }

private:
    // Text collected across the pieces the reader hands over. Its buffer keeps its capacity from
    // one element to the next, so white space and values cost no allocation of their own.
    class CollectedText
    {
    public:
        QStringView text() const;
        void append(QStringView piece);
        void clear() { m_present = false; }

    private:
        std::u16string m_buffer;
        bool m_present = false;
    };

    struct NameHash
    {
        size_t operator()(QStringView name) const { return qHash(name); }
    };
    // Element names come from a small set: each is made a string once, not at every tag.
    // A small table of the names seen last answers most tags without hashing the name.
    const QString& internedName(QStringView name);

    static constexpr size_t recentNameCount = 256;
    static constexpr size_t recentTextCount = 256;

    QByteArray m_data;
    QIODevice* m_device = nullptr;
    std::deque<QString> m_nameStore;
    std::unordered_map<QStringView, const QString*, NameHash> m_names;
    std::array<const QString*, recentNameCount> m_recentNames{};
    // The names of the elements open at the current event, innermost last.
    std::vector<const QString*> m_openElements;
    std::array<QString, recentTextCount> m_recentTexts;
    CollectedText m_characters;
    CollectedText m_cdata;
    VLDataObject* m_delegate = nullptr;
    VLDataObject* m_lastDelegate = nullptr;
    VLProjectServices* m_project = nullptr;
    QString m_errorString;
    qint64 m_errorLine = 0;
    qint64 m_errorColumn = 0;
};
