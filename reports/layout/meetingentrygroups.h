#pragma once

#include <QList>

#include <limits>
#include <memory>
#include <vector>

class VLMeeting;
class VLMeetingEntry;
class VLSortDescriptor;

// The entries of a report in the groups it prints them in.
struct MeetingEntryGroup
{
    // The key of the entries grouped under an agenda item that is not in the meeting.
    static constexpr qint64 unassigned = std::numeric_limits<qint64>::max();

    // The entry type, or the position of the agenda item in the meeting's agenda.
    qint64 key = 0;
    QList<std::shared_ptr<VLMeetingEntry>> entries;
};

// Gathers the entries by type or, given a meeting, by the agenda item each is linked to in it,
// in ascending keys, so that entries of no agenda item of the meeting come last. Each group
// keeps the entries' order, sorted by the rules where there are any; the sort is stable.
std::vector<MeetingEntryGroup>
groupMeetingEntries(const QList<std::shared_ptr<VLMeetingEntry>>& entries,
                    const VLMeeting* byAgendaOf, const QList<VLSortDescriptor>& order);
