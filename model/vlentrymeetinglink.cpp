/*
 * Stores a link as uids and turns them back into pointers through the project. The link does not
 * own its meeting, agenda item or entry, so they must outlive it. The meeting is looked up as soon
 * as its uid is read, but the agenda item waits for the closing tag, so the two child elements may
 * come in either order.
 */
#include "model/vlentrymeetinglink.h"

#include "model/vl_xmlparser.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlprojectservices.h"
#include "model/vlxmlelementwriter.h"

using namespace Qt::Literals::StringLiterals;

const QString VLEntryMeetingLink::elementName = u"MeetingLink"_s;

VLEntryMeetingLink::VLEntryMeetingLink(VLMeeting* meeting, VLMeetingAgendaItem* agendaItem)
    : m_meeting(meeting)
    , m_agendaItem(agendaItem)
{}

std::shared_ptr<VLEntryMeetingLink> VLEntryMeetingLink::copy() const
{
    auto link = std::make_shared<VLEntryMeetingLink>(m_meeting, m_agendaItem);
    link->m_entry = m_entry;
    return link;
}

QString VLEntryMeetingLink::displayString() const
{
    const QString meetingName = m_meeting ? m_meeting->displayName() : QString();
    if (!m_agendaItem)
        return meetingName;
    // Both parts are filled in by one call, so a "%2" inside a meeting's name is not replaced.
    // "Board" and "2 Budget" give "Board (2 Budget)".
    return u"%1 (%2)"_s.arg(meetingName, m_agendaItem->displayNameWithIndex());
}

int VLEntryMeetingLink::compareUid(const VLEntryMeetingLink& other) const
{
    const quint64 uid = m_meeting ? m_meeting->uid() : 0;
    const quint64 otherUid = other.m_meeting ? other.m_meeting->uid() : 0;
    // Compared instead of subtracted, since 3 - 5 would wrap around in unsigned numbers. A link
    // without a meeting counts as uid 0.
    return uid < otherUid ? -1 : (uid > otherUid ? 1 : 0);
}

void VLEntryMeetingLink::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    writer.writeUnsigned(u"MeetingUID", m_meeting ? m_meeting->uid() : 0);
    if (m_agendaItem)
        writer.writeUnsigned(u"AgendaItem", m_agendaItem->uid());
    writer.finish();
}

void VLEntryMeetingLink::xmlParserDidEndElement(const QString& name)
{
    if (isElement(name, u"MeetingUID")) {
        // A link not yet attached to an entry with a project falls back on the parser's project.
        VLProjectServices* const project =
            m_entry && m_entry->project() ? m_entry->project() : xmlParser()->project();
        // Only meetings being held keep links; an archived meeting holds its own copies.
        const auto meeting = project ? project->meetingWithUID(quint64(integerValue())) : nullptr;
        m_meeting = meeting && meeting->state() == VLMeeting::Active ? meeting.get() : nullptr;
    } else if (isElement(name, u"AgendaItem")) {
        m_agendaItemIndex = quint64(integerValue());
    } else if (isElement(name, elementName)) {
        // Without an AgendaItem element the lookup runs with noAgendaItemIndex.
        if (m_meeting)
            m_agendaItem = m_meeting->meetingAgendaItemWithUid(m_agendaItemIndex).get();
        setChanged(false);
        handParserBack(name);
    }
}
