/*
 * Manages one meeting entry: its texts, dates and enumeration values, its links to meetings, its
 * attachments and its change log. A live entry belongs to the project and can be linked to several
 * meetings; makeArchiveWithMeeting splits off an archived copy tied to one meeting and drops that
 * link from the live entry. Links are kept by meeting uid, and rebuildMeetingNames refreshes the
 * strings derived from them after a change or at the end of reading. Lists and filters read values
 * by key through one table. Child elements read themselves in turn and are adopted at their end
 * tags.
 */
#include "model/vlmeetingentry.h"

#include "kit/kxclock.h"
#include "kit/kxdatearithmetic.h"
#include "kit/kxdateextensions.h"
#include "kit/kxdatepattern.h"
#include "kit/kxerror.h"
#include "kit/kximage.h"
#include "kit/kxlocaletable.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/filesystem.h"
#include "model/vl_xmlparser.h"
#include "model/vlattachmentitem.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlkeytable.h"
#include "model/vllegacydates.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentrychangelogentry.h"
#include "model/vlparticipant.h"
#include "model/vlprojectservices.h"
#include "model/vlxmlelementwriter.h"

#include <QSaveFile>

#include <array>

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingEntry::elementName = u"MeetingEntry"_s;

namespace {

const QString localizeableStrings = u"LocalizeableStrings"_s;

// The name, localisation key and image of one enumeration value.
struct EnumerationValue
{
    QString name;
    QString localizationKey;
    QString imageName;
};

// The position in the array is the enumeration value, which files store as a number. Changing the
// order would give stored entries another type: 1 is Decision, for instance.
const std::array<EnumerationValue, 4>& entryTypes()
{
    static const std::array<EnumerationValue, 4> values{{
        {u"Issue"_s, u"EntryTypeIssue"_s, u"VLMeetingTypeIssueTemplate"_s},
        {u"Decision"_s, u"EntryTypeDecision"_s, u"VLMeetingTypeDecisionTemplate"_s},
        {u"Note"_s, u"EntryTypeNote"_s, u"VLMeetingTypeNoteTemplate"_s},
        {u"Requirement"_s, u"EntryTypeRequirement"_s, u"VLMeetingTypeRequirementTemplate"_s},
    }};
    return values;
}

const std::array<EnumerationValue, 5>& entryStates()
{
    static const std::array<EnumerationValue, 5> values{{
        {u"Waiting"_s, u"EntryStateWaiting"_s, u"VLStatusWaitingTemplate"_s},
        {u"ToDo"_s, u"EntryStateOpen"_s, u"VLStatusToDoTemplate"_s},
        {u"InProgress"_s, u"EntryStateInProgress"_s, u"VLStatusInProgressTemplate"_s},
        {u"Done"_s, u"EntryStateDone"_s, u"VLStatusDoneTemplate"_s},
        {u"Obsolete"_s, u"EntryStateObsolete"_s, u"VLStatusObsoleteTemplate"_s},
    }};
    return values;
}

// Priority 0 has neither key nor image, so it is displayed as empty text without an icon.
const std::array<EnumerationValue, 4>& entryPriorities()
{
    static const std::array<EnumerationValue, 4> values{{
        {u"None"_s, {}, {}},
        {u"Low"_s, u"EntryPriorityLow"_s, u"VLPriorityLow"_s},
        {u"Medium"_s, u"EntryPriorityMedium"_s, u"VLPriorityMedium"_s},
        {u"High"_s, u"EntryPriorityHigh"_s, u"VLPriorityHigh"_s},
    }};
    return values;
}

// The value's entry, or null outside the enumeration.
template <std::size_t N>
const EnumerationValue* enumerationValue(const std::array<EnumerationValue, N>& values, int value)
{
    // The test for negative values comes before the conversion to an unsigned type. With four
    // rows, values 0 to 3 are found, while -1 and 4 give null.
    return value >= 0 && std::size_t(value) < N ? &values[std::size_t(value)] : nullptr;
}

template <std::size_t N>
QString localizedName(const std::array<EnumerationValue, N>& values, int value)
{
    // An unknown value and a value without a key both give an empty text, so the string table is
    // not asked for an empty key.
    const EnumerationValue* const entry = enumerationValue(values, value);
    return entry && !entry->localizationKey.isEmpty()
               ? Strings::text(localizeableStrings, entry->localizationKey)
               : u""_s;
}

template <std::size_t N> QString name(const std::array<EnumerationValue, N>& values, int value)
{
    const EnumerationValue* const entry = enumerationValue(values, value);
    return entry ? entry->name : u""_s;
}

QVariant dateVariant(const QDateTime& date)
{
    // A missing date becomes an empty variant, so a caller can tell "no date" from the variant
    // itself.
    return date.isValid() ? QVariant(date) : QVariant();
}

QString xmlDateText(const QDateTime& date)
{
    return date.isValid() ? kx::formatNSDateForXML(date) : u""_s;
}

// Keys from "meetingNames" on have a getter only, because they are derived from links, dates, the
// responsible or the excluded participants. The keys before them can be read and written.
const VLKeyTable<VLMeetingEntry>& keyTable()
{
    using E = VLMeetingEntry;
    static const VLKeyTable<E> table{
        {u"uid"_s, [](const E& e) { return QVariant(e.uid()); },
         [](E& e, const QVariant& v) {
             e.setUid(v.toULongLong());
         }},
        {u"refCount"_s, [](const E& e) { return QVariant(e.refCount()); },
         [](E& e, const QVariant& v) {
             e.setRefCount(v.toLongLong());
         }},
        {u"archived"_s, [](const E& e) { return QVariant(e.archived()); },
         [](E& e, const QVariant& v) {
             e.setArchived(v.toBool());
         }},
        {u"created"_s, [](const E& e) { return dateVariant(e.created()); },
         [](E& e, const QVariant& v) {
             e.setCreated(v.toDateTime());
         }},
        {u"title"_s, [](const E& e) { return QVariant(e.title()); },
         [](E& e, const QVariant& v) {
             e.setTitle(v.toString());
         }},
        {u"notes"_s, [](const E& e) { return QVariant(e.notes()); },
         [](E& e, const QVariant& v) {
             e.setNotes(v.toString());
         }},
        {u"type"_s, [](const E& e) { return QVariant(e.type()); },
         [](E& e, const QVariant& v) {
             e.setType(v.toInt());
         }},
        {u"state"_s, [](const E& e) { return QVariant(e.state()); },
         [](E& e, const QVariant& v) {
             e.setState(v.toInt());
         }},
        {u"priority"_s, [](const E& e) { return QVariant(e.priority()); },
         [](E& e, const QVariant& v) {
             e.setPriority(v.toInt());
         }},
        {u"responsible"_s, [](const E& e) { return QVariant::fromValue(e.responsible()); },
         [](E& e, const QVariant& v) {
             e.setResponsible(v.value<std::shared_ptr<VLParticipant>>());
         }},
        {u"startDate"_s, [](const E& e) { return dateVariant(e.startDate()); },
         [](E& e, const QVariant& v) {
             e.setStartDate(v.toDateTime());
         }},
        {u"dueDate"_s, [](const E& e) { return dateVariant(e.dueDate()); },
         [](E& e, const QVariant& v) {
             e.setDueDate(v.toDateTime());
         }},
        {u"gtdGroupId"_s,
         [](const E& e) { return e.gtdGroupId() ? QVariant(*e.gtdGroupId()) : QVariant(); },
         [](E& e, const QVariant& v) {
             // A null variant clears the group. Without the test, toInt() would turn it into 0,
             // which looks like a real group number.
             e.setGtdGroupId(v.isNull() ? std::nullopt : std::optional<int>(v.toInt()));
         }},
        {u"rowHeight"_s, [](const E& e) { return QVariant(e.rowHeight()); },
         [](E& e, const QVariant& v) {
             e.setRowHeight(v.toDouble());
         }},
        {u"isGroupRow"_s, [](const E& e) { return QVariant(e.isGroupRow()); },
         [](E& e, const QVariant& v) {
             e.setIsGroupRow(v.toBool());
         }},
        {u"groupRowId"_s, [](const E& e) { return QVariant(e.groupRowId()); },
         [](E& e, const QVariant& v) {
             e.setGroupRowId(v.toULongLong());
         }},
        {u"entryCount"_s, [](const E& e) { return QVariant(e.entryCount()); },
         [](E& e, const QVariant& v) {
             e.setEntryCount(v.toULongLong());
         }},
        {u"hideBottomRow"_s, [](const E& e) { return QVariant(e.hideBottomRow()); },
         [](E& e, const QVariant& v) {
             e.setHideBottomRow(v.toBool());
         }},
        {u"meetingNames"_s,
         [](const E& e) {
             return QVariant(e.meetingNames());
         }},
        {u"meetingName"_s,
         [](const E& e) {
             // Answers with the same text as "meetingNames", so it can hold the names of several
             // meetings.
             return QVariant(e.meetingNames());
         }},
        {u"meetingIds"_s,
         [](const E& e) {
             return QVariant(e.meetingIds());
         }},
        {u"meetingUid"_s,
         [](const E& e) {
             return QVariant(e.meetingUid());
         }},
        {u"meetingUids"_s,
         [](const E& e) {
             QVariantList uids;
             // The numbers are wrapped one by one, so the variant holds a generic list and not a
             // QList<quint64>.
             for (const quint64 uid : e.meetingUids())
                 uids.append(uid);
             return QVariant(uids);
         }},
        {u"agendaItemId"_s,
         [](const E& e) {
             return QVariant(e.agendaItemId());
         }},
        {u"duration"_s,
         [](const E& e) {
             return QVariant(e.duration());
         }},
        {u"startDateForFilter"_s,
         [](const E& e) {
             return dateVariant(e.startDateForFilter());
         }},
        {u"dueDateForFilter"_s,
         [](const E& e) {
             return dateVariant(e.dueDateForFilter());
         }},
        {u"responsibleName"_s,
         [](const E& e) {
             return QVariant(e.responsibleName());
         }},
        {u"responsibleUid"_s,
         [](const E& e) {
             // No responsible gives an empty variant and not 0, which could be taken for a uid.
             return e.responsible() ? QVariant::fromValue(e.responsible()->uid()) : QVariant();
         }},
        {u"reponsibleName"_s,
         [](const E& e) {
             return QVariant(e.reponsibleName());
         }},
        {u"responsibleDisplayName"_s,
         [](const E& e) {
             return QVariant(e.responsibleDisplayName());
         }},
        {u"typeString"_s,
         [](const E& e) {
             return QVariant(e.typeString());
         }},
        {u"stateString"_s,
         [](const E& e) {
             return QVariant(e.stateString());
         }},
        {u"priorityString"_s,
         [](const E& e) {
             return QVariant(e.priorityString());
         }},
        {u"localizedTypeString"_s,
         [](const E& e) {
             return QVariant(e.localizedTypeString());
         }},
        {u"localizedStateString"_s,
         [](const E& e) {
             return QVariant(e.localizedStateString());
         }},
        {u"localizedPriorityString"_s,
         [](const E& e) {
             return QVariant(e.localizedPriorityString());
         }},
        {u"excludedParticipantsString"_s,
         [](const E& e) {
             return QVariant(e.excludedParticipantsString());
         }},
        {u"excludedParticipantsMails"_s,
         [](const E& e) {
             return QVariant(e.excludedParticipantsMails());
         }},
        {u"excludedParticipantsUIds"_s,
         [](const E& e) {
             return QVariant(e.excludedParticipantsUIds());
         }},
    };
    return table;
}

} // namespace

// A new entry is stamped with the current time; reading a file or updateValues replaces the stamp
// with the stored one.
VLMeetingEntry::VLMeetingEntry()
    : m_created(kx::Clock::now())
{}

VLMeetingEntry::~VLMeetingEntry() = default;

int VLMeetingEntry::compareUid(const VLMeetingEntry& other) const
{
    // Compared and not subtracted, because the uids are unsigned and 1 - 2 would wrap to a huge
    // number.
    return m_uid < other.m_uid ? -1 : (m_uid > other.m_uid ? 1 : 0);
}

QString VLMeetingEntry::fileName() const
{
    return u"entry"_s + QString::number(m_uid);
}

QString VLMeetingEntry::folderName() const
{
    return u"Entry_"_s + QString::number(m_uid);
}

// An archived entry keeps its files below its meeting's folder, a live one below the project's.
// Entry 5 gets "Entry_5" there; without meeting or project just that relative name is returned.
QString VLMeetingEntry::attachmentsFolder() const
{
    if (VLMeeting* const meeting = archivedMeeting())
        return meeting->attachmentsFolder() + u'/' + folderName();
    return m_project ? m_project->attachmentsFolder() + u'/' + folderName() : folderName();
}

VLMeeting* VLMeetingEntry::archivedMeeting() const
{
    // An archived entry has one link at most, so the first is the one that counts. A live entry
    // gives null here even when it has links.
    return m_archived && !m_meetings.empty() ? m_meetings.begin()->second->meeting() : nullptr;
}

QString VLMeetingEntry::typeStringForValue(int type)
{
    return name(entryTypes(), type);
}

QString VLMeetingEntry::stateStringForValue(int state)
{
    return name(entryStates(), state);
}

QString VLMeetingEntry::priorityStringForValue(int priority)
{
    return name(entryPriorities(), priority);
}

QString VLMeetingEntry::localizedTypeString() const
{
    return localizedName(entryTypes(), m_type);
}

QString VLMeetingEntry::localizedStateString() const
{
    return localizedName(entryStates(), m_state);
}

QString VLMeetingEntry::localizedPriorityString() const
{
    return localizedName(entryPriorities(), m_priority);
}

QString VLMeetingEntry::typeImageName() const
{
    const EnumerationValue* const type = enumerationValue(entryTypes(), m_type);
    // An unknown type is shown with the Issue image, so there is always a name to load.
    return (type ? type : &entryTypes()[Issue])->imageName;
}

QString VLMeetingEntry::stateImageName() const
{
    const EnumerationValue* const state = enumerationValue(entryStates(), m_state);
    return (state ? state : &entryStates()[ToDo])->imageName;
}

QString VLMeetingEntry::priorityImageName() const
{
    const EnumerationValue* const priority = enumerationValue(entryPriorities(), m_priority);
    // Unlike type and state, an unknown priority has no fallback and shows no image.
    return priority ? priority->imageName : u""_s;
}

QImage VLMeetingEntry::typeImage() const
{
    return kx::imageNamed(typeImageName());
}

QImage VLMeetingEntry::stateImage() const
{
    return kx::imageNamed(stateImageName());
}

QImage VLMeetingEntry::priorityImage() const
{
    const QString name = priorityImageName();
    // Priority "None" has no image name, so no image is looked up for it.
    return name.isEmpty() ? QImage() : kx::imageNamed(name);
}

QString VLMeetingEntry::responsibleDisplayName() const
{
    return m_responsible ? m_responsible->displayNameWithCompany() : u""_s;
}

QString VLMeetingEntry::responsibleName() const
{
    return m_responsible ? m_responsible->sortNameNew() : u""_s;
}

quint64 VLMeetingEntry::meetingUid() const
{
    // The meeting in which the entry is being shown takes precedence; otherwise the first link
    // decides, and without one the result is noUid.
    if (m_currentMeeting)
        return m_currentMeeting->uid();
    if (!m_meetings.empty() && m_meetings.begin()->second->meeting())
        return m_meetings.begin()->second->meeting()->uid();
    return noUid;
}

QList<quint64> VLMeetingEntry::meetingUids() const
{
    QList<quint64> uids;
    for (const auto& [uid, link] : m_meetings)
        uids.append(uid);
    return uids;
}

// Returns the item's position in the agenda, counted from 0, and not its uid. The third item gives
// 2.
quint64 VLMeetingEntry::agendaItemId() const
{
    // The lookup returns null for a null meeting, so m_currentMeeting is known to be set once this
    // test has passed.
    const auto link = meetingLinkWithMeeting(m_currentMeeting);
    if (!link || !link->agendaItem())
        return noUid;
    const auto& agenda = m_currentMeeting->agendaItems();
    for (qsizetype index = 0; index < agenda.size(); ++index) {
        // Compared by address, so an item that is no longer in the agenda gives noUid.
        if (agenda.at(index).get() == link->agendaItem())
            return quint64(index);
    }
    return noUid;
}

double VLMeetingEntry::duration() const
{
    if (!m_startDate.isValid() || !m_dueDate.isValid())
        return 0;
    // In seconds: one day gives 86400. The result is negative when the due date lies before the
    // start.
    return double(m_startDate.msecsTo(m_dueDate)) / 1000.0;
}

QDateTime VLMeetingEntry::startDateForFilter() const
{
    // Entries with just a due date are grouped and filtered by it. When both are missing the
    // result is invalid.
    return m_startDate.isValid() ? m_startDate : m_dueDate;
}

void VLMeetingEntry::prepareGtdGroupId()
{
    // The first day of the week comes from the user's locale settings.
    prepareGtdGroupId(kx::dateTimeFormats().value(kx::KXWeekStartDayKey).toLongLong(),
                      kx::today());
}

void VLMeetingEntry::prepareGtdGroupId(qint64 weekStartDay, qint64 today)
{
    // The group is stored and not followed up, so this has to run again after a date has changed
    // or a new day has begun. Both dates missing puts the entry into Later.
    m_gtdGroupId = dateGroupForDate(startDateForFilter(), weekStartDay, today);
}

VLMeetingEntry::DateGroup VLMeetingEntry::dateGroupForDate(const QDateTime& date,
                                                           qint64 weekStartDay)
{
    return dateGroupForDate(date, weekStartDay, kx::today());
}

// Works in whole days counted in minutes, so today has to be a midnight value. If the week ends
// three days after today, today + 1 is Tomorrow, today + 2 ThisWeek, today + 3 to today + 9
// NextWeek, and today + 10 Later.
VLMeetingEntry::DateGroup VLMeetingEntry::dateGroupForDate(const QDateTime& date,
                                                           qint64 weekStartDay, qint64 today)
{
    if (!date.isValid())
        return Later;
    // The time of day is dropped, otherwise the test for tomorrow below would match midnight
    // alone.
    const KXDateTime day = kx::stripTime(kx::KXDateTimeFromDate(date));
    const KXDateTime endOfWeek = kx::endOfWeek2(today, weekStartDay);
    // Overdue entries share the group of today.
    if (day <= today)
        return TodayOrEarlier;
    // Tomorrow wins over the week: on a week's last day, tomorrow is not "next week".
    if (day == today + kx::minutesPerDay)
        return Tomorrow;
    // endOfWeek is the first day that no longer belongs to the week, hence the strict comparison.
    if (day < endOfWeek)
        return ThisWeek;
    if (day < endOfWeek + kx::minutesPerWeek)
        return NextWeek;
    return Later;
}

QList<std::shared_ptr<VLEntryMeetingLink>> VLMeetingEntry::meetingLinks() const
{
    QList<std::shared_ptr<VLEntryMeetingLink>> links;
    for (const auto& [uid, link] : m_meetings)
        links.append(link);
    return links;
}

std::shared_ptr<VLEntryMeetingLink>
VLMeetingEntry::meetingLinkWithMeeting(const VLMeeting* meeting) const
{
    if (!meeting)
        return nullptr;
    // Found by uid and not by address, so a meeting's uid must not change while entries are linked
    // to it.
    const auto it = m_meetings.find(meeting->uid());
    return it == m_meetings.end() ? nullptr : it->second;
}

bool VLMeetingEntry::hasMeeting(const VLMeeting* meeting) const
{
    return meetingLinkWithMeeting(meeting) != nullptr;
}

void VLMeetingEntry::addMeetingLink(const std::shared_ptr<VLEntryMeetingLink>& link)
{
    // A link without a meeting has no key to be filed under and is ignored.
    if (!link->meeting())
        return;
    // Replaces an existing link to the same meeting. The link's back pointer is not set here;
    // callers do that with setEntry.
    m_meetings[link->meeting()->uid()] = link;
    rebuildMeetingNames();
}

void VLMeetingEntry::removeMeeting(const VLMeeting* meeting)
{
    if (!meeting)
        return;
    m_meetings.erase(meeting->uid());
    // The cached names still contain the removed meeting until they are rebuilt.
    rebuildMeetingNames();
}

void VLMeetingEntry::removeMeetingLink(const VLEntryMeetingLink& link)
{
    // Goes by the link's meeting, so the stored link to that meeting is removed even if it is
    // another object.
    removeMeeting(link.meeting());
}

// Moves the entry to an agenda item of the meeting, and links the two first if they are not linked
// yet. A null agenda item keeps the link but assigns no item.
void VLMeetingEntry::setMeetingAgendaItem(VLMeeting* meeting, VLMeetingAgendaItem* agendaItem)
{
    if (!meeting)
        return;
    if (const auto link = meetingLinkWithMeeting(meeting)) {
        // The existing link is reused, so other holders of it see the new item too.
        link->setAgendaItem(agendaItem);
        rebuildMeetingNames();
        return;
    }
    auto link = std::make_shared<VLEntryMeetingLink>(meeting, agendaItem);
    // The link has to know its entry before it is filed, because addMeetingLink leaves that to its
    // caller.
    link->setEntry(this);
    addMeetingLink(link);
}

void VLMeetingEntry::removeAgendaItemOfMeeting(const VLMeetingAgendaItem* agendaItem,
                                               const VLMeeting* meeting)
{
    const auto link = meetingLinkWithMeeting(meeting);
    // A link that has meanwhile moved to another agenda item is left alone.
    if (link && link->agendaItem() == agendaItem) {
        link->setAgendaItem(nullptr);
        rebuildMeetingNames();
    }
}

// Joins names and uids, each followed by a blank: meetings 3 and 7 named "A" and "B" can give "A B
// " and "3 7 ". The names are copies, so a renamed meeting shows up after the next rebuild.
void VLMeetingEntry::rebuildMeetingNames()
{
    m_meetingNames.clear();
    m_meetingIds.clear();
    for (const auto& [uid, link] : m_meetings) {
        if (!link->meeting())
            continue;
        m_meetingNames += link->meeting()->displayName() + u' ';
        m_meetingIds += QString::number(link->meeting()->uid()) + u' ';
    }
}

// Raises the counter of each linked meeting by one, so an entry with three links changes three
// counters.
void VLMeetingEntry::incMeetingsChangeCount()
{
    for (const auto& [uid, link] : m_meetings) {
        if (VLMeeting* const meeting = link->meeting())
            meeting->setMeetingMinutesChangeCount(meeting->meetingMinutesChangeCount() + 1);
    }
}

void VLMeetingEntry::decMeetingsChangeCount()
{
    incMeetingsChangeCount();
}

// Has to be called before the new value is stored: the old side of the record is taken from the
// entry's present fields, the new side from the value passed in.
void VLMeetingEntry::addChangeLogEntry(const QString& identifier, const QVariant& value)
{
    auto record = std::make_shared<VLMeetingEntryChangeLogEntry>(this);
    record->setDateTime(kx::Clock::now());
    record->setIdentifier(identifier);
    using Log = VLMeetingEntryChangeLogEntry;
    if (identifier == Log::entryCreated) {
        record->setValueOld(u""_s);
        record->setValueNew(u""_s);
    } else if (identifier == u"state") {
        record->setValueOld(stateString());
        record->setValueNew(stateStringForValue(value.toInt()));
    } else if (identifier == u"type") {
        record->setValueOld(typeString());
        record->setValueNew(typeStringForValue(value.toInt()));
    } else if (identifier == u"priority") {
        record->setValueOld(priorityString());
        record->setValueNew(priorityStringForValue(value.toInt()));
    } else if (identifier == u"startDate" || identifier == u"dueDate") {
        // Dates are logged as XML text, and a missing date as empty text, so setting a first date
        // has an empty old side.
        record->setValueOld(xmlDateText(identifier == u"startDate" ? m_startDate : m_dueDate));
        record->setValueNew(xmlDateText(value.toDateTime()));
    } else if (identifier == u"responsible") {
        // The old name in the sort form, the new one as displayed.
        const auto participant = value.value<std::shared_ptr<VLParticipant>>();
        record->setValueOld(responsibleName());
        record->setValueNew(participant ? participant->displayName() : u""_s);
    } else if (identifier == Log::addMeetingLink || identifier == Log::addAttachment) {
        // What was added stands on the new side, what was removed on the old side; the other side
        // stays empty.
        record->setValueOld(u""_s);
        record->setValueNew(value.toString());
    } else if (identifier == Log::removeMeetingLink || identifier == Log::removeAttachment) {
        record->setValueOld(value.toString());
        record->setValueNew(u""_s);
    } else {
        // For the remaining fields the identifier doubles as key, so it has to be one that the key
        // table knows.
        record->setValueOld(valueForKey(identifier).toString());
        record->setValueNew(value.toString());
    }
    m_changeLog.append(std::move(record));
}

void VLMeetingEntry::addChangeLogEntry(const QString& identifier, const VLMeeting& meeting)
{
    addChangeLogEntry(identifier, QVariant(meeting.displayName()));
}

bool VLMeetingEntry::saveChangeLog(const QString& path, KXError* error) const
{
    // An empty log counts as success and writes nothing, so a file already at the path stays as it
    // is.
    if (m_changeLog.isEmpty())
        return true;
    const QString separator = u";"_s;
    QString text;
    for (const auto& record : m_changeLog) {
        const QDateTime moment = record->dateTime();
        // One record per line with time, action, old and new value. The texts are encoded because
        // they may contain the separator themselves.
        text +=
            (moment.isValid() ? kx::formatDateTimeForXML(kx::KXDateTimeFromDate(moment)) : u""_s) +
            separator + kx::encodeStringForCSV(record->localizedAction(), separator) + separator +
            kx::encodeStringForCSV(record->localizedValueOld(), separator) + separator +
            kx::encodeStringForCSV(record->localizedValueNew(), separator) + u"\n\r"_s;
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an earlier log intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        KXError::report(error,
                        FileSystem::error(FileSystem::CannotWrite, file.errorString(), path));
        return false;
    }
    return true;
}

std::shared_ptr<VLMeetingEntry> VLMeetingEntry::copy() const
{
    // The copy keeps the uid and the change log, so it stands for the same entry; makeCopy creates
    // a new one.
    auto entry = std::make_shared<VLMeetingEntry>();
    entry->updateValues(*this);
    return entry;
}

// Takes over the content of another entry. The archive flag, the current meeting and the row
// values for display stay as they are. The other entry has to be a different object, because the
// own links are cleared before its links are read.
void VLMeetingEntry::updateValues(const VLMeetingEntry& other)
{
    m_project = other.m_project;
    m_uid = other.m_uid;
    m_created = other.m_created;
    m_title = other.m_title;
    m_notes = other.m_notes;
    m_type = other.m_type;
    m_state = other.m_state;
    m_priority = other.m_priority;
    m_responsible = other.m_responsible;
    m_startDate = other.m_startDate;
    m_dueDate = other.m_dueDate;
    m_gtdGroupId = other.m_gtdGroupId;
    // Goes through the setter, which rebuilds the joined names, mails and uids as well.
    setExcludedParticipants(other.m_excludedParticipants);
    m_meetings.clear();
    for (const auto& [uid, link] : other.m_meetings) {
        // A link points back to its entry, so each entry needs link objects of its own.
        auto copy = link->copy();
        copy->setEntry(this);
        m_meetings[uid] = copy;
    }
    // Copies the lists but not their elements: both entries share the same attachments and log
    // records.
    m_attachments = other.m_attachments;
    m_changeLog = other.m_changeLog;
    rebuildMeetingNames();
}

// Makes an independent entry with its own uid, log and attachments, while the meeting links are
// taken over as copies.
std::shared_ptr<VLMeetingEntry> VLMeetingEntry::makeCopy(const QString& title) const
{
    auto entry = copy();
    if (m_project)
        entry->setUid(m_project->nextEntryId());
    entry->setTitle(title);
    // The log of the source does not belong to the new entry, which starts with a record of its
    // own creation.
    entry->m_changeLog.clear();
    entry->addChangeLogEntry(VLMeetingEntryChangeLogEntry::entryCreated, QVariant());
    // copy() has filled the list with the source's own attachments; they give way to duplicates.
    entry->m_attachments.clear();
    for (const auto& attachment : m_attachments) {
        // An attachment that cannot be duplicated is left out, and the copy is still made.
        if (auto duplicate = attachment->makeCopyWithParent(entry.get())) {
            entry->m_attachments.append(duplicate);
            if (m_project)
                m_project->addAttachment(duplicate);
        }
    }
    entry->setChanged(true);
    return entry;
}

// Splits off the archived form for one meeting and then removes that meeting from this entry, so
// the method changes both objects. The caller has to put the returned entry into the meeting.
std::shared_ptr<VLMeetingEntry> VLMeetingEntry::makeArchiveWithMeeting(VLMeeting& meeting)
{
    auto archive = copy();
    archive->m_archived = true;
    // Fetched before the map is cleared. The shared pointer keeps the link alive until it is filed
    // again as the sole one.
    const auto link = archive->meetingLinkWithMeeting(&meeting);
    archive->m_meetings.clear();
    if (link)
        archive->m_meetings[meeting.uid()] = link;
    archive->rebuildMeetingNames();
    // Lets agendaItemId and meetingUid answer for the archived meeting.
    archive->m_currentMeeting = &meeting;
    if (m_responsible)
        archive->m_responsible = meeting.addParticipantToArchive(m_responsible);
    archive->m_attachments.clear();
    for (const auto& attachment : std::as_const(m_attachments)) {
        // The archive flag and the link are already set, so attachmentsFolder() of the new parent
        // leads to the meeting's folder.
        if (auto copy = attachment->makeArchiveWithParent(archive.get())) {
            if (m_project)
                m_project->addAttachment(copy);
            archive->m_attachments.append(std::move(copy));
        }
    }
    archive->setChanged(true);
    // Comes last, when the archive holds its own copy of the link. Links to other meetings stay
    // with the live entry.
    removeMeeting(&meeting);
    return archive;
}

void VLMeetingEntry::removeArchive()
{
    if (!m_project)
        return;
    // Just the project's registration ends here; the entry keeps its own list of attachments.
    for (const auto& attachment : std::as_const(m_attachments))
        m_project->removeAttachment(*attachment);
}

// Stores the list and prepares the three joined texts, so the getters need not walk the
// participants again.
void VLMeetingEntry::setExcludedParticipants(
    const QList<std::shared_ptr<VLParticipant>>& participants)
{
    m_excludedParticipants = participants;
    // Cleared before the early return, so an empty list leaves no texts from the previous one.
    m_excludedParticipantsString.clear();
    m_excludedParticipantsMails.clear();
    m_excludedParticipantsUIds.clear();
    if (participants.isEmpty())
        return;
    QStringList names;
    QStringList mails;
    QStringList uids;
    for (const auto& participant : participants) {
        names.append(participant->displayName());
        uids.append(QString::number(participant->uid()));
        // A participant without an address is left out of the mails, so the lists can differ in
        // length: two people of whom one has an address give two names but one mail.
        if (!participant->email().isEmpty())
            mails.append(participant->email());
    }
    m_excludedParticipantsString = names.join(u", "_s);
    m_excludedParticipantsMails = mails.join(u"; "_s);
    m_excludedParticipantsUIds = uids.join(u", "_s);
}

void VLMeetingEntry::setResponsible(std::shared_ptr<VLParticipant> responsible)
{
    m_responsible = std::move(responsible);
}

// Gives the text for display and export, unlike valueForKey, which returns the raw value:
// localised names, short dates, and empty text for a key without a branch.
QString VLMeetingEntry::stringValueForKey(const QString& key) const
{
    const auto shortDate = [this](const QDateTime& date) {
        VLDocumentServices* const document = m_project ? m_project->document() : nullptr;
        // The date format belongs to the document, so without a project or document a valid date
        // is also shown as empty.
        return date.isValid() && document
                   ? document->stringFromDate(date, VLDocumentServices::DateFormatter::ShortDate)
                   : u""_s;
    };
    if (key == u"uid")
        return QString::number(m_uid + 1);
    if (key == u"title")
        return m_title.isNull() ? u""_s : m_title;
    if (key == u"startDate")
        return shortDate(m_startDate);
    if (key == u"dueDate")
        return shortDate(m_dueDate);
    if (key == u"type")
        return localizedTypeString();
    if (key == u"state")
        return localizedStateString();
    if (key == u"priority")
        return localizedPriorityString();
    if (key == u"notes")
        return m_notes.isNull() ? u""_s : m_notes;
    if (key == u"responsibleName")
        return responsibleName();
    if (key == u"meetingNames")
        return m_meetingNames;
    return u""_s;
}

// Appends one row without a line end, which is left to the caller. An unknown key still takes up
// its column, so the cells stay aligned with the header.
void VLMeetingEntry::writeCsv(QString& text, const QStringList& keys,
                              const QString& separator) const
{
    for (qsizetype index = 0; index < keys.size(); ++index) {
        if (index > 0)
            text += separator;
        text += kx::encodeStringForCSV(stringValueForKey(keys.at(index)), separator);
    }
}

bool VLMeetingEntry::hasKey(const QString& key)
{
    return keyTable().contains(key);
}

QVariant VLMeetingEntry::valueForKey(const QString& key) const
{
    return keyTable().value(*this, key);
}

void VLMeetingEntry::setValueForKey(const QVariant& value, const QString& key)
{
    keyTable().setValue(*this, value, key);
}

void VLMeetingEntry::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    writer.writeInteger(u"UID", qint64(m_uid));
    writer.writeOptionalCData(u"Title", m_title);
    writer.writeOptionalCData(u"Notes", m_notes);
    writer.writeUnsigned(u"Type", quint32(m_type));
    writer.writeUnsigned(u"State", quint32(m_state));
    writer.writeUnsigned(u"Priority", quint32(m_priority));
    writer.writeOptionalDate(u"CreationDate", m_created);
    writer.writeOptionalDate(u"StartDate", m_startDate);
    writer.writeOptionalDate(u"DueDate", m_dueDate);
    if (m_responsible)
        writer.writeInteger(u"Responsible", qint64(m_responsible->uid()));
    // An archived entry is nested in its meeting's element, so the meeting needs no mention and
    // the agenda item's uid is enough. A live entry stands outside and writes its full links.
    if (m_archived) {
        // An archived entry without an agenda item writes no element, and reading then leaves the
        // link without one.
        if (!m_meetings.empty() && m_meetings.begin()->second->agendaItem())
            writer.writeUnsigned(u"AgendaItem", m_meetings.begin()->second->agendaItem()->uid());
    } else {
        for (const auto& [uid, link] : m_meetings)
            writer.writeChild(*link);
    }
    for (const auto& attachment : m_attachments)
        writer.writeChild(*attachment);
    for (const auto& record : m_changeLog)
        writer.writeChild(*record);
    writer.finish();
}

// Creates the object for a nested record and lets it read itself; m_xmlChild holds it until its
// end tag.
void VLMeetingEntry::xmlParserDidStartElement(const QString& name)
{
    if (isElement(name, VLMeetingEntryChangeLogEntry::elementName)) {
        m_xmlChild = std::make_shared<VLMeetingEntryChangeLogEntry>(this);
    } else if (isElement(name, VLEntryMeetingLink::elementName)) {
        // The link has no meeting yet. It finds one while reading itself, and adoptChildRecord
        // checks the outcome.
        auto link = std::make_shared<VLEntryMeetingLink>();
        link->setEntry(this);
        m_xmlChild = link;
    } else if (isElement(name, VLAttachmentItem::elementName)) {
        m_xmlChild = std::make_shared<VLAttachmentItem>(this);
    } else {
        return;
    }
    handParserToChild(*m_xmlChild);
}

void VLMeetingEntry::xmlParserDidEndElement(const QString& name)
{
    // As long as a child is pending, the end tag is the child's. The parser is taken back first,
    // then the child is adopted and released.
    if (m_xmlChild) {
        restoreParserLastDelegate();
        adoptChildRecord(name);
        m_xmlChild.reset();
    } else if (isElement(name, elementName)) {
        finishReading();
    } else {
        readValue(name);
    }
}

void VLMeetingEntry::adoptChildRecord(const QString& name)
{
    VLProjectServices* const project = m_project ? m_project : xmlParser()->project();
    if (isElement(name, VLEntryMeetingLink::elementName)) {
        const auto link = std::static_pointer_cast<VLEntryMeetingLink>(m_xmlChild);
        // An archived entry got its one link from the enclosing meeting, so links in the file are
        // not added to it. A link whose meeting was not found is dropped, because it could not be
        // filed by uid.
        if (!m_archived && link->meeting())
            adoptMeetingLink(link);
    } else if (isElement(name, VLMeetingEntryChangeLogEntry::elementName)) {
        m_changeLog.append(std::static_pointer_cast<VLMeetingEntryChangeLogEntry>(m_xmlChild));
    } else if (isElement(name, VLAttachmentItem::elementName)) {
        const auto attachment = std::static_pointer_cast<VLAttachmentItem>(m_xmlChild);
        // Records without a file are dropped and do not reach the project's list.
        if (attachment->hasFile()) {
            m_attachments.append(attachment);
            if (project)
                project->addAttachment(attachment);
        }
    }
}

// Stores a read link and puts this entry into its meeting's entries.
void VLMeetingEntry::adoptMeetingLink(const std::shared_ptr<VLEntryMeetingLink>& link)
{
    // The cached names are not rebuilt here, as finishReading does that once for all links.
    m_meetings[link->meeting()->uid()] = link;
    // Empty when no shared pointer owns the entry, for instance one on the stack; the link is then
    // stored, but the meeting does not list the entry.
    if (auto self = weak_from_this().lock())
        link->meeting()->entries().append(self);
}

void VLMeetingEntry::readValue(const QString& name)
{
    VLProjectServices* const project = m_project ? m_project : xmlParser()->project();
    if (isElement(name, u"UID")) {
        m_uid = quint64(integerValue());
    } else if (isElement(name, u"Title")) {
        m_title = textValue();
    } else if (isElement(name, u"Notes")) {
        m_notes = textValue();
    } else if (isElement(name, u"CreationDate")) {
        m_created = dateValue();
    } else if (isElement(name, u"StartDate")) {
        m_startDate = dateValue();
    } else if (isElement(name, u"DueDate")) {
        m_dueDate = dateValue();
    } else if (isElement(name, u"Type")) {
        m_type = int32Value();
    } else if (isElement(name, u"State")) {
        m_state = int32Value();
    } else if (isElement(name, u"Priority")) {
        m_priority = int32Value();
    } else if (isElement(name, u"Responsible")) {
        // For an archived entry the participant is looked up with its meeting at hand. For a live
        // one archivedMeeting() is null and the project is what remains.
        m_responsible =
            VLMeeting::readParticipantWithUID(archivedMeeting(), project, quint64(integerValue()));
    } else if (isElement(name, u"AgendaItem")) {
        // Meant for archived entries, whose link was set before reading began. The agenda items
        // have to be read already; a uid that is not found leaves the link without an item.
        if (!m_meetings.empty()) {
            const auto& link = m_meetings.begin()->second;
            if (VLMeeting* const meeting = link->meeting())
                link->setAgendaItem(
                    meeting->meetingAgendaItemWithUid(quint64(integerValue())).get());
        }
    } else if (isElement(name, u"Meeting")) {
        // Old files named one meeting instead of links.
        const auto meeting = project && m_meetings.empty()
                                 ? project->meetingWithUID(quint64(integerValue()))
                                 : nullptr;
        // Archived meetings hold archived entries of their own, so a live entry is not linked to
        // them.
        if (meeting && meeting->state() != VLMeeting::Archived) {
            auto link = std::make_shared<VLEntryMeetingLink>(meeting.get());
            link->setEntry(this);
            adoptMeetingLink(link);
        }
    } else if (isElement(name, u"ExcludedParticipant")) {
        // A uid the project does not know is skipped, so the list holds no null pointers.
        if (auto participant =
                project ? project->participantWithUID(quint64(integerValue())) : nullptr)
            m_excludedParticipants.append(std::move(participant));
    }
}

void VLMeetingEntry::finishReading()
{
    // Cleared before the date upgrade, which sets it again when stored values were altered.
    setChanged(false);
    VLProjectServices* const project = m_project ? m_project : xmlParser()->project();
    if (project && vllegacydates::storesLocalTimes(project->saveVersion())) {
        const int offset = vllegacydates::currentSystemOffset();
        // Start and due date stand for whole days, so after the shift the time is cut off: a date
        // that lands on 3 May at 02:00 becomes 3 May at 00:00. The creation date keeps its time.
        const auto shiftedDay = [offset](const QDateTime& date) {
            return date.isValid() ? KXDateExtensions::dateByStrippingTime(date.addSecs(offset))
                                  : date;
        };
        if (m_created.isValid())
            m_created = m_created.addSecs(offset);
        m_startDate = shiftedDay(m_startDate);
        m_dueDate = shiftedDay(m_dueDate);
        setChanged(true);
    }
    // Links adopted while reading have not updated the names yet, so this makes up for it in one
    // pass.
    rebuildMeetingNames();
    // Gives the parser back to whoever created the entry, which adopts it at this same end tag;
    // nothing may be left to settle afterwards.
    handParserBack(elementName);
}
