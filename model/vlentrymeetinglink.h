#pragma once

#include "model/vldataobject.h"

#include <QImage>

#include <limits>
#include <memory>

class VLMeeting;
class VLMeetingAgendaItem;
class VLMeetingEntry;

// Ties a minutes entry to a meeting that dealt with it and, optionally, to the agenda item
// under which it was dealt with. Shown as a token in the entry inspector.
class VLEntryMeetingLink : public VLDataObject
{
public:
    static const QString elementName;
    // The agenda item uid while none has been read.
    static constexpr quint64 noAgendaItemIndex = std::numeric_limits<qint64>::max();

    VLEntryMeetingLink() = default;
    explicit VLEntryMeetingLink(VLMeeting* meeting, VLMeetingAgendaItem* agendaItem = nullptr);

    // Same meeting, agenda item and entry.
    std::shared_ptr<VLEntryMeetingLink> copy() const;

    // The meeting's display name, followed by the agenda item in parentheses when there is one.
    QString displayString() const;
    QString tokenTitle() const { return displayString(); }
    QImage tokenImage() const { return {}; }
    // By the meetings' uids: -1, 0 or 1.
    int compareUid(const VLEntryMeetingLink& other) const;

    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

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
