// Throughput of the XML text encoder on the texts a project save escapes: plain text that
// needs no change, and text with special characters, line breaks and non-Latin letters.
// Bytes are counted as the input's UTF-16 size.
#include "kit/vlcommon.h"

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype textUnits = 4 * 1024 * 1024;

QString repeatedTo(const QString& sample, qsizetype units)
{
    QString text;
    text.reserve(units + sample.size());
    while (text.size() < units)
        text += sample;
    text.truncate(units);
    return text;
}

void encode(benchmark::State& state, const QString& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(kx::encodeStringForXML(text));
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(char16_t)));
}

void BM_EncodeStringForXML_Plain(benchmark::State& state)
{
    static const QString text = repeatedTo(
        u"Agreed to move the kick-off meeting to the second week of March "_s, textUnits);
    encode(state, text);
}

void BM_EncodeStringForXML_Mixed(benchmark::State& state)
{
    static const QString text = repeatedTo(
        u"R&D asked: \"budget < 5 000 \u20ac?\"\r\nM\u00fcller's reply \U0001F44D \u65e5\u7a0b > "_s,
        textUnits);
    encode(state, text);
}

} // namespace

BENCHMARK(BM_EncodeStringForXML_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeStringForXML_Mixed)->Unit(benchmark::kMillisecond);
