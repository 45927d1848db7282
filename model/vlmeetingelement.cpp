// The "Meeting" element of VLMeeting: writing, reading, and the upgrades of meetings written
// by older versions of the program.

#include "model/vlmeeting.h"

#include "kit/kxdateextensions.h"
#include "model/vl_xmlparser.h"
#include "model/vlattachmentitem.h"
#include "model/vlentrymeetinglink.h"
#include "model/vllegacydates.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingattachmentitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingminutesitem.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "model/vlxmlelementwriter.h"

#include <QFileInfo>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

const QString VLMeeting::elementName = u"Meeting"_s;

namespace {

Q_LOGGING_CATEGORY(upgradeLog, "velmora.model.upgrade")

// The version of the element this program writes.
constexpr quint64 elementVersion = 18;
// Projects up to this save version kept meeting participants as "Participant" and stored
// the state without the later meanings.
constexpr quint64 lastPre15SaveVersion = 14;
// Up to this save version stateForStoredValue has to translate the stored state; later ones store
// it in its present meaning.
constexpr quint64 lastPre17StateSaveVersion = 16;
// Projects up to this save version numbered agenda items on reading.
constexpr quint64 lastRenumberedAgendaSaveVersion = 18;
// Meeting elements up to this version numbered agenda items by position.
constexpr quint64 lastPositionalAgendaVersion = 17;

} // namespace

// The order of the children matters to the reader, which resolves uids while it goes along: what
// others refer to is written before what refers to it.
void VLMeeting::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    writer.writeInteger(u"UID", qint64(m_uid));
    writer.writeUnsigned(u"State", quint32(m_state));
    // The element's own version, separate from the project's save version. finishReading uses it
    // to decide whether the agenda uids can be kept.
    writer.writeUnsigned(u"Version", elementVersion);
    writer.writeInteger(u"LastAgendaItemId", qint64(m_lastAgendaItemId));
    writer.writeOptionalDate(u"CreationDate", m_created);
    writer.writeOptionalDate(u"InvitationDate", m_invitationDate);
    writer.writeOptionalDate(u"MinutedDate", m_minutedDate);
    writer.writeOptionalDate(u"ArchivationDate", m_archivationDate);
    writer.writeUnsigned(u"InvitationChangeCount", m_invitationChangeCount);
    writer.writeUnsigned(u"MeetingMinutesChangeCount", m_meetingMinutesChangeCount);
    writer.writeOptionalText(u"CalendarEventIdentifier", m_icalCalendarIdentifier);
    writer.writeOptionalText(u"OutlookEventIdentifier", m_outlookCalendarIdentifier);
    // The type is stored by uid and looked up in the project on reading.
    if (m_meetingType)
        writer.writeInteger(u"Type", qint64(m_meetingType->uid()));
    writer.writeOptionalText(u"DisplayName", m_displayName);
    writer.writeOptionalText(u"Name", m_name);
    writer.writeOptionalCData(u"Location", m_location);
    writer.writeOptionalCData(u"AgendaNotes", m_agendaNotes);
    writer.writeOptionalDate(u"Start", m_start);
    writer.writeOptionalDate(u"Finish", m_finish);
    const bool archived = m_state == Archived;
    // The snapshots go first, so they are already in m_archivedParticipants when agenda items and
    // entries name their responsible by uid.
    if (archived) {
        for (const auto& [uid, participant] : m_archivedParticipants)
            writer.writeChild(*participant);
    }
    for (const auto& participant : m_participants)
        writer.writeChild(*participant);
    for (const auto& objective : m_objectives)
        writer.writeChild(*objective);
    // Has to come before the entries: an archived entry names its agenda item by uid, and reading
    // looks that uid up among the items read so far.
    for (const auto& item : m_agendaItems)
        writer.writeChild(*item);
    // An archived meeting owns its entries. Entries of other meetings are not written here; they
    // carry links and put themselves into the meeting's entries when they are read.
    if (archived) {
        for (const auto& entry : m_entries)
            writer.writeChild(*entry);
    }
    for (const auto& attachment : m_attachments)
        writer.writeChild(*attachment);
    writer.finish();
}

// Creates the object for a child element, ties it to this meeting and lets it read itself.
// adoptChildRecord takes it over at the end tag.
void VLMeeting::xmlParserDidStartElement(const QString& name)
{
    VLProjectServices* const project = m_project ? m_project : xmlParser()->project();
    // Without a project the version counts as 0, so the rules for the oldest files apply.
    const quint64 saveVersion = project ? project->saveVersion() : 0;
    const auto meetingParticipant = [this] {
        auto participant = std::make_shared<VLMeetingParticipant>();
        participant->setMeeting(this);
        return participant;
    };
    if (isElement(name, VLParticipant::elementName)) {
        // "Participant" has two meanings. Above save version 14 it is a snapshot of an archived
        // participant, up to 14 it is a meeting participant. adoptChildRecord has to test the same
        // condition, because it casts the child without a check.
        if (saveVersion > lastPre15SaveVersion) {
            auto snapshot = std::make_shared<VLParticipant>();
            snapshot->setProject(project);
            m_xmlChild = snapshot;
        } else {
            m_xmlChild = meetingParticipant();
        }
    } else if (isElement(name, VLMeetingParticipant::elementName)) {
        m_xmlChild = meetingParticipant();
    } else if (isElement(name, VLMeetingObjective::elementName)) {
        auto objective = std::make_shared<VLMeetingObjective>();
        objective->setMeeting(this);
        m_xmlChild = objective;
    } else if (isElement(name, VLMeetingAgendaItem::elementName)) {
        auto item = std::make_shared<VLMeetingAgendaItem>();
        item->setMeeting(this);
        m_xmlChild = item;
    } else if (isElement(name, VLMeetingMinutesItem::elementName)) {
        auto minutes = std::make_shared<VLMeetingMinutesItem>();
        minutes->setMeeting(this);
        m_xmlChild = minutes;
    } else if (isElement(name, VLMeetingAttachmentItem::elementName)) {
        auto legacy = std::make_shared<VLMeetingAttachmentItem>();
        legacy->setMeeting(this);
        m_xmlChild = legacy;
    } else if (isElement(name, VLAttachmentItem::elementName)) {
        m_xmlChild = std::make_shared<VLAttachmentItem>(this);
    } else if (isElement(name, VLMeetingEntry::elementName)) {
        // An entry nested in a meeting is an archived one. Flag and link are set before it reads
        // itself, since its Responsible and AgendaItem elements are resolved through the archived
        // meeting and this link.
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setProject(project);
        entry->setArchived(true);
        entry->setCurrentMeeting(this);
        auto link = std::make_shared<VLEntryMeetingLink>(this);
        link->setEntry(entry.get());
        // The entry files the link under this meeting's uid, so UID has to be read before the
        // first entry; the writer puts it first.
        entry->addMeetingLink(link);
        m_xmlChild = entry;
    } else {
        // Plain values create no child; readValue picks them up at their end tag.
        return;
    }
    handParserToChild(*m_xmlChild);
}

void VLMeeting::xmlParserDidEndElement(const QString& name)
{
    // A pending child means this end tag closes the child and not a value of the meeting. The
    // child is adopted before the pointer is reset, because adoptChildRecord reads it from
    // m_xmlChild.
    if (m_xmlChild) {
        restoreParserLastDelegate();
        adoptChildRecord(name);
        m_xmlChild.reset();
    } else if (isElement(name, elementName)) {
        finishReading(name);
    } else {
        readValue(name);
    }
}

// Takes the value of one plain child element. Names without a branch are skipped.
void VLMeeting::readValue(const QString& name)
{
    VLProjectServices* const project = m_project ? m_project : xmlParser()->project();
    if (isElement(name, u"UID")) {
        m_uid = quint64(integerValue());
    } else if (isElement(name, u"LastAgendaItemId")) {
        m_lastAgendaItemId = quint64(integerValue());
    } else if (isElement(name, u"InvitationChangeCount")) {
        m_invitationChangeCount = quint64(integerValue());
    } else if (isElement(name, u"MeetingMinutesChangeCount")) {
        m_meetingMinutesChangeCount = quint64(integerValue());
    } else if (isElement(name, u"Version")) {
        // The version of this element, kept in m_saveVersion; the project's save version is a
        // different number.
        m_saveVersion = quint64(integerValue());
    } else if (isElement(name, u"State")) {
        const qint64 stored = integerValue();
        // The translated value becomes the state. For projects up to save version 14 the raw
        // number is kept as well, since the translation loses the difference between a stored 1
        // and 2.
        m_state = stateForStoredValue(stored);
        if (project && project->saveVersion() <= lastPre15SaveVersion)
            m_pre15State = stored;
    } else if (isElement(name, u"CreationDate")) {
        m_created = dateValue();
    } else if (isElement(name, u"InvitationDate")) {
        m_invitationDate = dateValue();
    } else if (isElement(name, u"MinutedDate")) {
        m_minutedDate = dateValue();
    } else if (isElement(name, u"ArchivationDate")) {
        m_archivationDate = dateValue();
    } else if (isElement(name, u"Start")) {
        m_start = dateValue();
    } else if (isElement(name, u"Finish")) {
        m_finish = dateValue();
    } else if (isElement(name, u"CalendarEventIdentifier")) {
        m_icalCalendarIdentifier = textValue();
    } else if (isElement(name, u"OutlookEventIdentifier")) {
        m_outlookCalendarIdentifier = textValue();
    } else if (isElement(name, u"DisplayName")) {
        m_displayName = textValue();
    } else if (isElement(name, u"Name")) {
        m_name = textValue();
    } else if (isElement(name, u"Location")) {
        m_location = textValue();
    } else if (isElement(name, u"AgendaNotes")) {
        m_agendaNotes = textValue();
    } else if (isElement(name, u"Type")) {
        // The uid is kept even when the project knows no such type; the type pointer is then null.
        // A uid of 0 or less means no type and starts no lookup.
        m_meetingTypeUid = integerValue();
        if (m_meetingTypeUid > 0)
            m_meetingType =
                project ? project->meetingTypeWithUID(quint64(m_meetingTypeUid)) : nullptr;
    }
}

// The meaning of the stored state changed twice: before save version 15 a stored 1 or 2
// was a meeting and 3 an archived one, in 15 and 16 the values 1 to 3 were meetings.
int VLMeeting::stateForStoredValue(qint64 stored) const
{
    VLProjectServices* const project = m_project ? m_project : xmlParser()->project();
    const quint64 saveVersion = project ? project->saveVersion() : 0;
    // From save version 17 on the number is taken over unchanged.
    if (saveVersion > lastPre17StateSaveVersion)
        return int(stored);
    // A stored 3 is archived in a project of version 14, but active in one of version 16, where
    // archived begins at 4.
    const qint64 firstArchived = saveVersion <= lastPre15SaveVersion ? 3 : 4;
    if (stored == 0)
        return Template;
    return stored >= firstArchived ? Archived : Active;
}

// Files the finished child in the list that fits its element name. The casts rely on
// xmlParserDidStartElement having created the matching type for the same name and save version.
void VLMeeting::adoptChildRecord(const QString& name)
{
    VLProjectServices* const project = m_project ? m_project : xmlParser()->project();
    const quint64 saveVersion = project ? project->saveVersion() : 0;
    if (isElement(name, VLParticipant::elementName) && saveVersion > lastPre15SaveVersion) {
        const auto snapshot = std::static_pointer_cast<VLParticipant>(m_xmlChild);
        // Keyed by uid, so a second snapshot with the same uid replaces the first.
        m_archivedParticipants[snapshot->uid()] = snapshot;
    } else if (isElement(name, VLParticipant::elementName) ||
               isElement(name, VLMeetingParticipant::elementName)) {
        auto participant = std::static_pointer_cast<VLMeetingParticipant>(m_xmlChild);
        // A meeting participant whose person could not be resolved is dropped, so the list holds
        // none without one.
        if (participant->participant())
            m_participants.append(std::move(participant));
    } else if (isElement(name, VLMeetingObjective::elementName)) {
        m_objectives.append(std::static_pointer_cast<VLMeetingObjective>(m_xmlChild));
    } else if (isElement(name, VLMeetingMinutesItem::elementName)) {
        m_meetingMinutes.append(std::static_pointer_cast<VLMeetingMinutesItem>(m_xmlChild));
    } else if (isElement(name, VLMeetingEntry::elementName)) {
        m_entries.append(std::static_pointer_cast<VLMeetingEntry>(m_xmlChild));
    } else if (isElement(name, VLMeetingAgendaItem::elementName)) {
        adoptAgendaItem(std::static_pointer_cast<VLMeetingAgendaItem>(m_xmlChild));
    } else if (isElement(name, VLAttachmentItem::elementName)) {
        adoptAttachment(std::static_pointer_cast<VLAttachmentItem>(m_xmlChild));
    } else if (isElement(name, VLMeetingAttachmentItem::elementName)) {
        adoptLegacyAttachment(*std::static_pointer_cast<VLMeetingAttachmentItem>(m_xmlChild));
    }
}

// Current projects keep the stored uids unless two items share one; older ones number
// the items as they come.
void VLMeeting::adoptAgendaItem(const std::shared_ptr<VLMeetingAgendaItem>& item)
{
    VLProjectServices* const project = m_project ? m_project : xmlParser()->project();
    const quint64 saveVersion = project ? project->saveVersion() : 0;
    if (saveVersion > lastRenumberedAgendaSaveVersion) {
        // A loop and not a single test, because the new number could also belong to an item read
        // before.
        while (meetingAgendaItemWithUid(item->uid())) {
            item->setUid(nextAgendaItemId());
            setChanged(true);
        }
    } else {
        item->setUid(nextAgendaItemId());
    }
    // Keeps the counter at or above the highest uid in use: a stored 3 and an item with uid 7 make
    // it 7.
    m_lastAgendaItemId = std::max(m_lastAgendaItemId, item->uid());
    m_agendaItems.append(item);
}

void VLMeeting::adoptAttachment(const std::shared_ptr<VLAttachmentItem>& attachment)
{
    // A record without a file is dropped and is registered neither here nor with the project.
    if (!attachment->hasFile())
        return;
    m_attachments.append(attachment);
    if (VLProjectServices* const project = m_project ? m_project : xmlParser()->project())
        project->addAttachment(attachment);
    // When several PDFs of one kind are stored, the last one in the file wins.
    if (attachment->type() == VLAttachmentItem::InvitationPdf)
        m_lastInvitation = attachment;
    else if (attachment->type() == VLAttachmentItem::MinutesPdf)
        m_lastMeetingMinutes = attachment;
}

// Only a linked file that still exists as a regular file is taken over, copied into the
// project. An embedded file's bytes are not reachable from here, so it is not converted.
void VLMeeting::adoptLegacyAttachment(const VLMeetingAttachmentItem& legacy)
{
    // The project hands out the attachment id and registers the result, so nothing can be
    // converted without it.
    VLProjectServices* const project = m_project ? m_project : xmlParser()->project();
    if (legacy.fileEmbedded() || !project) {
        qCInfo(upgradeLog).noquote()
            << "Older embedded attachment not converted:" << legacy.fileName();
        return;
    }
    const QFileInfo source(legacy.filePath());
    // Checked before an attachment id is drawn, so a missing source uses up no number.
    if (!source.isAbsolute() || !source.isFile()) {
        qCInfo(upgradeLog).noquote() << "Older linked attachment not found:" << legacy.filePath();
        return;
    }
    QString title = legacy.title();
    // Older titles are stored apart from the extension: "Plan" and "pdf" become "Plan.pdf" before
    // the name is checked against the meeting's attachments.
    if (!legacy.fileExtension().isEmpty())
        title += u'.' + legacy.fileExtension();
    title = getValidAttachmentFilenameExclude(title, nullptr);
    auto attachment = VLAttachmentItem::create(
        this, project->nextAttachmentId(), QUrl::fromLocalFile(source.absoluteFilePath()), title);
    // A failed copy is logged and skipped; the rest of the meeting still loads.
    if (!attachment) {
        qCInfo(upgradeLog).noquote() << "Older linked attachment not copied:" << legacy.filePath();
        return;
    }
    attachment->setType(VLAttachmentItem::UserFile);
    attachment->setState(VLAttachmentItem::Live);
    // From here on it is treated like an attachment read from a current file: listed in the
    // meeting and known to the project.
    m_attachments.append(attachment);
    project->addAttachment(attachment);
    qCInfo(upgradeLog).noquote() << "Older linked attachment converted:" << legacy.filePath()
                                 << "->" << attachment->fileName();
}

// Completes the meeting at its end tag, when all values and children are in. The steps depend on
// their order.
void VLMeeting::finishReading(const QString& name)
{
    // Cleared first, so that the upgrades below can set the flag again. Filling in a missing name
    // or time does not set it.
    setChanged(false);
    if (m_displayName.isEmpty())
        makeDisplayName();
    // A missing start becomes today at 8:00. The finish is checked afterwards because it falls
    // back to the start, which gives a meeting of zero length.
    if (!m_start.isValid())
        m_start = KXDateExtensions::todayWithHourMinutesSeconds(8, 0, 0);
    if (!m_finish.isValid())
        m_finish = m_start;

    VLProjectServices* const project = m_project ? m_project : xmlParser()->project();
    if (project && vllegacydates::storesLocalTimes(project->saveVersion())) {
        const int offset = vllegacydates::currentSystemOffset();
        // Dates that were not stored stay invalid and are not shifted. The agenda items are not
        // touched here, as each one shifts its own times when it ends.
        for (QDateTime* date : {&m_created, &m_start, &m_finish, &m_invitationDate, &m_minutedDate,
                                &m_archivationDate}) {
            if (date->isValid())
                *date = date->addSecs(offset);
        }
        setChanged(true);
    }

    // Uids of such elements are trusted as they are. The counter moves one beyond the highest:
    // after items 1 to 3 and a stored 3 it stands at 4.
    if (m_saveVersion > lastPositionalAgendaVersion) {
        if (!m_agendaItems.isEmpty())
            m_lastAgendaItemId += 1;
    } else {
        // Entry links of these files name agenda items by position. The new numbers go into
        // the file with the next save of the user's own changes; reading alone leaves the
        // document unedited, and the next reading numbers the items the same way.
        m_lastAgendaItemId = 0;
        // With the counter back at 0 the numbers depend on the order in the list alone, whatever
        // adoptAgendaItem assigned while reading.
        if (!m_agendaItems.isEmpty()) {
            for (const auto& item : std::as_const(m_agendaItems)) {
                item->setUid(nextAgendaItemId());
                item->setChanged(true);
            }
            m_lastAgendaItemId += 1;
            setChanged(true);
        }
    }

    sortParticipants();
    // Hands the parser back to its previous delegate, so it has to stay the last step.
    handParserBack(name);
}
