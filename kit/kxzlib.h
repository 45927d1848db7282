#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class KXError;

// zlib streams (with header and Adler-32 trailer) made and read in 64 KiB steps, read as a
// device, and the one-shot decompression of the planning product's files.
namespace kx {

// Errors of deflate() (code 1) and inflate() (code 2); the zlib return code is under the
// user-information key "vlerror".
inline constexpr QStringView zlibErrorDomain = u"falkenrod.ZlibErrorDomain";
inline constexpr QStringView zlibReturnCodeKey = u"vlerror";
inline constexpr int zlibDeflateErrorCode = 1;
inline constexpr int zlibInflateErrorCode = 2;
inline constexpr qsizetype zlibChunkSize = 65536;

// Receives each piece of output; the bytes are valid only during the call.
using DataChunkHandler = std::function<void(QByteArrayView chunk)>;

// Compresses at level 9: the input goes in 64 KiB chunks, the last with the finishing flush,
// and each filled output buffer of up to 64 KiB goes to the handler.
bool deflate(QByteArrayView data, const DataChunkHandler& handler, KXError* error);
// A level-9 stream whose input arrives piece by piece: write() as often as needed, then
// finish() once. Each filled output buffer of up to 64 KiB goes to the handler.
class Deflater
{
public:
    explicit Deflater(DataChunkHandler handler);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    bool write(QByteArrayView data, KXError* error);
    bool finish(KXError* error);

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

// Decompresses in 64 KiB steps and stops at the end of the stream; bytes after it are
// ignored. A damaged stream, or one that ends before its end marker, is an error (the
// handler may have seen part of the output by then).
bool inflate(QByteArrayView data, const DataChunkHandler& handler, KXError* error);

// A stream's inflated bytes as a sequential device, made as the reader asks for them, so that
// the whole output never needs to be in memory; it is open for reading, unbuffered, from the
// start. A read that comes upon damage or the end of a stream cut short returns what it
// inflated before that, and every later read fails; output that grows beyond maximumSize fails
// the read at once. Bytes after the end marker are ignored.
class InflatingDevice final : public QIODevice
{
public:
    // How the stream's check value is compared. Compared: by this device, at the stream's end.
    // CheckedBefore: not at all, for bytes inflated whole and checked before (inflating them
    // again gives the same output). CheckedAlongside: a thread of its own inflates and checks
    // the stream whole while this device is read; a read past uncheckedAllowance bytes of
    // output, and the read that reaches the end, wait for that check and fail when it failed,
    // so a damaged stream, or one that outgrows maximumSize, is refused before its reader has
    // taken much more than the allowance.
    enum class CheckValue { Compared, CheckedBefore, CheckedAlongside };
    static constexpr qint64 uncheckedAllowance = qint64(4) << 20;

    InflatingDevice(const QByteArray& stream, qint64 maximumSize,
                    CheckValue checkValue = CheckValue::Compared);
    ~InflatingDevice() override;

    bool isSequential() const override { return true; }
    // True once the stream has ended or failed.
    bool atEnd() const override;
    // True once a read has found the stream unusable, or the check alongside has (waited for
    // here); a reader that stopped at the end of the bytes it was given must check this before
    // trusting them.
    bool hasFailed() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

// Whole-buffer forms: empty input gives empty output, any failure nullopt. Decompression
// also fails as soon as the output grows beyond maximumSize, so a small stream cannot make
// an unbounded buffer, and within a kx::CancellationScope whose cancellation is asked before
// its next chunk of input.
std::optional<QByteArray> zlibCompressed(QByteArrayView data);
std::optional<QByteArray>
zlibDecompressed(QByteArrayView data,
                 qsizetype maximumSize = std::numeric_limits<qsizetype>::max());

// A planning-product buffer: a zlib stream followed by its uncompressed size as a signed
// 32-bit little-endian number. The result has exactly that size (zero-filled beyond a
// shorter stream). Nullopt for a damaged stream, one that inflates to more, a buffer too
// short to hold the size, and a size that is negative, beyond what the stream could give or
// above maximumVintrelSize.
inline constexpr qint64 maximumVintrelSize = qint64(1) << 30;
std::optional<QByteArray> zlibDecompressedVintrel(QByteArrayView data);

} // namespace kx
