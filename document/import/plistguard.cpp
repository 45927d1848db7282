#include "document/import/plistguard.h"

#include <QByteArray>
#include <QtEndian>

#include <optional>
#include <vector>

namespace {

constexpr QByteArrayView binaryMagic = "bplist00";
constexpr qsizetype trailerSize = 32;

// Sizes of 1, 2, 4 and 8 bytes, the ones writers use, are read in one step: the check reads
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
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// The layout of a binary list as its trailer gives it, checked to lie within the data.
class BinaryPlist
{
public:
    // The references of one container, in the data from refsStart on.
    struct Container
    {
        qsizetype refsStart = 0;
        quint64 refCount = 0;
    };

    bool open(QByteArrayView data)
    {
        m_bytes = reinterpret_cast<const uchar*>(data.data());
        const qsizetype size = data.size();
        if (size < binaryMagic.size() + trailerSize)
            return false;
        const uchar* trailer = m_bytes + size - trailerSize;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objectCount = bigEndian(trailer + 8, 8);
        m_topObject = bigEndian(trailer + 16, 8);
        const quint64 tableOffset = bigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 ||
            m_topObject >= m_objectCount)
            return false;
        const quint64 objectsEnd = quint64(size - trailerSize);
        if (tableOffset < quint64(binaryMagic.size()) || tableOffset > objectsEnd ||
            m_objectCount > (objectsEnd - tableOffset) / quint64(m_offsetSize))
            return false;
        m_tableOffset = qsizetype(tableOffset);
        return true;
    }

    quint64 topObject() const { return m_topObject; }
    quint64 objectCount() const { return m_objectCount; }
    // Objects lie between the magic and the offset table.
    qsizetype objectsEnd() const { return m_tableOffset; }

    std::optional<qsizetype> objectOffset(quint64 index) const
    {
        if (index >= m_objectCount)
            return std::nullopt;
        const quint64 offset =
            bigEndian(m_bytes + m_tableOffset + qsizetype(index) * m_offsetSize, m_offsetSize);
        if (offset < quint64(binaryMagic.size()) || offset >= quint64(m_tableOffset))
            return std::nullopt;
        return qsizetype(offset);
    }

    quint64 reference(qsizetype at) const { return bigEndian(m_bytes + at, m_refSize); }
    int referenceSize() const { return m_refSize; }

    // Nothing for a value that holds no references; false when a container's count or
    // references do not fit in the data.
    bool readContainer(qsizetype offset, std::optional<Container>& container) const
    {
        container.reset();
        const uchar marker = m_bytes[offset];
        const int kind = marker >> 4;
        const bool isDictionary = kind == 0xD;
        // Arrays, ordered sets, sets and dictionaries.
        if (kind < 0xA || kind > 0xD)
            return true;
        qsizetype at = offset + 1;
        quint64 count = marker & 0xF;
        if (count == 0xF) {
            if (at >= m_tableOffset || m_bytes[at] >> 4 != 0x1 || (m_bytes[at] & 0xF) > 3)
                return false;
            const int length = 1 << (m_bytes[at] & 0xF);
            if (m_tableOffset - at - 1 < length)
                return false;
            count = bigEndian(m_bytes + at + 1, length);
            at += 1 + length;
        }
        const quint64 room = quint64(m_tableOffset - at) / quint64(m_refSize);
        if (count > room || (isDictionary && count > room / 2))
            return false;
        container = Container{at, isDictionary ? count * 2 : count};
        return true;
    }

private:
    const uchar* m_bytes = nullptr;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    qsizetype m_tableOffset = 0;
};

bool binaryIsWithinLimits(QByteArrayView data)
{
    BinaryPlist plist;
    if (!plist.open(data))
        return false;

    struct Frame
    {
        BinaryPlist::Container container;
        quint64 next = 0;
        int depth = 0;
    };
    // Containers are told apart by where they stand, so two references to one place are
    // one container reached twice.
    std::vector<bool> reached(size_t(plist.objectsEnd()), false);
    std::vector<Frame> stack;
    const auto enter = [&](quint64 index, int depth) {
        const std::optional<qsizetype> offset = plist.objectOffset(index);
        std::optional<BinaryPlist::Container> container;
        if (!offset || !plist.readContainer(*offset, container))
            return false;
        if (!container)
            return true;
        if (reached[size_t(*offset)] || depth > plistguard::maximumDepth)
            return false;
        reached[size_t(*offset)] = true;
        stack.push_back({*container, 0, depth});
        return true;
    };

    qint64 nodes = 1;
    if (!enter(plist.topObject(), 1))
        return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.container.refCount) {
            stack.pop_back();
            continue;
        }
        const quint64 index = plist.reference(frame.container.refsStart +
                                              qsizetype(frame.next) * plist.referenceSize());
        ++frame.next;
        if (++nodes > plistguard::maximumNodes || !enter(index, frame.depth + 1))
            return false;
    }
    return true;
}

bool startsWithAt(QByteArrayView data, qsizetype at, QByteArrayView prefix)
{
    return data.size() - at >= prefix.size() && data.sliced(at, prefix.size()) == prefix;
}

bool isNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// XML is accepted only in a plain form on which the library's reader and this scan surely
// agree where every tag begins and ends: comments and character data end at their first
// end mark; every other tag (the XML declaration and a document type without internal
// subset included) ends at its first ">" ("?>" for a processing instruction), holds no
// other "<" and an even number of quotes. The library's reader skips quoted stretches while
// it looks for the end of a tag, so an odd quote or a quoted ">" could make it see tags
// where this scan sees text, or the other way round.
bool xmlIsWithinLimits(QByteArrayView data)
{
    int depth = 0;
    qint64 nodes = 0;
    qsizetype at = 0;
    while ((at = data.indexOf('<', at)) >= 0) {
        if (startsWithAt(data, at, "<!--") || startsWithAt(data, at, "<![CDATA[")) {
            const bool comment = data[at + 2] == '-';
            const QByteArrayView endMark = comment ? "-->" : "]]>";
            const qsizetype end = data.indexOf(endMark, at + (comment ? 4 : 9));
            if (end < 0)
                return false;
            at = end + endMark.size();
            continue;
        }
        const bool instruction = startsWithAt(data, at, "<?");
        const qsizetype end = instruction ? data.indexOf("?>", at + 1) : data.indexOf('>', at);
        if (end < 0)
            return false;
        const qsizetype tagEnd = end + (instruction ? 2 : 1);
        const QByteArrayView tag = data.sliced(at, tagEnd - at);
        at = tagEnd;
        if (tag.sliced(1).contains('<') || tag.count('"') % 2 != 0)
            return false;
        if (instruction)
            continue;
        if (tag.startsWith("<!")) {
            if (!tag.startsWith("<!DOCTYPE") || tag.contains('['))
                return false;
            continue;
        }
        const bool closing = tag.startsWith("</");
        qsizetype nameEnd = closing ? 2 : 1;
        while (nameEnd < tag.size() && !isNameEnd(tag[nameEnd]))
            ++nameEnd;
        const QByteArrayView name = tag.sliced(closing ? 2 : 1, nameEnd - (closing ? 2 : 1));
        const bool container = name == "array" || name == "dict";
        if (closing) {
            if (container && depth > 0)
                --depth;
            continue;
        }
        if (name != "plist" && ++nodes > plistguard::maximumNodes)
            return false;
        if (container && !tag.endsWith("/>") && ++depth > plistguard::maximumDepth)
            return false;
    }
    return true;
}

} // namespace

bool plistguard::isWithinLimits(QByteArrayView data)
{
    return data.startsWith(binaryMagic) ? binaryIsWithinLimits(data) : xmlIsWithinLimits(data);
}
