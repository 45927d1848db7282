#include "model/vlentrymeetinglink.h"

VLEntryMeetingLink::VLEntryMeetingLink(VLMeeting* meeting, VLMeetingAgendaItem* agendaItem)
    : m_meeting(meeting)
    , m_agendaItem(agendaItem)
{
}

std::shared_ptr<VLEntryMeetingLink> VLEntryMeetingLink::copy() const
{
    auto link = std::make_shared<VLEntryMeetingLink>(m_meeting, m_agendaItem);
    link->m_entry = m_entry;
    return link;
}
