#pragma once

#include <QImage>
#include <QString>

#include <memory>

class FileWrapper;
class QDateTime;
class VLAttachmentItem;
class VLDocumentServices;
class VLMeeting;
class VLMeetingEntry;
class VLMeetingType;
class VLParticipant;

// What the records ask of the project they belong to: identifier counters, lookups, unique
// names and the working folders. The project root implements it; tests use fakes.
class VLProjectServices
{
public:
    virtual ~VLProjectServices() = default;

    // The project's participant with that uid, or null.
    virtual std::shared_ptr<VLParticipant> participantWithUID(quint64 uid) const = 0;
    // True when a participant other than the excluded one has a display name equal to the
    // given one without regard to case.
    virtual bool participantWithDisplayNameExclude(const QString& displayName,
                                                   const VLParticipant* exclude) const = 0;
    // Told by a participant whose display name was set, with the name it had before.
    virtual void participantDisplayNameDidChange(const VLParticipant& participant,
                                                 const QString& formerName) = 0;
    // True when a meeting, agenda item or entry refers to the participant.
    virtual bool isParticipantInUse(const VLParticipant& participant) const = 0;
    // True when a meeting type other than the excluded one has that name, without regard to
    // case.
    virtual bool meetingTypeWithNameExclude(const QString& name,
                                            const VLMeetingType* exclude) const = 0;

    // The next uid of the project's attachment counter.
    virtual quint64 nextAttachmentId() = 0;
    // The next uid of the project's meeting counter.
    virtual quint64 nextMeetingId() = 0;
    // Registers an attachment with the project, or takes it out again.
    virtual void addAttachment(const std::shared_ptr<VLAttachmentItem>& attachment) = 0;
    virtual void removeAttachment(const VLAttachmentItem& attachment) = 0;
    // The project's name and GUID.
    virtual QString name() const = 0;
    // The participant who wrote the project; null when none is set.
    virtual std::shared_ptr<VLParticipant> author() const = 0;
    virtual QString guid() const = 0;
    // The save version of the project file being read; the current one otherwise.
    virtual quint64 saveVersion() const = 0;
    // The identifier of the project's linked calendar in the event store; empty when none.
    virtual QString eventCalendarIdentifier() const = 0;
    // The project's live minutes entry with that uid, or null.
    virtual std::shared_ptr<VLMeetingEntry> entryWithUID(quint64 uid) const = 0;
    // The next uid for a new minutes entry: the highest live entry uid plus one.
    virtual quint64 nextEntryId() const = 0;
    // The project's meeting (of any state) or meeting type with that uid, or null.
    virtual std::shared_ptr<VLMeeting> meetingWithUID(quint64 uid) const = 0;
    virtual std::shared_ptr<VLMeetingType> meetingTypeWithUID(quint64 uid) const = 0;
    // The project's working attachments folder (files not yet in the saved package).
    virtual QString attachmentsFolder() const = 0;
    // The icon of a file type given by its extension; a leading "." is ignored.
    virtual QImage imageForFileType(const QString& fileExtension) const = 0;

    // The document that owns the project; null while it has none.
    virtual VLDocumentServices* document() const = 0;
};

// What the records ask of the document that owns their project.
class VLDocumentServices
{
public:
    virtual ~VLDocumentServices() = default;

    // The "attachments" folder of the saved or autosaved package, or the project's working
    // folder when the document has never been saved.
    virtual QString attachmentsDir() const = 0;
    // The "attachments" directory wrapper of the package, made when missing.
    virtual FileWrapper& attachmentsFileWrapper() = 0;
    // Counts one more done change, so the document shows as edited.
    virtual void updateChangeCountDone() = 0;

    // The document's shared date formatters: the date in the medium style, the time in the
    // short style, and both together.
    enum class DateFormatter { ShortDate, Time, LongDate };
    virtual QString stringFromDate(const QDateTime& date, DateFormatter formatter) const = 0;
};
