#pragma once

#include "model/vlentrypredicate.h"

#include <QList>

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class VLMeetingEntry;
class VLMeetingEntryFilter;

// Counts the entries of each list of the filters list. Between counts it keeps the counts,
// every entry's values and the lists it matched, and every list's prepared predicate, so that
// after a change of one entry only that entry is tested again. One count of every list may
// spend at most workPerCount (VLMatchBudget), each list in turn at most its even share of what
// the lists before it left: a list that needs more gives up and holds no count. It is not
// tried again until its predicate, or the texts of the entries counted when it gave up, change.
class VLFilterCounter
{
public:
    using Entries = std::map<quint64, std::shared_ptr<VLMeetingEntry>>;

    // In VLMatchBudget's units: some milliseconds.
    static constexpr qint64 workPerCount = 25'000'000;

    // The number of entries each filter holds, in the filters' order; 0 for none, and for a
    // list that gave up.
    QList<quint64> count(const Entries& entries,
                         const QList<std::shared_ptr<VLMeetingEntryFilter>>& filters);
    // Whether the list of the row gave up, at the last count or at one before it.
    bool gaveUp(qsizetype row) const;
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
    struct PreparedFilter
    {
        VLEntryPredicate predicate;
        bool gaveUp = false;
    };
    // The texts a list's conditions may read of an entry.
    using EntryTexts = std::array<QString, 4>;
    static EntryTexts textsOf(const VLMeetingEntry& entry);

    // Prepares the predicates of the rows; answers whether the rows hold the lists they held.
    bool prepareRows(const QList<std::shared_ptr<VLMeetingEntryFilter>>& filters);
    void countAll(const Entries& entries);
    void countChanged(const Entries& entries);
    // Tests the entries against every row that has not given up, within the work one count
    // may spend, and adds each to the counts of the rows it matches.
    void add(const std::vector<CountedEntry*>& entries);
    bool anyGaveUp() const;
    // Whether an entry kept in m_textsWhenGaveUp went, or its texts changed; takes in the
    // texts of the entries new since.
    bool keptTextsChanged(const Entries& entries);

    // Held with the entry, so that no other entry takes its address while it is kept.
    std::unordered_map<const VLMeetingEntry*, CountedEntry> m_counted;
    // Entries taken out of the counts since the last count, to be tested again if still there.
    std::vector<std::shared_ptr<const VLMeetingEntry>> m_changed;
    std::unordered_map<const VLMeetingEntryFilter*, PreparedFilter> m_predicates;
    QList<const VLMeetingEntryFilter*> m_rowFilters;
    QList<PreparedFilter*> m_rowPredicates;
    QList<quint64> m_counts;
    bool m_countsKept = false;
    // While a list has given up: the texts of the entries, by uid, as they were then, and
    // whether a told change has changed them since.
    std::map<quint64, EntryTexts> m_textsWhenGaveUp;
    bool m_textsChanged = false;
};
