#include "document/import/planningfilereader.h"

#include "document/import/importerror.h"
#include "document/import/keyedarchivereader.h"
#include "document/vlproject.h"
#include "kit/kxcancellation.h"
#include "kit/kxdata.h"
#include "kit/kxerror.h"
#include "kit/kxzlib.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <future>
#include <new>

using namespace Qt::Literals::StringLiterals;

namespace {

// Where the parts of one version's header lie.
struct Layout
{
    qsizetype digestSize;
    // The magic of the form with a length field, and of version 3's plain form.
    QByteArrayView magic;
    QByteArrayView plainMagic;
    // The payload starts this far after the value of the length field.
    qint64 payloadBase;
    qsizetype minimumSize;
    bool sizeAfterStream;
};

const Layout version6{32, "vNb6", {}, 68, 36, false};
const Layout version4{16, "vNb4", {}, 52, 20, false};
const Layout version3{16, "vNb3", "vNa3", 52, 20, true};

const Layout* layoutForFileName(const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == u"vnp6"_s || extension == u"vnt6"_s)
        return &version6;
    if (extension == u"vnp4"_s || extension == u"vnt4"_s)
        return &version4;
    if (extension == u"vnp3"_s || extension == u"vnt3"_s)
        return &version3;
    return nullptr;
}

// The magic is one 32-bit value, stored in either byte order.
bool isMagic(QByteArrayView bytes, QByteArrayView magic)
{
    if (magic.isEmpty())
        return false;
    return bytes == magic || std::equal(bytes.begin(), bytes.end(), magic.rbegin(), magic.rend());
}

// A compressed archive can be larger than its inflated form only by deflate's framing, a
// few bytes in 64 KiB; a larger file would inflate beyond the limit anyway.
constexpr qint64 maximumFileSize = VLProject::maximumProjectDataSize + (qint64(1) << 20);

// The stretch from the payload's start to the end, or nothing when the header is damaged.
std::optional<QByteArrayView> payloadOf(QByteArrayView bytes, const Layout& layout)
{
    if (bytes.size() < layout.minimumSize)
        return std::nullopt;
    const QByteArrayView magic = bytes.sliced(layout.digestSize, 4);
    qint64 start = 0;
    if (isMagic(magic, layout.plainMagic)) {
        start = layout.digestSize + 4;
    } else if (isMagic(magic, layout.magic)) {
        const qsizetype lengthField = layout.digestSize + 4;
        if (bytes.size() < lengthField + 4)
            return std::nullopt;
        start = qint64(qFromLittleEndian<qint32>(bytes.data() + lengthField)) + layout.payloadBase;
    } else {
        return std::nullopt;
    }
    if (start < 0 || start >= bytes.size())
        return std::nullopt;
    return bytes.sliced(qsizetype(start));
}

bool digestMatches(QByteArrayView bytes, QByteArrayView payload, const Layout& layout)
{
    const QByteArrayView stored = bytes.first(layout.digestSize);
    if (layout.digestSize == 32)
        return kx::sha256Digest(payload) == stored;
    return kx::md5Digest(payload) == QLatin1StringView(stored.toByteArray().toHex());
}

std::optional<QByteArray> inflated(QByteArrayView payload, const Layout& layout)
{
    if (!layout.sizeAfterStream)
        return kx::zlibDecompressed(payload, VLProject::maximumProjectDataSize);
    // The stored size is checked here against the limit of every archive; the kit allows more.
    if (payload.size() < 4 || qFromLittleEndian<qint32>(payload.data() + payload.size() - 4) >
                                  VLProject::maximumProjectDataSize)
        return std::nullopt;
    return kx::zlibDecompressedVintrel(payload);
}

std::optional<QList<VLResource>> readArchive(QByteArrayView bytes, const Layout& layout,
                                             const kx::Cancellation* cancellation)
{
    const std::optional<QByteArrayView> payload = payloadOf(bytes, layout);
    if (!payload)
        return std::nullopt;
    // The digest is worked out while the payload inflates, neither waiting for the other; the
    // inflating stays within its limit whatever the payload holds. Deferred, and worked out
    // here, when no thread can be started.
    std::future<bool> digestChecked =
        std::async(std::launch::async | std::launch::deferred,
                   [&bytes, &payload, &layout] { return digestMatches(bytes, *payload, layout); });
    const std::optional<QByteArray> archive = inflated(*payload, layout);
    if (!digestChecked.get() || !archive)
        return std::nullopt;
    return KeyedArchiveReader::readResources(
        *archive,
        [cancellation](QList<VLResource>& people) { VLResource::sortByName(people, cancellation); },
        cancellation);
}

std::optional<QList<VLResource>> corrupt(KXError* error)
{
    KXError::report(error, corruptImportFileError());
    return std::nullopt;
}

} // namespace

std::optional<QList<VLResource>> PlanningFileReader::read(QByteArrayView bytes,
                                                          const QString& fileName, KXError* error,
                                                          const kx::Cancellation* cancellation)
{
    const Layout* layout = layoutForFileName(fileName);
    if (!layout || bytes.size() > maximumFileSize)
        return corrupt(error);
    std::optional<QList<VLResource>> people;
    try {
        // The payload inflates within the cancellation.
        const kx::CancellationScope scope(cancellation);
        people = readArchive(bytes, *layout, cancellation);
    } catch (const std::bad_alloc&) {
        people.reset();
    }
    if (kx::isCancelled(cancellation))
        return std::nullopt;
    if (!people)
        return corrupt(error);
    return people;
}

std::optional<QList<VLResource>> PlanningFileReader::readFile(const QString& path, KXError* error,
                                                              const kx::Cancellation* cancellation)
{
    QFile file(path);
    if (file.size() > maximumFileSize)
        return corrupt(error);
    QByteArray bytes;
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    return read(bytes, path, error, cancellation);
}
