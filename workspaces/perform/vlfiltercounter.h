#pragma once

#include "model/vlentrypredicate.h"

#include <QList>

#include <map>
#include <memory>
#include <unordered_map>

class VLMeetingEntry;
class VLMeetingEntryFilter;

// Counts the entries of each list of the filters list. Between counts it keeps every entry's
// values and every list's prepared predicate, so that after a change of one entry only that
// entry is read again.
class VLFilterCounter
{
public:
    // The number of entries each filter holds, in the filters' order; 0 for none.
    QList<quint64> count(const std::map<quint64, std::shared_ptr<VLMeetingEntry>>& entries,
                         const QList<std::shared_ptr<VLMeetingEntryFilter>>& filters);
    // Only this entry, or its links, changed since the last count.
    void entryDidChange(const VLMeetingEntry& entry);
    // Anything may have changed: every entry is read again at the next count.
    void invalidate();

private:
    // Held with the entry, so that no other entry takes its address while it is kept.
    std::unordered_map<const VLMeetingEntry*, VLEntryValues> m_values;
    std::unordered_map<const VLMeetingEntryFilter*, VLEntryPredicate> m_predicates;
};
