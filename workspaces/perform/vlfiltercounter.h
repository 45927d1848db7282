#pragma once

#include "model/vlentrypredicate.h"

#include <QList>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class VLMeetingEntry;
class VLMeetingEntryFilter;

// Counts the entries of each list of the filters list. Between counts it keeps the counts,
// every entry's values and the lists it matched, and every list's prepared predicate, so that
// after a change of one entry only that entry is tested again. Each count may spend at most
// workPerFilterCount on the patterns of one list (VLMatchBudget): a list that needs more gives
// up, and holds no count until the next count of every entry tries it again.
class VLFilterCounter
{
public:
    using Entries = std::map<quint64, std::shared_ptr<VLMeetingEntry>>;

    // In characters compared (VLTextPattern::matchCost()): some tens of milliseconds.
    static constexpr qint64 workPerFilterCount = 25'000'000;

    // The number of entries each filter holds, in the filters' order; 0 for none, and for a
    // list that gave up.
    QList<quint64> count(const Entries& entries,
                         const QList<std::shared_ptr<VLMeetingEntryFilter>>& filters);
    // Whether the list of the row gave up at the last count, or at one before it since every
    // entry was last counted.
    bool gaveUp(qsizetype row) const { return m_gaveUp.value(row); }
    // Only this entry, or its links, changed since the last count.
    void entryDidChange(const VLMeetingEntry& entry);
    // Anything may have changed: every entry is read again at the next count.
    void invalidate();

private:
    struct CountedEntry
    {
        VLEntryValues values;
        // Whether the entry is in the list of each row.
        std::vector<bool> matches;
    };

    // Prepares the predicates of the rows; answers whether the rows hold the lists they held.
    bool prepareRows(const QList<std::shared_ptr<VLMeetingEntryFilter>>& filters);
    void countAll(const Entries& entries);
    void countChanged(const Entries& entries);
    // Tests the entries against every row that has not given up, within the work one count
    // may spend on it, and adds each to the counts of the rows it matches.
    void add(const std::vector<CountedEntry*>& entries);

    // Held with the entry, so that no other entry takes its address while it is kept.
    std::unordered_map<const VLMeetingEntry*, CountedEntry> m_counted;
    // Entries taken out of the counts since the last count, to be tested again if still there.
    std::vector<std::shared_ptr<const VLMeetingEntry>> m_changed;
    std::unordered_map<const VLMeetingEntryFilter*, VLEntryPredicate> m_predicates;
    QList<const VLMeetingEntryFilter*> m_rowFilters;
    QList<const VLEntryPredicate*> m_rowPredicates;
    QList<quint64> m_counts;
    QList<bool> m_gaveUp;
    bool m_countsKept = false;
};
