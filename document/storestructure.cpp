#include "document/storestructure.h"

#include <QByteArray>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

// The header page: signature, magic number, creation time, sector size, page size, and the
// length and name of the storage engine.
constexpr qsizetype headerSize = 512;
constexpr QByteArrayView signature("unqlite");
constexpr quint32 databaseMagic = 0xDB7C2712;
constexpr QByteArrayView engineName("hash");

// Page 1, the store's page: magic number, the hash of the library's test word, the free list,
// two split counters, then the bucket map's next page, its record count and its records. A
// further map page holds only the last three.
constexpr quint32 storeMagic = 0xFA782DCB;
constexpr quint32 testWordHash = 0x03F523F5;
constexpr qsizetype storeMapOffset = 32;
constexpr qsizetype mapRecordSize = 16;

// A bucket page: offsets of its first cell and first free block, and its slave page. A cell:
// hash, key length, data length, next cell and overflow page. A free block: next block and
// size. An overflow page starts with the next one; the first page of a value also names the
// page and offset where its data begins, after the key.
constexpr qsizetype freeBlockSize = 4;
constexpr qsizetype cellSize = 26;
constexpr qsizetype overflowHeaderSize = 8;
constexpr qsizetype firstOverflowHeaderSize = 18;
// The library means to follow no more slave pages of one bucket.
constexpr int maximumSlavePages = 128;

template <class T> T field(QByteArrayView bytes, qsizetype offset)
{
    return qFromBigEndian<T>(bytes.data() + offset);
}

bool isPowerOfTwoWithin(quint32 value, quint32 least, quint32 most)
{
    return value >= least && value <= most && (value & (value - 1)) == 0;
}

// The page size the header gives, or 0 when the header is not the library's.
qsizetype pageSizeFromHeader(QByteArrayView file)
{
    if (file.size() < headerSize || !file.startsWith(signature))
        return 0;
    const QByteArrayView fields = file.sliced(signature.size());
    const quint32 pageSize = field<quint32>(fields, 12);
    const bool valid =
        field<quint32>(fields, 0) == databaseMagic &&
        isPowerOfTwoWithin(field<quint32>(fields, 8), 32, 65536) &&
        isPowerOfTwoWithin(pageSize, 512, 65536) &&
        field<quint16>(fields, 16) == engineName.size() &&
        fields.sliced(18, engineName.size()).compare(engineName, Qt::CaseInsensitive) == 0;
    return valid ? qsizetype(pageSize) : 0;
}

class Store
{
public:
    Store(QByteArrayView file, qsizetype pageSize)
        : m_file(file)
        , m_pageSize(pageSize)
        , m_pageCount(quint64(file.size() / pageSize))
        , m_zeros(pageSize, '\0')
    {}

    bool isReadable()
    {
        if (m_pageCount < 2 || field<quint32>(page(1), 0) != storeMagic ||
            field<quint32>(page(1), 4) != testWordHash)
            return false;
        std::vector<quint64> buckets;
        if (!readBucketMap(buckets))
            return false;
        return std::all_of(buckets.begin(), buckets.end(),
                           [this](quint64 bucket) { return bucketIsReadable(bucket); });
    }

private:
    // A page as the library reads it: from the file, or zeros past its last whole page.
    QByteArrayView page(quint64 number) const
    {
        return number < m_pageCount ? m_file.sliced(qsizetype(number) * m_pageSize, m_pageSize)
                                    : QByteArrayView(m_zeros);
    }

    // The pages of the buckets, from the map's chain of pages; false when records run past a
    // page's end or the chain comes back on itself.
    bool readBucketMap(std::vector<quint64>& buckets) const
    {
        QSet<quint64> mapPages{1};
        QByteArrayView map = page(1);
        qsizetype at = storeMapOffset;
        for (;;) {
            const quint64 next = field<quint64>(map, at);
            const quint32 count = field<quint32>(map, at + 8);
            at += 12;
            if (quint64(at) + quint64(count) * mapRecordSize > quint64(m_pageSize))
                return false;
            for (quint32 record = 0; record < count; ++record)
                buckets.push_back(field<quint64>(map, at + record * mapRecordSize + 8));
            if (next == 0)
                return true;
            if (mapPages.contains(next))
                return false;
            mapPages.insert(next);
            map = page(next);
            at = 0;
        }
    }

    // A bucket page and its chain of slave pages.
    bool bucketIsReadable(quint64 number)
    {
        for (int slaves = 0; !m_checkedPages.contains(number); ++slaves) {
            const QByteArrayView bytes = page(number);
            if (slaves > maximumSlavePages || !freeBlocksAreReadable(bytes) ||
                !cellsAreReadable(bytes))
                return false;
            m_checkedPages.insert(number);
            number = field<quint64>(bytes, 4);
            if (number == 0)
                break;
        }
        return true;
    }

    bool freeBlocksAreReadable(QByteArrayView bytes) const
    {
        std::vector<bool> seen(m_pageSize);
        for (quint16 at = field<quint16>(bytes, 2); at != 0; at = field<quint16>(bytes, at)) {
            if (at + freeBlockSize > m_pageSize || seen[at])
                return false;
            seen[at] = true;
        }
        return true;
    }

    bool cellsAreReadable(QByteArrayView bytes)
    {
        std::vector<bool> seen(m_pageSize);
        for (quint16 at = field<quint16>(bytes, 0); at != 0; at = field<quint16>(bytes, at + 16)) {
            if (at + cellSize > m_pageSize || seen[at])
                return false;
            seen[at] = true;
            const quint32 keyLength = field<quint32>(bytes, at + 4);
            const quint64 dataLength = field<quint64>(bytes, at + 8);
            const quint64 overflow = field<quint64>(bytes, at + 18);
            if (dataLength > quint64(m_file.size()))
                return false;
            if (overflow == 0
                    ? quint64(at + cellSize) + keyLength + dataLength > quint64(m_pageSize)
                    : !overflowIsReadable(overflow, keyLength, dataLength))
                return false;
        }
        return true;
    }

    // A value in overflow pages: the key wholly in the first, the data from the page and
    // offset given there along a chain of pages that no other value shares.
    bool overflowIsReadable(quint64 first, quint32 keyLength, quint64 dataLength)
    {
        // The library reads nothing of a value whose key is empty.
        if (keyLength == 0)
            return true;
        if (keyLength > m_pageSize - firstOverflowHeaderSize)
            return false;
        const QByteArrayView head = page(first);
        const quint16 dataOffset = field<quint16>(head, 16);
        if (dataOffset > m_pageSize)
            return false;
        quint64 left = dataLength;
        quint64 usable = quint64(m_pageSize - dataOffset);
        for (quint64 number = field<quint64>(head, 8); number != 0 && left > 0;
             number = field<quint64>(page(number), 0)) {
            if (m_dataPages.contains(number))
                return false;
            m_dataPages.insert(number);
            left -= std::min(left, usable);
            usable = quint64(m_pageSize - overflowHeaderSize);
        }
        return true;
    }

    QByteArrayView m_file;
    qsizetype m_pageSize;
    quint64 m_pageCount;
    QByteArray m_zeros;
    QSet<quint64> m_checkedPages;
    QSet<quint64> m_dataPages;
};

} // namespace

bool StoreStructure::isReadable(QByteArrayView file)
{
    if (file.isEmpty())
        return true;
    const qsizetype pageSize = pageSizeFromHeader(file);
    return pageSize > 0 && Store(file, pageSize).isReadable();
}
