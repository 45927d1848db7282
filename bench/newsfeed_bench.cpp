// Reading a news feed of many items: the RSS read, the dates parsed and the items sorted
// newest first, beside a floor that only walks the same document's elements and texts once
// with the stream reader. The floor makes nothing: the reading keeps every child's text as a
// string of its own (five per item, the description's pieced together from its entities),
// reads and converts a date per item and sorts the items, and those strings' allocations
// are most of what it takes beyond the floor.
#include "app/web/kxnewsfeed.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Items with shuffled dates, as a feed of many years might hold them.
QByteArray feedOf(int items)
{
    QString text = u"<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title>"_s;
    for (int i = 0; i < items; ++i) {
        const int day = (i * 7919) % 3650;
        const QDateTime date =
            QDateTime(QDate(2016, 1, 1), QTime(14, 30), QTimeZone::utc()).addDays(day);
        text += u"<item><title>Item %1</title><link>https://example.org/news/%1</link>"
                "<guid>%1</guid><description>&lt;p&gt;What is new in item %1, told in a "
                "sentence or two.&lt;/p&gt;</description><pubDate>%2</pubDate></item>"_s.arg(i)
                    .arg(QLocale::c().toString(date, u"ddd, dd MMM yyyy hh:mm:ss 'GMT'"_s));
    }
    text += u"</channel></rss>"_s;
    return text.toUtf8();
}

void BM_ItemsFromFeed(benchmark::State& state)
{
    const QByteArray feed = feedOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(KXNewsFeed::itemsFromFeed(feed, nullptr));
    state.SetBytesProcessed(state.iterations() * feed.size());
}

void BM_ItemsFromFeed_Floor(benchmark::State& state)
{
    const QByteArray feed = feedOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QXmlStreamReader reader(feed);
        qsizetype characters = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::Characters)
                characters += reader.text().size();
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetBytesProcessed(state.iterations() * feed.size());
}

} // namespace

BENCHMARK(BM_ItemsFromFeed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsFromFeed_Floor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
