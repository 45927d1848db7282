#pragma once

#include "model/vldataobject.h"

#include <QDateTime>
#include <QList>
#include <QVariant>

#include <memory>

class VLEntryMeetingLink;
class VLMeeting;
class VLParticipant;

// One item of a meeting's agenda: a title, notes, a responsible participant and its place in
// the meeting's time chain (start, finish, duration and a delay before it).
class VLMeetingAgendaItem : public VLDataObject
{
public:
    static const QString elementName;

    // Same meeting, uid, texts, times and responsible.
    std::shared_ptr<VLMeetingAgendaItem> copy() const;

    // Stores the value and lets the meeting re-chain the times for "start", "finish" and
    // "delay"; the duration follows every change.
    void setValueForKey(const QVariant& value, const QString& key);
    QVariant valueForKey(const QString& key) const;

    QString durationString() const;
    // The title on one line, cut to 27 characters and "..." from 31 characters on.
    QString normalizedTitle() const;
    // "<title> <start> - <finish>, <duration>" with the document's time format.
    QString displayName() const;
    // The same, led by the item's 1-based position in the agenda.
    QString displayNameWithIndex() const;

    // Before the item is deleted: the entry links that point to it let go of it; the
    // deletion's undo gives them back.
    void prepareForDelete();
    void performPostUndoDelete();

    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

    VLMeeting* meeting() const { return m_meeting; }
    void setMeeting(VLMeeting* meeting) { m_meeting = meeting; }
    quint64 uid() const { return m_uid; }
    void setUid(quint64 uid) { m_uid = uid; }
    QString title() const { return m_title; }
    // Also sets the edit title.
    void setTitle(const QString& title);
    QString editTitle() const { return m_editTitle; }
    void setEditTitle(const QString& editTitle) { m_editTitle = editTitle; }
    QString notes() const { return m_notes; }
    // Also sets the edit notes.
    void setNotes(const QString& notes);
    QString editNotes() const { return m_editNotes; }
    void setEditNotes(const QString& editNotes) { m_editNotes = editNotes; }
    QDateTime start() const { return m_start; }
    void setStart(const QDateTime& start) { m_start = start; }
    QDateTime finish() const { return m_finish; }
    void setFinish(const QDateTime& finish) { m_finish = finish; }
    // Seconds between the previous item's finish and this item's start; only values above 0
    // count.
    double delay() const { return m_delay; }
    void setDelay(double delay) { m_delay = delay; }
    // Seconds from start to finish.
    double duration() const { return m_duration; }
    void setDuration(double duration) { m_duration = duration; }
    const std::shared_ptr<VLParticipant>& responsible() const { return m_responsible; }
    void setResponsible(std::shared_ptr<VLParticipant> responsible);

private:
    void updateDuration();

    QList<std::shared_ptr<VLEntryMeetingLink>> m_savedMeetingLinks;
    VLMeeting* m_meeting = nullptr;
    quint64 m_uid = 0;
    QString m_title;
    QString m_editTitle;
    QString m_notes;
    QString m_editNotes;
    QDateTime m_start;
    QDateTime m_finish;
    double m_delay = 0;
    double m_duration = 0;
    std::shared_ptr<VLParticipant> m_responsible;
};
