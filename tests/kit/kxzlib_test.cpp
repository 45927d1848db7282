/*
 * Exercises compression and decompression in kx against zlib itself, from whole-buffer calls
 * through chunk handlers to a QIODevice that inflates while it is read. Helpers make two kinds of
 * input, random bytes that barely shrink and repetitive text that shrinks well, and streams
 * written by zlib directly serve as an independent reference. The failure tests damage, cut or
 * oversize such streams and check both the refusal and how much output came before it. The device
 * tests run one reading loop under different ways of handling the stream's check value, which
 * decide when a wrong one is noticed.
 */
#include "kit/kxzlib.h"

#include "kit/kxcancellation.h"
#include "kit/kxerror.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray randomBytes(qsizetype length)
{
    QByteArray bytes(length, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator generator(42);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray xmlText(qsizetype length)
{
    QByteArray text;
    for (int i = 0; text.size() < length; ++i)
        text += "<Entry><Uid>" + QByteArray::number(i) + "</Uid><Title>Item</Title></Entry>\r\n";
    // The loop overshoots by part of an entry, and the cut brings the text to the exact length,
    // possibly in the middle of a tag.
    text.truncate(length);
    return text;
}

QByteArray compressedByZlib(const QByteArray& data)
{
    // compressBound gives room for the worst case. compress2 then lowers length to the bytes
    // really written, and the stream is cut to that.
    uLongf length = compressBound(uLong(data.size()));
    QByteArray stream(qsizetype(length), '\0');
    compress2(reinterpret_cast<Bytef*>(stream.data()), &length,
              reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), 9);
    stream.truncate(qsizetype(length));
    return stream;
}

QByteArray vintrelBuffer(const QByteArray& stream, qint32 size)
{
    // The buffer is the zlib stream followed by the inflated size in four little-endian bytes: a
    // size of 5 is appended as 05 00 00 00.
    char sizeField[4];
    qToLittleEndian(size, sizeField);
    return stream + QByteArray(sizeField, 4);
}

// The output of a stream and the sizes of the pieces it came in.
struct Pieces
{
    QList<qsizetype> sizes;
    QByteArray bytes;

    kx::DataChunkHandler handler()
    {
        // The handler captures this, so the Pieces object has to stay in place for as long as a
        // deflater or inflater may call it. The bytes are copied because the chunk is only a view.
        return [this](QByteArrayView chunk) {
            sizes.append(chunk.size());
            bytes.append(chunk);
        };
    }
};

struct InflateResult
{
    bool ok = false;
    KXError error;
};

InflateResult inflateAll(const QByteArray& stream)
{
    InflateResult result;
    // The output is dropped; callers want the outcome and the error.
    result.ok = kx::inflate(
        stream, [](QByteArrayView) {}, &result.error);
    return result;
}

void expectInflateError(const InflateResult& result, int zlibCode)
{
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.domain(), u"falkenrod.ZlibErrorDomain"_s);
    EXPECT_EQ(result.error.code(), 2);
    // The error's own code is 2 for the inflating failures tested here, so the cause has to be
    // read from zlib's code in the user info.
    EXPECT_EQ(result.error.userInfo().value(u"vlerror"_s).toInt(), zlibCode);
}

} // namespace

TEST(KXZlib, EmptyDataStaysEmpty)
{
    // The whole-buffer functions map empty to empty without producing a stream. kx::deflate
    // behaves differently and writes a complete stream even for no input.
    EXPECT_EQ(kx::zlibCompressed(QByteArray()), QByteArray());
    EXPECT_EQ(kx::zlibDecompressed(QByteArray()), QByteArray());
}

TEST(KXZlib, RoundTripsAcrossChunkBoundaries)
{
    // The lengths sit just below, at and just above 65536, the largest piece size, and at several
    // pieces, where a mistake at a boundary would lose or repeat bytes.
    for (const qsizetype length : {1, 65535, 65536, 65537, 3 * 65536, 200000}) {
        for (const QByteArray& data : {randomBytes(length), xmlText(length)}) {
            const std::optional<QByteArray> stream = kx::zlibCompressed(data);
            // Stops the test here, as the next line dereferences the optional.
            ASSERT_TRUE(stream.has_value()) << length;
            EXPECT_EQ(kx::zlibDecompressed(*stream), data) << length;
        }
    }
}

TEST(KXZlib, DecompressionStopsBeyondTheLimit)
{
    // A few kilobytes that inflate to 8 MiB: the limit, not the stream, bounds the output.
    const QByteArray data(8 << 20, 'x');
    const QByteArray stream = *kx::zlibCompressed(data);
    // Confirms the premise: under 20000 bytes stand for 8388608, a ratio above 400, so the
    // stream's size says little about its output.
    ASSERT_LT(stream.size(), 20000);
    EXPECT_EQ(kx::zlibDecompressed(stream, data.size()), data);
    // The limit is inclusive. Exactly the data's size passes, and one byte less gives no value at
    // all instead of a shortened result.
    EXPECT_FALSE(kx::zlibDecompressed(stream, data.size() - 1).has_value());
    EXPECT_FALSE(kx::zlibDecompressed(stream, 1 << 20).has_value());
}

// A planning file's payload inflated whole before its reading looked at the cancellation.
TEST(KXZlib, DecompressionWithinACancelledScopeFails)
{
    const QByteArray data = xmlText(3 * 65536);
    const QByteArray stream = *kx::zlibCompressed(data);
    // Declared outside the block so that it outlives the scope, which is given its address.
    kx::Cancellation cancellation;
    {
        const kx::CancellationScope scope(&cancellation);
        // Being in a scope does not stop the work by itself; the same call fails only after
        // cancel.
        EXPECT_EQ(kx::zlibDecompressed(stream), data);
        cancellation.cancel();
        EXPECT_FALSE(kx::zlibDecompressed(stream).has_value());
    }
    // The cancellation is still set at this point, but with the scope gone it no longer applies to
    // this call.
    EXPECT_EQ(kx::zlibDecompressed(stream), data) << "outside the scope";
}

TEST(KXZlib, StreamsAreZlibsOwnFormat)
{
    const QByteArray data = xmlText(150000);
    const QByteArray stream = *kx::zlibCompressed(data);
    EXPECT_EQ(stream.left(2), QByteArray("\x78\xda")) << "zlib header of level 9";
    // uncompress needs a buffer of sufficient size up front and takes its capacity through length,
    // so the known size of the data is used.
    QByteArray inflated(data.size(), '\0');
    uLongf length = uLongf(inflated.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &length,
                         reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())),
              Z_OK);
    EXPECT_EQ(inflated, data);
    // The opposite direction: a stream written by zlib has to be readable by kx.
    EXPECT_EQ(kx::zlibDecompressed(compressedByZlib(data)), data);
}

TEST(KXZlib, OutputComesInPiecesOfAtMost64KiB)
{
    const QByteArray data = randomBytes(200000);
    Pieces deflated;
    ASSERT_TRUE(kx::deflate(data, deflated.handler(), nullptr));
    Pieces inflated;
    ASSERT_TRUE(kx::inflate(deflated.bytes, inflated.handler(), nullptr));
    EXPECT_EQ(inflated.bytes, data);
    for (const Pieces* pieces : {&deflated, &inflated}) {
        // Random bytes do not shrink, so 200000 of them fill three pieces of 65536 and leave a
        // rest: at least four pieces in both directions.
        EXPECT_GE(pieces->sizes.size(), 4);
        for (const qsizetype size : pieces->sizes)
            EXPECT_LE(size, 65536);
    }
}

TEST(KXZlib, StreamFedInPiecesInflatesToTheirConcatenation)
{
    const QByteArray data = xmlText(300000);
    Pieces stream;
    kx::Deflater deflater(stream.handler());
    // Pieces below, at and above the chunk size, and an empty one.
    qsizetype offset = 0;
    // These lengths add up to 235546; the remaining 64454 bytes go in with the write after the
    // loop.
    for (const qsizetype length : {10, 0, 65536, 100000, 70000}) {
        ASSERT_TRUE(deflater.write(QByteArrayView(data).sliced(offset, length), nullptr));
        offset += length;
    }
    ASSERT_TRUE(deflater.write(QByteArrayView(data).sliced(offset), nullptr));
    // The stream is complete only after finish, which therefore has to come before the
    // decompression.
    ASSERT_TRUE(deflater.finish(nullptr));
    EXPECT_EQ(kx::zlibDecompressed(stream.bytes), data);

    KXError error;
    EXPECT_FALSE(deflater.write("after the end", &error)) << "a finished stream takes no more";
    // Writing to a finished stream gives code 1, distinct from the 2 of the inflating errors.
    EXPECT_EQ(error.code(), 1);
}

TEST(KXZlib, DeflateOfNothingIsACompleteStream)
{
    Pieces stream;
    ASSERT_TRUE(kx::deflate(QByteArray(), stream.handler(), nullptr));
    // A stream of nothing still has its header and check value, so it is not empty, though its
    // output is.
    EXPECT_FALSE(stream.bytes.isEmpty());
    Pieces output;
    EXPECT_TRUE(kx::inflate(stream.bytes, output.handler(), nullptr));
    EXPECT_TRUE(output.bytes.isEmpty());
}

TEST(KXZlib, BytesAfterTheStreamAreIgnored)
{
    const QByteArray data = xmlText(70000);
    EXPECT_EQ(kx::zlibDecompressed(QByteArray(*kx::zlibCompressed(data) + "trailing bytes")), data);
}

TEST(KXZlib, CorruptStreamFailsWithItsZlibCode)
{
    QByteArray stream = *kx::zlibCompressed(xmlText(100000));
    // Inverting 16 bytes in the middle leaves the header intact, so the error has to come from the
    // compressed data. The text used further down fails at the header instead.
    for (qsizetype i = stream.size() / 2; i < stream.size() / 2 + 16; ++i)
        stream[i] = char(~stream[i]);
    expectInflateError(inflateAll(stream), Z_DATA_ERROR);
    EXPECT_FALSE(kx::zlibDecompressed(stream).has_value());
    expectInflateError(inflateAll("not a zlib stream"), Z_DATA_ERROR);
}

TEST(KXZlib, StreamNeedingADictionaryFails)
{
    z_stream stream{};
    deflateInit(&stream, 9);
    const QByteArray dictionary = "Entry Title Uid";
    // zlib wants the dictionary after the initialisation and before the first deflate call. The
    // header then announces it, and an inflater that was not given it stops with Z_NEED_DICT.
    deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.constData()),
                         uInt(dictionary.size()));
    QByteArray input = "Entry Title", output(256, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(input.data());
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    // Unqualified, this is zlib's deflate and not kx::deflate. With Z_FINISH a single call reaches
    // Z_STREAM_END because 256 bytes are ample for this short input.
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    output.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    expectInflateError(inflateAll(output), Z_NEED_DICT);
}

TEST(KXZlib, TruncatedStreamIsAnErrorNotAPartialSuccess)
{
    const QByteArray data = randomBytes(200000);
    const QByteArray stream = *kx::zlibCompressed(data);
    // The cuts leave half a header, half the stream, and everything but the last byte of the check
    // value. In the last case the data is complete and the stream still counts as unfinished.
    for (const qsizetype cut : {qsizetype(1), stream.size() / 2, stream.size() - 1}) {
        const QByteArray truncated = stream.left(cut);
        expectInflateError(inflateAll(truncated), Z_BUF_ERROR);
        EXPECT_FALSE(kx::zlibDecompressed(truncated).has_value()) << cut;
    }
    // To inflate, no input is a stream that ended too early, whereas zlibDecompressed accepts
    // empty data.
    expectInflateError(inflateAll(QByteArray()), Z_BUF_ERROR);
}

TEST(KXZlib, VintrelBufferOfTheStatedSize)
{
    const QByteArray data = xmlText(80000);
    const QByteArray stream = compressedByZlib(data);
    EXPECT_EQ(kx::zlibDecompressedVintrel(vintrelBuffer(stream, qint32(data.size()))), data);
    // A stream that inflates to less keeps the stated size, zero-filled.
    const QByteArray padded = *kx::zlibDecompressedVintrel(vintrelBuffer(stream, 80100));
    EXPECT_EQ(padded, data + QByteArray(100, '\0'));
    EXPECT_EQ(kx::zlibDecompressedVintrel(vintrelBuffer(compressedByZlib(""), 0)), QByteArray());
}

TEST(KXZlib, VintrelBufferRefusals)
{
    const QByteArray hello = compressedByZlib("hello");
    QByteArray damaged = compressedByZlib(xmlText(5000));
    // One inverted byte is enough, while the stated size of 5000 is right, so the refusal comes
    // from the stream itself.
    damaged[damaged.size() / 2] = char(~damaged[damaged.size() / 2]);
    // Deflate cannot expand beyond roughly 1032 to 1. The stream of "hello" is far shorter than
    // 100 bytes and could not reach even 110000, so a claim of 10 million can be refused from the
    // sizes alone. The three-byte buffer cannot hold the four-byte size field.
    const std::pair<const char*, QByteArray> cases[] = {
        {"inflates to more than stated", vintrelBuffer(hello, 4)},
        {"negative size", vintrelBuffer(hello, -1)},
        {"size beyond any zlib ratio", vintrelBuffer(hello, 10'000'000)},
        {"largest size", vintrelBuffer(hello, std::numeric_limits<qint32>::max())},
        {"damaged stream", vintrelBuffer(damaged, 5000)},
        {"truncated stream", vintrelBuffer(hello.left(hello.size() - 3), 5)},
        {"too short for the size", QByteArray("\x05\x00\x00", 3)},
        {"empty", QByteArray()},
    };
    for (const auto& [name, buffer] : cases)
        EXPECT_FALSE(kx::zlibDecompressedVintrel(buffer).has_value()) << name;
}

namespace {

using CheckValue = kx::InflatingDevice::CheckValue;
// The ways of reading in which the device itself refuses a stream whose check value is wrong.
constexpr CheckValue checkedByTheDevice[] = {CheckValue::Compared, CheckValue::CheckedAlongside};

// The stream with its last byte, part of the check value, changed.
QByteArray withWrongCheckValue(QByteArray stream)
{
    // A zlib stream ends with a four-byte checksum of the inflated data. Changing its last byte
    // leaves the compressed data intact, so the bytes inflate correctly and just the comparison
    // fails. The parameter is a copy, so the caller's stream stays as it was.
    stream.back() = char(~stream.back());
    return stream;
}

// What a device gave, read in pieces of one size, and whether the reading ended in a failure.
struct DeviceReading
{
    QByteArray bytes;
    // Tells a failure from a normal end, since bytes received before a failure are kept as well.
    bool failed = false;
};

DeviceReading readInPieces(QIODevice& device, qint64 pieceSize)
{
    DeviceReading reading;
    QByteArray piece(pieceSize, Qt::Uninitialized);
    for (;;) {
        const qint64 length = device.read(piece.data(), pieceSize);
        // A read of 0 is the end of the data and a negative one a failure. A positive length may
        // be smaller than the piece, hence the append of length bytes and not of the whole buffer.
        if (length <= 0) {
            reading.failed = length < 0;
            return reading;
        }
        reading.bytes.append(piece.constData(), length);
    }
}

} // namespace

TEST(KXZlibInflatingDevice, GivesTheStreamsBytesInPiecesOfAnySize)
{
    for (const QByteArray& data : {xmlText(200000), randomBytes(200000), QByteArray()}) {
        Pieces stream;
        ASSERT_TRUE(kx::deflate(data, stream.handler(), nullptr));
        // Bytes after the end of the stream are not part of it.
        stream.bytes += "trailing bytes";
        for (const CheckValue checkValue : checkedByTheDevice) {
            // The sizes run from single bytes to more than the whole data, with 65536 and 70000 at
            // and past the chunk size used elsewhere.
            for (const qint64 pieceSize : {1, 1000, 8192, 65536, 70000, 1 << 20}) {
                kx::InflatingDevice device(stream.bytes, data.size(), checkValue);
                EXPECT_TRUE(device.isReadable());
                // Holds for the empty data too: the device does not report the end before it has
                // been read.
                EXPECT_FALSE(device.atEnd());
                const DeviceReading reading = readInPieces(device, pieceSize);
                EXPECT_FALSE(reading.failed) << pieceSize;
                EXPECT_EQ(reading.bytes, data) << pieceSize;
                EXPECT_TRUE(device.atEnd());
                EXPECT_FALSE(device.hasFailed());
            }
        }
    }
}

TEST(KXZlibInflatingDevice, DamagedCutOrOversizedStreamsFailTheReading)
{
    const QByteArray data = xmlText(200000);
    const QByteArray stream = *kx::zlibCompressed(data);
    QByteArray damaged = stream;
    for (qsizetype i = stream.size() / 2; i < stream.size() / 2 + 16; ++i)
        damaged[i] = char(~damaged[i]);
    const QByteArray wrongCheck = withWrongCheckValue(stream);
    struct Case
    {
        const char* name;
        QByteArray stream;
        // The good streams above are read with exactly their data's size here, so the maximum is
        // inclusive; one byte less is a failure.
        qint64 maximumSize;
        // Whether what comes before the failure is the start of the data, and how much of it
        // comes when that is known.
        bool givesTheStart;
        // -1 marks an amount that is not known beforehand and is not checked.
        qsizetype given;
    };
    // Damage in the middle can yield wrong bytes before it is noticed, so that row does not
    // promise the start of the data. A stream cut or altered in its check value gives the whole
    // data first and fails afterwards.
    const Case cases[] = {
        {"damaged in the middle", damaged, data.size(), false, -1},
        {"cut in the middle", stream.left(stream.size() / 2), data.size(), true, -1},
        {"cut in the check value", stream.left(stream.size() - 2), data.size(), true, data.size()},
        {"wrong check value", wrongCheck, data.size(), true, data.size()},
        {"one byte beyond the maximum", stream, data.size() - 1, true, -1},
        {"far beyond the maximum", stream, 1000, true, -1},
        {"not a zlib stream", "not a zlib stream", data.size(), true, 0},
        {"empty", QByteArray(), data.size(), true, 0},
    };
    for (const Case& test : cases) {
        for (const CheckValue checkValue : checkedByTheDevice) {
            for (const qint64 pieceSize : {1000, 8192, 1 << 20}) {
                kx::InflatingDevice device(test.stream, test.maximumSize, checkValue);
                const DeviceReading reading = readInPieces(device, pieceSize);
                EXPECT_TRUE(reading.failed) << test.name << ' ' << pieceSize;
                EXPECT_TRUE(device.hasFailed()) << test.name;
                // A failed device also reports its end, so a loop on atEnd stops; hasFailed is
                // what tells the two endings apart.
                EXPECT_TRUE(device.atEnd()) << test.name;
                EXPECT_LE(reading.bytes.size(), test.maximumSize) << test.name;
                if (test.givesTheStart) {
                    EXPECT_TRUE(data.startsWith(reading.bytes)) << test.name;
                }
                if (test.given >= 0) {
                    EXPECT_EQ(reading.bytes.size(), test.given) << test.name << ' ' << pieceSize;
                }
                char byte;
                EXPECT_EQ(device.read(&byte, 1), -1)
                    << test.name << ": a failed stream stays failed";
            }
        }
    }
}

TEST(KXZlibInflatingDevice, AStreamCheckedAlongsideFailsItsReaderPastTheAllowance)
{
    // Damage that only the whole stream shows: without the check alongside, the reader would
    // take the whole text, or up to the maximum, before the failure.
    constexpr qint64 allowance = kx::InflatingDevice::uncheckedAllowance;
    // Three allowances of text leave plenty unread when the failure is due; a shorter text could
    // be handed over whole before the limit mattered.
    const QByteArray data = xmlText(3 * allowance);
    const QByteArray stream = *kx::zlibCompressed(data);
    const QByteArray wrongCheck = withWrongCheckValue(stream);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        qint64 maximumSize;
    };
    const Case cases[] = {{"wrong check value", wrongCheck, data.size()},
                          {"beyond the maximum", stream, 2 * allowance}};
    for (const auto& [name, bytes, maximumSize] : cases) {
        for (const qint64 pieceSize : {8192, 1 << 20}) {
            kx::InflatingDevice device(bytes, maximumSize, CheckValue::CheckedAlongside);
            const DeviceReading reading = readInPieces(device, pieceSize);
            EXPECT_TRUE(reading.failed) << name;
            EXPECT_TRUE(device.hasFailed()) << name;
            // One piece is added to the bound because the read that crosses the allowance may
            // still deliver its bytes.
            EXPECT_LE(reading.bytes.size(), allowance + pieceSize) << name << ' ' << pieceSize;
            EXPECT_TRUE(data.startsWith(reading.bytes)) << name;
        }
    }
    // A good stream of the same size reads whole past the allowance.
    kx::InflatingDevice device(stream, data.size(), CheckValue::CheckedAlongside);
    const DeviceReading reading = readInPieces(device, 1 << 20);
    EXPECT_FALSE(reading.failed);
    EXPECT_FALSE(device.hasFailed());
    EXPECT_EQ(reading.bytes, data);
}

TEST(KXZlibInflatingDevice, AStreamCheckedBeforeLeavesOutOnlyItsCheckValue)
{
    const QByteArray data = xmlText(200000);
    const QByteArray stream = *kx::zlibCompressed(data);
    const QByteArray wrongCheck = withWrongCheckValue(stream);
    // True only if the reading ended normally and gave exactly the data, so a failure after the
    // last byte counts as well.
    const auto readWhole = [&data](const QByteArray& bytes) {
        kx::InflatingDevice device(bytes, data.size(), CheckValue::CheckedBefore);
        const DeviceReading reading = readInPieces(device, 8192);
        return !reading.failed && !device.hasFailed() && reading.bytes == data;
    };
    EXPECT_TRUE(readWhole(stream));
    // With CheckedBefore the device does not compare the check value, so the caller has to have
    // done it already; a wrong one goes unnoticed here.
    EXPECT_TRUE(readWhole(wrongCheck));
    // The check value may be wrong but not incomplete: the stream still has to reach its end.
    EXPECT_FALSE(readWhole(stream.left(stream.size() - 2))) << "cut in the check value";
    EXPECT_FALSE(readWhole(stream.left(stream.size() / 2))) << "cut in the middle";
}
