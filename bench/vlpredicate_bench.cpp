// Counting the entries of every list of the Perform workspace, as it does after each entry
// change: the ten fixed lists with a predicate, the list of all entries, and nine custom
// filters, over 10,000 entries. The general evaluation; the prepared predicates over the
// entries' kept values, and reading every entry afresh; and the floor: one pass reading each
// key the lists name from every entry's kept values.
//
// Counting one hostile filter from a file over 10,000 entries whose texts provoke it: regular
// expressions that backtrack without end on a failing text, each left undecided on every text
// within its step limit for the text, and wildcard patterns that would backtrack as regular
// expressions.
//
// Counting one filter from a file whose single condition is large, over 10,000 entries of which
// ten have notes of 100,000 "a"s and an "X" that is not their end: a LIKE whose run between
// asterisks is 20,000 characters, an IN of 100,000 texts over the titles, and a regular expression
// that backtracks through two repeats over the long notes (undecided there). Reading the filter,
// which makes its list ready once, is measured on its own.
//
// Counting, as the filters list does, one stored filter over 10,000 entries of which ten have
// notes of 100,000 characters: hostile ones whose conditions each lie within the bounds (a
// regular expression comparing about 1,000 characters between two choices, one hundred ORed LIKE
// conditions each with a run of 999 "?", one that backtracks through two repeats) and ordinary
// ones; the whole count, the count after one entry changed, and listing the filter.
//
// Twenty ordinary stored filters (CONTAINS[cd], LIKE, MATCHES, BEGINSWITH, ==, IN) over 10,000
// entries with French notes of about 200 characters: the counts must equal those of a count with
// plain Qt and no limits, or the benchmark fails; the window thread's share of the count after
// one entry is added, and the time until every count is known again; the window thread's share
// when every entry is read again and none changed.
//
// Twenty filters over 300 notes of 100,000 characters, and a regular expression whose steps grow
// as the cube of the "x"s of a text over 10,000 texts of 100 "x"s: bounded, off the window's
// thread.
//
// Searching 1,250 notes of 10,000 characters with diacritics, which the search folds away, and
// folding a run of 10,000 to 80,000 combining marks after one letter: linear in the text.
#include "bench/benchmarkmain.h"
#include "bench/frenchentries.h"
#include "model/vlentrypredicate.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlparticipant.h"
#include "model/vlpredicate.h"
#include "model/vltextpattern.h"
#include "workspaces/perform/vlentrieslist.h"
#include "workspaces/perform/vlfiltercounter.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace frenchentries;

namespace {

constexpr int entryCount = 10000;

QDateTime day(int offset)
{
    return QDateTime(QDate(2026, 6, 1).addDays(offset), QTime(9, 0), QTimeZone::utc());
}

struct Fixture
{
    QList<std::shared_ptr<VLParticipant>> participants;
    QList<std::shared_ptr<VLMeetingEntry>> entries;
    QList<std::optional<VLPredicate>> lists;

    Fixture()
    {
        const QStringList names{u"Adler"_s, u"Berger"_s, u"Çelik"_s, u"Dunn"_s};
        for (const QString& name : names) {
            auto participant = std::make_shared<VLParticipant>();
            participant->setLastName(name);
            participant->setDisplayName(name);
            participants.append(participant);
        }
        const QStringList words{u"Budget"_s, u"review"_s,   u"Café"_s,   u"release"_s,
                                u"plan"_s,   u"décision"_s, u"server"_s, u"contract"_s};
        for (int i = 0; i < entryCount; ++i) {
            auto entry = std::make_shared<VLMeetingEntry>();
            entry->setUid(quint64(i + 1));
            entry->setTitle(words.at(i % 8) + u' ' + words.at((i / 8) % 8) + u' ' +
                            QString::number(i));
            entry->setNotes(u"Notes on "_s + words.at((i / 3) % 8));
            entry->setType(i % 4);
            entry->setState(i % 5);
            entry->setPriority(i % 4);
            if (i % 3)
                entry->setDueDate(day(i % 60 - 30));
            if (i % 7)
                entry->setResponsible(participants.at(i % 4));
            entries.append(entry);
        }

        const QDateTime today = day(0);
        const auto add = [this](const QString& format, const QVariantList& arguments = {}) {
            lists.append(VLPredicate::fromFormat(format, arguments).value());
        };
        add(u"state = 0"_s);
        add(u"state = 4"_s);
        add(u"(type > 1) and (state > 0) and (state < 4)"_s);
        add(u"(type = 1) and (state > 0) and (state < 4)"_s);
        add(u"(type = 0) and (state > 0) and (state < 3)"_s);
        add(u"(state > 0) and (state < 3) and (dueDate <= %@)"_s, {today});
        add(u"(type = 0) and (state > 0) and (state < 3) and (responsibleName = %@)"_s,
            {u"Berger"_s});
        add(u"(type = 0) and (state > 0) and (state < 3) and (responsibleName != '') and "
            u"(responsibleName != %@)"_s,
            {u"Berger"_s});
        add(u"(type = 0) and (state = 3)"_s);
        lists.append(std::nullopt); // all entries
        add(u"title contains[cd] 'cafe'"_s);
        add(u"notes beginswith[cd] 'notes on d'"_s);
        add(u"priority == 3 and state != 4"_s);
        add(u"state in {1, 2}"_s);
        add(u"responsibleName beginswith[cd] 'c'"_s);
        add(u"title like[cd] '*review*'"_s);
        add(u"dueDate between {%@, %@}"_s, {day(-7), day(7)});
        add(u"type == 2 or type == 3"_s);
        add(u"not (title endswith '7') and dueDate != nil"_s);
        lists.append(VLMeetingEntryFilter::newFilterPredicate());

        QStringList otherKeyPaths;
        for (const auto& list : std::as_const(lists)) {
            prepared.push_back(list ? std::optional<VLEntryPredicate>(*list) : std::nullopt);
            if (list)
                otherKeyPaths += prepared.back()->otherKeyPaths();
        }
        for (const auto& entry : std::as_const(entries))
            values.emplace_back(*entry, otherKeyPaths);
        // One count reads what the lists need from each entry; later counts find it kept.
        for (const VLEntryValues& kept : values) {
            for (const auto& predicate : prepared)
                benchmark::DoNotOptimize(predicate && predicate->matches(kept));
        }
    }

    std::vector<std::optional<VLEntryPredicate>> prepared;
    std::vector<VLEntryValues> values;
};

using Key = VLEntryValues::Key;
// The keys the lists name.
constexpr Key numberKeys[] = {Key::Type, Key::State, Key::Priority, Key::DueDate};
constexpr Key textKeys[] = {Key::Title, Key::Notes, Key::ResponsibleName};

void BM_CountTwentyListsOverTenThousandEntries(benchmark::State& state)
{
    static const Fixture fixture;
    for (auto _ : state) {
        QList<qsizetype> counts(fixture.lists.size(), 0);
        for (const auto& entry : fixture.entries) {
            VLRecordPredicateContext<VLMeetingEntry> context(*entry);
            for (qsizetype i = 0; i < fixture.lists.size(); ++i) {
                const auto& predicate = fixture.lists.at(i);
                if (!predicate || predicate->evaluate(context))
                    ++counts[i];
            }
        }
        benchmark::DoNotOptimize(counts);
    }
    state.counters["lists"] = double(fixture.lists.size());
    state.counters["entries"] = double(fixture.entries.size());
}
BENCHMARK(BM_CountTwentyListsOverTenThousandEntries)->Unit(benchmark::kMillisecond);

void BM_CountTwentyListsOverKeptEntryValues(benchmark::State& state)
{
    static const Fixture fixture;
    for (auto _ : state) {
        std::vector<qsizetype> counts(fixture.prepared.size(), 0);
        for (const VLEntryValues& values : fixture.values) {
            for (size_t i = 0; i < fixture.prepared.size(); ++i) {
                const auto& predicate = fixture.prepared[i];
                if (!predicate || predicate->matches(values))
                    ++counts[i];
            }
        }
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_CountTwentyListsOverKeptEntryValues)->Unit(benchmark::kMillisecond);

// A count after a change not told entry by entry: every entry's values made anew.
void BM_CountTwentyListsReadingEveryEntryAfresh(benchmark::State& state)
{
    static const Fixture fixture;
    for (auto _ : state) {
        std::vector<qsizetype> counts(fixture.prepared.size(), 0);
        for (const auto& entry : fixture.entries) {
            const VLEntryValues values(*entry);
            for (size_t i = 0; i < fixture.prepared.size(); ++i) {
                const auto& predicate = fixture.prepared[i];
                if (!predicate || predicate->matches(values))
                    ++counts[i];
            }
        }
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_CountTwentyListsReadingEveryEntryAfresh)->Unit(benchmark::kMillisecond);

// The floor of counting over kept values: each key the lists name read once from every entry.
void BM_ReadListKeysOfTenThousandEntries(benchmark::State& state)
{
    static const Fixture fixture;
    for (auto _ : state) {
        qint64 sum = 0;
        for (const VLEntryValues& values : fixture.values) {
            for (const Key key : numberKeys)
                sum += values.hasNumber(key) ? values.number(key) : 0;
            for (const Key key : textKeys)
                sum += values.text(key, VLPredicate::DiacriticInsensitive).size();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadListKeysOfTenThousandEntries)->Unit(benchmark::kMillisecond);

// Titles of a run of "a" and a "b" that is not the end, notes of 191 characters with many
// "a" and an "X" that is not the end: each fails the hostile patterns only after trying every
// way of splitting its runs.
struct HostileFixture
{
    std::vector<VLEntryValues> values;

    HostileFixture()
    {
        const QString sentence =
            u"The quarterly review a of the budget and a the plan a for next year; "_s;
        const QString note = sentence.repeated(3).left(180);
        for (int i = 0; i < entryCount; ++i) {
            auto entry = std::make_shared<VLMeetingEntry>();
            entry->setUid(quint64(i + 1));
            entry->setTitle(QString(24 + i % 4, u'a') + u"b!"_s + QString::number(i));
            entry->setNotes(note + u" X done "_s + QString::number(i));
            values.emplace_back(*entry);
        }
    }
};

const char16_t* const hostileFilters[] = {
    u"title MATCHES \"(a+)+b\"",
    u"notes MATCHES \"(.*a){12}X\"",
    u"notes MATCHES[c] \"(.*a){12}X\"",
    u"notes LIKE \"*a*a*a*a*a*a*a*a*a*a*a*a*X\"",
    u"title LIKE[cd] \"*a*a*a*a*a*a*a*a*a*a*a*a*b\"",
};

void BM_CountHostileFilterOverTenThousandEntries(benchmark::State& state)
{
    static const HostileFixture fixture;
    const QString text = QString::fromUtf16(hostileFilters[state.range(0)]);
    for (auto _ : state) {
        // Prepared anew for each count, as the first count after the filter is read or edited.
        const VLEntryPredicate predicate(*VLPredicate::fromFormat(text));
        qsizetype count = 0;
        qsizetype undecided = 0;
        for (const VLEntryValues& values : fixture.values) {
            const VLMatchBudget budget(values.testWork());
            count += predicate.matches(values) ? 1 : 0;
            undecided += budget.isUndecided() ? 1 : 0;
        }
        if (count != 0)
            state.SkipWithError("a hostile filter matched");
        state.counters["undecided"] = double(undecided);
    }
    state.SetLabel(text.toStdString());
}
BENCHMARK(BM_CountHostileFilterOverTenThousandEntries)
    ->DenseRange(0, int(std::size(hostileFilters)) - 1)
    ->Unit(benchmark::kMillisecond);

// Ordinary titles and notes, of which every thousandth note is 100,000 "a"s and an "X" that
// is not its end, which a search for the "X" alone cannot rule out.
struct LargeConditionFixture
{
    std::vector<VLEntryValues> values;

    LargeConditionFixture()
    {
        const QString longNote = QString(100000, u'a') + u"X!"_s;
        const QString note =
            u"The quarterly review of the budget and the plan for next year; "_s.repeated(3);
        for (int i = 0; i < entryCount; ++i) {
            auto entry = std::make_shared<VLMeetingEntry>();
            entry->setUid(quint64(i + 1));
            entry->setTitle(u"Entry %1"_s.arg(i));
            entry->setNotes(i % 1000 == 0 ? longNote : note + QString::number(i));
            values.emplace_back(*entry);
        }
    }
};

const char* const largeConditionLabels[] = {"LIKE run of 20,000", "IN of 100,000 texts",
                                            "MATCHES over long notes"};

// The long run, a list of 100,000 titles of which every other one is an entry's, and an
// expression that tries every pair of places in a note.
QString largeConditionFilter(int which)
{
    if (which == 0)
        return u"notes LIKE[c] \"*b"_s + QString(20000, u'a') + u"*\""_s;
    if (which == 2)
        return u"notes MATCHES \".*a.*X\""_s;
    QStringList titles;
    for (int i = 0; i < 100000; ++i)
        titles << u"\"Entry %1\""_s.arg(2 * i);
    return u"title IN {"_s + titles.join(u", "_s) + u'}';
}

void BM_CountLargeConditionOverTenThousandEntries(benchmark::State& state)
{
    static const LargeConditionFixture fixture;
    const int which = int(state.range(0));
    const QString text = largeConditionFilter(which);
    const VLPredicate read = *VLPredicate::fromFormat(text);
    const qsizetype expected = which == 1 ? entryCount / 2 : 0;
    for (auto _ : state) {
        const VLEntryPredicate predicate(which == 2 ? *VLPredicate::fromFormat(text) : read);
        qsizetype count = 0;
        qsizetype undecided = 0;
        for (const VLEntryValues& values : fixture.values) {
            const VLMatchBudget budget(values.testWork());
            count += predicate.matches(values) ? 1 : 0;
            undecided += budget.isUndecided() ? 1 : 0;
        }
        if (count != expected)
            state.SkipWithError("the filter counted other entries");
        state.counters["undecided"] = double(undecided);
    }
    state.SetLabel(largeConditionLabels[which]);
}
BENCHMARK(BM_CountLargeConditionOverTenThousandEntries)
    ->DenseRange(0, int(std::size(largeConditionLabels)) - 1)
    ->Unit(benchmark::kMillisecond);

void BM_ReadLargeCondition(benchmark::State& state)
{
    const QString text = largeConditionFilter(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(VLPredicate::fromFormat(text));
    state.SetLabel(largeConditionLabels[state.range(0)]);
}
BENCHMARK(BM_ReadLargeCondition)
    ->DenseRange(0, int(std::size(largeConditionLabels)) - 1)
    ->Unit(benchmark::kMillisecond);

// Ordinary titles and notes, of which every thousandth note is 100,000 "a"s.
struct CostlyFilterFixture
{
    VLFilterCounter::Entries entries;

    CostlyFilterFixture()
    {
        const QString longNote(100000, u'a');
        const QString note =
            u"The quarterly review of the budget and the plan for next year; "_s.repeated(3);
        for (int i = 0; i < entryCount; ++i) {
            auto entry = std::make_shared<VLMeetingEntry>();
            entry->setUid(quint64(i + 1));
            entry->setTitle(u"Entry %1"_s.arg(i));
            entry->setNotes(i % 1000 == 0 ? longNote : note + QString::number(i));
            entries[entry->uid()] = entry;
        }
    }
};

const char* const costlyFilterLabels[] = {
    "MATCHES of 1,000 characters between choices", "100 LIKE with runs of 999 \"?\"",
    "ordinary CONTAINS[cd]", "ordinary MATCHES", "ordinary LIKE[c] with \"?\""};

std::shared_ptr<VLMeetingEntryFilter> filterOf(const QString& text)
{
    auto filter = std::make_shared<VLMeetingEntryFilter>();
    filter->setPredicate(*VLPredicate::fromFormat(text));
    return filter;
}

std::shared_ptr<VLMeetingEntryFilter> costlyFilter(int which)
{
    QString text;
    if (which == 0) {
        text = u"notes MATCHES \"(?:.{998}#|.)*\""_s;
    } else if (which == 1) {
        QStringList conditions;
        for (int i = 0; i < 100; ++i)
            conditions << u"notes LIKE \"*"_s + QString(999, u'?') + u"#*\""_s;
        text = conditions.join(u" OR "_s);
    } else if (which == 2) {
        text = u"notes CONTAINS[cd] \"budget\""_s;
    } else if (which == 3) {
        text = u"notes MATCHES \".*budget.*\""_s;
    } else {
        text = u"notes LIKE[c] \"*the b?dget*\""_s;
    }
    return filterOf(text);
}

// Runs the benchmark once for each of the filters above.
void overEachCostlyFilter(benchmark::internal::Benchmark* runs)
{
    runs->DenseRange(0, int(std::size(costlyFilterLabels)) - 1)->Unit(benchmark::kMillisecond);
}

qsizetype undecidedRows(const VLFilterCounter& counter, qsizetype rows)
{
    qsizetype undecided = 0;
    for (qsizetype row = 0; row < rows; ++row)
        undecided += counter.undecidedCount(row);
    return undecided;
}

// Counts every list until each count is known, as the worker does while the window waits.
void countWhole(VLFilterCounter& counter, const VLFilterCounter::Entries& entries,
                const VLFilterCounter::Filters& filters)
{
    counter.count(entries, filters);
    counter.waitUntilComplete();
}

void BM_CountCostlyStoredFilter(benchmark::State& state)
{
    static const CostlyFilterFixture fixture;
    const QList filters{costlyFilter(int(state.range(0)))};
    for (auto _ : state) {
        VLFilterCounter counter;
        countWhole(counter, fixture.entries, filters);
        state.counters["undecided"] = double(counter.undecidedCount(0));
    }
    state.SetLabel(costlyFilterLabels[state.range(0)]);
}
BENCHMARK(BM_CountCostlyStoredFilter)->Apply(overEachCostlyFilter);

// The count after one entry with a long note changed: that entry alone is tested again.
void BM_CountCostlyStoredFilterAfterAnEntryChange(benchmark::State& state)
{
    static const CostlyFilterFixture fixture;
    const QList filters{costlyFilter(int(state.range(0)))};
    VLFilterCounter counter;
    countWhole(counter, fixture.entries, filters);
    const VLMeetingEntry& changed = *fixture.entries.at(1001);
    for (auto _ : state) {
        counter.entryDidChange(changed);
        countWhole(counter, fixture.entries, filters);
    }
    state.counters["undecided"] = double(counter.undecidedCount(0));
    state.SetLabel(costlyFilterLabels[state.range(0)]);
}
BENCHMARK(BM_CountCostlyStoredFilterAfterAnEntryChange)->Apply(overEachCostlyFilter);

// Choosing the filter: its entries listed, or nothing and the reason when it gives up.
void BM_ListCostlyStoredFilter(benchmark::State& state)
{
    static const CostlyFilterFixture fixture;
    VLEntriesListQuery query;
    query.hasFilter = true;
    query.filterPredicate = costlyFilter(int(state.range(0)))->predicate();
    for (auto _ : state) {
        const VLEntriesList list = vlentries::buildEntriesList(fixture.entries, query);
        state.counters["gaveUp"] = list.statusKey == u"FilterListGaveUp" ? 1 : 0;
        state.counters["rows"] = double(list.rows.size());
    }
    state.SetLabel(costlyFilterLabels[state.range(0)]);
}
BENCHMARK(BM_ListCostlyStoredFilter)->Apply(overEachCostlyFilter);

void BM_CountBacktrackingStoredFilterOverLongNotes(benchmark::State& state)
{
    static const CostlyFilterFixture fixture;
    for (auto _ : state) {
        // Prepared anew for each count, as the first count after the filter is read.
        const QList filters{filterOf(u"notes MATCHES \".*a.*X\""_s)};
        VLFilterCounter counter;
        countWhole(counter, fixture.entries, filters);
        state.counters["undecided"] = double(counter.undecidedCount(0));
    }
}
BENCHMARK(BM_CountBacktrackingStoredFilterOverLongNotes)->Unit(benchmark::kMillisecond);

struct TwentyFiltersOverLongNotes
{
    VLFilterCounter::Entries entries;
    VLFilterCounter::Filters filters;

    TwentyFiltersOverLongNotes()
    {
        const QString longNote(100000, u'a');
        for (int i = 0; i < 300; ++i) {
            auto entry = std::make_shared<VLMeetingEntry>();
            entry->setUid(quint64(i + 1));
            entry->setTitle(u"Entry %1"_s.arg(i));
            entry->setNotes(longNote);
            entries[entry->uid()] = entry;
        }
        for (int i = 0; i < 20; ++i)
            filters.append(filterOf(u"notes CONTAINS \"#%1\""_s.arg(i)));
    }
};

void BM_CountTwentyFiltersOverLongNotes(benchmark::State& state)
{
    static const TwentyFiltersOverLongNotes fixture;
    for (auto _ : state) {
        VLFilterCounter counter;
        countWhole(counter, fixture.entries, fixture.filters);
        state.counters["undecided"] = double(undecidedRows(counter, fixture.filters.size()));
    }
}
BENCHMARK(BM_CountTwentyFiltersOverLongNotes)->Unit(benchmark::kMillisecond);

// An entry added and removed again: only that entry is tested, against every list.
void BM_CountTwentyFiltersOverLongNotesAfterAnEntryAddedAndRemoved(benchmark::State& state)
{
    static TwentyFiltersOverLongNotes fixture;
    VLFilterCounter counter;
    countWhole(counter, fixture.entries, fixture.filters);
    auto added = std::make_shared<VLMeetingEntry>();
    added->setUid(1000);
    for (auto _ : state) {
        fixture.entries[added->uid()] = added;
        countWhole(counter, fixture.entries, fixture.filters);
        fixture.entries.erase(added->uid());
        countWhole(counter, fixture.entries, fixture.filters);
    }
}
BENCHMARK(BM_CountTwentyFiltersOverLongNotesAfterAnEntryAddedAndRemoved)
    ->Unit(benchmark::kMillisecond);

// 10,000 texts of 100 "x"s, on each of which the expression takes steps as the cube of their
// count before its second branch matches: undecided on every text within the limit of each.
void BM_CountCubicExpressionOverManyTexts(benchmark::State& state)
{
    static const VLFilterCounter::Entries entries = [] {
        VLFilterCounter::Entries made;
        for (int i = 0; i < entryCount; ++i) {
            auto entry = std::make_shared<VLMeetingEntry>();
            entry->setUid(quint64(i + 1));
            entry->setNotes(u"x "_s.repeated(100) + QString::number(i));
            made[entry->uid()] = entry;
        }
        return made;
    }();
    for (auto _ : state) {
        const QList filters{filterOf(u"notes MATCHES \"(?:.*x){3}y|.*\""_s)};
        VLFilterCounter counter;
        countWhole(counter, entries, filters);
        state.counters["undecided"] = double(counter.undecidedCount(0));
    }
}
BENCHMARK(BM_CountCubicExpressionOverManyTexts)->Unit(benchmark::kMillisecond);

// 10,000 entries as a French project has them (frenchentries.h), four responsibles.
struct FrenchEntries
{
    VLFilterCounter::Entries entries;
    QList<std::shared_ptr<VLParticipant>> participants;

    FrenchEntries()
    {
        for (const QString& name : frenchResponsibles()) {
            auto participant = std::make_shared<VLParticipant>();
            participant->setLastName(name);
            participant->setDisplayName(name);
            participants.append(participant);
        }
        for (int i = 0; i < entryCount; ++i) {
            auto entry = std::make_shared<VLMeetingEntry>();
            entry->setUid(quint64(i + 1));
            fillFrenchEntry(*entry, i);
            if (i % 5)
                entry->setResponsible(participants.at(i % participants.size()));
            entries[entry->uid()] = entry;
        }
    }
};

struct OrdinaryFiltersOverFrenchEntries
{
    FrenchEntries french;
    VLFilterCounter::Filters filters;
    QList<std::optional<quint64>> expected;

    OrdinaryFiltersOverFrenchEntries()
    {
        for (const OrdinaryFilter& filter : ordinaryFilters()) {
            filters.append(filterOf(filter.format));
            quint64 count = 0;
            for (const auto& [uid, entry] : french.entries)
                count += filter.holds(*entry) ? 1 : 0;
            expected.append(count);
        }
    }
    QList<std::optional<quint64>> counts(const VLFilterCounter& counter) const
    {
        QList<std::optional<quint64>> counted;
        for (qsizetype row = 0; row < filters.size(); ++row)
            counted.append(counter.count(row));
        return counted;
    }
};

// Every count known, exact and with no entry undecided, or the benchmark fails.
void checkOrdinaryCounts(benchmark::State& state, const OrdinaryFiltersOverFrenchEntries& fixture,
                         const VLFilterCounter& counter)
{
    if (fixture.counts(counter) != fixture.expected ||
        undecidedRows(counter, fixture.filters.size()) != 0)
        state.SkipWithError("the counts differ from those of a count without limits");
}

void BM_CountTwentyOrdinaryFiltersOverFrenchEntries(benchmark::State& state)
{
    static const OrdinaryFiltersOverFrenchEntries fixture;
    for (auto _ : state) {
        VLFilterCounter counter;
        countWhole(counter, fixture.french.entries, fixture.filters);
        checkOrdinaryCounts(state, fixture, counter);
    }
    state.counters["budget"] = double(fixture.expected.front().value_or(0));
}
BENCHMARK(BM_CountTwentyOrdinaryFiltersOverFrenchEntries)->Unit(benchmark::kMillisecond);

// One entry added to the counted lists, then removed again untimed. Arg 0: the window thread's
// share, the call that takes the entry in and hands its tests to the worker; arg 1: until every
// count is known again.
void BM_CountTwentyOrdinaryFiltersAfterAnAddedEntry(benchmark::State& state)
{
    static OrdinaryFiltersOverFrenchEntries fixture;
    const bool untilKnown = state.range(0) != 0;
    VLFilterCounter::Entries& entries = fixture.french.entries;
    VLFilterCounter counter;
    countWhole(counter, entries, fixture.filters);
    auto added = std::make_shared<VLMeetingEntry>();
    added->setUid(entries.rbegin()->first + 1);
    added->setTitle(u"Revue du budget"_s);
    added->setNotes(entries.begin()->second->notes());
    for (auto _ : state) {
        entries[added->uid()] = added;
        counter.count(entries, fixture.filters);
        if (untilKnown)
            counter.waitUntilComplete();
        state.PauseTiming();
        counter.waitUntilComplete();
        entries.erase(added->uid());
        countWhole(counter, entries, fixture.filters);
        state.ResumeTiming();
    }
    checkOrdinaryCounts(state, fixture, counter);
    state.SetLabel(untilKnown ? "until every count is known" : "window thread's share");
}
BENCHMARK(BM_CountTwentyOrdinaryFiltersAfterAnAddedEntry)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// Filters of keywords as alternatives of a regular expression over 1,000 French notes of 4,100
// characters, a third of them ending with a keyword: each place of a note tries every keyword.
// Every count exact, with no entry undecided, or the benchmark fails.
void BM_CountKeywordAlternativesOverLongFrenchNotes(benchmark::State& state)
{
    struct Fixture
    {
        VLFilterCounter::Entries entries;
        VLFilterCounter::Filters filters;
        QList<std::optional<quint64>> expected;
    };
    static const Fixture fixture = [] {
        Fixture made;
        const QString expressions[] = {
            u".*(budget|coût|dépense).*"_s,
            u".*(budget|coût|dépense|facture|devis|paiement|fournisseur).*"_s};
        for (int i = 0; i < 1000; ++i) {
            auto entry = std::make_shared<VLMeetingEntry>();
            entry->setUid(quint64(i + 1));
            fillFrenchEntry(*entry, i);
            const QString notes = entry->notes().repeated(4100 / entry->notes().size() + 1);
            entry->setNotes(notes.left(4100) + (i % 3 ? u""_s : u" Devis à signer."_s));
            made.entries[entry->uid()] = entry;
        }
        for (const QString& expression : expressions) {
            made.filters.append(filterOf(u"notes MATCHES[c] \"%1\""_s.arg(expression)));
            quint64 count = 0;
            for (const auto& [uid, entry] : made.entries) {
                count += matchesWhole(entry->notes(), expression,
                                      QRegularExpression::CaseInsensitiveOption)
                             ? 1
                             : 0;
            }
            made.expected.append(count);
        }
        return made;
    }();
    for (auto _ : state) {
        VLFilterCounter counter;
        countWhole(counter, fixture.entries, fixture.filters);
        QList<std::optional<quint64>> counted;
        for (qsizetype row = 0; row < fixture.filters.size(); ++row)
            counted.append(counter.count(row));
        if (counted != fixture.expected || undecidedRows(counter, fixture.filters.size()) != 0)
            state.SkipWithError("the counts differ from those of a count without limits");
    }
}
BENCHMARK(BM_CountKeywordAlternativesOverLongFrenchNotes)->Unit(benchmark::kMillisecond);

void BM_SearchNotesWithDiacritics(benchmark::State& state)
{
    static const VLFilterCounter::Entries entries = [] {
        const QString note = u"Caf\u00e9 r\u00e9sum\u00e9 na\u00efve "_s.repeated(500).left(10000);
        VLFilterCounter::Entries made;
        for (int i = 0; i < 1250; ++i) {
            auto entry = std::make_shared<VLMeetingEntry>();
            entry->setUid(quint64(i + 1));
            entry->setNotes(note);
            made[entry->uid()] = entry;
        }
        return made;
    }();
    VLEntriesListQuery query;
    query.hasFilter = true;
    query.searchString = u"budget"_s;
    for (auto _ : state) {
        const VLEntriesList list = vlentries::buildEntriesList(entries, query);
        state.counters["gaveUp"] = list.statusKey == u"FilterListGaveUp" ? 1 : 0;
    }
}
BENCHMARK(BM_SearchNotesWithDiacritics)->Unit(benchmark::kMillisecond);

// What the window thread does when anything may have changed, as after a command with
// notifications off or on showing the workspace: every entry read again and compared with the
// values kept, none tested again since none changed.
void BM_WindowShareOfReadingEveryEntryAgain(benchmark::State& state)
{
    static const OrdinaryFiltersOverFrenchEntries fixture;
    VLFilterCounter counter;
    countWhole(counter, fixture.french.entries, fixture.filters);
    for (auto _ : state) {
        counter.invalidate();
        counter.count(fixture.french.entries, fixture.filters);
    }
    if (!counter.isComplete())
        state.SkipWithError("entries were tested again");
}
BENCHMARK(BM_WindowShareOfReadingEveryEntryAgain)->Unit(benchmark::kMillisecond);

// One letter followed by a run of combining marks above and below in turn, which decomposing
// puts in order: folding them away takes time linear in the run. Arg 1: combining diacritical
// marks, folded a character at a time; arg 0: marks for symbols, beyond the characters folded
// so, folded a piece at a time.
void BM_FoldCombiningMarks(benchmark::State& state)
{
    const QString marks = state.range(1) ? u"\u0301\u0316"_s : u"\u20D0\u20E8"_s;
    const QString text = u"e"_s + marks.repeated(state.range(0) / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(VLPredicate::foldedText(text, VLPredicate::DiacriticInsensitive));
}
BENCHMARK(BM_FoldCombiningMarks)
    ->ArgsProduct({{10000, 40000, 80000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    return runBenchmarksInApplication<QGuiApplication>(argc, argv);
}
