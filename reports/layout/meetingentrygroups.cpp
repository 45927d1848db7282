/*
 * Distributes entries over an ordered map from an integer key to a list, then moves the lists out
 * as groups. The map's order puts the groups in ascending keys, and a key without entries makes no
 * group. Sorting happens inside a group afterwards, so the rules never move an entry from one
 * group to another.
 */
#include "reports/layout/meetingentrygroups.h"

#include "model/vlentrymeetinglink.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlsortdescriptor.h"

#include <QVariant>

#include <algorithm>
#include <map>

namespace {

qint64 agendaKey(const VLMeetingEntry& entry, const VLMeeting& meeting)
{
    // No link, a link without an agenda item and an item that the meeting does not list all end at
    // position -1, which becomes the largest key and so sorts last.
    const auto link = entry.meetingLinkWithMeeting(&meeting);
    const VLMeetingAgendaItem* const item = link ? link->agendaItem() : nullptr;
    const qsizetype position = item ? meeting.indexOfAgendaItem(*item) : -1;
    return position < 0 ? MeetingEntryGroup::unassigned : position;
}

// Sorts by the rules, reading each entry's values once rather than at every comparison.
void sortEntries(QList<std::shared_ptr<VLMeetingEntry>>& entries,
                 const QList<VLSortDescriptor>& order)
{
    struct Keyed
    {
        std::shared_ptr<VLMeetingEntry> entry;
        QVariantList values;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (auto& entry : entries) {
        QVariantList values;
        values.reserve(order.size());
        for (const VLSortDescriptor& rule : order)
            values.append(entry->valueForKey(rule.key()));
        // This leaves a null pointer in the caller's list until the last loop puts the sorted
        // entries back, so the values must be read before the move.
        keyed.push_back({std::move(entry), std::move(values)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&order](const Keyed& left, const Keyed& right) {
        for (qsizetype index = 0; index < order.size(); ++index) {
            // The first rule that tells two entries apart decides; a result of 0 passes on to the
            // next rule. Entries equal under every rule return false and keep their order.
            if (const int result = order[index].compare(left.values[index], right.values[index]))
                return result < 0;
        }
        return false;
    });
    for (qsizetype index = 0; index < entries.size(); ++index)
        entries[index] = std::move(keyed[size_t(index)].entry);
}

} // namespace

std::vector<MeetingEntryGroup>
groupMeetingEntries(const QList<std::shared_ptr<VLMeetingEntry>>& entries,
                    const VLMeeting* byAgendaOf, const QList<VLSortDescriptor>& order)
{
    std::map<qint64, QList<std::shared_ptr<VLMeetingEntry>>> byKey;
    for (const auto& entry : entries)
        byKey[byAgendaOf ? agendaKey(*entry, *byAgendaOf) : entry->type()].append(entry);
    std::vector<MeetingEntryGroup> groups;
    groups.reserve(byKey.size());
    for (auto& [key, members] : byKey) {
        if (!order.isEmpty())
            sortEntries(members, order);
        groups.push_back({key, std::move(members)});
    }
    return groups;
}
