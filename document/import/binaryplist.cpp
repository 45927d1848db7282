/*
 * Reads a binary property list in place, decoding values only when they are asked for. Opening
 * checks the trailer at the end of the data and records the widths and the position of the offset
 * table that every later look-up relies on, so it must succeed first. A value's index leads
 * through that table to a marker byte, whose high four bits choose how the rest is read.
 * Containers yield only where their references lie and how many there are, so nested values are
 * fetched one level at a time. The bytes are not copied: they must outlive the reader and the
 * views it returns.
 */
#include "document/import/binaryplist.h"

#include <QtEndian>

namespace {

constexpr qsizetype trailerSize = 32;

// Sizes of 1, 2, 4 and 8 bytes, the ones writers use, are read in one step: the guard reads
// two such numbers for every value in the list.
quint64 bigEndian(const uchar* bytes, int size)
{
    switch (size) {
    case 1:
        return bytes[0];
    case 2:
        return qFromBigEndian<quint16>(bytes);
    case 4:
        return qFromBigEndian<quint32>(bytes);
    case 8:
        return qFromBigEndian<quint64>(bytes);
    default:
        break;
    }
    // Odd widths such as 3 are put together byte by byte: 01 02 03 gives 0x010203, or 66051. More
    // than eight bytes would push the high ones out, so callers keep the size at 8 or less.
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// The kinds of value by the high four bits of their marker.
enum Marker : uchar {
    IntegerMarker = 0x1,
    AsciiMarker = 0x5,
    Utf16Marker = 0x6,
    UidMarker = 0x8,
    ArrayMarker = 0xA,
    DictionaryMarker = 0xD,
};

} // namespace

bool BinaryPlist::open(QByteArrayView data)
{
    m_bytes = reinterpret_cast<const uchar*>(data.data());
    const qsizetype size = data.size();
    if (size < magic.size() + trailerSize)
        return false;
    const uchar* trailer = m_bytes + size - trailerSize;
    m_offsetSize = trailer[6];
    m_refSize = trailer[7];
    m_objectCount = bigEndian(trailer + 8, 8);
    m_topObject = bigEndian(trailer + 16, 8);
    const quint64 tableOffset = bigEndian(trailer + 24, 8);
    // Requiring the top object to lie below the count also refuses a list without objects.
    if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 ||
        m_topObject >= m_objectCount)
        return false;
    const quint64 objectsEnd = quint64(size - trailerSize);
    // Dividing the room instead of multiplying the count cannot overflow. With objectsEnd 68, a
    // table at 60 and 2-byte offsets, at most 4 objects fit.
    if (tableOffset < quint64(magic.size()) || tableOffset > objectsEnd ||
        m_objectCount > (objectsEnd - tableOffset) / quint64(m_offsetSize))
        return false;
    m_tableOffset = qsizetype(tableOffset);
    return true;
}

std::optional<qsizetype> BinaryPlist::objectOffset(quint64 index) const
{
    if (index >= m_objectCount)
        return std::nullopt;
    const quint64 offset =
        bigEndian(m_bytes + m_tableOffset + qsizetype(index) * m_offsetSize, m_offsetSize);
    // Objects lie between the magic and the offset table, so an accepted offset always has a
    // marker byte to read.
    if (offset < quint64(magic.size()) || offset >= quint64(m_tableOffset))
        return std::nullopt;
    return qsizetype(offset);
}

// Does no bounds check: the position must come from a container whose references were checked to
// fit.
quint64 BinaryPlist::reference(qsizetype at) const
{
    return bigEndian(m_bytes + at, m_refSize);
}

// Takes the position of a marker and moves it past the count, to the first byte of the contents.
// Marker 0x53 gives 3 and moves by one; 0x5F 0x10 0x14 gives 20 and moves by three, because low
// bits of 0xF say that an integer object with the count follows.
std::optional<quint64> BinaryPlist::count(qsizetype& at) const
{
    const quint64 inMarker = m_bytes[at++] & 0xF;
    if (inMarker != 0xF)
        return inMarker;
    if (at >= m_tableOffset || m_bytes[at] >> 4 != IntegerMarker || (m_bytes[at] & 0xF) > 3)
        return std::nullopt;
    const int length = 1 << (m_bytes[at] & 0xF);
    if (m_tableOffset - at - 1 < length)
        return std::nullopt;
    const quint64 counted = bigEndian(m_bytes + at + 1, length);
    at += 1 + length;
    return counted;
}

// False means a damaged container; a value of another kind gives true and leaves the container
// empty.
bool BinaryPlist::readContainer(qsizetype offset, std::optional<Container>& container) const
{
    container.reset();
    const int kind = m_bytes[offset] >> 4;
    // Arrays, ordered sets, sets and dictionaries.
    if (kind < ArrayMarker || kind > DictionaryMarker)
        return true;
    qsizetype at = offset;
    const std::optional<quint64> counted = count(at);
    if (!counted)
        return false;
    const bool isDictionary = kind == DictionaryMarker;
    const quint64 room = quint64(m_tableOffset - at) / quint64(m_refSize);
    // Halving the room for a dictionary, which has two references per entry, also keeps the
    // doubling below from overflowing.
    if (*counted > room || (isDictionary && *counted > room / 2))
        return false;
    container = Container{at, isDictionary ? *counted * 2 : *counted};
    return true;
}

BinaryPlist::Value BinaryPlist::value(quint64 index) const
{
    const std::optional<qsizetype> offset = objectOffset(index);
    if (!offset)
        return {};
    const uchar marker = m_bytes[*offset];
    const int size = marker & 0xF;
    const qsizetype room = m_tableOffset - *offset - 1;
    // Kinds without a case below, sets among them, are returned as Other, while damaged ones give
    // a default Value.
    Value found{Value::Kind::Other, index};
    switch (marker >> 4) {
    case IntegerMarker: {
        // Sixteen bytes hold an unsigned number beyond 64 bits' signed range in their lower
        // half.
        if (size > 4 || room < (qsizetype(1) << size))
            return {};
        const int length = 1 << size;
        found.kind = Value::Kind::Integer;
        // For marker 0x14 the length is 16, so reading starts 8 bytes in. The bits are taken
        // without sign extension.
        found.number =
            bigEndian(m_bytes + *offset + 1 + (length > 8 ? length - 8 : 0), qMin(length, 8));
        return found;
    }
    // The low bits hold the length less one: 0x81 is followed by two bytes.
    case UidMarker:
        if (size >= 8 || room < size + 1)
            return {};
        found.kind = Value::Kind::Uid;
        found.number = bigEndian(m_bytes + *offset + 1, size + 1);
        return found;
    case AsciiMarker:
    case Utf16Marker: {
        qsizetype at = *offset;
        const std::optional<quint64> characters = count(at);
        const quint64 unit = marker >> 4 == AsciiMarker ? 1 : 2;
        // The count is in characters, or 16-bit units for UTF-16, so the room in bytes is divided
        // by the unit's size.
        if (!characters || *characters > quint64(m_tableOffset - at) / unit)
            return {};
        found.kind = unit == 1 ? Value::Kind::AsciiString : Value::Kind::Utf16String;
        found.start = at;
        found.count = *characters;
        return found;
    }
    case ArrayMarker:
    case DictionaryMarker: {
        std::optional<Container> container;
        if (!readContainer(*offset, container))
            return {};
        found.kind = marker >> 4 == ArrayMarker ? Value::Kind::Array : Value::Kind::Dictionary;
        found.start = container->refsStart;
        found.count = marker >> 4 == ArrayMarker ? container->refCount : container->refCount / 2;
        return found;
    }
    default:
        return found;
    }
}

quint64 BinaryPlist::referenceAt(const Value& container, quint64 position) const
{
    return reference(container.start + qsizetype(position) * m_refSize);
}

// For a dictionary, positions run over the keys first and then the values, hence twice its count.
BinaryPlist::Value BinaryPlist::item(const Value& container, quint64 position) const
{
    const quint64 references =
        container.kind == Value::Kind::Dictionary ? container.count * 2 : container.count;
    if ((container.kind != Value::Kind::Array && container.kind != Value::Kind::Dictionary) ||
        position >= references)
        return {};
    return value(referenceAt(container, position));
}

BinaryPlist::Value BinaryPlist::valueForKey(const Value& dictionary, QByteArrayView asciiKey) const
{
    if (dictionary.kind != Value::Kind::Dictionary)
        return {};
    for (quint64 i = 0; i < dictionary.count; ++i) {
        // With three entries, the key at position 1 has its value at position 4. The first of
        // duplicate keys wins.
        if (textEquals(item(dictionary, i), asciiKey))
            return item(dictionary, dictionary.count + i);
    }
    return {};
}

bool BinaryPlist::textEquals(const Value& text, QByteArrayView ascii) const
{
    if (!text.isText() || text.count != quint64(ascii.size()))
        return false;
    const QByteArrayView stored = storedText(text);
    if (text.kind == Value::Kind::AsciiString)
        return stored == ascii;
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        // Without the cast to uchar, a byte above 0x7F could turn negative and never match.
        if (qFromBigEndian<quint16>(stored.data() + 2 * i) != uchar(ascii[i]))
            return false;
    }
    return true;
}

QString BinaryPlist::text(const Value& text) const
{
    const QByteArrayView stored = storedText(text);
    // A value that is not text has an empty view here and so gives an empty string.
    if (text.kind != Value::Kind::Utf16String)
        return QString::fromUtf8(stored);
    QString decoded(qsizetype(text.count), Qt::Uninitialized);
    QChar* characters = decoded.data();
    // Units are copied one for one, which keeps surrogate pairs intact and fills the whole
    // uninitialized string.
    for (qsizetype i = 0; i < decoded.size(); ++i)
        characters[i] = QChar(qFromBigEndian<quint16>(stored.data() + 2 * i));
    return decoded;
}

QByteArrayView BinaryPlist::storedText(const Value& text) const
{
    if (!text.isText())
        return {};
    const qsizetype unit = text.kind == Value::Kind::Utf16String ? 2 : 1;
    return QByteArrayView(m_bytes + text.start, qsizetype(text.count) * unit);
}
