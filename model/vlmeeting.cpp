/*
 * Holds one meeting's data and keeps what depends on it in step: display name, agenda times,
 * calendar event, archive snapshots and generated PDFs. Changes made by key run through a table of
 * plain setters, after which setValueForKey() starts the follow-up work, such as rebuilding the
 * agenda chain and updating the event. Archiving swaps live participants and entries for
 * snapshots, and removing the archive looks the live ones up again by uid. New PDFs are rendered
 * first and only then replace the old ones, stamped with a change count that later tells whether
 * they are out of date.
 */
#include "model/vlmeeting.h"

#include "kit/defaults.h"
#include "kit/errorpresenter.h"
#include "kit/eventstore.h"
#include "kit/kxclock.h"
#include "kit/kxdateextensions.h"
#include "kit/kxerror.h"
#include "kit/kximage.h"
#include "kit/kxstring.h"
#include "kit/processglobals.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/filesystem.h"
#include "model/vlattachmentitem.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlkeytable.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlmeetingtime.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"

#include <QDir>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using vlmeetingtime::addSeconds;
using vlmeetingtime::secondsBetween;

namespace {

const QString localizeableStrings = u"LocalizeableStrings"_s;
const QString planViewStrings = u"VLPlanViewStrings"_s;
// makeTemplate() appends this text and makeMeeting() removes it. Both look it up when they run, so
// a suffix added under another translation stays in the name.
const QString templateNameSuffixKey = u"DefaultTemplateNameSuffix"_s;
// The length startDidChange() gives a meeting without agenda items.
constexpr double secondsPerHour = 3600;

// Copies the records in order and points each copy at the given meeting, the one that will hold
// it. The list must hold no null records.
template <class Record>
QList<std::shared_ptr<Record>> copiesFor(const QList<std::shared_ptr<Record>>& records,
                                         VLMeeting* meeting)
{
    QList<std::shared_ptr<Record>> copies;
    copies.reserve(records.size());
    for (const auto& record : records) {
        auto copy = record->copy();
        copy->setMeeting(meeting);
        copies.append(std::move(copy));
    }
    return copies;
}

// Returns the records in list order, whatever the order of the indexes. Indexes outside the list
// are skipped, and one given twice yields its record twice. With three records, the indexes 4, 2,
// 0 give the records 0 and 2.
template <class Record>
QList<std::shared_ptr<Record>> recordsAtIndexes(const QList<std::shared_ptr<Record>>& records,
                                                QList<qsizetype> indexes)
{
    // The indexes were passed by value, so sorting them leaves the caller's list alone.
    std::sort(indexes.begin(), indexes.end());
    QList<std::shared_ptr<Record>> result;
    for (const qsizetype index : indexes) {
        if (index >= 0 && index < records.size())
            result.append(records.at(index));
    }
    return result;
}

struct EventInstants
{
    QDateTime start;
    QDateTime end;
};

// The meeting's start and finish as the real instants they name in the computer's time
// zone. A start moved forward out of a skipped hour takes the end along, so that the meeting
// keeps its length instead of ending where it starts; a finish stored before the start ends
// the event at its start.
EventInstants eventInstants(const VLMeeting& meeting)
{
    const QDateTime start = kx::Clock::instantFromWallClock(meeting.start());
    QDateTime end = kx::Clock::instantFromWallClock(meeting.finish());
    // With either time invalid there is no length to keep and nothing to order, so both go back as
    // they are. iCalendarText() then leaves out the line of an invalid one.
    if (!start.isValid() || !end.isValid())
        return {start, end};
    // The typed clock reading is labelled as UTC so that the comparison below is between clock
    // readings and no time zone rule shifts it.
    const QDateTime typed(meeting.start().date(), meeting.start().time(), QTimeZone::utc());
    // A start that does not read back as typed was moved. If 02:30 became 03:30 and the finish was
    // typed as 03:15, the end becomes 03:30 plus 45 minutes, 04:15.
    if (kx::Clock::wallClockFromInstant(start) != typed)
        end = start.addMSecs(meeting.start().msecsTo(meeting.finish()));
    return {start, std::max(start, end)};
}

// Formats the date's own clock reading and adds a literal Z, so the argument must already be in
// UTC. 5 March 2024, 09:07:00 becomes 20240305T090700Z. The C locale keeps the digits independent
// of the user's settings.
QString iCalendarTime(const QDateTime& instant)
{
    return QLocale::c().toString(instant, u"yyyyMMdd'T'HHmmss'Z'"_s);
}

// Built at the first call and shared by all meetings. The setters here only store the converted
// value; what a new name, location, start or finish brings with it happens in setValueForKey(). A
// value that cannot be converted arrives as the default of its type, such as 0 or an empty string.
const VLKeyTable<VLMeeting>& keyTable()
{
    using M = VLMeeting;
    static const VLKeyTable<M> table{
        {u"uid"_s, [](const M& m) { return QVariant(m.uid()); },
         [](M& m, const QVariant& v) {
             m.setUid(v.toULongLong());
         }},
        {u"state"_s, [](const M& m) { return QVariant(m.state()); },
         [](M& m, const QVariant& v) {
             m.setState(v.toInt());
         }},
        {u"name"_s, [](const M& m) { return QVariant(m.name()); },
         [](M& m, const QVariant& v) {
             m.setName(v.toString());
         }},
        {u"location"_s, [](const M& m) { return QVariant(m.location()); },
         [](M& m, const QVariant& v) {
             m.setLocation(v.toString());
         }},
        {u"agendaNotes"_s, [](const M& m) { return QVariant(m.agendaNotes()); },
         [](M& m, const QVariant& v) {
             m.setAgendaNotes(v.toString());
         }},
        {u"start"_s, [](const M& m) { return QVariant(m.start()); },
         [](M& m, const QVariant& v) {
             m.setStart(v.toDateTime());
         }},
        {u"finish"_s, [](const M& m) { return QVariant(m.finish()); },
         [](M& m, const QVariant& v) {
             m.setFinish(v.toDateTime());
         }},
        {u"displayName"_s, [](const M& m) { return QVariant(m.displayName()); },
         [](M& m, const QVariant& v) {
             m.setDisplayName(v.toString());
         }},
        {u"created"_s, [](const M& m) { return QVariant(m.created()); },
         [](M& m, const QVariant& v) {
             m.setCreated(v.toDateTime());
         }},
        {u"invitationDate"_s, [](const M& m) { return QVariant(m.invitationDate()); },
         [](M& m, const QVariant& v) {
             m.setInvitationDate(v.toDateTime());
         }},
        {u"minutedDate"_s, [](const M& m) { return QVariant(m.minutedDate()); },
         [](M& m, const QVariant& v) {
             m.setMinutedDate(v.toDateTime());
         }},
        {u"archivationDate"_s, [](const M& m) { return QVariant(m.archivationDate()); },
         [](M& m, const QVariant& v) {
             m.setArchivationDate(v.toDateTime());
         }},
        {u"icalCalendarIdentifier"_s,
         [](const M& m) { return QVariant(m.icalCalendarIdentifier()); },
         [](M& m, const QVariant& v) {
             m.setIcalCalendarIdentifier(v.toString());
         }},
        {u"outlookCalendarIdentifier"_s,
         [](const M& m) { return QVariant(m.outlookCalendarIdentifier()); },
         [](M& m, const QVariant& v) {
             m.setOutlookCalendarIdentifier(v.toString());
         }},
        {u"invitationChangeCount"_s, [](const M& m) { return QVariant(m.invitationChangeCount()); },
         [](M& m, const QVariant& v) {
             m.setInvitationChangeCount(v.toULongLong());
         }},
        {u"meetingMinutesChangeCount"_s,
         [](const M& m) { return QVariant(m.meetingMinutesChangeCount()); },
         [](M& m, const QVariant& v) {
             m.setMeetingMinutesChangeCount(v.toULongLong());
         }},
        {u"meetingType"_s, [](const M& m) { return QVariant::fromValue(m.meetingType()); },
         [](M& m, const QVariant& v) {
             // A variant holding another type gives a null pointer, which clears the meeting type.
             m.setMeetingType(v.value<std::shared_ptr<VLMeetingType>>());
         }},
        {u"duration"_s,
         [](const M& m) {
             return QVariant(m.duration());
         }},
        {u"durationString"_s,
         [](const M& m) {
             return QVariant(m.durationString());
         }},
        {u"localizedStateString"_s,
         [](const M& m) {
             return QVariant(m.localizedStateString());
         }},
    };
    return table;
}

} // namespace

VLMeeting::VLMeeting()
    : m_created(kx::Clock::now())
{
    // A new meeting counts as changed from the start.
    setChanged(true);
}

VLMeeting::~VLMeeting() = default;

// Compares instead of subtracting, because the difference of two unsigned 64-bit uids would wrap
// around and lose its sign.
int VLMeeting::compareUid(const VLMeeting& other) const
{
    return m_uid < other.m_uid ? -1 : m_uid > other.m_uid ? 1 : 0;
}

QString VLMeeting::fileName() const
{
    return u"meeting"_s + QString::number(m_uid);
}

QString VLMeeting::folderName() const
{
    return u"Meeting_"_s + QString::number(m_uid);
}

// Without a project the result is only the relative folder name, for example Meeting_12 for uid
// 12.
QString VLMeeting::attachmentsFolder() const
{
    return m_project ? m_project->attachmentsFolder() + u'/' + folderName() : folderName();
}

// Derived texts

QString VLMeeting::generatedDisplayName() const
{
    // Joins the name and the short start date with a space. Without a name the date stands alone,
    // and without a valid start the name does.
    QString name = kx::isNullOrEmpty(m_name) ? u""_s : m_name;
    if (m_start.isValid()) {
        if (!name.isEmpty())
            name += u' ';
        name += stringFromDate(m_start, VLDocumentServices::DateFormatter::ShortDate);
    }
    return name;
}

// Overwrites the stored name, including one set through the displayName key, which therefore lasts
// only until the name or start is next changed by key.
void VLMeeting::makeDisplayName()
{
    m_displayName = generatedDisplayName();
}

// In seconds, and negative when the finish lies before the start; durationStringForSeconds()
// handles that case for display.
double VLMeeting::duration() const
{
    return secondsBetween(m_start, m_finish);
}

QString VLMeeting::durationString() const
{
    return durationStringForSeconds(duration());
}

// Rounds to whole seconds first and then drops the seconds left over, so 3599.6 counts as one full
// hour while 59 gives 0 minutes. 5400 gives 1 hour and 30 minutes, and 3600 gives the hour alone.
// Hours are not grouped into days: 90000 shows as 25 hours.
QString VLMeeting::durationStringForSeconds(double seconds)
{
    // A finish before the start shows as no time.
    const qint64 s = std::max<qint64>(0, std::llround(seconds));
    // The minutes within the hour; the whole hours are counted separately below.
    const qint64 minutes = (s / 60) % 60;
    const QString minuteWord =
        Strings::text(localizeableStrings, minutes == 1 ? u"Minute"_s : u"Minutes"_s);
    const QString minutePart = QString::number(minutes) + u' ' + minuteWord;
    if (s < 3600)
        return minutePart;
    const qint64 hours = s / 3600;
    QString text = QString::number(hours) + u' ' +
                   Strings::text(localizeableStrings, hours == 1 ? u"Hour"_s : u"Hours"_s);
    if (minutes != 0)
        text += u' ' + minutePart;
    return text;
}

QString VLMeeting::localizedStateString() const
{
    // Indexed by the state's number, so the order must match the state constants. The range check
    // below is needed because the state key accepts any integer.
    static const QString keys[] = {u"MeetingStateTemplate"_s, u"MeetingStateActive"_s,
                                   u"MeetingStateArchived"_s};
    return m_state >= Template && m_state <= Archived
               ? Strings::text(localizeableStrings, keys[m_state])
               : QString();
}

QString VLMeeting::stateImageName() const
{
    return m_state == Template ? u"VLMeetingTemplateTemplate"_s : u"VLMeetingSendTemplate"_s;
}

QImage VLMeeting::stateImage() const
{
    return kx::imageNamed(stateImageName());
}

// Formatting belongs to the project's document, so a meeting without a project or document gets a
// null string, as does an invalid date.
QString VLMeeting::stringFromDate(const QDateTime& date,
                                  VLDocumentServices::DateFormatter formatter) const
{
    VLDocumentServices* const document = m_project ? m_project->document() : nullptr;
    return document && date.isValid() ? document->stringFromDate(date, formatter) : QString();
}

// Lookups

std::shared_ptr<VLMeetingParticipant>
VLMeeting::meetingParticipantWithParticipant(const VLParticipant* participant) const
{
    // Compares addresses, not uids. In an archived meeting the participants are snapshots, so a
    // live participant with the same uid is not found. A null argument finds the first meeting
    // participant that has no participant.
    for (const auto& meetingParticipant : m_participants) {
        if (meetingParticipant->participant().get() == participant)
            return meetingParticipant;
    }
    return nullptr;
}

// Being responsible for an agenda item counts too, even for someone who is not on the participant
// list. The comparison is again by address.
bool VLMeeting::hasParticipant(const VLParticipant* participant) const
{
    return meetingParticipantWithParticipant(participant) ||
           std::any_of(m_agendaItems.cbegin(), m_agendaItems.cend(),
                       [&](const auto& item) { return item->responsible().get() == participant; });
}

// An archived meeting answers from its snapshots alone and never falls back to the project, so it
// does not hand out live participants. Other states ask the project.
std::shared_ptr<VLParticipant> VLMeeting::participantWithUID(quint64 uid) const
{
    if (m_state == Archived) {
        const auto it = m_archivedParticipants.find(uid);
        return it == m_archivedParticipants.end() ? nullptr : it->second;
    }
    return m_project ? m_project->participantWithUID(uid) : nullptr;
}

std::shared_ptr<VLParticipant>
VLMeeting::addParticipantToArchive(const std::shared_ptr<VLParticipant>& participant)
{
    // The subscript creates an empty slot for a new uid, which is filled once. Later calls return
    // that same snapshot, so a person who takes part and is also responsible for items is one
    // object throughout the archive. The participant must not be null.
    auto& snapshot = m_archivedParticipants[participant->uid()];
    if (!snapshot)
        snapshot = participant->copy();
    return snapshot;
}

std::shared_ptr<VLParticipant>
VLMeeting::readParticipantWithUID(VLMeeting* meeting, VLProjectServices* project, quint64 uid)
{
    // Resolves a stored uid for a meeting being read. Outside an archive the live participant is
    // the answer. In an archived meeting an existing snapshot wins, otherwise one is made from the
    // live participant, and null is left when neither exists.
    const auto live = project ? project->participantWithUID(uid) : nullptr;
    if (!meeting || meeting->state() != Archived)
        return live;
    if (auto snapshot = meeting->participantWithUID(uid))
        return snapshot;
    return live ? meeting->addParticipantToArchive(live) : nullptr;
}

QList<std::shared_ptr<VLMeetingObjective>>
VLMeeting::meetingObjectivesAtIndexes(QList<qsizetype> indexes) const
{
    return recordsAtIndexes(m_objectives, std::move(indexes));
}

QList<std::shared_ptr<VLMeetingAgendaItem>>
VLMeeting::meetingAgendaItemsAtIndexes(QList<qsizetype> indexes) const
{
    return recordsAtIndexes(m_agendaItems, std::move(indexes));
}

// Returns the first match, or null when no item has the uid.
std::shared_ptr<VLMeetingAgendaItem> VLMeeting::meetingAgendaItemWithUid(quint64 uid) const
{
    for (const auto& item : m_agendaItems) {
        if (item->uid() == uid)
            return item;
    }
    return nullptr;
}

// Looks for this very object, not for an equal uid: copied meetings have agenda items of their
// own, and those give -1 here.
qsizetype VLMeeting::indexOfAgendaItem(const VLMeetingAgendaItem& item) const
{
    const auto it = std::find_if(m_agendaItems.cbegin(), m_agendaItems.cend(),
                                 [&item](const auto& each) { return each.get() == &item; });
    return it == m_agendaItems.cend() ? -1 : it - m_agendaItems.cbegin();
}

// Returns the current value and then advances, so the counter always holds the next free number.
// updateValues() copies it along with the agenda, so that new items in a copy do not repeat the
// uids of copied ones.
quint64 VLMeeting::nextAgendaItemId()
{
    return m_lastAgendaItemId++;
}

void VLMeeting::sortParticipants()
{
    // Counts the sorts made.
    ++m_participantSorts;
    // The sort order is read once, before sorting, so that every comparison uses the same key.
    const QString key = VLParticipant::selectorNameForSortOrder(
        Defaults::shared().integerValue(VLParticipant::sortOrderDefaultsKey));
    // Values are compared as plain strings by character code, so capitals come before small
    // letters and "10" before "9". Participants with equal values keep their present order.
    std::stable_sort(m_participants.begin(), m_participants.end(),
                     [&key](const auto& a, const auto& b) {
                         return a->valueForKey(key).toString() < b->valueForKey(key).toString();
                     });
}

// Changing by key

void VLMeeting::setValueForKey(const QVariant& value, const QString& key)
{
    // The value must be stored before the follow-up calls below, which read it from the members.
    // Code that calls a plain setter directly gets none of them.
    keyTable().setValue(*this, value, key);
    setChanged(true);
    if (key == u"name") {
        makeDisplayName();
        updateEvent();
    } else if (key == u"location") {
        updateEvent();
    } else if (key == u"start") {
        // Both are needed: the display name contains the start date, and the agenda chain begins
        // at the start. startDidChange() also updates the event.
        makeDisplayName();
        startDidChange();
    } else if (key == u"finish") {
        finishDidChange();
    }
}

QVariant VLMeeting::valueForKey(const QString& key) const
{
    return keyTable().value(*this, key);
}

void VLMeeting::setLastInvitation(std::shared_ptr<VLAttachmentItem> item)
{
    m_lastInvitation = std::move(item);
}

void VLMeeting::setLastMeetingMinutes(std::shared_ptr<VLAttachmentItem> item)
{
    m_lastMeetingMinutes = std::move(item);
}

void VLMeeting::setMeetingType(std::shared_ptr<VLMeetingType> type)
{
    m_meetingType = std::move(type);
}

// Copies

void VLMeeting::updateValues(const VLMeeting& other)
{
    // Takes over the other meeting's contents but not its uid, creation date, calendar
    // identifiers, entries or archive snapshots. As the event identifier stays behind, changing a
    // copy does not move the original's calendar event.
    m_project = other.m_project;
    m_state = other.m_state;
    m_invitationDate = other.m_invitationDate;
    m_minutedDate = other.m_minutedDate;
    m_archivationDate = other.m_archivationDate;
    m_meetingType = other.m_meetingType;
    m_displayName = other.m_displayName;
    m_name = other.m_name;
    m_location = other.m_location;
    m_agendaNotes = other.m_agendaNotes;
    m_start = other.m_start;
    m_finish = other.m_finish;
    m_invitationChangeCount = other.m_invitationChangeCount;
    m_meetingMinutesChangeCount = other.m_meetingMinutesChangeCount;
    m_lastAgendaItemId = other.m_lastAgendaItemId;

    // These are deep copies that belong to this meeting, so editing them leaves the other
    // meeting's records alone.
    m_participants = copiesFor(other.m_participants, this);
    m_objectives = copiesFor(other.m_objectives, this);
    m_agendaItems = copiesFor(other.m_agendaItems, this);

    // The two document pointers must refer to items of this meeting's own list. They are cleared
    // first and set again in the loop, when the copy of the matching attachment turns up.
    m_attachments.clear();
    m_lastInvitation.reset();
    m_lastMeetingMinutes.reset();
    for (const auto& attachment : other.m_attachments) {
        auto copy = attachment->makeCopyWithParent(this);
        // An attachment that cannot be copied is left out. If it was the last invitation or
        // minutes, that pointer stays null and the document counts as out of date.
        if (!copy)
            continue;
        if (attachment == other.m_lastInvitation)
            m_lastInvitation = copy;
        if (attachment == other.m_lastMeetingMinutes)
            m_lastMeetingMinutes = copy;
        m_attachments.append(std::move(copy));
    }
    setChanged(true);
}

// Shared first step of makeCopy(), makeTemplate() and makeMeeting(). The uid is assigned before
// the values are copied, so folderName() already names the new meeting's folder while attachments
// are copied. Without a project the uid is 0.
std::shared_ptr<VLMeeting> VLMeeting::makeDerivedMeeting(int state) const
{
    auto meeting = std::make_shared<VLMeeting>();
    meeting->m_project = m_project;
    meeting->m_uid = m_project ? m_project->nextMeetingId() : 0;
    meeting->updateValues(*this);
    // Must follow updateValues(), which has just copied the source's state.
    meeting->m_state = state;
    return meeting;
}

std::shared_ptr<VLMeeting> VLMeeting::makeCopy() const
{
    auto meeting = makeDerivedMeeting(Active);
    // The source may carry a display name set by hand, so the copy gets a generated one.
    meeting->makeDisplayName();
    meeting->setChanged(true);
    return meeting;
}

std::shared_ptr<VLMeeting> VLMeeting::makeTemplate() const
{
    auto meeting = makeDerivedMeeting(Template);
    // A template has not been sent or minuted, so both dates go, and further down the copied
    // documents as well.
    meeting->m_invitationDate = QDateTime();
    meeting->m_minutedDate = QDateTime();
    meeting->m_name = m_name + Strings::text(planViewStrings, templateNameSuffixKey);
    meeting->makeDisplayName();
    meeting->removeArchive();
    meeting->removeInvitation();
    meeting->removeMeetingMinutes();
    meeting->setChanged(true);
    return meeting;
}

std::shared_ptr<VLMeeting> VLMeeting::makeMeeting() const
{
    auto meeting = makeDerivedMeeting(Active);
    // Works on a temporary copy of the name, since the template itself must keep its suffix. Every
    // occurrence of the suffix is removed, not just one at the end.
    meeting->m_name = QString(m_name).remove(Strings::text(planViewStrings, templateNameSuffixKey));
    meeting->makeDisplayName();
    meeting->setChanged(true);
    // Moves the meeting to 08:00 today. startDidChange() then lays out the agenda from there,
    // keeping the durations and the delays between items.
    meeting->m_start = KXDateExtensions::todayWithHourMinutesSeconds(8, 0, 0);
    meeting->startDidChange();
    return meeting;
}

// Archive

void VLMeeting::makeArchive()
{
    // Remembered for removeArchive(), which returns the meeting to this state. It has to be read
    // before the state is overwritten.
    m_lastState = m_state;
    m_state = Archived;
    m_archivationDate = kx::Clock::now();
    // Starts from an empty set, because addParticipantToArchive() keeps an existing snapshot and
    // would otherwise return one from an earlier archiving.
    m_archivedParticipants.clear();
    for (const auto& meetingParticipant : std::as_const(m_participants)) {
        if (meetingParticipant->participant())
            meetingParticipant->setParticipant(
                addParticipantToArchive(meetingParticipant->participant()));
    }
    for (const auto& item : std::as_const(m_agendaItems)) {
        if (item->responsible())
            item->setResponsible(addParticipantToArchive(item->responsible()));
    }
    // Each entry is replaced by its archived form. By now the state, the archiving date and the
    // participants' snapshots are in place for it to read from this meeting.
    for (auto& entry : m_entries)
        entry = entry->makeArchiveWithMeeting(*this);
    // Comes last, so that the minutes are rendered from the archived contents. A failure is shown
    // to the user but does not undo the archiving.
    if (!m_lastMeetingMinutes) {
        KXError error;
        if (!makeMeetingMinutes(&error))
            kx::presentError(error);
    }
}

// Reverses makeArchive(): snapshots are exchanged for the live participants and entries with the
// same uid, and the former state returns. Minutes created while archiving are kept.
void VLMeeting::removeArchive()
{
    // Gives null for a person who is no longer in the project. The meeting participant or agenda
    // item stays, only without its participant.
    const auto liveParticipant = [this](const std::shared_ptr<VLParticipant>& snapshot) {
        return m_project && snapshot ? m_project->participantWithUID(snapshot->uid()) : nullptr;
    };
    for (const auto& meetingParticipant : std::as_const(m_participants)) {
        meetingParticipant->setDisplayName(QString());
        meetingParticipant->setImage(QImage());
        meetingParticipant->setParticipant(liveParticipant(meetingParticipant->participant()));
    }
    for (const auto& item : std::as_const(m_agendaItems)) {
        if (item->responsible())
            item->setResponsible(liveParticipant(item->responsible()));
    }
    // Collected in a new list, because some archived entries have no live counterpart and drop
    // out. Entries that are not archived pass through unchanged.
    QList<std::shared_ptr<VLMeetingEntry>> entries;
    for (const auto& entry : std::as_const(m_entries)) {
        if (!entry->archived()) {
            entries.append(entry);
            continue;
        }
        // An entry deleted from the project since the archiving cannot be linked again.
        const auto live = m_project ? m_project->entryWithUID(entry->uid()) : nullptr;
        const auto links = entry->meetingLinks();
        if (live && !links.isEmpty()) {
            // The live entry receives its own copy of the link, as the archived entry, which holds
            // the first one, has its archive removed right after.
            auto link = links.first()->copy();
            link->setEntry(live.get());
            live->addMeetingLink(link);
            entries.append(live);
        }
        entry->removeArchive();
    }
    m_entries = entries;
    // Only now, since the lookups above read the uids from the snapshots.
    m_archivedParticipants.clear();
    m_state = m_lastState;
    m_archivationDate = QDateTime();
}

// Deletion

void VLMeeting::prepareForDelete()
{
    // An archived meeting is left alone here and in performPostUndoDelete(), so the two stay
    // balanced.
    if (m_state == Archived)
        return;
    // Keeps each entry's link to this meeting for an undo. The link is pointed at its entry,
    // because performPostUndoDelete() has only the link from which to find the entry again.
    m_savedEntries.clear();
    for (const auto& entry : std::as_const(m_entries)) {
        if (const auto link = entry->meetingLinkWithMeeting(this)) {
            link->setEntry(entry.get());
            m_savedEntries.append(link);
        }
    }
    if (m_project) {
        // Removed from the project only; the meeting's own list stays and is what an undo adds
        // back.
        for (const auto& attachment : std::as_const(m_attachments))
            m_project->removeAttachment(*attachment);
    }
    removeEvent();
}

void VLMeeting::performPostUndoDelete()
{
    if (m_state == Archived)
        return;
    // Deleting cleared the event identifier, so the undo asks for a new event instead of reviving
    // the old one. Templates get none.
    if (m_state == Active)
        createEvent();
    for (const auto& link : std::as_const(m_savedEntries)) {
        if (VLMeetingEntry* const entry = link->entry()) {
            entry->addMeetingLink(link);
            entry->setChanged(true);
        }
    }
    m_savedEntries.clear();
    if (m_project) {
        for (const auto& attachment : std::as_const(m_attachments))
            m_project->addAttachment(attachment);
    }
}

// The agenda time chain

void VLMeeting::startDidChange()
{
    // Rebuilds all times from the start. Items keep their duration and delay; their start and
    // finish follow. From 09:00, an item of 1800 seconds and one of 900 seconds with a delay of
    // 300 run 09:00 to 09:30 and 09:35 to 09:50, and the meeting finishes at 09:50.
    if (m_agendaItems.isEmpty()) {
        m_finish = addSeconds(m_start, secondsPerHour);
    } else {
        QDateTime t = m_start;
        for (qsizetype i = 0; i < m_agendaItems.size(); ++i) {
            VLMeetingAgendaItem& item = *m_agendaItems.at(i);
            // The first item begins with the meeting, so it can have no gap before it.
            if (i == 0)
                item.setDelay(0);
            if (item.delay() > 0)
                t = addSeconds(t, item.delay());
            item.setStart(t);
            item.setFinish(addSeconds(t, item.duration()));
            t = item.finish();
        }
        m_finish = t;
    }
    updateEvent();
}

void VLMeeting::finishDidChange()
{
    // The last item alone absorbs a new finish; earlier items do not move. If it ran 09:35 to
    // 09:50 and the meeting now ends at 10:05, its duration grows from 900 to 1800 seconds.
    // Without an agenda only the event needs updating.
    if (!m_agendaItems.isEmpty()) {
        VLMeetingAgendaItem& last = *m_agendaItems.last();
        last.setFinish(m_finish);
        // Keeps the new finish when the chain is built again.
        last.setDuration(secondsBetween(last.start(), last.finish()));
    }
    updateEvent();
}

void VLMeeting::finishOfAgendaItemDidChange(VLMeetingAgendaItem& item)
{
    // Items after this one move along with its new finish. An item that is not in the agenda moves
    // nothing.
    const qsizetype index = indexOfAgendaItem(item);
    if (index >= 0)
        chainAgendaItemsAfter(index);
    updateEvent();
}

void VLMeeting::startOfAgendaItemDidChange(VLMeetingAgendaItem& item)
{
    const qsizetype index = indexOfAgendaItem(item);
    if (index < 0) {
        updateEvent();
        return;
    }
    const double delay = item.delay();
    // The item keeps its duration, so a new start carries its finish along.
    item.setFinish(addSeconds(item.start(), item.duration()));
    QDateTime c = item.start();
    if (index > 0) {
        const QDateTime previousFinish = m_agendaItems.at(index - 1)->finish();
        QDateTime reference = previousFinish;
        if (delay > 0) {
            reference = addSeconds(previousFinish, delay);
            c = addSeconds(item.start(), -delay);
        }
        // The delay is counted on both sides here, so the gap taken is the new start less
        // twice the delay.
        const double gap = secondsBetween(reference, c);
        if (gap > 0)
            item.setDelay(gap);
        // Walks back to the first item, keeping durations and delays. With c at 10:00, an item of
        // 1800 seconds with a delay of 600 is set to 09:30 to 10:00, and the item before it then
        // has to finish at 09:20.
        for (qsizetype i = index - 1; i >= 0; --i) {
            VLMeetingAgendaItem& before = *m_agendaItems.at(i);
            before.setFinish(c);
            before.setStart(addSeconds(c, -before.duration()));
            c = before.start();
            if (before.delay() > 0)
                c = addSeconds(c, -before.delay());
        }
    }
    // After the walk, c is where the agenda begins, so the meeting's start follows its items here
    // instead of the other way round.
    m_start = c;
    chainAgendaItemsAfter(index);
    updateEvent();
}

// Lays out the items after the index from that item's finish and ends the meeting with the last
// one. The index must be valid. For the last item the loop does not run and its finish becomes the
// meeting's.
void VLMeeting::chainAgendaItemsAfter(qsizetype index)
{
    QDateTime t = m_agendaItems.at(index)->finish();
    for (qsizetype i = index + 1; i < m_agendaItems.size(); ++i) {
        VLMeetingAgendaItem& item = *m_agendaItems.at(i);
        if (item.delay() > 0)
            t = addSeconds(t, item.delay());
        item.setStart(t);
        item.setFinish(addSeconds(t, item.duration()));
        t = item.finish();
    }
    m_finish = t;
}

// Records the times before a change, one element per agenda item in agenda order. Delays are
// narrowed to float, which is exact for whole seconds up to 16777216, about 194 days.
VLMeeting::DateChangeUndo VLMeeting::undoDictionaryForDateChange() const
{
    DateChangeUndo times{m_start, m_finish, {}};
    for (const auto& item : m_agendaItems)
        times.items.append({item->start(), item->finish(), float(item->delay())});
    return times;
}

void VLMeeting::setUndoDictionaryForDateChange(const DateChangeUndo& times)
{
    // Puts the recorded times back directly, without running the chain, which would compute them
    // anew. It calls neither updateEvent() nor setChanged() itself. Items are matched by position,
    // not by uid.
    m_start = times.start;
    m_finish = times.finish;
    // Items beyond the agenda (it may have shrunk since) are ignored.
    const qsizetype count = std::min(times.items.size(), m_agendaItems.size());
    for (qsizetype i = 0; i < count; ++i) {
        VLMeetingAgendaItem& item = *m_agendaItems.at(i);
        item.setStart(times.items.at(i).start);
        item.setFinish(times.items.at(i).finish);
        item.setDelay(times.items.at(i).delay);
    }
}

// The calendar event

void VLMeeting::createEvent()
{
    // Only projects with a linked event calendar get events.
    if (m_project && !kx::isNullOrEmpty(m_project->eventCalendarIdentifier()))
        requestCalendarAccess(CalendarWork::Create);
}

// Does nothing until createEventInCalendar() has stored an identifier, so calling it after every
// change is harmless for meetings without an event.
void VLMeeting::updateEvent()
{
    if (!kx::isNullOrEmpty(m_icalCalendarIdentifier))
        requestCalendarAccess(CalendarWork::Update);
}

// Runs the work once access is granted, with the values the meeting has then, not those at the
// time of the request. The meeting must be owned by a shared_ptr, otherwise the weak pointer is
// empty and nothing happens.
void VLMeeting::requestCalendarAccess(CalendarWork work)
{
    EventStore* const store = kx::sharedEventStore();
    if (!store)
        return;
    // The meeting may be gone by the time access is granted.
    store->requestAccess([meeting = weak_from_this(), work](bool granted) {
        const auto self = meeting.lock();
        if (!granted || !self)
            return;
        if (work == CalendarWork::Create)
            self->createEventInLinkedCalendar();
        else
            self->updateEventFromMeeting();
    });
}

void VLMeeting::createEventInLinkedCalendar()
{
    EventStore* const store = kx::sharedEventStore();
    // Checked again, because this runs from the access callback and the project link may have
    // changed meanwhile.
    if (!store || !m_project)
        return;
    // If the linked calendar no longer exists, no event is made.
    if (const auto calendar = store->calendarWithIdentifier(m_project->eventCalendarIdentifier()))
        createEventInCalendar(*calendar);
}

namespace {

// Writes only the fields a meeting determines, so an existing event's other fields stay as they
// were loaded. The times are real instants, not the wall-clock times the meeting stores.
void fillEvent(EventStoreEvent& event, const VLMeeting& meeting)
{
    const EventInstants instants = eventInstants(meeting);
    event.title = meeting.name();
    event.start = instants.start;
    event.end = instants.end;
    event.location = meeting.location();
    event.allDay = false;
}

} // namespace

void VLMeeting::createEventInCalendar(const EventStoreCalendar& calendar)
{
    EventStore* const store = kx::sharedEventStore();
    if (!store || calendar.identifier.isEmpty())
        return;
    EventStoreEvent event = store->newEvent(calendar.identifier);
    fillEvent(event, *this);
    // The identifier is the only tie between meeting and event: updateEventFromMeeting() and
    // removeEvent() find the event by it. It is part of the meeting's data, hence the changed
    // flag.
    m_icalCalendarIdentifier = event.identifier;
    setChanged(true);
    KXError error;
    if (!store->saveEvent(event, &error))
        kx::presentError(error);
}

void VLMeeting::updateEventFromMeeting()
{
    EventStore* const store = kx::sharedEventStore();
    if (!store)
        return;
    auto event = store->eventWithIdentifier(m_icalCalendarIdentifier);
    // An event that is gone from the calendar is not created again.
    if (!event)
        return;
    fillEvent(*event, *this);
    KXError error;
    if (!store->saveEvent(*event, &error))
        kx::presentError(error);
}

// Works on the store directly, without requesting access first.
void VLMeeting::removeEvent()
{
    EventStore* const store = kx::sharedEventStore();
    if (kx::isNullOrEmpty(m_icalCalendarIdentifier) || !store)
        return;
    if (store->eventWithIdentifier(m_icalCalendarIdentifier)) {
        KXError error;
        if (!store->removeEvent(m_icalCalendarIdentifier, &error))
            kx::presentError(error);
    }
    // Cleared even if the event was already gone or its removal failed, so the meeting no longer
    // refers to it and updateEvent() stops acting.
    m_icalCalendarIdentifier = QString();
    setChanged(true);
}

QString VLMeeting::iCalendarText(const QDateTime& stamp) const
{
    const QString projectName = m_project ? m_project->name() : QString();
    const QString guid = m_project ? m_project->guid() : QString();
    const EventInstants instants = eventInstants(*this);
    QStringList lines{
        u"BEGIN:VCALENDAR"_s,
        u"VERSION:2.0"_s,
        u"X-WR-CALNAME:"_s + kx::encodeStringForVCalendar(projectName),
        u"PRODID:-//Falkenrod//Velmora//EN"_s,
        u"BEGIN:VEVENT"_s,
        u"UID:"_s + guid + u"-Meeting"_s + QString::number(qint64(m_uid)),
        u"DTSTAMP:"_s + iCalendarTime(stamp.toUTC()),
        u"SUMMARY:"_s + kx::encodeStringForVCalendar(m_name),
    };
    // Missing times and an empty location leave out their whole line instead of writing an empty
    // value.
    if (instants.start.isValid())
        lines.append(u"DTSTART:"_s + iCalendarTime(instants.start));
    if (instants.end.isValid())
        lines.append(u"DTEND:"_s + iCalendarTime(instants.end));
    if (!kx::isNullOrEmpty(m_location))
        lines.append(u"LOCATION:"_s + kx::encodeStringForVCalendar(m_location));
    lines.append(u"END:VEVENT"_s);
    lines.append(u"END:VCALENDAR"_s);
    return kx::vCalendarText(lines);
}

QUrl VLMeeting::iCalRepresentation(KXError* error) const
{
    // The folder is not removed after success, because the returned URL points into it. An empty
    // URL means failure, with the reason in error.
    const QString folder = FileSystem::makePrivateTemporaryFolder();
    if (folder.isEmpty()) {
        KXError::report(error, FileSystem::error(FileSystem::CannotCreateFolder,
                                                 u"Cannot create a temporary folder"_s, {}));
        return {};
    }
    const QString path =
        folder + u"/Invitation ("_s + kx::makeValidFilename(m_displayName) + u").ics"_s;
    // QSaveFile puts the file in place only at commit(), so a failed write leaves no half-written
    // invitation under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(iCalendarText(kx::Clock::instantFromWallClock(kx::Clock::now())).toUtf8()) < 0 ||
        !file.commit()) {
        KXError::report(error,
                        FileSystem::error(FileSystem::CannotWrite, file.errorString(), path));
        return {};
    }
    return QUrl::fromLocalFile(path);
}

// The generated documents

std::shared_ptr<VLAttachmentItem> VLMeeting::renderDocument(VLMeetingReportRenderer::Report report,
                                                            const VLAttachmentItem* replaced,
                                                            const QDateTime& date, KXError* error)
{
    // Writes the PDF into a temporary folder and makes an attachment item of it. The item is not
    // yet in the meeting's list or the project; adoptDocument() does that. Null means failure, and
    // the meeting's present documents are untouched.
    const VLMeetingReportRenderer* const renderer = VLMeetingReportRenderer::shared();
    if (!renderer) {
        KXError::report(error, KXError(VLMeetingReportRenderer::errorDomain,
                                       VLMeetingReportRenderer::NoRenderer));
        return nullptr;
    }
    // The date is a wall-clock time already, so it is shown as it is, not moved to the
    // system time zone.
    const QString dateText =
        kx::makeValidFilename(stringFromDate(date, VLDocumentServices::DateFormatter::ShortDate));
    const QString name = getValidAttachmentFilenameExclude(
        renderer->documentTitle(report, *this) + u' ' + dateText + u".pdf"_s, replaced);
    const QString folder = FileSystem::makePrivateTemporaryFolder();
    if (folder.isEmpty()) {
        KXError::report(error, FileSystem::error(FileSystem::CannotCreateFolder,
                                                 u"Cannot create a temporary folder"_s, {}));
        return nullptr;
    }
    const QString path = folder + u'/' + name;
    std::shared_ptr<VLAttachmentItem> document;
    if (renderer->writePdf(report, *this, path, error)) {
        const quint64 uid = m_project ? m_project->nextAttachmentId() : 0;
        document = VLAttachmentItem::create(this, uid, QUrl::fromLocalFile(path), name, error);
    }
    // Runs after success and failure alike. It must stay behind create(), which is given the path
    // of a file in this folder.
    QDir(folder).removeRecursively();
    return document;
}

void VLMeeting::adoptDocument(std::shared_ptr<VLAttachmentItem>& slot,
                              std::shared_ptr<VLAttachmentItem> document)
{
    // The slot, the attachment list and the project then share one object. The slot should have
    // been emptied by dropDocument() before, since a former document overwritten here would remain
    // in the list.
    slot = std::move(document);
    m_attachments.append(slot);
    if (m_project)
        m_project->addAttachment(slot);
}

// Marks the meeting as changed even if the slot is empty. The slot must be one of the members and
// not an element of the attachment list, which is altered while the slot is still in use.
void VLMeeting::dropDocument(std::shared_ptr<VLAttachmentItem>& slot)
{
    setChanged(true);
    if (!slot)
        return;
    m_attachments.removeIf([&slot](const auto& attachment) { return attachment == slot; });
    if (m_project)
        m_project->removeAttachment(*slot);
    // Last, because both removals above need the pointer.
    slot.reset();
}

bool VLMeeting::makeInvitation(const QDateTime& date, KXError* error)
{
    // Rendering comes before removal, so after a failure the previous invitation and its date are
    // still there.
    auto document =
        renderDocument(VLMeetingReportRenderer::Report::Invitation, nullptr, date, error);
    if (!document)
        return false;
    removeInvitation();
    document->setType(VLAttachmentItem::InvitationPdf);
    document->setIncludeInEmails(false);
    // Records which count the document reflects. At count 3 it is stamped 3; one increment makes
    // the count 4 and needNewInvitation() true, and a decrement back to 3 makes it false again.
    document->setChangeCount(m_invitationChangeCount);
    adoptDocument(m_lastInvitation, std::move(document));
    // Must follow removeInvitation(), which clears the date.
    m_invitationDate = date;
    setChanged(true);
    return true;
}

bool VLMeeting::makeInvitation(KXError* error)
{
    return makeInvitation(kx::Clock::now(), error);
}

bool VLMeeting::makeMeetingMinutes(KXError* error)
{
    // The old minutes go only once the new ones exist.
    auto document = renderDocument(VLMeetingReportRenderer::Report::MeetingMinutes,
                                   m_lastMeetingMinutes.get(), kx::Clock::now(), error);
    if (!document)
        return false;
    removeMeetingMinutes();
    document->setType(VLAttachmentItem::MinutesPdf);
    document->setIncludeInEmails(false);
    // The minutes have a count of their own, so a change that affects only the invitation does not
    // make them out of date.
    document->setChangeCount(m_meetingMinutesChangeCount);
    adoptDocument(m_lastMeetingMinutes, std::move(document));
    m_minutedDate = kx::Clock::now();
    setChanged(true);
    return true;
}

void VLMeeting::removeInvitation()
{
    dropDocument(m_lastInvitation);
    m_invitationDate = QDateTime();
}

void VLMeeting::removeMeetingMinutes()
{
    dropDocument(m_lastMeetingMinutes);
    m_minutedDate = QDateTime();
}

// The shared pointer keeps the document alive while an undo may still need it, even after it has
// left the meeting and the project.
VLMeeting::DocumentUndo VLMeeting::undoDictionaryForInvitationChange() const
{
    return {m_lastInvitation, m_invitationDate};
}

void VLMeeting::setUndoDictionaryForInvitationChange(const DocumentUndo& invitation)
{
    // Whatever is there now goes first. A record without a document therefore restores the state
    // of having no invitation, with no date.
    removeInvitation();
    if (invitation.document) {
        adoptDocument(m_lastInvitation, invitation.document);
        m_invitationDate = invitation.date;
    }
}

VLMeeting::DocumentUndo VLMeeting::undoDictionaryForMeetingMinutesChange() const
{
    return {m_lastMeetingMinutes, m_minutedDate};
}

void VLMeeting::setUndoDictionaryForMeetingMinutesChange(const DocumentUndo& minutes)
{
    // Works like the invitation's counterpart: the present minutes are dropped, and recorded ones
    // return with their date.
    removeMeetingMinutes();
    if (minutes.document) {
        adoptDocument(m_lastMeetingMinutes, minutes.document);
        m_minutedDate = minutes.date;
    }
}

namespace {

// A missing document counts as out of date. One stamped higher than the count, as can happen after
// decrements, does not.
bool isOutOfDate(const VLAttachmentItem* document, quint64 changeCount)
{
    return !document || document->changeCount() < changeCount;
}

} // namespace

bool VLMeeting::needNewInvitation() const
{
    return isOutOfDate(m_lastInvitation.get(), m_invitationChangeCount);
}

bool VLMeeting::needNewMeetingMinutes() const
{
    return isOutOfDate(m_lastMeetingMinutes.get(), m_meetingMinutesChangeCount);
}

// The count stands still in an archived meeting, so its documents do not become out of date.
void VLMeeting::incInvitationChangeCount()
{
    if (m_state != Archived)
        ++m_invitationChangeCount;
}

void VLMeeting::decInvitationChangeCount()
{
    // The count is unsigned: going below 0 would wrap to the largest value and make every document
    // look out of date.
    if (m_state != Archived && m_invitationChangeCount > 0)
        --m_invitationChangeCount;
}

void VLMeeting::incMeetingMinutesChangeCount()
{
    if (m_state != Archived)
        ++m_meetingMinutesChangeCount;
}

void VLMeeting::decMeetingMinutesChangeCount()
{
    // Guarded against wrapping below 0 like the invitation's count, and equally fixed while
    // archived.
    if (m_state != Archived && m_meetingMinutesChangeCount > 0)
        --m_meetingMinutesChangeCount;
}
