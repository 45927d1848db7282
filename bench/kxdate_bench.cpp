// Speed of the calendar arithmetic and of the XML date form, which run for every visible
// calendar day, every list row and every date element of a saved project.
#include "kit/kxdatearithmetic.h"
#include "kit/kxdatepattern.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <array>

namespace {

// Spread over two centuries, with odd times of day, so no branch is always taken.
constexpr KXDateTime step = 37 * kx::minutesPerDay + 613;
const KXDateTime firstValue = kx::makeDate(1950, 1, 1);
const KXDateTime lastValue = kx::makeDate(2150, 1, 1);

KXDateTime nextValue(KXDateTime value)
{
    value += step;
    return value < lastValue ? value : firstValue + value % kx::minutesPerDay;
}

void BM_ymdFromDate(benchmark::State& state)
{
    KXDateTime value = firstValue;
    for (auto _ : state) {
        qint64 year = 0, month = 0, day = 0;
        kx::ymdFromDate(value, year, month, day);
        benchmark::DoNotOptimize(year + month + day);
        value = nextValue(value);
    }
}
BENCHMARK(BM_ymdFromDate);

void BM_weekOfYearWithOptions(benchmark::State& state)
{
    KXDateTime value = firstValue;
    quint32 weekStart = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            kx::weekOfYearWithOptions(value, weekStart, qint32(weekStart % 3)));
        value = nextValue(value);
        weekStart = (weekStart + 1) % 7;
    }
}
BENCHMARK(BM_weekOfYearWithOptions);

void BM_formatDateTimeForXML(benchmark::State& state)
{
    KXDateTime value = firstValue;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kx::formatDateTimeForXML(value));
        value = nextValue(value);
    }
}
BENCHMARK(BM_formatDateTimeForXML);

void BM_dateTimeFromXMLString(benchmark::State& state)
{
    std::array<QString, 64> texts;
    KXDateTime value = firstValue;
    for (QString& text : texts) {
        text = kx::formatDateTimeForXML(value);
        value = nextValue(value);
    }
    std::size_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kx::dateTimeFromXMLString(texts[index]));
        index = (index + 1) % texts.size();
    }
}
BENCHMARK(BM_dateTimeFromXMLString);

} // namespace
