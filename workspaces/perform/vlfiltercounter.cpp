#include "workspaces/perform/vlfiltercounter.h"

#include "model/vlentrypredicate.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vltextpattern.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>

namespace {

// How often the worker hands over the answers it gave, so that counts show as they become known
// and a job stopped for another loses little.
constexpr std::chrono::milliseconds handOverInterval{20};
// The tests between two looks at the clock.
constexpr size_t testsBetweenClockReads = 64;

} // namespace

struct VLFilterCounter::KeptEntry
{
    std::shared_ptr<const VLMeetingEntry> entry;
    std::shared_ptr<const VLEntryValues> values;
    // One a row.
    std::vector<Answer> answers;
    // Changes with the values, so that answers for the values before are left out.
    quint64 version = 0;
    // Forgotten: answers for it are left out.
    bool forgotten = false;
    bool changedFirst = false;
    // The last job that tests it.
    quint64 lastJob = 0;
};

struct VLFilterCounter::Row
{
    const VLMeetingEntryFilter* filter = nullptr;
    // None for a row without a list.
    std::shared_ptr<const VLEntryPredicate> predicate;
    quint64 column = 0;
    quint64 holding = 0;
    quint64 undecided = 0;
    quint64 untested = 0;
};

// The tests of one job, run in order on the worker, and the answers given so far, handed over
// under a lock.
class VLFilterCounter::Job
{
public:
    struct Test
    {
        quint32 values;
        quint32 predicate;
    };

    std::vector<std::shared_ptr<const VLEntryValues>> values;
    std::vector<std::shared_ptr<const VLEntryPredicate>> predicates;
    std::vector<Test> tests;
    std::atomic_bool stopped{false};

    // On the worker: tests until done or stopped, handing the answers to the receiver's thread
    // through takeAnswers().
    void run(VLFilterCounter* receiver);
    // The answers given since the last call, in the order of the tests; whether the job ended.
    std::vector<Answer> takeGiven(bool& ended);

private:
    void handOver(std::vector<Answer>& given, bool ended, VLFilterCounter* receiver);

    std::mutex m_mutex;
    std::vector<Answer> m_given;
    bool m_ended = false;
};

// A job as the window's thread follows it: for each of its values the kept entry and version
// they were taken at, for each predicate its column, and how many answers were taken in. The job
// is the window thread's, so that what it holds goes there: the worker has it only until its
// last answers are handed over.
struct VLFilterCounter::RunningJob
{
    struct Target
    {
        std::shared_ptr<KeptEntry> kept;
        quint64 version;
    };

    std::unique_ptr<Job> job;
    std::vector<Target> targets;
    std::vector<quint64> columns;
    size_t taken = 0;
    bool ended = false;
};

void VLFilterCounter::Job::run(VLFilterCounter* receiver)
{
    using Clock = std::chrono::steady_clock;
    std::vector<Answer> given;
    auto handedOver = Clock::now();
    for (const Test& test : tests) {
        if (stopped.load(std::memory_order_relaxed))
            break;
        const VLEntryValues& tested = *values[test.values];
        const VLMatchBudget budget(tested.testWork());
        const bool holds = predicates[test.predicate]->matches(tested);
        given.push_back(budget.isUndecided() ? Answer::Undecided
                        : holds              ? Answer::Holds
                                             : Answer::Fails);
        if (given.size() % testsBetweenClockReads == 0 &&
            Clock::now() - handedOver >= handOverInterval) {
            handOver(given, false, receiver);
            handedOver = Clock::now();
        }
    }
    handOver(given, true, receiver);
}

void VLFilterCounter::Job::handOver(std::vector<Answer>& given, bool ended,
                                    VLFilterCounter* receiver)
{
    {
        const std::lock_guard lock(m_mutex);
        m_given.insert(m_given.end(), given.cbegin(), given.cend());
        m_ended = ended;
    }
    // Nothing of the job is touched once its end is handed over: the window's thread may drop
    // it. The receiver waits for the worker before it goes.
    given.clear();
    QMetaObject::invokeMethod(receiver, &VLFilterCounter::takeAnswers, Qt::QueuedConnection);
}

std::vector<VLFilterCounter::Answer> VLFilterCounter::Job::takeGiven(bool& ended)
{
    const std::lock_guard lock(m_mutex);
    ended = m_ended;
    return std::exchange(m_given, {});
}

VLFilterCounter::VLFilterCounter(QObject* parent)
    : QObject(parent)
{
    m_worker.setMaxThreadCount(1);
}

VLFilterCounter::~VLFilterCounter()
{
    for (const RunningJob& running : m_jobs)
        running.job->stopped = true;
    m_worker.waitForDone();
}

void VLFilterCounter::count(const Entries& entries, const Filters& filters)
{
    takeInRows(filters);
    takeInEntries(entries);
    if (std::exchange(m_untestedAdded, false))
        startJob();
}

std::optional<quint64> VLFilterCounter::count(qsizetype row) const
{
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    const Row& counted = m_rows[row];
    if (counted.untested > 0)
        return std::nullopt;
    return counted.holding;
}

quint64 VLFilterCounter::undecidedCount(qsizetype row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].undecided : 0;
}

bool VLFilterCounter::isComplete() const
{
    return std::all_of(m_rows.cbegin(), m_rows.cend(),
                       [](const Row& row) { return row.untested == 0; });
}

void VLFilterCounter::waitUntilComplete()
{
    while (!isComplete()) {
        // Every untested pair is in the last job started.
        if (m_jobs.empty())
            startJob();
        m_worker.waitForDone();
        takeAnswers();
    }
}

void VLFilterCounter::entryDidChange(const VLMeetingEntry& entry)
{
    const auto kept = m_kept.find(entry.uid());
    // An entry not kept, or another under its uid, is taken in at the next count.
    if (kept == m_kept.end() || kept->second->entry.get() != &entry)
        return;
    testAgain(kept->second, std::make_shared<const VLEntryValues>(entry, m_otherKeyPaths));
}

void VLFilterCounter::invalidate()
{
    m_readEveryEntry = true;
}

void VLFilterCounter::takeInRows(const Filters& filters)
{
    QList<Row> rows;
    rows.reserve(filters.size());
    // For each new row, the old one whose answers it keeps; -1 for none.
    std::vector<qsizetype> from;
    bool sameRows = filters.size() == m_rows.size();
    for (const auto& filter : filters) {
        // A filter's row keeps its answers while the predicate stays; twice shown, it is
        // counted twice.
        qsizetype old = 0;
        for (; old < m_rows.size(); ++old) {
            const Row& kept = m_rows[old];
            if (kept.filter == filter.get() &&
                std::find(from.cbegin(), from.cend(), old) == from.cend() &&
                (!filter || kept.predicate->predicate() == filter->predicate()))
                break;
        }
        Row row;
        row.filter = filter.get();
        if (old < m_rows.size()) {
            row = m_rows[old];
            from.push_back(old);
        } else {
            if (filter) {
                row.predicate = std::make_shared<const VLEntryPredicate>(filter->predicate());
                row.column = ++m_lastColumn;
                row.untested = m_kept.size();
                m_untestedAdded = m_untestedAdded || !m_kept.empty();
            }
            from.push_back(-1);
        }
        sameRows = sameRows && from.back() == rows.size();
        rows.append(row);
    }
    if (sameRows)
        return;
    m_rows = std::move(rows);
    m_rowOfColumn.clear();
    QStringList otherKeyPaths;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (!m_rows[row].predicate)
            continue;
        m_rowOfColumn.insert(m_rows[row].column, row);
        for (const QString& keyPath : m_rows[row].predicate->otherKeyPaths()) {
            if (!otherKeyPaths.contains(keyPath))
                otherKeyPaths.append(keyPath);
        }
    }
    const bool readOtherKeys = otherKeyPaths != m_otherKeyPaths;
    m_otherKeyPaths = otherKeyPaths;
    for (auto& [uid, kept] : m_kept) {
        std::vector<Answer> answers;
        answers.reserve(from.size());
        for (size_t row = 0; row < from.size(); ++row) {
            answers.push_back(from[row] >= 0                     ? kept->answers[size_t(from[row])]
                              : m_rows[qsizetype(row)].predicate ? Answer::Untested
                                                                 : Answer::Fails);
        }
        kept->answers = std::move(answers);
        // The answers hold: the entry is the same, and the values read more keys now.
        if (readOtherKeys)
            kept->values = std::make_shared<const VLEntryValues>(*kept->entry, m_otherKeyPaths);
    }
}

void VLFilterCounter::takeInEntries(const Entries& entries)
{
    auto kept = m_kept.begin();
    for (const auto& [uid, entry] : entries) {
        while (kept != m_kept.end() && kept->first < uid)
            kept = forget(kept);
        if (kept == m_kept.end() || kept->first != uid) {
            keepNewEntry(kept, entry);
            continue;
        }
        const std::shared_ptr<KeptEntry>& known = kept->second;
        if (known->entry != entry) {
            // Another entry took the uid.
            kept = forget(kept);
            keepNewEntry(kept, entry);
            continue;
        }
        if (m_readEveryEntry) {
            auto values = std::make_shared<const VLEntryValues>(*entry, m_otherKeyPaths);
            if (!(*values == *known->values))
                testAgain(known, std::move(values));
        }
        ++kept;
    }
    while (kept != m_kept.end())
        kept = forget(kept);
    m_readEveryEntry = false;
}

void VLFilterCounter::keepNewEntry(KeptEntries::iterator hint,
                                   const std::shared_ptr<VLMeetingEntry>& entry)
{
    auto kept = std::make_shared<KeptEntry>();
    kept->entry = entry;
    kept->answers.assign(size_t(m_rows.size()), Answer::Fails);
    m_kept.emplace_hint(hint, entry->uid(), kept);
    testAgain(kept, std::make_shared<const VLEntryValues>(*entry, m_otherKeyPaths));
}

VLFilterCounter::KeptEntries::iterator VLFilterCounter::forget(KeptEntries::iterator kept)
{
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        tally(m_rows[row], kept->second->answers[size_t(row)], false);
    kept->second->forgotten = true;
    return m_kept.erase(kept);
}

void VLFilterCounter::testAgain(const std::shared_ptr<KeptEntry>& kept,
                                std::shared_ptr<const VLEntryValues> values)
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].predicate)
            answer(m_rows[row], kept->answers[size_t(row)], Answer::Untested);
    }
    m_untestedAdded = true;
    kept->values = std::move(values);
    ++kept->version;
    if (!std::exchange(kept->changedFirst, true))
        m_changedFirst.push_back(kept);
}

void VLFilterCounter::answer(Row& row, Answer& kept, Answer answer)
{
    tally(row, kept, false);
    kept = answer;
    tally(row, kept, true);
}

void VLFilterCounter::tally(Row& row, Answer answer, bool add)
{
    quint64* tally = answer == Answer::Untested    ? &row.untested
                     : answer == Answer::Holds     ? &row.holding
                     : answer == Answer::Undecided ? &row.undecided
                                                   : nullptr;
    if (tally)
        *tally = add ? *tally + 1 : *tally - 1;
}

void VLFilterCounter::startJob()
{
    for (const RunningJob& running : m_jobs)
        running.job->stopped = true;
    RunningJob running;
    running.job = std::make_unique<Job>();
    Job& job = *running.job;
    const quint64 serial = ++m_lastJob;
    // For each row, its predicate's index in the job and the tests it still needs.
    std::vector<quint32> predicateOfRow(size_t(m_rows.size()), 0);
    std::vector<quint64> left(size_t(m_rows.size()), 0);
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        left[size_t(row)] = m_rows[row].untested;
        if (left[size_t(row)] == 0)
            continue;
        predicateOfRow[size_t(row)] = quint32(job.predicates.size());
        job.predicates.push_back(m_rows[row].predicate);
        running.columns.push_back(m_rows[row].column);
    }
    job.tests.reserve(size_t(std::accumulate(left.cbegin(), left.cend(), quint64(0))));
    const auto addValues = [&](const std::shared_ptr<KeptEntry>& kept) {
        kept->lastJob = serial;
        job.values.push_back(kept->values);
        running.targets.push_back({kept, kept->version});
        return quint32(job.values.size() - 1);
    };
    // The entries told changed first, each against every row.
    for (const auto& kept : std::exchange(m_changedFirst, {})) {
        kept->changedFirst = false;
        if (kept->forgotten)
            continue;
        const quint32 values = addValues(kept);
        for (qsizetype row = 0; row < m_rows.size(); ++row) {
            if (kept->answers[size_t(row)] == Answer::Untested) {
                job.tests.push_back({values, predicateOfRow[size_t(row)]});
                --left[size_t(row)];
            }
        }
    }
    // Then the rows one after another, so that each count is known as soon as can be.
    if (std::any_of(left.cbegin(), left.cend(), [](quint64 tests) { return tests > 0; })) {
        std::vector<std::vector<quint32>> valuesOfRow(size_t(m_rows.size()));
        for (const auto& [uid, kept] : m_kept) {
            if (kept->lastJob == serial)
                continue;
            std::optional<quint32> values;
            for (size_t row = 0; row < left.size(); ++row) {
                if (left[row] == 0 || kept->answers[row] != Answer::Untested)
                    continue;
                if (!values)
                    values = addValues(kept);
                valuesOfRow[row].push_back(*values);
            }
        }
        for (size_t row = 0; row < valuesOfRow.size(); ++row) {
            for (const quint32 values : valuesOfRow[row])
                job.tests.push_back({values, predicateOfRow[row]});
        }
    }
    if (job.tests.empty())
        return;
    m_worker.start([job = running.job.get(), this] { job->run(this); });
    m_jobs.push_back(std::move(running));
}

void VLFilterCounter::takeAnswers()
{
    bool taken = false;
    for (RunningJob& running : m_jobs) {
        bool ended = false;
        const std::vector<Answer> given = running.job->takeGiven(ended);
        running.ended = ended;
        // The rows of the job's predicates as they stand now: -1 for one that changed since.
        std::vector<qsizetype> rowOfPredicate;
        for (const quint64 column : running.columns)
            rowOfPredicate.push_back(m_rowOfColumn.value(column, -1));
        for (const Answer answer : given) {
            const Job::Test& test = running.job->tests[running.taken++];
            const RunningJob::Target& target = running.targets[test.values];
            const qsizetype row = rowOfPredicate[test.predicate];
            KeptEntry& kept = *target.kept;
            if (kept.forgotten || kept.version != target.version || row < 0)
                continue;
            Answer& keptAnswer = kept.answers[size_t(row)];
            // Answered already by a job stopped for this one.
            if (keptAnswer != Answer::Untested)
                continue;
            this->answer(m_rows[row], keptAnswer, answer);
            ++m_answersTaken;
            taken = true;
        }
    }
    std::erase_if(m_jobs, [](const RunningJob& running) { return running.ended; });
    if (taken)
        emit countsDidChange();
}
