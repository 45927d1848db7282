#pragma once

#include "model/vlattachmentitemparent.h"
#include "model/vldataobject.h"

#include <QList>

#include <map>
#include <memory>

class VLEntryMeetingLink;
class VLMeeting;
class VLParticipant;

// One minutes entry of a project. Live entries belong to the project and are shared with the
// meetings they are linked to; an archived meeting owns archived copies of its entries.
// This is the entry as meetings see it: identity, responsible, attachments, the links to
// meetings and the archived copy.
class VLMeetingEntry : public VLDataObject, public VLAttachmentItemParent
{
public:
    QString fileName() const;
    QString folderName() const override;
    // Inside the working folder; an archived copy's inside its meeting's folder.
    QString attachmentsFolder() const override;

    // The links by meeting uid; at most one per meeting.
    QList<std::shared_ptr<VLEntryMeetingLink>> meetingLinks() const;
    std::shared_ptr<VLEntryMeetingLink> meetingLinkWithMeeting(const VLMeeting* meeting) const;
    bool hasMeeting(const VLMeeting* meeting) const;
    // Stores the link under its meeting's uid, replacing an older link to that meeting.
    void addMeetingLink(const std::shared_ptr<VLEntryMeetingLink>& link);
    void removeMeeting(const VLMeeting* meeting);
    void removeMeetingLink(const VLEntryMeetingLink& link);

    // Copies project, uid, responsible and archived state, the links (as new link records of
    // this entry) and the attachment records themselves.
    void updateValues(const VLMeetingEntry& other);
    // The archived copy kept by the meeting: linked to that meeting alone, its responsible the
    // meeting's snapshot, its attachments archived copies. This entry leaves the meeting.
    std::shared_ptr<VLMeetingEntry> makeArchiveWithMeeting(VLMeeting& meeting);
    // An archived copy is discarded: its attachments leave the project.
    void removeArchive();

    bool changed() const override { return VLDataObject::changed(); }
    void setChanged(bool changed) override { VLDataObject::setChanged(changed); }
    quint64 uid() const override { return m_uid; }
    void setUid(quint64 uid) override { m_uid = uid; }
    VLProjectServices* project() const override { return m_project; }
    void setProject(VLProjectServices* project) { m_project = project; }
    const QList<std::shared_ptr<VLAttachmentItem>>& attachments() const override
    {
        return m_attachments;
    }
    QList<std::shared_ptr<VLAttachmentItem>>& attachments() { return m_attachments; }

    bool archived() const { return m_archived; }
    void setArchived(bool archived) { m_archived = archived; }
    // The meeting in whose context the entry is shown or archived.
    VLMeeting* currentMeeting() const { return m_currentMeeting; }
    void setCurrentMeeting(VLMeeting* meeting) { m_currentMeeting = meeting; }
    const std::shared_ptr<VLParticipant>& responsible() const { return m_responsible; }
    void setResponsible(std::shared_ptr<VLParticipant> responsible);

private:
    bool m_archived = false;
    VLProjectServices* m_project = nullptr;
    quint64 m_uid = 0;
    VLMeeting* m_currentMeeting = nullptr;
    std::shared_ptr<VLParticipant> m_responsible;
    std::map<quint64, std::shared_ptr<VLEntryMeetingLink>> m_meetings;
    QList<std::shared_ptr<VLAttachmentItem>> m_attachments;
};
