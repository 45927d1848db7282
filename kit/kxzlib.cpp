#include "kit/kxzlib.h"

#include "kit/kxcancellation.h"
#include "kit/kxerror.h"

#include <QScopeGuard>
#include <QtEndian>

#define ZLIB_CONST
#include <zlib.h>

#include <atomic>
#include <future>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr int compressionLevel = 9;
// Deflate cannot shrink data by more than about this factor.
constexpr qint64 maximumDeflateRatio = 1032;

bool fail(KXError* error, int code, int zlibResult)
{
    KXError::report(error, KXError(kx::zlibErrorDomain.toString(), code,
                                   {{kx::zlibReturnCodeKey.toString(), zlibResult}}));
    return false;
}

// Where the steps of a stream write their output: each step gets room for up to one chunk
// and then says how much of it it filled.
class OutputSink
{
public:
    virtual ~OutputSink() = default;
    virtual Bytef* room() = 0;
    virtual void commit(qsizetype produced) = 0;
    // True once the output has outgrown what the sink takes; the stream then stops.
    virtual bool isFull() const { return false; }

    void offerTo(z_stream& stream)
    {
        stream.next_out = room();
        stream.avail_out = uInt(kx::zlibChunkSize);
    }
    void takeFrom(const z_stream& stream)
    {
        commit(kx::zlibChunkSize - qsizetype(stream.avail_out));
    }
};

// One buffer, reused for every step, whose filled part goes to the handler.
class HandlerSink final : public OutputSink
{
public:
    explicit HandlerSink(kx::DataChunkHandler handler)
        : m_bytes(std::make_unique<Bytef[]>(kx::zlibChunkSize))
        , m_handler(handler)
    {}

    Bytef* room() override { return m_bytes.get(); }
    void commit(qsizetype produced) override
    {
        if (produced > 0)
            m_handler(QByteArrayView(m_bytes.get(), produced));
    }

private:
    std::unique_ptr<Bytef[]> m_bytes;
    kx::DataChunkHandler m_handler;
};

// Every step writes straight into one buffer, which grows by half when a step needs more room:
// the output is written once, never joined from pieces, and a buffer that grows in place or
// by moving its pages is not copied. The spare room stays with the result rather than being
// given back, so that the next buffer of about that size comes from the same memory instead
// of fresh pages.
class CollectingSink final : public OutputSink
{
public:
    explicit CollectingSink(qsizetype maximumSize)
        : m_maximumSize(maximumSize)
    {}

    Bytef* room() override
    {
        const qsizetype needed = m_bytes.size() + kx::zlibChunkSize;
        if (needed > m_bytes.capacity())
            m_bytes.reserve(qMax(needed, qMin(m_bytes.capacity() / 2 * 3, m_maximumSize)));
        const qsizetype filled = m_bytes.size();
        m_bytes.resize(needed);
        return reinterpret_cast<Bytef*>(m_bytes.data() + filled);
    }
    void commit(qsizetype produced) override
    {
        m_bytes.resize(m_bytes.size() - kx::zlibChunkSize + produced);
    }
    bool isFull() const override { return m_bytes.size() > m_maximumSize; }

    QByteArray bytes() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
    qsizetype m_maximumSize;
};

void feedChunk(z_stream& stream, QByteArrayView data, qsizetype offset, qsizetype length)
{
    stream.next_in = reinterpret_cast<const Bytef*>(data.data() + offset);
    stream.avail_in = uInt(length);
}

// A deflate stream whose input arrives in pieces; the output goes to a sink.
class DeflateStream
{
public:
    explicit DeflateStream(OutputSink& output)
        : m_output(output)
        , m_initResult(deflateInit(&m_stream, compressionLevel))
    {}
    ~DeflateStream()
    {
        if (m_initResult == Z_OK)
            deflateEnd(&m_stream);
    }

    bool write(QByteArrayView data, KXError* error)
    {
        for (qsizetype offset = 0; offset < data.size(); offset += kx::zlibChunkSize) {
            const qsizetype length = qMin(kx::zlibChunkSize, data.size() - offset);
            feedChunk(m_stream, data, offset, length);
            if (!step(Z_NO_FLUSH, error))
                return false;
        }
        return true;
    }

    bool finish(KXError* error)
    {
        feedChunk(m_stream, {}, 0, 0);
        return step(Z_FINISH, error);
    }

private:
    bool step(int flush, KXError* error)
    {
        if (m_initResult != Z_OK)
            return fail(error, kx::zlibDeflateErrorCode, m_initResult);
        do {
            m_output.offerTo(m_stream);
            const int result = ::deflate(&m_stream, flush);
            if (result == Z_STREAM_ERROR)
                return fail(error, kx::zlibDeflateErrorCode, result);
            m_output.takeFrom(m_stream);
        } while (m_stream.avail_out == 0);
        return true;
    }

    OutputSink& m_output;
    z_stream m_stream{};
    int m_initResult;
};

bool deflateInto(QByteArrayView data, OutputSink& output, KXError* error)
{
    DeflateStream stream(output);
    return stream.write(data, error) && stream.finish(error);
}

// The results of inflate() that make the stream unusable; Z_BUF_ERROR only says that a step
// could make no progress.
bool isInflateFailure(int result)
{
    return result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR ||
           result == Z_STREAM_ERROR;
}

bool inflateInto(QByteArrayView data, OutputSink& output, KXError* error)
{
    z_stream stream{};
    int result = inflateInit(&stream);
    if (result != Z_OK)
        return fail(error, kx::zlibInflateErrorCode, result);
    const auto release = qScopeGuard([&stream] { inflateEnd(&stream); });

    for (qsizetype offset = 0; offset < data.size() && result != Z_STREAM_END;) {
        // A reading cancelled meanwhile ends here, as a stream cut short does.
        if (kx::CancellationScope::isCancelled())
            return fail(error, kx::zlibInflateErrorCode, Z_BUF_ERROR);
        const qsizetype length = qMin(kx::zlibChunkSize, data.size() - offset);
        feedChunk(stream, data, offset, length);
        do {
            output.offerTo(stream);
            result = ::inflate(&stream, Z_NO_FLUSH);
            if (isInflateFailure(result))
                return fail(error, kx::zlibInflateErrorCode, result);
            output.takeFrom(stream);
            if (output.isFull())
                return fail(error, kx::zlibInflateErrorCode, Z_BUF_ERROR);
        } while (stream.avail_out == 0 && result != Z_STREAM_END);
        offset += length;
    }
    // The input ran out before the end of the stream: the output is incomplete.
    if (result != Z_STREAM_END)
        return fail(error, kx::zlibInflateErrorCode, Z_BUF_ERROR);
    return true;
}

std::optional<QByteArray> collect(QByteArrayView data,
                                  bool (*stream)(QByteArrayView, OutputSink&, KXError*),
                                  qsizetype maximumSize = std::numeric_limits<qsizetype>::max())
{
    if (data.isEmpty())
        return QByteArray();
    CollectingSink output(maximumSize);
    if (!stream(data, output, nullptr))
        return std::nullopt;
    return output.bytes();
}

} // namespace

namespace kx {

struct Deflater::Stream
{
    explicit Stream(DataChunkHandler handler)
        : output(std::move(handler))
    {}
    HandlerSink output;
    DeflateStream stream{output};
};

Deflater::Deflater(DataChunkHandler handler)
    : m_stream(std::make_unique<Stream>(std::move(handler)))
{}

Deflater::~Deflater() = default;

bool Deflater::write(QByteArrayView data, KXError* error)
{
    return m_stream->stream.write(data, error);
}

bool Deflater::finish(KXError* error)
{
    return m_stream->stream.finish(error);
}

struct InflatingDevice::Stream
{
    enum class State { Reading, Ended, Failed };

    Stream(const QByteArray& compressed, qint64 maximumSize, CheckValue checkValue)
        : input(compressed)
        , maximumSize(maximumSize)
        , started(inflateInit(&zlib) == Z_OK)
        , state(started && (checkValue == CheckValue::Compared || inflateValidate(&zlib, 0) == Z_OK)
                    ? State::Reading
                    : State::Failed)
    {
        // Deferred, and run by the first read that waits for it, when no thread can be started.
        if (checkValue == CheckValue::CheckedAlongside && state == State::Reading) {
            check = std::async(std::launch::async | std::launch::deferred, [this] {
                return inflatesWhole(input, this->maximumSize, stopCheck);
            });
        }
    }
    ~Stream()
    {
        stopCheck = true;
        if (check.valid())
            check.wait();
        if (started)
            inflateEnd(&zlib);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Whether the stream inflates whole within maximumSize, its check value compared; false
    // as soon as stop is set.
    static bool inflatesWhole(const QByteArray& compressed, qint64 maximumSize,
                              const std::atomic<bool>& stop)
    {
        Stream whole(compressed, maximumSize, CheckValue::Compared);
        const auto buffer = std::make_unique<char[]>(size_t(zlibChunkSize));
        while (whole.state == State::Reading && !stop)
            whole.read(buffer.get(), zlibChunkSize);
        return whole.state == State::Ended;
    }

    // Waits for the check alongside, if there is one and it has not answered yet; the stream
    // fails when the check did.
    void awaitCheck()
    {
        if (check.valid() && !check.get())
            state = State::Failed;
    }

    // Gives zlib the next chunk of the input; false when none is left.
    bool feed()
    {
        if (consumed == input.size())
            return false;
        const qsizetype length = qMin(zlibChunkSize, input.size() - consumed);
        feedChunk(zlib, input, consumed, length);
        consumed += length;
        return true;
    }

    // Inflates up to maxSize bytes into data: how many came, 0 at the end and -1 once the
    // stream has failed. What came before a failure is still handed over; the next read fails.
    qint64 read(char* data, qint64 maxSize)
    {
        if (state == State::Reading && produced >= uncheckedAllowance)
            awaitCheck();
        if (state != State::Reading)
            return state == State::Ended ? 0 : -1;
        // Room for one byte beyond the maximum at most, which shows that the output outgrew it.
        qint64 requested = qMin(maxSize, qint64(std::numeric_limits<uInt>::max()));
        if (maximumSize - produced < requested)
            requested = maximumSize - produced + 1;
        zlib.next_out = reinterpret_cast<Bytef*>(data);
        zlib.avail_out = uInt(requested);
        while (zlib.avail_out > 0 && state == State::Reading) {
            // Input that runs out before the end marker leaves the output incomplete.
            if (zlib.avail_in == 0 && !feed()) {
                state = State::Failed;
                break;
            }
            const int result = ::inflate(&zlib, Z_NO_FLUSH);
            if (isInflateFailure(result))
                state = State::Failed;
            else if (result == Z_STREAM_END)
                state = State::Ended;
        }
        const qint64 given = requested - qint64(zlib.avail_out);
        produced += given;
        if (produced > maximumSize) {
            state = State::Failed;
            return -1;
        }
        if (state == State::Ended)
            awaitCheck();
        return given > 0 || state != State::Failed ? given : -1;
    }

    QByteArray input;
    qint64 maximumSize;
    z_stream zlib{};
    bool started;
    State state;
    qsizetype consumed = 0;
    qint64 produced = 0;
    std::atomic<bool> stopCheck = false;
    std::future<bool> check;
};

InflatingDevice::InflatingDevice(const QByteArray& stream, qint64 maximumSize,
                                 CheckValue checkValue)
    : m_stream(std::make_unique<Stream>(stream, maximumSize, checkValue))
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

InflatingDevice::~InflatingDevice() = default;

bool InflatingDevice::atEnd() const
{
    return m_stream->state != Stream::State::Reading && QIODevice::atEnd();
}

bool InflatingDevice::hasFailed() const
{
    Stream& stream = *m_stream;
    if (stream.state != Stream::State::Failed)
        stream.awaitCheck();
    return stream.state == Stream::State::Failed;
}

qint64 InflatingDevice::readData(char* data, qint64 maxSize)
{
    return m_stream->read(data, maxSize);
}

qint64 InflatingDevice::writeData(const char*, qint64)
{
    return -1;
}

bool deflate(QByteArrayView data, const DataChunkHandler& handler, KXError* error)
{
    HandlerSink output(handler);
    return deflateInto(data, output, error);
}

bool inflate(QByteArrayView data, const DataChunkHandler& handler, KXError* error)
{
    HandlerSink output(handler);
    return inflateInto(data, output, error);
}

std::optional<QByteArray> zlibCompressed(QByteArrayView data)
{
    return collect(data, &deflateInto);
}

std::optional<QByteArray> zlibDecompressed(QByteArrayView data, qsizetype maximumSize)
{
    return collect(data, &inflateInto, maximumSize);
}

std::optional<QByteArray> zlibDecompressedVintrel(QByteArrayView data)
{
    constexpr qsizetype sizeFieldLength = 4;
    if (data.size() < sizeFieldLength)
        return std::nullopt;
    const QByteArrayView stream = data.first(data.size() - sizeFieldLength);
    const qint64 size = qFromLittleEndian<qint32>(data.data() + stream.size());
    if (size < 0 || size > maximumVintrelSize || size > stream.size() * maximumDeflateRatio)
        return std::nullopt;

    QByteArray result;
    try {
        result = QByteArray(qsizetype(size), '\0');
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    uLongf resultLength = uLongf(size);
    const int status =
        uncompress(reinterpret_cast<Bytef*>(result.data()), &resultLength,
                   reinterpret_cast<const Bytef*>(stream.data()), uLong(stream.size()));
    if (status != Z_OK)
        return std::nullopt;
    return result;
}

} // namespace kx
