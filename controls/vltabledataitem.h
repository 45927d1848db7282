#pragma once

#include <QImage>
#include <QString>

#include <memory>

// The row behind an entry of a sidebar, group or participant list. The record it shows is held
// weakly: a row painted after its record was removed finds nothing.
struct VLTableDataItem
{
    bool isGroup = false;
    bool isSeparator = false;
    QString title;
    QString notes;
    QString imageName;
    QImage image;
    std::weak_ptr<void> representedObject;
    double rowHeight = 0;
    quint64 itemCount = 0;

    // The record, when it still exists and is of that type (the owner knows which).
    template <class Record> std::shared_ptr<Record> represented() const
    {
        return std::static_pointer_cast<Record>(representedObject.lock());
    }
};

// The row behind an entry of the meeting details: a section header or one record of the
// meeting's participants, objectives, agenda items or attachments.
struct VLMeetingTableDataItem
{
    enum DataType : qint32 {
        SectionHeader = 2,
        MeetingParticipant = 3,
        Objective = 4,
        AgendaItem = 5,
        Attachment = 6,
    };

    qint32 dataType = SectionHeader;
    std::weak_ptr<void> meeting;
    std::weak_ptr<void> representedObject;
    QString caption;

    template <class Record> std::shared_ptr<Record> represented() const
    {
        return std::static_pointer_cast<Record>(representedObject.lock());
    }
};
