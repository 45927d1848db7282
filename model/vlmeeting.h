#pragma once

#include "model/vlattachmentitemparent.h"
#include "model/vldataobject.h"
#include "model/vlmeetingreportrenderer.h"
#include "model/vlprojectservices.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QUrl>
#include <QVariant>

#include <map>
#include <memory>

class KXError;
class QTextDocument;
class VLAttachmentItem;
class VLEntryMeetingLink;
class VLMeetingAgendaItem;
class VLMeetingAttachmentItem;
class VLMeetingEntry;
class VLMeetingMinutesItem;
class VLMeetingObjective;
class VLMeetingParticipant;
class VLMeetingType;
class VLParticipant;
struct EventStoreCalendar;

// One meeting of a project: a template, a meeting being planned and held, or an archived
// meeting whose participants and entries are frozen as copies. Owns the meeting's properties,
// participants, objectives, agenda and attachments, keeps its agenda times in one chain,
// its calendar event and the bookkeeping of its invitation and minutes documents.
class VLMeeting : public VLDataObject,
                  public VLAttachmentItemParent,
                  public std::enable_shared_from_this<VLMeeting>
{
public:
    enum State : int { Template = 0, Active = 1, Archived = 2 };
    static const QString elementName;

    // The times of the meeting and of every agenda item, as one undo value.
    struct DateChangeUndo
    {
        struct Item
        {
            QDateTime start;
            QDateTime finish;
            float delay = 0;
        };
        QDateTime start;
        QDateTime finish;
        QList<Item> items;
    };
    // A generated document of the meeting and the date it was made; none for either.
    struct DocumentUndo
    {
        std::shared_ptr<VLAttachmentItem> document;
        QDateTime date;
    };

    // uid 0, a template, created now, changed.
    VLMeeting();
    ~VLMeeting() override;

    // Meetings are equal when their uids are.
    bool isEqual(const VLMeeting& other) const { return m_uid == other.m_uid; }
    int compareUid(const VLMeeting& other) const;
    QString fileName() const;
    QString folderName() const override;
    QString attachmentsFolder() const override;
    QString description() const { return m_displayName; }

    // The name and the start in the document's short date format.
    QString generatedDisplayName() const;
    void makeDisplayName();
    // Finish minus start, in seconds.
    double duration() const;
    QString durationString() const;
    // "2 Hours 1 Minute": whole hours and the minutes of the rounded seconds.
    static QString durationStringForSeconds(double seconds);
    QString localizedStateString() const;
    QString stateImageName() const;
    QImage stateImage() const;
    // The date as the document's formatter shows it; "" without a document.
    QString stringFromDate(const QDateTime& date,
                           VLDocumentServices::DateFormatter formatter) const;

    // By identity of the participant record.
    std::shared_ptr<VLMeetingParticipant>
    meetingParticipantWithParticipant(const VLParticipant* participant) const;
    bool hasParticipant(const VLParticipant* participant) const;
    // An archived meeting's snapshot, else the project's participant.
    std::shared_ptr<VLParticipant> participantWithUID(quint64 uid) const;
    // The snapshot stored under the participant's uid, made from it when there is none.
    std::shared_ptr<VLParticipant>
    addParticipantToArchive(const std::shared_ptr<VLParticipant>& participant);
    // The participant that a record read from a file names by uid. A record of an archived
    // meeting gets the meeting's snapshot, made from the project's participant when the file
    // kept none (older files); any other record gets the project's participant.
    static std::shared_ptr<VLParticipant>
    readParticipantWithUID(VLMeeting* meeting, VLProjectServices* project, quint64 uid);
    QList<std::shared_ptr<VLMeetingObjective>>
    meetingObjectivesAtIndexes(QList<qsizetype> indexes) const;
    QList<std::shared_ptr<VLMeetingAgendaItem>>
    meetingAgendaItemsAtIndexes(QList<qsizetype> indexes) const;
    std::shared_ptr<VLMeetingAgendaItem> meetingAgendaItemWithUid(quint64 uid) const;
    // The item's position in the agenda, by identity; -1 when it is not there.
    qsizetype indexOfAgendaItem(const VLMeetingAgendaItem& item) const;
    // Returns the agenda item counter and counts on.
    quint64 nextAgendaItemId();
    // In the user's participants sort order.
    void sortParticipants();
    // How often sortParticipants() ran.
    quint64 participantSorts() const { return m_participantSorts; }

    // Stores the value, marks the meeting changed and reacts: "name" and "start" remake the
    // display name, "start" and "finish" re-chain the agenda, "name", "location" and the
    // times update the calendar event.
    void setValueForKey(const QVariant& value, const QString& key);
    QVariant valueForKey(const QString& key) const;

    // Copies the values of the other meeting with copies of its participants, objectives,
    // agenda items and attachments.
    void updateValues(const VLMeeting& other);
    // A duplicate meeting, a template of this meeting, a meeting from this template. The caller
    // adds it to the project.
    std::shared_ptr<VLMeeting> makeCopy() const;
    std::shared_ptr<VLMeeting> makeTemplate() const;
    std::shared_ptr<VLMeeting> makeMeeting() const;
    // Freezes participants, responsibles and entries as copies; undone by removeArchive().
    void makeArchive();
    void removeArchive();
    // Before the document removes the meeting, and after that removal was undone.
    void prepareForDelete();
    void performPostUndoDelete();

    // The agenda time chain.
    void startDidChange();
    void finishDidChange();
    void startOfAgendaItemDidChange(VLMeetingAgendaItem& item);
    void finishOfAgendaItemDidChange(VLMeetingAgendaItem& item);
    DateChangeUndo undoDictionaryForDateChange() const;
    // Plain setters: no re-chaining, no event update.
    void setUndoDictionaryForDateChange(const DateChangeUndo& times);

    // The calendar event in the project's linked calendar. Creating and updating ask for
    // access first and finish later on the main thread; without an event store nothing
    // happens.
    void createEvent();
    void createEventInCalendar(const EventStoreCalendar& calendar);
    void updateEvent();
    void removeEvent();
    // Writes the meeting as an iCalendar file into a new private temporary folder; an empty
    // URL with the error when it could not be written.
    QUrl iCalRepresentation(KXError* error) const;
    // The iCalendar text of the meeting, stamped with the given moment (a real instant).
    QString iCalendarText(const QDateTime& stamp) const;

    // The addresses of the participants in their order, blank ones left out and duplicates
    // kept; the project's author too unless "KXDefaultExcludeAuthorWhenSendingMails" is on
    // (vlmeetingmail.cpp).
    QStringList recipients() const;
    // The body of an invitation or minutes mail: the title, then the author, the start and the
    // location under their labels, and the closing words.
    std::unique_ptr<QTextDocument> mailBodyWithTitle(const QString& title) const;

    // The generated documents. Making one renders the report first and changes nothing when
    // that fails.
    bool makeInvitation(const QDateTime& date, KXError* error);
    bool makeInvitation(KXError* error);
    bool makeMeetingMinutes(KXError* error);
    void removeInvitation();
    void removeMeetingMinutes();
    DocumentUndo undoDictionaryForInvitationChange() const;
    void setUndoDictionaryForInvitationChange(const DocumentUndo& invitation);
    DocumentUndo undoDictionaryForMeetingMinutesChange() const;
    void setUndoDictionaryForMeetingMinutesChange(const DocumentUndo& minutes);
    // True without a current document of the kind, or when the meeting changed since it was
    // made.
    bool needNewInvitation() const;
    bool needNewMeetingMinutes() const;
    // An archived meeting keeps its counts.
    void incInvitationChangeCount();
    void decInvitationChangeCount();
    void incMeetingMinutesChangeCount();
    void decMeetingMinutesChangeCount();

    // The "Meeting" element, and its reading with the upgrades of older project files
    // (vlmeetingelement.cpp).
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
    const QList<std::shared_ptr<VLMeetingParticipant>>& participants() const
    {
        return m_participants;
    }
    QList<std::shared_ptr<VLMeetingParticipant>>& participants() { return m_participants; }
    const QList<std::shared_ptr<VLMeetingObjective>>& objectives() const { return m_objectives; }
    QList<std::shared_ptr<VLMeetingObjective>>& objectives() { return m_objectives; }
    const QList<std::shared_ptr<VLMeetingAgendaItem>>& agendaItems() const { return m_agendaItems; }
    QList<std::shared_ptr<VLMeetingAgendaItem>>& agendaItems() { return m_agendaItems; }
    // A template's or meeting's live entries, or an archived meeting's archived copies.
    const QList<std::shared_ptr<VLMeetingEntry>>& entries() const { return m_entries; }
    QList<std::shared_ptr<VLMeetingEntry>>& entries() { return m_entries; }
    const std::map<quint64, std::shared_ptr<VLParticipant>>& archivedParticipants() const
    {
        return m_archivedParticipants;
    }
    // Minutes documents described by old project files; read, never written.
    const QList<std::shared_ptr<VLMeetingMinutesItem>>& meetingMinutes() const
    {
        return m_meetingMinutes;
    }

    quint64 lastAgendaItemId() const { return m_lastAgendaItemId; }
    void setLastAgendaItemId(quint64 id) { m_lastAgendaItemId = id; }
    quint64 saveVersion() const { return m_saveVersion; }
    void setSaveVersion(quint64 version) { m_saveVersion = version; }
    int lastState() const { return m_lastState; }
    void setLastState(int state) { m_lastState = state; }
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    qint64 pre15State() const { return m_pre15State; }
    void setPre15State(qint64 state) { m_pre15State = state; }
    QDateTime created() const { return m_created; }
    void setCreated(const QDateTime& created) { m_created = created; }
    QDateTime invitationDate() const { return m_invitationDate; }
    void setInvitationDate(const QDateTime& date) { m_invitationDate = date; }
    QDateTime minutedDate() const { return m_minutedDate; }
    void setMinutedDate(const QDateTime& date) { m_minutedDate = date; }
    QDateTime archivationDate() const { return m_archivationDate; }
    void setArchivationDate(const QDateTime& date) { m_archivationDate = date; }
    QString icalCalendarIdentifier() const { return m_icalCalendarIdentifier; }
    void setIcalCalendarIdentifier(const QString& id) { m_icalCalendarIdentifier = id; }
    QString outlookCalendarIdentifier() const { return m_outlookCalendarIdentifier; }
    void setOutlookCalendarIdentifier(const QString& id) { m_outlookCalendarIdentifier = id; }
    quint64 invitationChangeCount() const { return m_invitationChangeCount; }
    void setInvitationChangeCount(quint64 count) { m_invitationChangeCount = count; }
    quint64 meetingMinutesChangeCount() const { return m_meetingMinutesChangeCount; }
    void setMeetingMinutesChangeCount(quint64 count) { m_meetingMinutesChangeCount = count; }
    const std::shared_ptr<VLAttachmentItem>& lastInvitation() const { return m_lastInvitation; }
    void setLastInvitation(std::shared_ptr<VLAttachmentItem> item);
    const std::shared_ptr<VLAttachmentItem>& lastMeetingMinutes() const
    {
        return m_lastMeetingMinutes;
    }
    void setLastMeetingMinutes(std::shared_ptr<VLAttachmentItem> item);
    const std::shared_ptr<VLMeetingType>& meetingType() const { return m_meetingType; }
    void setMeetingType(std::shared_ptr<VLMeetingType> type);
    qint64 meetingTypeUid() const { return m_meetingTypeUid; }
    void setMeetingTypeUid(qint64 uid) { m_meetingTypeUid = uid; }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& name) { m_displayName = name; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString location() const { return m_location; }
    void setLocation(const QString& location) { m_location = location; }
    QString agendaNotes() const { return m_agendaNotes; }
    void setAgendaNotes(const QString& notes) { m_agendaNotes = notes; }
    QDateTime start() const { return m_start; }
    void setStart(const QDateTime& start) { m_start = start; }
    QDateTime finish() const { return m_finish; }
    void setFinish(const QDateTime& finish) { m_finish = finish; }

private:
    enum class CalendarWork { Create, Update };
    void requestCalendarAccess(CalendarWork work);
    void createEventInLinkedCalendar();
    void updateEventFromMeeting();
    void chainAgendaItemsAfter(qsizetype index);
    // A new meeting of the project with the next uid and this meeting's values.
    std::shared_ptr<VLMeeting> makeDerivedMeeting(int state) const;
    std::shared_ptr<VLAttachmentItem> renderDocument(VLMeetingReportRenderer::Report report,
                                                     const VLAttachmentItem* replaced,
                                                     const QDateTime& date, KXError* error);
    void adoptDocument(std::shared_ptr<VLAttachmentItem>& slot,
                       std::shared_ptr<VLAttachmentItem> document);
    void dropDocument(std::shared_ptr<VLAttachmentItem>& slot);
    // Reading of the element (vlmeetingelement.cpp).
    void readValue(const QString& elementName);
    int stateForStoredValue(qint64 stored) const;
    void adoptChildRecord(const QString& elementName);
    void adoptAgendaItem(const std::shared_ptr<VLMeetingAgendaItem>& item);
    void adoptAttachment(const std::shared_ptr<VLAttachmentItem>& attachment);
    void adoptLegacyAttachment(const VLMeetingAttachmentItem& legacy);
    void finishReading(const QString& elementName);

    quint64 m_lastAgendaItemId = 0;
    quint64 m_participantSorts = 0;
    quint64 m_saveVersion = 0;
    int m_lastState = Template;
    QList<std::shared_ptr<VLEntryMeetingLink>> m_savedEntries;
    int m_state = Template;
    VLProjectServices* m_project = nullptr;
    quint64 m_uid = 0;
    qint64 m_pre15State = 0;
    QDateTime m_created;
    QDateTime m_invitationDate;
    QDateTime m_minutedDate;
    QDateTime m_archivationDate;
    QString m_icalCalendarIdentifier;
    QString m_outlookCalendarIdentifier;
    quint64 m_invitationChangeCount = 0;
    quint64 m_meetingMinutesChangeCount = 0;
    std::shared_ptr<VLAttachmentItem> m_lastInvitation;
    std::shared_ptr<VLAttachmentItem> m_lastMeetingMinutes;
    std::shared_ptr<VLMeetingType> m_meetingType;
    qint64 m_meetingTypeUid = 0;
    QString m_displayName;
    QString m_name;
    QString m_location;
    QString m_agendaNotes;
    QDateTime m_start;
    QDateTime m_finish;
    QList<std::shared_ptr<VLMeetingParticipant>> m_participants;
    QList<std::shared_ptr<VLMeetingObjective>> m_objectives;
    QList<std::shared_ptr<VLMeetingAgendaItem>> m_agendaItems;
    QList<std::shared_ptr<VLAttachmentItem>> m_attachments;
    QList<std::shared_ptr<VLMeetingEntry>> m_entries;
    std::map<quint64, std::shared_ptr<VLParticipant>> m_archivedParticipants;
    QList<std::shared_ptr<VLMeetingMinutesItem>> m_meetingMinutes;
    // The child record being read.
    std::shared_ptr<VLDataObject> m_xmlChild;
};
