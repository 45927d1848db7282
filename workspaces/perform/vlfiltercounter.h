#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class VLEntryPredicate;
class VLEntryValues;
class VLMeetingEntry;
class VLMeetingEntryFilter;

// Counts the entries of each list of the filters list, off the window's thread. It keeps every
// entry's values and the lists that hold it, so that after a change only what changed is tested
// again: an entry added, changed or removed against every list, a list whose predicate changed
// against every entry. A worker tests the kept values against the prepared predicates, neither
// of which changes while it has them, and hands its answers back queued (countsDidChange()); a
// list's count is known once every entry was tested against it, entries told changed first.
// Each test runs under its own VLMatchBudget: an entry whose test it leaves undecided (work out
// of all proportion to its texts, a regular expression at its step limit) is not counted, and
// undecidedCount() tells how many are. Each answer holds until its entry or its list's
// predicate changes.
class VLFilterCounter : public QObject
{
    Q_OBJECT

public:
    using Entries = std::map<quint64, std::shared_ptr<VLMeetingEntry>>;
    using Filters = QList<std::shared_ptr<VLMeetingEntryFilter>>;

    explicit VLFilterCounter(QObject* parent = nullptr);
    // Stops the worker and waits for it.
    ~VLFilterCounter() override;

    // Takes in the lists' filters, one a row (none for a row without a list), and the project's
    // entries, and has what changed since the last call tested: entries added, removed, told
    // changed (entryDidChange()) or found changed (invalidate()), and lists whose predicate
    // changed.
    void count(const Entries& entries, const Filters& filters);
    // The entries the row's list holds, once known: nothing while entries wait to be tested
    // against it. Undecided entries are not counted; a row without a list holds none.
    std::optional<quint64> count(qsizetype row) const;
    // The entries on whose texts a regular expression of the row's list reached its step limit.
    quint64 undecidedCount(qsizetype row) const;
    // Whether the count of every row is known.
    bool isComplete() const;
    // Blocks until the count of every row is known.
    void waitUntilComplete();
    // The answers of tests of an entry against a row taken in so far: a seam through which
    // tests see what was tested again.
    quint64 answersTaken() const { return m_answersTaken; }
    // Only this entry, or its links, changed since the last count.
    void entryDidChange(const VLMeetingEntry& entry);
    // Anything may have changed: the next count reads every entry again and tests again those
    // whose values changed.
    void invalidate();

signals:
    // Answers came in from the worker: counts became known or changed.
    void countsDidChange();

private:
    enum class Answer : quint8 { Untested, Holds, Fails, Undecided };
    struct KeptEntry;
    struct Row;
    class Job;
    struct RunningJob;
    using KeptEntries = std::map<quint64, std::shared_ptr<KeptEntry>>;

    // Prepares the predicates of rows that are new or changed; the others keep their answers.
    void takeInRows(const Filters& filters);
    // Keeps the entries as the project has them: the new ones read, the gone ones forgotten.
    void takeInEntries(const Entries& entries);
    void keepNewEntry(KeptEntries::iterator hint, const std::shared_ptr<VLMeetingEntry>& entry);
    KeptEntries::iterator forget(KeptEntries::iterator kept);
    // Takes the entry's answers out of the rows' tallies, to be tested again with the values.
    void testAgain(const std::shared_ptr<KeptEntry>& kept,
                   std::shared_ptr<const VLEntryValues> values);
    // Replaces the kept answer of one entry for the row, and the row's tallies with it.
    static void answer(Row& row, Answer& kept, Answer answer);
    static void tally(Row& row, Answer answer, bool add);
    // Hands every untested pair of an entry and a row to a new job on the worker, the entries
    // told changed first; the jobs before stop.
    void startJob();
    // Takes in the answers the jobs gave since.
    void takeAnswers();

    QList<Row> m_rows;
    // The row of each column: one predicate of one row, so that answers for a predicate that
    // changed since are left out.
    QHash<quint64, qsizetype> m_rowOfColumn;
    quint64 m_lastColumn = 0;
    quint64 m_lastJob = 0;
    // The keys besides those VLEntryValues keeps that the rows' predicates read.
    QStringList m_otherKeyPaths;
    KeptEntries m_kept;
    // Entries told or found changed, or new, since the last job began: the next tests them
    // first.
    std::vector<std::shared_ptr<KeptEntry>> m_changedFirst;
    quint64 m_answersTaken = 0;
    bool m_readEveryEntry = false;
    bool m_untestedAdded = false;
    std::vector<RunningJob> m_jobs;
    // Last, so that it stops first: one worker, running the jobs one after another.
    QThreadPool m_worker;
};
