#include "workspaces/perform/vlfiltercounter.h"

#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"

QList<quint64>
VLFilterCounter::count(const std::map<quint64, std::shared_ptr<VLMeetingEntry>>& entries,
                       const QList<std::shared_ptr<VLMeetingEntryFilter>>& filters)
{
    // Each list's predicate is prepared again only when it changed.
    std::unordered_map<const VLMeetingEntryFilter*, VLEntryPredicate> kept;
    for (const auto& filter : filters) {
        if (!filter || kept.contains(filter.get()))
            continue;
        const auto found = m_predicates.find(filter.get());
        if (found == m_predicates.end() || !(found->second.predicate() == filter->predicate()))
            kept.emplace(filter.get(), VLEntryPredicate(filter->predicate()));
        else
            kept.emplace(filter.get(), std::move(found->second));
    }
    m_predicates = std::move(kept);
    QList<const VLEntryPredicate*> predicates;
    for (const auto& filter : filters)
        predicates.append(filter ? &m_predicates.at(filter.get()) : nullptr);

    QList<quint64> counts(filters.size(), 0);
    for (const auto& [uid, entry] : entries) {
        auto values = m_values.find(entry.get());
        if (values == m_values.end())
            values = m_values.emplace(entry.get(), VLEntryValues(entry)).first;
        for (qsizetype row = 0; row < predicates.size(); ++row) {
            if (predicates[row] && predicates[row]->matches(values->second))
                ++counts[row];
        }
    }
    return counts;
}

void VLFilterCounter::entryDidChange(const VLMeetingEntry& entry)
{
    m_values.erase(&entry);
}

void VLFilterCounter::invalidate()
{
    m_values.clear();
}
