/*
 * Adds entries and attachments to the meeting fixture, entering each new object in the fixture's
 * project so that code under test can find it there. Meetings come first, since addEntry can link
 * an entry to one, and either can then own attachments whose files lie in a temporary folder.
 */
#pragma once

#include "meetingfixture.h"

#include "model/vlattachmentitem.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeetingentry.h"

#include <QFile>
#include <QTemporaryDir>

// Meetings with live entries linked to them, and attachments with real files.
class EntryTest : public MeetingTest
{
protected:
    std::shared_ptr<VLMeeting> addMeeting(int state = VLMeeting::Active)
    {
        auto meeting = newMeeting(state);
        meeting->makeDisplayName();
        project.meetings.append(meeting);
        return meeting;
    }
    // A live entry of the project, linked to the meeting (and agenda item) when given.
    std::shared_ptr<VLMeetingEntry> addEntry(VLMeeting* meeting = nullptr,
                                             VLMeetingAgendaItem* agendaItem = nullptr)
    {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setProject(&project);
        entry->setUid(project.nextEntryId());
        if (meeting) {
            // The link is kept on both sides: the entry knows its meeting and the meeting lists
            // the entry. An agenda item given without a meeting is ignored.
            entry->setMeetingAgendaItem(meeting, agendaItem);
            meeting->entries().append(entry);
        }
        project.entries.append(entry);
        return entry;
    }
    std::shared_ptr<VLAttachmentItem> attachFile(VLAttachmentItemParent& owner,
                                                 QList<std::shared_ptr<VLAttachmentItem>>& list,
                                                 const QString& title)
    {
        auto attachment = VLAttachmentItem::create(&owner, project.nextAttachmentId(),
                                                   QUrl::fromLocalFile(writeFile(title)));
        EXPECT_TRUE(attachment);
        list.append(attachment);
        project.addAttachment(attachment);
        return attachment;
    }
    // A name used twice overwrites the earlier file. The content is flushed when the QFile goes
    // out of scope on return.
    QString writeFile(const QString& name)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
        return path;
    }

private:
    QTemporaryDir m_files;
};
