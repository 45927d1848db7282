/*
 * Makes undoable edits to a project's meeting entries, their meeting links and attachments, the
 * entry filters and the list layout settings. A method reads the old state, then hands
 * performChange an inverse call, the work itself and a notification with its user info. The
 * inverse is again a document method, so an undo runs along the same path and describes its own
 * way back. An entry and a meeting refer to one another, so adding or removing an entry or a link
 * updates both sides. Small helpers at the top decide which way the change counts move.
 */
#include "document/vldocument.h"

#include "document/changeuserinfo.h"

#include "undo/dvundomanager.h"
#include "model/vlattachmentitem.h"
#include "model/vlentryfilterviewsettings.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentrychangelogentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlviewconfig.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace changeuserinfo;

namespace {

using Log = VLMeetingEntryChangeLogEntry;

// Each of these names serves an addition and its removal, so an observer gets the same
// notification whichever way the number moved.
const QString numberOfEntriesDidChange = u"VLNumberOfEntriesDidChanged"_s;
const QString numberOfLinksDidChange = u"VLNumberOfEntryMeetingLinksItemsDidChanged"_s;
const QString numberOfAttachmentsDidChange = u"VLNumberOfEntryAttachmentItemsDidChanged"_s;
const QString numberOfFiltersDidChange = u"VLNumberOfFiltersDidChanged"_s;

// A value that is present but null travels as the null marker.
QVariant orNullMarker(const QVariant& value)
{
    // An invalid QVariant() becomes the marker, while QVariant(0) or an empty string is valid and
    // goes out as it is.
    return value.isValid() ? value : VLDocument::nullMarker();
}

// Entries are compared by address, so another object with the same uid does not count as listed.
// An empty meeting gives false.
bool listsEntry(const VLMeeting& meeting, const VLMeetingEntry* entry)
{
    return std::ranges::any_of(meeting.entries(),
                               [entry](const auto& listed) { return listed.get() == entry; });
}

// Drops every matching pointer in one pass and leaves the list as it was when the entry is not in
// it.
void unlistEntry(VLMeeting& meeting, const VLMeetingEntry* entry)
{
    meeting.entries().removeIf([entry](const auto& listed) { return listed.get() == entry; });
}

// The counts of the meetings the entry is linked to; both ways raise them.
void changeEntryCounts(const VLDocument& document, VLMeetingEntry& entry)
{
    // A change raises the count and undoing it lowers the count again, so the two cancel out.
    if (document.isUndo())
        entry.decMeetingsChangeCount();
    else
        entry.incMeetingsChangeCount();
}

// Only an undo lowers the count; a redo, like a new change, leaves the minutes out of date.
void changeMinutesCount(VLDocument& document, VLMeeting& meeting)
{
    // Over a change, its undo and a redo the count goes up, down and up, which leaves it one raise
    // above where it began.
    if (document.undoManager().isUndoing())
        meeting.decMeetingMinutesChangeCount();
    else
        meeting.incMeetingMinutesChangeCount();
}

// The layout values both the Perform workspace and a smart list's own view settings hold.
template <class Settings> QVariant layoutValue(const Settings& settings, const QString& key)
{
    // An undo reads the old value here and writes it back through setLayoutValue, so the two
    // functions must know the same keys with the same types. A new setting needs a branch in both.
    if (key == u"entriesSortDescriptors")
        return QVariant::fromValue(settings.entriesSortDescriptors());
    if (key == u"entriesShowWholeTitle")
        return settings.entriesShowWholeTitle();
    if (key == u"entriesShowDescription")
        return settings.entriesShowDescription();
    if (key == u"entriesShowMeetings")
        return settings.entriesShowMeetings();
    if (key == u"entriesGroupByDate")
        return settings.entriesGroupByDate();
    if (key == u"entriesMaxMeetings")
        return settings.entriesMaxMeetings();
    if (key == u"entriesMaxDescriptionLines")
        return settings.entriesMaxDescriptionLines();
    // An unknown key stops a build with assertions. Without them the caller gets an invalid
    // variant as the old value.
    Q_ASSERT_X(false, "layoutValue", qPrintable(key));
    return {};
}

// The counterpart of layoutValue. With assertions compiled out an unknown key sets nothing, though
// the callers still mark the settings as changed.
template <class Settings>
void setLayoutValue(Settings& settings, const QVariant& value, const QString& key)
{
    // Conversions do not report failure: a variant without a descriptor list gives an empty list
    // here, and text that is no number gives 0 for the two maximums below.
    if (key == u"entriesSortDescriptors")
        settings.setEntriesSortDescriptors(value.value<QList<VLSortDescriptor>>());
    else if (key == u"entriesShowWholeTitle")
        settings.setEntriesShowWholeTitle(value.toBool());
    else if (key == u"entriesShowDescription")
        settings.setEntriesShowDescription(value.toBool());
    else if (key == u"entriesShowMeetings")
        settings.setEntriesShowMeetings(value.toBool());
    else if (key == u"entriesGroupByDate")
        settings.setEntriesGroupByDate(value.toBool());
    else if (key == u"entriesMaxMeetings")
        settings.setEntriesMaxMeetings(value.toULongLong());
    else if (key == u"entriesMaxDescriptionLines")
        settings.setEntriesMaxDescriptionLines(value.toULongLong());
    else
        Q_ASSERT_X(false, "setLayoutValue", qPrintable(key));
}

} // namespace

// Puts an entry into the project and into the meetings its links name. It serves both a new entry
// and the undo of a removal, and isUndo() tells the two apart.
void VLDocument::addMeetingEntry(const std::shared_ptr<VLMeetingEntry>& entry)
{
    // The inverse holds the shared pointer, so the entry stays alive in the undo step even while
    // the project does not hold it.
    performChange({u"removeMeetingEntry"_s, [this, entry] { removeMeetingEntry(entry); },
                   [this, entry] {
                       entry->setProject(m_project.get());
                       entry->setChanged(true);
                       // The uid leaves the deleted entries before the entry is stored, so it ends
                       // up in one of the two maps and not in both. An entry already stored under
                       // that uid is replaced.
                       m_project->deletedEntries().erase(entry->uid());
                       m_project->entries()[entry->uid()] = entry;
                       for (const auto& link : entry->meetingLinks()) {
                           VLMeeting* const meeting = link->meeting();
                           // A link can lack a meeting, and two links can name the same one. In
                           // that case the first link appends the entry and the second finds it
                           // listed, so it appears once.
                           if (meeting && !listsEntry(*meeting, entry.get())) {
                               meeting->entries().append(entry);
                               meeting->setChanged(true);
                           }
                       }
                       // removeMeetingEntry takes the attachments out of the project, so undoing
                       // it has to bring them back as well as lower the count.
                       if (isUndo()) {
                           entry->decMeetingsChangeCount();
                           for (const auto& attachment : entry->attachments())
                               m_project->addAttachment(attachment);
                       } else {
                           entry->incMeetingsChangeCount();
                       }
                   },
                   numberOfEntriesDidChange, changeUserInfo({{u"item"_s, item(entry)}})});
}

// The mirror of addMeetingEntry: the entry moves to the deleted entries, leaves its meetings'
// lists, and its attachments leave the project.
void VLDocument::removeMeetingEntry(const std::shared_ptr<VLMeetingEntry>& entry)
{
    performChange({u"addMeetingEntry"_s, [this, entry] { addMeetingEntry(entry); },
                   [this, entry] {
                       m_project->deletedEntries()[entry->uid()] = entry;
                       m_project->entries().erase(entry->uid());
                       changeEntryCounts(*this, *entry);
                       // The entry keeps its links, so that undoing puts it back into the
                       // same meetings.
                       for (const auto& link : entry->meetingLinks()) {
                           // Only the meeting's side is cut here. addMeetingEntry walks the same
                           // links later to find the lists the entry belongs in.
                           if (VLMeeting* const meeting = link->meeting()) {
                               unlistEntry(*meeting, entry.get());
                               meeting->setChanged(true);
                           }
                       }
                       // The entry's own attachment list stays filled, because addMeetingEntry
                       // reads it to put the attachments back.
                       for (const auto& attachment : entry->attachments())
                           m_project->removeAttachment(*attachment);
                   },
                   numberOfEntriesDidChange, changeUserInfo({{u"item"_s, item(entry)}})});
}

// Sets one property of an entry. Undoing calls this method again with the old value, so the undo
// also goes through the change log and marks the entry as changed.
void VLDocument::changeMeetingEntryValueForKey(const std::shared_ptr<VLMeetingEntry>& entry,
                                               const QVariant& value, const QString& key)
{
    // Read before performChange is called, since afterwards the entry may already hold the new
    // value.
    const QVariant old = entry->valueForKey(key);
    performChange(
        {u"changeMeetingEntryValueForKey"_s,
         [this, entry, old, key] { changeMeetingEntryValueForKey(entry, old, key); },
         [this, entry, value, key] {
             // The log call comes first, while the entry still holds the value that is about to be
             // replaced.
             entry->addChangeLogEntry(key, value);
             entry->setValueForKey(value, key);
             entry->setChanged(true);
             changeEntryCounts(*this, *entry);
         },
         u"VLEntryPropsDidChanged"_s,
         changeUserInfo(
             {{u"item"_s, item(entry)}, {u"value"_s, orNullMarker(value)}, {u"key"_s, key}})});
}

// Ties an entry to a meeting through a link. The link gets its entry, the entry gets the link, and
// the meeting lists the entry.
void VLDocument::entryAddMeetingLink(const std::shared_ptr<VLMeetingEntry>& entry,
                                     const std::shared_ptr<VLEntryMeetingLink>& link)
{
    const QString key = Log::addMeetingLink;
    performChange(
        {u"entryRemoveMeetingLink"_s, [this, entry, link] { entryRemoveMeetingLink(entry, link); },
         [this, entry, link, key] {
             link->setEntry(entry.get());
             if (link->meeting())
                 entry->addChangeLogEntry(key, *link->meeting());
             entry->addMeetingLink(link);
             entry->setChanged(true);
             VLMeeting* const meeting = link->meeting();
             // An entry that is already listed, for instance through a second link to this
             // meeting, is not appended again, and the minutes count stays as it is.
             if (meeting && !listsEntry(*meeting, entry.get())) {
                 meeting->entries().append(entry);
                 meeting->setChanged(true);
                 changeMinutesCount(*this, *meeting);
             }
         },
         numberOfLinksDidChange,
         changeUserInfo({{u"item"_s, item(entry)}, {u"value"_s, item(link)}, {u"key"_s, key}})});
}

// Undoes what entryAddMeetingLink builds, on both the entry's and the meeting's side. A link
// without a meeting is just taken off the entry.
void VLDocument::entryRemoveMeetingLink(const std::shared_ptr<VLMeetingEntry>& entry,
                                        const std::shared_ptr<VLEntryMeetingLink>& link)
{
    const QString key = Log::removeMeetingLink;
    performChange(
        {u"entryAddMeetingLink"_s, [this, entry, link] { entryAddMeetingLink(entry, link); },
         [this, entry, link, key] {
             // Fetched before the link is removed, so the steps after removeMeetingLink do not
             // depend on what the link still holds.
             VLMeeting* const meeting = link->meeting();
             if (meeting)
                 entry->addChangeLogEntry(key, *meeting);
             entry->removeMeetingLink(*link);
             entry->setChanged(true);
             if (meeting) {
                 unlistEntry(*meeting, entry.get());
                 meeting->setChanged(true);
                 changeMinutesCount(*this, *meeting);
             }
         },
         numberOfLinksDidChange,
         changeUserInfo({{u"item"_s, item(entry)}, {u"value"_s, item(link)}, {u"key"_s, key}})});
}

void VLDocument::changeEntryMeetingLinkValueForKey(const std::shared_ptr<VLEntryMeetingLink>& link,
                                                   const QVariant& value, const QString& key)
{
    // The views change a link only by its agenda item.
    Q_ASSERT_X(key == u"agendaItem", "changeEntryMeetingLinkValueForKey", qPrintable(key));
    // The variant carries a plain pointer to the agenda item, not ownership of it.
    const QVariant old = QVariant::fromValue(link->agendaItem());
    // The raw pointer serves the work and the user info below. The inverse captures the link alone
    // and looks the entry up again when it runs.
    VLMeetingEntry* const entry = link->entry();
    performChange(
        {u"changeEntryMeetingLinkValueForKey"_s,
         [this, link, old, key] { changeEntryMeetingLinkValueForKey(link, old, key); },
         [this, link, entry, value] {
             // A variant that holds no agenda item converts to nullptr, which is what undoing the
             // first assignment passes in.
             link->setAgendaItem(value.value<VLMeetingAgendaItem*>());
             if (entry) {
                 // The entry's meeting names are rebuilt after the agenda item is set, so that
                 // they are made from the link's new state.
                 entry->rebuildMeetingNames();
                 entry->setChanged(true);
             }
             if (VLMeeting* const meeting = link->meeting())
                 changeMinutesCount(*this, *meeting);
         },
         u"VLEntryMeetingLinkPropsDidChanged"_s,
         changeUserInfo({{u"item"_s, entry ? item(entry->shared_from_this()) : QVariant()},
                         {u"value"_s, item(link)},
                         {u"key"_s, key}})});
}

// Adds an attachment to the entry's own list and to the project, which both have to know it.
// entryRemoveAttachment takes it out of both.
void VLDocument::entryAddAttachment(const std::shared_ptr<VLMeetingEntry>& entry,
                                    const std::shared_ptr<VLAttachmentItem>& attachment)
{
    performChange({u"entryRemoveAttachment"_s,
                   [this, entry, attachment] { entryRemoveAttachment(entry, attachment); },
                   [this, entry, attachment] {
                       entry->addChangeLogEntry(Log::addAttachment, attachment->title());
                       entry->attachments().append(attachment);
                       entry->setChanged(true);
                       m_project->addAttachment(attachment);
                       changeEntryCounts(*this, *entry);
                   },
                   numberOfAttachmentsDidChange, changeUserInfo({{u"item"_s, item(attachment)}})});
}

void VLDocument::entryRemoveAttachment(const std::shared_ptr<VLMeetingEntry>& entry,
                                       const std::shared_ptr<VLAttachmentItem>& attachment)
{
    performChange({u"entryAddAttachment"_s,
                   [this, entry, attachment] { entryAddAttachment(entry, attachment); },
                   [this, entry, attachment] {
                       entry->addChangeLogEntry(Log::removeAttachment, attachment->title());
                       // Shared pointers compare by address, so this removes that very object, and
                       // just its first occurrence. The undo appends it at the end, not at its
                       // former place.
                       entry->attachments().removeOne(attachment);
                       entry->setChanged(true);
                       m_project->removeAttachment(*attachment);
                       changeEntryCounts(*this, *entry);
                   },
                   numberOfAttachmentsDidChange, changeUserInfo({{u"item"_s, item(attachment)}})});
}

void VLDocument::changeEntryAttachmentValueForKey(
    const std::shared_ptr<VLAttachmentItem>& attachment, const QVariant& value, const QString& key)
{
    // The attachment must belong to an entry: the pointer is used without a further check when a
    // title is made and when the change is applied.
    auto* const entry = dynamic_cast<VLMeetingEntry*>(attachment->parent());
    Q_ASSERT(entry);
    // A title is not stored as typed. It first goes through titleWithFileExtension and then
    // through the entry's filename check, which is told to leave this attachment out. The user
    // info still carries the value as requested.
    QVariant stored = value;
    if (key == u"title")
        stored = entry->getValidAttachmentFilenameExclude(
            attachment->titleWithFileExtension(value.toString()), attachment.get());
    const QVariant old = attachment->valueForKey(key);
    performChange(
        {u"changeEntryAttachmentValueForKey"_s,
         [this, attachment, old, key] { changeEntryAttachmentValueForKey(attachment, old, key); },
         [this, attachment, entry, stored, key] {
             attachment->setValueForKey(stored, key);
             entry->setChanged(true);
             // Notes mark the entry as changed but leave its change count alone; other keys, such
             // as the title, move it.
             if (key != u"notes")
                 changeEntryCounts(*this, *entry);
         },
         u"VLEntryAttachmentItemPropsDidChanged"_s,
         changeUserInfo({{u"item"_s, item(attachment)},
                         {u"value"_s, key == u"title" ? orNullMarker(value) : value},
                         {u"key"_s, key}})});
}

void VLDocument::addEntryFilter(const std::shared_ptr<VLMeetingEntryFilter>& filter)
{
    // The size is the index one past the end. With three filters the new one goes in at 3, and the
    // undo removes index 3.
    insertEntryFilterAtIndex(filter, m_project->customFilter().size());
}

// The inverse knows the filter by its index alone, which fits as long as undo steps run in reverse
// order and the list is back in the state this insertion left.
void VLDocument::insertEntryFilterAtIndex(const std::shared_ptr<VLMeetingEntryFilter>& filter,
                                          qsizetype index)
{
    performChange({u"removeEntryFilterAtIndex"_s,
                   [this, index] { removeEntryFilterAtIndex(index); },
                   [this, filter, index] {
                       m_project->customFilter().insert(index, filter);
                       filter->setProject(m_project.get());
                       filter->setChanged(true);
                   },
                   numberOfFiltersDidChange, changeUserInfo({{u"item"_s, item(filter)}})});
}

void VLDocument::removeEntryFilter(const std::shared_ptr<VLMeetingEntryFilter>& filter)
{
    // The filter must be in the list: indexOf gives -1 for one that is not, and at() does not
    // accept that.
    removeEntryFilterAtIndex(m_project->customFilter().indexOf(filter));
}

void VLDocument::removeEntryFilterAtIndex(qsizetype index)
{
    // Copying the shared pointer first keeps the filter alive for the undo step and the user info
    // once the list has dropped it.
    const std::shared_ptr<VLMeetingEntryFilter> filter = m_project->customFilter().at(index);
    performChange({u"insertEntryFilterAtIndex"_s,
                   [this, filter, index] { insertEntryFilterAtIndex(filter, index); },
                   [this, index] { m_project->customFilter().removeAt(index); },
                   numberOfFiltersDidChange, changeUserInfo({{u"item"_s, item(filter)}})});
}

void VLDocument::changeEntryFilterValueForKey(const std::shared_ptr<VLMeetingEntryFilter>& filter,
                                              const QVariant& value, const QString& key)
{
    const QVariant old = filter->valueForKey(key);
    performChange(
        {u"changeEntryFilterValueForKey"_s,
         [this, filter, old, key] { changeEntryFilterValueForKey(filter, old, key); },
         [this, filter, value, key] {
             filter->setValueForKey(value, key);
             filter->setChanged(true);
             // View settings of a filter that is not custom are also kept in the project, under
             // the filter's name, so this second place has to follow the change.
             if (!filter->isCustomFilter() && key == u"customViewSettings") {
                 auto& stored = m_project->standardFilterViewSettings();
                 if (auto settings = value.value<std::shared_ptr<VLEntryFilterViewSettings>>()) {
                     // The settings are stamped with the same name they are stored under, which
                     // keeps the key and the object in agreement.
                     settings->setFilterName(filter->filterName());
                     stored[filter->filterName()] = settings;
                 } else {
                     // No settings means no stored record. If a filter had none before, undoing
                     // its first settings arrives here and erases them.
                     stored.erase(filter->filterName());
                 }
             }
             m_project->setChanged(true);
         },
         u"VLFilterPropsDidChanged"_s,
         changeUserInfo(
             {{u"item"_s, item(filter)}, {u"value"_s, orNullMarker(value)}, {u"key"_s, key}})});
}

// Changes one layout value of a smart list's view settings. It sends no user info, so the
// notification does not say which settings or key changed.
void VLDocument::changeEntryFilterViewConfigValueForKey(
    const std::shared_ptr<VLEntryFilterViewSettings>& settings, const QVariant& value,
    const QString& key)
{
    const QVariant old = layoutValue(*settings, key);
    performChange(
        {u"changeEntryFilterViewConfigValueForKey"_s,
         [this, settings, old, key] { changeEntryFilterViewConfigValueForKey(settings, old, key); },
         [settings, value, key] {
             setLayoutValue(*settings, value, key);
             settings->setChanged(true);
         },
         u"VLEntryFilterViewSettingsDidChange"_s,
         {}});
}

// The config is captured by reference in the undo step too, so it has to outlive the steps that
// name it.
void VLDocument::changeDisplayConfigValueForKey(VLViewConfigPerform& config, const QVariant& value,
                                                const QString& key)
{
    const QVariant old = layoutValue(config, key);
    performChange({u"changeDisplayConfigValueForKey"_s,
                   [this, &config, old, key] { changeDisplayConfigValueForKey(config, old, key); },
                   [&config, value, key] {
                       setLayoutValue(config, value, key);
                       config.setChanged(true);
                   },
                   u"VLDisplayConfigDidChange"_s,
                   {}});
}
