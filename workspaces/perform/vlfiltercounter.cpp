#include "workspaces/perform/vlfiltercounter.h"

#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vltextpattern.h"

QList<quint64> VLFilterCounter::count(const Entries& entries,
                                      const QList<std::shared_ptr<VLMeetingEntryFilter>>& filters)
{
    const bool sameRows = prepareRows(filters);
    if (m_countsKept && sameRows)
        countChanged(entries);
    // An entry added or removed unannounced leaves the kept entries out of step.
    if (!m_countsKept || !sameRows || m_counted.size() != entries.size())
        countAll(entries);
    m_countsKept = true;
    return m_counts;
}

bool VLFilterCounter::prepareRows(const QList<std::shared_ptr<VLMeetingEntryFilter>>& filters)
{
    // Each list's predicate is prepared again only when it changed.
    bool samePredicates = true;
    std::unordered_map<const VLMeetingEntryFilter*, VLEntryPredicate> kept;
    for (const auto& filter : filters) {
        if (!filter || kept.contains(filter.get()))
            continue;
        const auto found = m_predicates.find(filter.get());
        if (found == m_predicates.end() || !(found->second.predicate() == filter->predicate())) {
            kept.emplace(filter.get(), VLEntryPredicate(filter->predicate()));
            samePredicates = false;
        } else {
            kept.emplace(filter.get(), std::move(found->second));
        }
    }
    m_predicates = std::move(kept);
    QList<const VLMeetingEntryFilter*> rowFilters;
    m_rowPredicates.clear();
    for (const auto& filter : filters) {
        rowFilters.append(filter.get());
        m_rowPredicates.append(filter ? &m_predicates.at(filter.get()) : nullptr);
    }
    const bool sameFilters = rowFilters == m_rowFilters;
    m_rowFilters = std::move(rowFilters);
    return samePredicates && sameFilters;
}

void VLFilterCounter::countAll(const Entries& entries)
{
    m_changed.clear();
    m_counts.fill(0, m_rowPredicates.size());
    m_gaveUp.fill(false, m_rowPredicates.size());
    // The values read before serve again; those of entries no longer there go.
    std::unordered_map<const VLMeetingEntry*, CountedEntry> counted;
    counted.reserve(entries.size());
    std::vector<CountedEntry*> toCount;
    toCount.reserve(entries.size());
    for (const auto& [uid, entry] : entries) {
        auto kept = m_counted.extract(entry.get());
        auto placed =
            kept ? counted.insert(std::move(kept)).position
                 : counted.emplace(entry.get(), CountedEntry{VLEntryValues(entry), {}}).first;
        toCount.push_back(&placed->second);
    }
    add(toCount);
    m_counted = std::move(counted);
}

void VLFilterCounter::countChanged(const Entries& entries)
{
    std::vector<CountedEntry*> toCount;
    for (const auto& entry : m_changed) {
        // An entry removed since is counted no more.
        const auto found = entries.find(entry->uid());
        if (found == entries.end() || found->second != entry)
            continue;
        toCount.push_back(
            &m_counted.emplace(entry.get(), CountedEntry{VLEntryValues(entry), {}}).first->second);
    }
    m_changed.clear();
    add(toCount);
}

void VLFilterCounter::add(const std::vector<CountedEntry*>& entries)
{
    for (CountedEntry* counted : entries)
        counted->matches.assign(m_rowPredicates.size(), false);
    for (qsizetype row = 0; row < m_rowPredicates.size(); ++row) {
        const VLEntryPredicate* predicate = m_rowPredicates[row];
        if (!predicate || m_gaveUp[row])
            continue;
        const VLMatchBudget budget(workPerFilterCount);
        for (CountedEntry* counted : entries) {
            if (predicate->matches(counted->values)) {
                counted->matches[row] = true;
                ++m_counts[row];
            }
            if (budget.isSpent())
                break;
        }
        // A part of the entries tells nothing of the whole.
        if (budget.isSpent()) {
            m_gaveUp[row] = true;
            m_counts[row] = 0;
        }
    }
}

void VLFilterCounter::entryDidChange(const VLMeetingEntry& entry)
{
    // Not kept: taken out already, or not counted since the last full count; an entry new to
    // the counter leaves the kept ones fewer than the project's, and the next count is full.
    const auto counted = m_counted.find(&entry);
    if (counted == m_counted.end())
        return;
    for (qsizetype row = 0; row < m_counts.size(); ++row) {
        if (counted->second.matches[row] && !m_gaveUp[row])
            --m_counts[row];
    }
    m_changed.push_back(entry.shared_from_this());
    m_counted.erase(counted);
}

void VLFilterCounter::invalidate()
{
    m_counted.clear();
    m_changed.clear();
    m_countsKept = false;
}
