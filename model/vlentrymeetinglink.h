#pragma once

#include "model/vldataobject.h"

#include <limits>
#include <memory>

class VLMeeting;
class VLMeetingAgendaItem;
class VLMeetingEntry;

// Ties a minutes entry to a meeting that dealt with it and, optionally, to the agenda item
// under which it was dealt with.
class VLEntryMeetingLink : public VLDataObject
{
public:
    // The agenda item uid while none has been read.
    static constexpr quint64 noAgendaItemIndex = std::numeric_limits<qint64>::max();

    VLEntryMeetingLink() = default;
    explicit VLEntryMeetingLink(VLMeeting* meeting, VLMeetingAgendaItem* agendaItem = nullptr);

    // Same meeting, agenda item and entry.
    std::shared_ptr<VLEntryMeetingLink> copy() const;

    quint64 agendaItemIndex() const { return m_agendaItemIndex; }
    void setAgendaItemIndex(quint64 index) { m_agendaItemIndex = index; }
    VLMeetingEntry* entry() const { return m_entry; }
    void setEntry(VLMeetingEntry* entry) { m_entry = entry; }
    VLMeeting* meeting() const { return m_meeting; }
    void setMeeting(VLMeeting* meeting) { m_meeting = meeting; }
    VLMeetingAgendaItem* agendaItem() const { return m_agendaItem; }
    void setAgendaItem(VLMeetingAgendaItem* agendaItem) { m_agendaItem = agendaItem; }

private:
    quint64 m_agendaItemIndex = noAgendaItemIndex;
    VLMeetingEntry* m_entry = nullptr;
    VLMeeting* m_meeting = nullptr;
    VLMeetingAgendaItem* m_agendaItem = nullptr;
};
