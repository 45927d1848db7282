#pragma once

#include "model/vlattachmentitemparent.h"
#include "model/vldataobject.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <limits>
#include <map>
#include <memory>
#include <optional>

class KXError;
class VLEntryMeetingLink;
class VLMeeting;
class VLMeetingAgendaItem;
class VLMeetingEntryChangeLogEntry;
class VLParticipant;

// One minutes entry of a project: an issue, decision, note or requirement with its state,
// priority, dates, responsible, attachments, links to the meetings (and agenda items) that
// dealt with it, and its change log. Live entries belong to the project and are shared with
// the meetings they are linked to; an archived meeting owns archived copies of its entries.
// The entry is also the row object of the entries lists.
class VLMeetingEntry : public VLDataObject,
                       public VLAttachmentItemParent,
                       public std::enable_shared_from_this<VLMeetingEntry>
{
public:
    static const QString elementName;

    enum Type : int { Issue = 0, Decision = 1, Note = 2, Requirement = 3 };
    enum State : int { Waiting = 0, ToDo = 1, InProgress = 2, Done = 3, Obsolete = 4 };
    enum Priority : int { NoPriority = 0, Low = 1, Medium = 2, High = 3 };
    // The date groups of the entries list (VLEntryDateGroup).
    enum DateGroup : int {
        TodayOrEarlier = 0,
        Tomorrow = 1,
        ThisWeek = 2,
        NextWeek = 3,
        Later = 4
    };
    // meetingUid() without any meeting, agendaItemId() without an agenda item.
    static constexpr quint64 noUid = std::numeric_limits<qint64>::max();

    // uid 0, created now, unchanged, an issue waiting without priority.
    VLMeetingEntry();
    ~VLMeetingEntry() override;

    // Entries are equal when their uids are.
    bool isEqual(const VLMeetingEntry& other) const { return m_uid == other.m_uid; }
    int compareUid(const VLMeetingEntry& other) const;
    QString fileName() const;
    QString folderName() const override;
    // An archived entry's folder lies inside its meeting's folder.
    QString attachmentsFolder() const override;

    // The names written into the change log ("Issue", "ToDo", "High", ...); "" outside the
    // enumerations.
    static QString typeStringForValue(int type);
    static QString stateStringForValue(int state);
    static QString priorityStringForValue(int priority);
    QString typeString() const { return typeStringForValue(m_type); }
    QString stateString() const { return stateStringForValue(m_state); }
    QString priorityString() const { return priorityStringForValue(m_priority); }
    QString localizedTypeString() const;
    QString localizedStateString() const;
    QString localizedPriorityString() const;
    QString typeImageName() const;
    QString stateImageName() const;
    // "" for no priority.
    QString priorityImageName() const;
    QImage typeImage() const;
    QImage stateImage() const;
    QImage priorityImage() const;
    QString responsibleDisplayName() const;
    // The responsible's name in the user's sort order; "" without one.
    QString responsibleName() const;
    QString reponsibleName() const { return responsibleName(); }

    // Values of the entries lists and their predicates.
    QString meetingNames() const { return m_meetingNames; }
    QString meetingIds() const { return m_meetingIds; }
    // The current meeting's uid, else the first linked meeting's, else noUid.
    quint64 meetingUid() const;
    QList<quint64> meetingUids() const;
    // The position of the linked agenda item in the current meeting's agenda, else noUid.
    quint64 agendaItemId() const;
    // Due date minus start date in seconds; 0 when either is missing.
    double duration() const;
    QDateTime startDateForFilter() const;
    QDateTime dueDateForFilter() const { return m_dueDate; }
    // Files the entry into its date group by start date (else due date) under the week
    // start of the locale table.
    void prepareGtdGroupId();
    // The same relative to the given today (a minute count), for filing many entries at once.
    void prepareGtdGroupId(qint64 weekStartDay, qint64 today);
    // The date group of a date (an invalid one for none) relative to today.
    static DateGroup dateGroupForDate(const QDateTime& date, qint64 weekStartDay);
    static DateGroup dateGroupForDate(const QDateTime& date, qint64 weekStartDay, qint64 today);

    // The links, by meeting uid; at most one per meeting. Every change rebuilds the name
    // caches.
    QList<std::shared_ptr<VLEntryMeetingLink>> meetingLinks() const;
    std::shared_ptr<VLEntryMeetingLink> meetingLinkWithMeeting(const VLMeeting* meeting) const;
    bool hasMeeting(const VLMeeting* meeting) const;
    // Stores the link under its meeting's uid, replacing an older link to that meeting.
    void addMeetingLink(const std::shared_ptr<VLEntryMeetingLink>& link);
    void removeMeeting(const VLMeeting* meeting);
    void removeMeetingLink(const VLEntryMeetingLink& link);
    // Sets the agenda item of the link to the meeting, linking the meeting when needed.
    void setMeetingAgendaItem(VLMeeting* meeting, VLMeetingAgendaItem* agendaItem);
    // Clears the agenda item of the link to the meeting when it is that item.
    void removeAgendaItemOfMeeting(const VLMeetingAgendaItem* agendaItem, const VLMeeting* meeting);
    void rebuildMeetingNames();

    // Both raise every linked meeting's minutes change count: undoing a change leaves the
    // minutes out of date as well.
    void incMeetingsChangeCount();
    void decMeetingsChangeCount();

    // Records a change made by key (the new value), a meeting link or attachment change (the
    // meeting's display name or attachment title) or "entryCreated".
    void addChangeLogEntry(const QString& identifier, const QVariant& value);
    void addChangeLogEntry(const QString& identifier, const VLMeeting& meeting);
    // Writes the log as UTF-8 text, one record per change; nothing is written for an empty
    // log.
    bool saveChangeLog(const QString& path, KXError* error) const;
    void clearChangeLog() { m_changeLog.clear(); }

    // A new entry with this entry's values.
    std::shared_ptr<VLMeetingEntry> copy() const;
    // Copies the values, new link records of this entry, and the other's attachment and
    // change records themselves.
    void updateValues(const VLMeetingEntry& other);
    // The duplicate made in the Perform workspace: new uid, the title given (the project makes
    // titles unique), a new log and copies of the attachments. The caller adds it to the
    // project.
    std::shared_ptr<VLMeetingEntry> makeCopy(const QString& title) const;
    // The archived copy kept by the meeting: linked to that meeting alone, its responsible the
    // meeting's snapshot, its attachments archived copies. This entry leaves the meeting.
    std::shared_ptr<VLMeetingEntry> makeArchiveWithMeeting(VLMeeting& meeting);
    // An archived copy is discarded: its attachments leave the project.
    void removeArchive();

    // Participants excluded from the entry in old files, and their names, mails and uids.
    const QList<std::shared_ptr<VLParticipant>>& excludedParticipants() const
    {
        return m_excludedParticipants;
    }
    void setExcludedParticipants(const QList<std::shared_ptr<VLParticipant>>& participants);
    QString excludedParticipantsString() const { return m_excludedParticipantsString; }
    QString excludedParticipantsMails() const { return m_excludedParticipantsMails; }
    QString excludedParticipantsUIds() const { return m_excludedParticipantsUIds; }

    // The text of a CSV column; "" for an unknown key.
    QString stringValueForKey(const QString& key) const;
    // Appends the columns, each made safe for CSV, separated by the separator; no line end.
    void writeCsv(QString& text, const QStringList& keys, const QString& separator) const;

    // Stored and derived keys alike; setting stores the value and does nothing more.
    // Whether valueForKey() knows the key.
    static bool hasKey(const QString& key);
    QVariant valueForKey(const QString& key) const;
    void setValueForKey(const QVariant& value, const QString& key);

    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidStartElement(const QString& elementName) override;
    void xmlParserDidEndElement(const QString& elementName) override;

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
    const QList<std::shared_ptr<VLMeetingEntryChangeLogEntry>>& changeLog() const
    {
        return m_changeLog;
    }

    bool archived() const { return m_archived; }
    void setArchived(bool archived) { m_archived = archived; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    int priority() const { return m_priority; }
    void setPriority(int priority) { m_priority = priority; }
    qint64 refCount() const { return m_refCount; }
    void setRefCount(qint64 refCount) { m_refCount = refCount; }
    QDateTime created() const { return m_created; }
    void setCreated(const QDateTime& created) { m_created = created; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString notes() const { return m_notes; }
    void setNotes(const QString& notes) { m_notes = notes; }
    // The meeting in whose context the entry is shown, or that holds it archived.
    VLMeeting* currentMeeting() const { return m_currentMeeting; }
    void setCurrentMeeting(VLMeeting* meeting) { m_currentMeeting = meeting; }
    const std::shared_ptr<VLParticipant>& responsible() const { return m_responsible; }
    void setResponsible(std::shared_ptr<VLParticipant> responsible);
    QDateTime startDate() const { return m_startDate; }
    void setStartDate(const QDateTime& date) { m_startDate = date; }
    QDateTime dueDate() const { return m_dueDate; }
    void setDueDate(const QDateTime& date) { m_dueDate = date; }
    // The date group of the last grouping.
    std::optional<int> gtdGroupId() const { return m_gtdGroupId; }
    void setGtdGroupId(std::optional<int> group) { m_gtdGroupId = group; }

    // Fields of the entries list's rows.
    bool isGroupRow() const { return m_isGroupRow; }
    void setIsGroupRow(bool groupRow) { m_isGroupRow = groupRow; }
    bool hideBottomRow() const { return m_hideBottomRow; }
    void setHideBottomRow(bool hide) { m_hideBottomRow = hide; }
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height) { m_rowHeight = height; }
    quint64 groupRowId() const { return m_groupRowId; }
    void setGroupRowId(quint64 id) { m_groupRowId = id; }
    quint64 entryCount() const { return m_entryCount; }
    void setEntryCount(quint64 count) { m_entryCount = count; }

private:
    // The meeting an archived copy belongs to, that of its only link; null for a live entry.
    VLMeeting* archivedMeeting() const;
    void adoptMeetingLink(const std::shared_ptr<VLEntryMeetingLink>& link);
    void adoptChildRecord(const QString& elementName);
    void readValue(const QString& elementName);
    void finishReading();

    QList<std::shared_ptr<VLParticipant>> m_excludedParticipants;
    // The child record being read.
    std::shared_ptr<VLDataObject> m_xmlChild;
    bool m_archived = false;
    bool m_isGroupRow = false;
    bool m_hideBottomRow = false;
    int m_type = Issue;
    int m_state = Waiting;
    int m_priority = NoPriority;
    VLProjectServices* m_project = nullptr;
    quint64 m_uid = 0;
    qint64 m_refCount = 0;
    QDateTime m_created;
    QString m_title;
    QString m_notes;
    VLMeeting* m_currentMeeting = nullptr;
    QString m_meetingNames;
    QString m_meetingIds;
    std::shared_ptr<VLParticipant> m_responsible;
    QDateTime m_startDate;
    QDateTime m_dueDate;
    std::optional<int> m_gtdGroupId;
    QString m_excludedParticipantsString;
    QString m_excludedParticipantsMails;
    QString m_excludedParticipantsUIds;
    std::map<quint64, std::shared_ptr<VLEntryMeetingLink>> m_meetings;
    QList<std::shared_ptr<VLAttachmentItem>> m_attachments;
    QList<std::shared_ptr<VLMeetingEntryChangeLogEntry>> m_changeLog;
    double m_rowHeight = 0;
    quint64 m_groupRowId = 0;
    quint64 m_entryCount = 0;
};
