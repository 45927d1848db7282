#include "workspaces/perform/vlfiltercounter.h"

#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vltextpattern.h"

#include <algorithm>

QList<quint64> VLFilterCounter::count(const Entries& entries,
                                      const QList<std::shared_ptr<VLMeetingEntryFilter>>& filters)
{
    const bool sameRows = prepareRows(filters);
    if (m_countsKept && sameRows)
        countChanged(entries);
    // An entry added or removed unannounced leaves the kept entries out of step.
    const bool countEvery = !m_countsKept || !sameRows || m_counted.size() != entries.size();
    // Lists that gave up on the texts as they were are tried again on the texts as they are.
    if (anyGaveUp() && (m_textsChanged || (countEvery && keptTextsChanged(entries)))) {
        for (auto& [filter, prepared] : m_predicates)
            prepared.gaveUp = false;
        m_textsWhenGaveUp.clear();
        countAll(entries);
    } else if (countEvery) {
        countAll(entries);
    }
    m_textsChanged = false;
    if (!anyGaveUp()) {
        m_textsWhenGaveUp.clear();
    } else if (m_textsWhenGaveUp.empty()) {
        for (const auto& [uid, entry] : entries)
            m_textsWhenGaveUp.emplace(uid, textsOf(*entry));
    }
    m_countsKept = true;
    return m_counts;
}

VLFilterCounter::EntryTexts VLFilterCounter::textsOf(const VLMeetingEntry& entry)
{
    return {entry.title(), entry.notes(), entry.responsibleName(), entry.meetingNames()};
}

bool VLFilterCounter::anyGaveUp() const
{
    return std::any_of(m_predicates.cbegin(), m_predicates.cend(),
                       [](const auto& prepared) { return prepared.second.gaveUp; });
}

bool VLFilterCounter::keptTextsChanged(const Entries& entries)
{
    for (const auto& [uid, entry] : entries) {
        const EntryTexts texts = textsOf(*entry);
        const auto [kept, isNew] = m_textsWhenGaveUp.try_emplace(uid, texts);
        if (!isNew && kept->second != texts)
            return true;
    }
    // Every entry is kept now: more kept ones went.
    return m_textsWhenGaveUp.size() != entries.size();
}

bool VLFilterCounter::gaveUp(qsizetype row) const
{
    const PreparedFilter* prepared = m_rowPredicates.value(row);
    return prepared && prepared->gaveUp;
}

bool VLFilterCounter::prepareRows(const QList<std::shared_ptr<VLMeetingEntryFilter>>& filters)
{
    // Each list's predicate is prepared again only when it changed.
    bool samePredicates = true;
    std::unordered_map<const VLMeetingEntryFilter*, PreparedFilter> kept;
    for (const auto& filter : filters) {
        if (!filter || kept.contains(filter.get()))
            continue;
        const auto found = m_predicates.find(filter.get());
        if (found == m_predicates.end() ||
            !(found->second.predicate.predicate() == filter->predicate())) {
            kept.emplace(filter.get(), PreparedFilter{VLEntryPredicate(filter->predicate())});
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
    qsizetype rowsLeft = std::count_if(
        m_rowPredicates.cbegin(), m_rowPredicates.cend(),
        [](const PreparedFilter* prepared) { return prepared && !prepared->gaveUp; });
    qint64 workLeft = workPerCount;
    for (qsizetype row = 0; row < m_rowPredicates.size(); ++row) {
        PreparedFilter* prepared = m_rowPredicates[row];
        if (!prepared)
            continue;
        if (prepared->gaveUp) {
            m_counts[row] = 0;
            continue;
        }
        // Each list may take its even share of what the lists before it left, so that no
        // list takes the work of those after it.
        const qint64 share = workLeft / rowsLeft--;
        const VLMatchBudget budget(share);
        for (CountedEntry* counted : entries) {
            if (prepared->predicate.matches(counted->values)) {
                counted->matches[row] = true;
                ++m_counts[row];
            }
            if (budget.isSpent())
                break;
        }
        workLeft -= share - budget.left();
        // A part of the entries tells nothing of the whole.
        if (budget.isSpent()) {
            prepared->gaveUp = true;
            m_counts[row] = 0;
        }
    }
}

void VLFilterCounter::entryDidChange(const VLMeetingEntry& entry)
{
    if (!m_textsWhenGaveUp.empty() && !m_textsChanged) {
        const auto kept = m_textsWhenGaveUp.find(entry.uid());
        m_textsChanged = kept == m_textsWhenGaveUp.end() || kept->second != textsOf(entry);
    }
    // Not kept: taken out already, or not counted since the last full count; an entry new to
    // the counter leaves the kept ones fewer than the project's, and the next count is full.
    const auto counted = m_counted.find(&entry);
    if (counted == m_counted.end())
        return;
    for (qsizetype row = 0; row < m_counts.size(); ++row) {
        if (counted->second.matches[row] && !gaveUp(row))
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
