// Deflate at level 9 and inflate of a 20 MB project-like XML text, through the kit's
// 64 KiB streaming functions and through zlib called directly in a bare loop.
#include "kit/kxzlib.h"

#include <QByteArray>

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

constexpr qsizetype textSize = 20 * 1000 * 1000;

const QByteArray& xmlText()
{
    static const QByteArray text = [] {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Project>\r\n";
        // The last entry runs past textSize; the spare 1024 bytes hold it without another
        // allocation.
        xml.reserve(textSize + 1024);
        for (int uid = 1; xml.size() < textSize; ++uid) {
            const QByteArray number = QByteArray::number(uid);
            // The title numbers are scattered, 7919 for entry 1 and 2944 for entry 13, so they do
            // not rise with the uid. An entry takes about 240 bytes, so uid ends near 84,000 and
            // the product fits an int.
            xml += "  <Entry>\r\n    <Uid>" + number + "</Uid>\r\n    <Title>Review item " +
                   QByteArray::number(uid * 7919 % 100003) +
                   " of the meeting</Title>\r\n    <State>" + QByteArray::number(uid % 4) +
                   "</State>\r\n    <StartDate>2026-03-" + QByteArray::number(10 + uid % 18) +
                   "T09:" + QByteArray::number(10 + uid % 50) +
                   ":00</StartDate>\r\n    <Text><![CDATA[Decision " + number +
                   ": the participants agreed.]]></Text>\r\n  </Entry>\r\n";
        }
        // Cut to exactly 20,000,000 bytes, even inside an entry, as the text is only compressed
        // and not parsed.
        xml.truncate(textSize);
        return xml;
    }();
    return text;
}

const QByteArray& compressedText()
{
    // Both inflate benchmarks read this one stream, so they do equal work.
    static const QByteArray stream = *kx::zlibCompressed(xmlText());
    return stream;
}

QByteArray zlibDeflateBare(const QByteArray& input)
{
    // compressBound gives room for the worst case, so a single Z_FINISH call can complete the
    // stream.
    QByteArray output(qsizetype(compressBound(uLong(input.size()))), '\0');
    // Zeroed fields make zlib use its default allocators.
    z_stream stream{};
    deflateInit(&stream, 9);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    // Z_OK means more remains to be done; Z_STREAM_END or an error ends the loop.
    while (deflate(&stream, Z_FINISH) == Z_OK) {}
    output.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return output;
}

QByteArray zlibInflateBare(const QByteArray& input, qsizetype outputSize)
{
    // zlib is not asked for the size, so the caller must know it; a smaller buffer would cut the
    // text short.
    QByteArray output(outputSize, '\0');
    z_stream stream{};
    inflateInit(&stream);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    while (inflate(&stream, Z_FINISH) == Z_OK) {}
    output.truncate(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return output;
}

void KitDeflate(benchmark::State& state)
{
    const QByteArray& text = xmlText();
    for (auto _ : state)
        benchmark::DoNotOptimize(kx::zlibCompressed(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void ZlibDeflateBare(benchmark::State& state)
{
    const QByteArray& text = xmlText();
    for (auto _ : state)
        benchmark::DoNotOptimize(zlibDeflateBare(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void KitInflate(benchmark::State& state)
{
    const QByteArray& stream = compressedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(kx::zlibDecompressed(stream));
    // Counts the inflated text, not the compressed stream, so the rates compare directly with
    // those for deflate.
    state.SetBytesProcessed(state.iterations() * xmlText().size());
}

void ZlibInflateBare(benchmark::State& state)
{
    const QByteArray& stream = compressedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(zlibInflateBare(stream, xmlText().size()));
    state.SetBytesProcessed(state.iterations() * xmlText().size());
}

} // namespace

BENCHMARK(KitDeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibDeflateBare)->Unit(benchmark::kMillisecond);
BENCHMARK(KitInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibInflateBare)->Unit(benchmark::kMillisecond);
