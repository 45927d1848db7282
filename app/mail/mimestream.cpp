/*
 * Strings literal pieces and Base64-encoded files together into one stream that is read once,
 * front to back. The append methods queue pieces and add their encoded length to m_size; read()
 * copies out of m_pending and has fillPending() refill it whenever it is used up. The announced
 * size has to match the bytes delivered, so a file that yields less than its size at appending
 * ends the stream with an error.
 */
#include "app/mail/mimestream.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

// 57 bytes are 19 groups of three, so a full line needs no padding.
constexpr qint64 bytesPerLine = 57; // 76 characters of Base64
// A slice of 57 * 2048 = 116736 bytes fills whole lines, which lets slices be encoded separately
// and still join up.
constexpr qint64 linesPerSlice = 2048;

} // namespace

MimeStream::MimeStream() = default;
MimeStream::~MimeStream() = default;

void MimeStream::appendBytes(const QByteArray& bytes)
{
    m_pieces.append({bytes, nullptr, 0});
    m_size += bytes.size();
}

bool MimeStream::appendBase64File(const QString& path, QString* error)
{
    auto file = std::make_shared<QFile>(path);
    if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
        *error = u"The attachment \u201c%1\u201d cannot be read."_s.arg(path);
        return false;
    }
    // This size is fixed from here on: both m_size and the later reads go by it.
    const qint64 fileSize = file->size();
    m_pieces.append({QByteArray(), std::move(file), fileSize});
    m_size += base64Size(fileSize);
    return true;
}

qint64 MimeStream::base64Size(qint64 bytes)
{
    // 100 bytes give 34 groups, so 136 characters on 2 lines and 140 bytes with line ends; 0 bytes
    // give 0. The result has to equal the length of base64Lines().
    const qint64 characters = (bytes + 2) / 3 * 4;
    const qint64 lines = (characters + 75) / 76;
    return characters + 2 * lines;
}

QByteArray MimeStream::base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    lines.reserve(base64Size(bytes.size()));
    for (qsizetype start = 0; start < encoded.size(); start += 76) {
        lines +=
            QByteArrayView(encoded).sliced(start, std::min<qsizetype>(76, encoded.size() - start));
        lines += "\r\n";
    }
    return lines;
}

qint64 MimeStream::read(char* data, qint64 maxSize)
{
    qint64 copied = 0;
    while (copied < maxSize) {
        if (m_pendingOffset == m_pending.size()) {
            m_pending.clear();
            m_pendingOffset = 0;
            // On an error the result is -1 even if this call has already copied bytes.
            if (!fillPending())
                return m_error.isEmpty() ? copied : -1;
        }
        const qint64 count = std::min<qint64>(maxSize - copied, m_pending.size() - m_pendingOffset);
        memcpy(data + copied, m_pending.constData() + m_pendingOffset, count);
        m_pendingOffset += count;
        copied += count;
    }
    return copied;
}

// The next bytes of the message into m_pending; false at the end or on an error.
bool MimeStream::fillPending()
{
    while (m_next < m_pieces.size()) {
        Piece& piece = m_pieces[m_next];
        if (!piece.file) {
            m_pending = piece.bytes;
            ++m_next;
            return !m_pending.isEmpty() || fillPending();
        }
        const qint64 wanted = std::min(bytesPerLine * linesPerSlice, piece.fileSize - m_fileRead);
        // Reached after the last slice and at once for an empty file; m_fileRead starts over for
        // the next file.
        if (wanted == 0) {
            piece.file.reset();
            m_fileRead = 0;
            ++m_next;
            continue;
        }
        const QByteArray slice = piece.file->read(wanted);
        if (slice.size() != wanted) {
            m_error = u"The attachment \u201c%1\u201d changed while it was sent."_s.arg(
                piece.file->fileName());
            return false;
        }
        m_fileRead += wanted;
        m_pending = base64Lines(slice);
        return true;
    }
    return false;
}
