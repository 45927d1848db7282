#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// A binary property list ("bplist00") read where it lies: the trailer, the offset table and
// each value only when it is asked for, every offset, count and reference checked to lie
// within the data. Nothing is copied and nothing is built but the texts asked for.
class BinaryPlist
{
public:
    static constexpr QByteArrayView magic = "bplist00";

    // One value of the list: its kind and where its contents lie. A value that is not there,
    // or whose contents would reach beyond the objects, is Missing.
    struct Value
    {
        enum class Kind {
            Missing,
            Integer,
            AsciiString,
            Utf16String,
            Uid,
            Array,
            Dictionary,
            Other
        };

        Kind kind = Kind::Missing;
        // The object's index, which tells values apart.
        quint64 index = 0;
        // Texts: their first byte; arrays and dictionaries: their first reference.
        qsizetype start = 0;
        // Texts: their characters; arrays: their items; dictionaries: their keys.
        quint64 count = 0;
        // Integers (the lowest 64 bits) and UIDs.
        quint64 number = 0;

        explicit operator bool() const { return kind != Kind::Missing; }
        bool isText() const { return kind == Kind::AsciiString || kind == Kind::Utf16String; }
    };

    // The references of one array, set or dictionary (keys and values), in the data from
    // refsStart on.
    struct Container
    {
        qsizetype refsStart = 0;
        quint64 refCount = 0;
    };

    // False when the data is too short for a trailer or the trailer's tables lie outside it.
    bool open(QByteArrayView data);

    quint64 topObject() const { return m_topObject; }
    // Objects lie between the magic and the offset table.
    qsizetype objectsEnd() const { return m_tableOffset; }
    std::optional<qsizetype> objectOffset(quint64 index) const;
    quint64 reference(qsizetype at) const;
    int referenceSize() const { return m_refSize; }
    // Nothing for a value that holds no references; false when a container's count or
    // references do not fit in the data.
    bool readContainer(qsizetype offset, std::optional<Container>& container) const;

    Value value(quint64 index) const;
    Value top() const { return value(m_topObject); }
    // An array's item; a dictionary's keys come first, then its values in the same order.
    Value item(const Value& container, quint64 position) const;
    // A dictionary's value under a key; Missing for no dictionary or no such key.
    Value valueForKey(const Value& dictionary, QByteArrayView asciiKey) const;
    // The object index of a container's reference, read without the object.
    quint64 referenceAt(const Value& container, quint64 position) const;

    bool textEquals(const Value& text, QByteArrayView ascii) const;
    QString text(const Value& text) const;
    // The bytes of a text as stored, which tell two texts of one kind apart.
    QByteArrayView storedText(const Value& text) const;

private:
    // The count after a marker: its low four bits, or the integer that follows them.
    std::optional<quint64> count(qsizetype& at) const;

    const uchar* m_bytes = nullptr;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    qsizetype m_tableOffset = 0;
};
