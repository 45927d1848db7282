#include "model/vlmeetingentry.h"

#include "model/vlattachmentitem.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeeting.h"
#include "model/vlparticipant.h"
#include "model/vlprojectservices.h"

using namespace Qt::Literals::StringLiterals;

QString VLMeetingEntry::fileName() const
{
    return u"entry"_s + QString::number(m_uid);
}

QString VLMeetingEntry::folderName() const
{
    return u"Entry_"_s + QString::number(m_uid);
}

QString VLMeetingEntry::attachmentsFolder() const
{
    if (m_archived && !m_meetings.empty() && m_meetings.begin()->second->meeting())
        return m_meetings.begin()->second->meeting()->attachmentsFolder() + u'/' + folderName();
    return m_project ? m_project->attachmentsFolder() + u'/' + folderName() : folderName();
}

QList<std::shared_ptr<VLEntryMeetingLink>> VLMeetingEntry::meetingLinks() const
{
    QList<std::shared_ptr<VLEntryMeetingLink>> links;
    for (const auto& [uid, link] : m_meetings)
        links.append(link);
    return links;
}

std::shared_ptr<VLEntryMeetingLink>
VLMeetingEntry::meetingLinkWithMeeting(const VLMeeting* meeting) const
{
    if (!meeting)
        return nullptr;
    const auto it = m_meetings.find(meeting->uid());
    return it == m_meetings.end() ? nullptr : it->second;
}

bool VLMeetingEntry::hasMeeting(const VLMeeting* meeting) const
{
    return meetingLinkWithMeeting(meeting) != nullptr;
}

void VLMeetingEntry::addMeetingLink(const std::shared_ptr<VLEntryMeetingLink>& link)
{
    if (link->meeting())
        m_meetings[link->meeting()->uid()] = link;
}

void VLMeetingEntry::removeMeeting(const VLMeeting* meeting)
{
    if (meeting)
        m_meetings.erase(meeting->uid());
}

void VLMeetingEntry::removeMeetingLink(const VLEntryMeetingLink& link)
{
    removeMeeting(link.meeting());
}

void VLMeetingEntry::updateValues(const VLMeetingEntry& other)
{
    m_project = other.m_project;
    m_uid = other.m_uid;
    m_archived = other.m_archived;
    m_responsible = other.m_responsible;
    m_meetings.clear();
    for (const auto& [uid, link] : other.m_meetings) {
        auto copy = link->copy();
        copy->setEntry(this);
        m_meetings[uid] = copy;
    }
    m_attachments = other.m_attachments;
}

std::shared_ptr<VLMeetingEntry> VLMeetingEntry::makeArchiveWithMeeting(VLMeeting& meeting)
{
    auto archive = std::make_shared<VLMeetingEntry>();
    archive->updateValues(*this);
    archive->m_archived = true;
    const auto link = archive->meetingLinkWithMeeting(&meeting);
    archive->m_meetings.clear();
    if (link)
        archive->m_meetings[meeting.uid()] = link;
    archive->m_currentMeeting = &meeting;
    if (m_responsible)
        archive->m_responsible = meeting.addParticipantToArchive(m_responsible);
    archive->m_attachments.clear();
    for (const auto& attachment : std::as_const(m_attachments)) {
        if (auto copy = attachment->makeArchiveWithParent(archive.get())) {
            if (m_project)
                m_project->addAttachment(copy);
            archive->m_attachments.append(std::move(copy));
        }
    }
    archive->setChanged(true);
    removeMeeting(&meeting);
    return archive;
}

void VLMeetingEntry::removeArchive()
{
    if (!m_project)
        return;
    for (const auto& attachment : std::as_const(m_attachments))
        m_project->removeAttachment(*attachment);
}

void VLMeetingEntry::setResponsible(std::shared_ptr<VLParticipant> responsible)
{
    m_responsible = std::move(responsible);
}
