// Commands of the Perform workspace on its entries.

#include "workspaces/perform/vlperformcontroller.h"

#include "workspaces/perform/vlmeetingsoutlineview.h"

#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/vlentriestable.h"
#include "controls/vltabledataitem.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/errorpresenter.h"
#include "kit/kxbeep.h"
#include "kit/kxclock.h"
#include "kit/kxdatearithmetic.h"
#include "kit/kxdatetime.h"
#include "kit/kxerror.h"
#include "kit/kxlocaletable.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/vlattachmentitem.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlparticipant.h"
#include "reports/layout/vlmeetingentriesprintview.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/attachmentstaging.h"
#include "workspaces/common/filesleftoutalert.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlentriesrangepanelcontroller.h"
#include "workspaces/perform/vlentrychangelog.h"
#include "workspaces/perform/vlentryinspectorcontroller.h"
#include "workspaces/perform/vlentrylogviewercontroller.h"
#include "workspaces/perform/vlfiltercounter.h"
#include "workspaces/perform/vlfilterslistmodel.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString performStrings = u"VLPerformViewStrings"_s;

QString text(const QString& key)
{
    return Strings::text(performStrings, key);
}

// Dates are counted in minutes here: a day is 24 * 60 = 1440 and a week 7 * 1440 = 10080.
constexpr KXDateTime minutesPerDay = 1440;
constexpr KXDateTime minutesPerWeek = 10080;

// The start and due date a follow-up tag moves entries to, worked out now; invalid for none.
QDateTime followUpTarget(int tag)
{
    const KXDateTime today = kx::today();
    const qint64 weekStart = kx::dateTimeFormats().value(kx::KXWeekStartDayKey).toLongLong();
    // Tags 0 and 1 are today and the day after; tag 2 is the start of the week that holds today,
    // and tag 3 is that same start plus 10080 minutes, seven days later. The week's first day
    // comes from the locale formats.
    switch (tag) {
    case 0:
        return kx::dateFromKXDateTime(today);
    case 1:
        return kx::dateFromKXDateTime(today + minutesPerDay);
    case 2:
        return kx::dateFromKXDateTime(kx::beginOfWeek2(today, weekStart));
    case 3:
        return kx::dateFromKXDateTime(kx::beginOfWeek2(today, weekStart) + minutesPerWeek);
    default:
        return {};
    }
}

// An invalid date becomes an empty variant, so clearing a date stores no value instead of a
// variant that wraps an invalid date.
QVariant dateValue(const QDateTime& date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace

// The type is the index into the key list, so the order of the keys must follow the type values. A
// type past the end, such as 4, gives an empty name; a negative int cast to quint64 is huge and
// ends there too.
QString VLPerformController::defaultEntryNameForType(quint64 type)
{
    static const QStringList keys{u"DefaultNewIssueName"_s, u"DefaultNewDecisionName"_s,
                                  u"DefaultNewNoteName"_s, u"DefaultNewRequirementName"_s};
    return type < quint64(keys.size()) ? text(keys[qsizetype(type)]) : QString();
}

void VLPerformController::addMeetingEntryOfType(int type)
{
    // Clamping keeps the type within the range that has a default name, so a number below Issue
    // makes an issue and one above Requirement a requirement.
    type = std::clamp(type, int(VLMeetingEntry::Issue), int(VLMeetingEntry::Requirement));
    VLProject& project = *document().project();
    // The entry gets its id, project, log line, meeting link, type and title before it joins the
    // document, so the document receives it complete and the addition is the one step to undo.
    auto entry = std::make_shared<VLMeetingEntry>();
    entry->setUid(project.nextEntryId());
    entry->setProject(&project);
    entry->addChangeLogEntry(u"entryCreated"_s, QVariant());
    if (m_currentMeeting)
        entry->addMeetingLink(std::make_shared<VLEntryMeetingLink>(m_currentMeeting.get()));
    entry->setCreated(kx::Clock::now());
    entry->setType(type);
    entry->setTitle(defaultEntryNameForType(quint64(type)));

    // The flag is up only around the document's own addition, because the row, the status and the
    // counts are brought up to date by hand just below.
    m_ignoreNumberOfEntriesDidChange = true;
    document().addMeetingEntry(entry);
    document().undoManager().setActionName(text(u"UndoEntryAddition"_s));
    m_ignoreNumberOfEntriesDidChange = false;

    const int row = addEntryRow(entry);
    showEntriesOrStatus();
    countEntriesAddedOrRemoved();
    // A list that gave up keeps telling so, without the new entry.
    if (row < 0) {
        updateMinutesCommands();
        return;
    }
    // The order matters from here: the row is selected, laid out and scrolled to, then opened, and
    // the title gets the focus last, when the inspector has been given the entry.
    selectEntryRows({row});
    // The table takes in the new row's height before it can scroll to it.
    m_toToTable->doItemsLayout();
    scrollToFirstSelectedEntry();
    openEntryAtRow(row);
    m_inspectorController->focusNewTitle();
    updateMinutesCommands();
}

// Turns row numbers into entries in list order. Duplicates collapse and rows without an entry are
// dropped, so rows 5, 2, 5 give the entries of 2 and 5, and the result can be shorter than the
// input or empty.
QList<std::shared_ptr<VLMeetingEntry>>
VLPerformController::entriesAtRows(const QList<qint64>& rows) const
{
    QList<qint64> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QList<std::shared_ptr<VLMeetingEntry>> entries;
    for (const qint64 row : std::as_const(sorted)) {
        if (auto entry = m_entriesModel->entryAt(int(row)))
            entries.append(std::move(entry));
    }
    return entries;
}

// Removes the entries from the document first and mends the list afterwards. If a removal throws,
// the entries already removed stay removed, and the list is updated for just those.
void VLPerformController::deleteMeetingEntriesAtIndexes(const QList<qint64>& rows)
{
    QList<int> removedRows;
    {
        // The batch lives in its own block so that it is closed before the list is rebuilt or its
        // rows are taken out.
        VLChangeBatch batch(document(), text(u"UndoEntryDeletion"_s),
                            VLChangeBatch::Notifications::Posted);
        m_ignoreNumberOfEntriesDidChange = true;
        try {
            const auto entries = entriesAtRows(rows);
            // Going from the last entry to the first while prepending leaves the rows ascending:
            // 8, 5, 3 are removed in turn and kept as 3, 5, 8. The code below relies on the first
            // being the lowest.
            for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
                // The current entry is let go before it leaves the document, so the controller
                // doesn't keep showing a deleted entry.
                if (*entry == m_currentEntry)
                    setCurrentEntry(nullptr);
                // The row is looked up before the removal but recorded only after it, so an entry
                // whose removal throws isn't counted as gone.
                const int row = m_entriesModel->rowOfEntry(entry->get());
                document().removeMeetingEntry(*entry);
                removedRows.prepend(row);
            }
        } catch (const std::exception& exception) {
            qWarning("Deleting entries stopped: %s", exception.what());
        }
        m_ignoreNumberOfEntriesDidChange = false;
    }
    if (removedRows.isEmpty())
        return;

    const int firstRemoved = removedRows.first();
    if (entriesGroupByDate()) {
        // Headers count their entries and an emptied group must go: the list is built anew.
        // The row before may be a header, so the entry before is found among the old rows.
        std::shared_ptr<VLMeetingEntry> before;
        // The list still has its old rows here. With an entry at 3, a header at 4 and row 5
        // removed, row 4 yields no entry and the search goes on to 3.
        for (int row = firstRemoved - 1; row >= 0 && !before; --row) {
            if (!removedRows.contains(row))
                before = m_entriesModel->entryAt(row);
        }
        reloadEntries();
        // Row numbers have changed with the reload, so the entry is looked up again. With no entry
        // before the deleted ones, the first entry is selected, which is row 1 when a header holds
        // row 0.
        if (before)
            selectEntryRows({m_entriesModel->rowOfEntry(before.get())});
        else if (!m_entriesModel->rows().isEmpty())
            selectEntryRows({m_entriesModel->isGroupRow(0) ? 1 : 0});
    } else {
        // Without headers the rows can simply be taken out. Removing 4 and 7 then selects row 3,
        // which lies before both and keeps its number; removing row 0 selects the new row 0.
        m_entriesModel->removeEntryRows(removedRows);
        showEntriesOrStatus();
        if (!m_entriesModel->rows().isEmpty())
            selectEntryRows({std::max(firstRemoved - 1, 0)});
    }
    scrollToFirstSelectedEntry();
    updateEntryButtons();
    countEntriesAddedOrRemoved();
    updateMinutesCommands();
}

// Adds a copy of each chosen entry under a new title, all as one undo step. The list is reloaded
// even when the copying stopped early, so that the copies made so far appear.
void VLPerformController::duplicateEntriesAtIndexes(const QList<qint64>& rows)
{
    const auto entries = entriesAtRows(rows);
    if (entries.isEmpty())
        return;
    {
        VLChangeBatch batch(document(), text(u"UndoEntryAddition"_s),
                            VLChangeBatch::Notifications::Posted);
        m_ignoreNumberOfEntriesDidChange = true;
        try {
            QStringList titles;
            for (const auto& entry : entries)
                titles << entry->title();
            // The titles are made valid in one call for the whole set, and the names are then
            // matched to the entries by index, so the result must keep the order and length of the
            // list.
            titles = document().project()->validNewEntryNames(titles);
            // Each copy is added before the next is made, so their uids ascend.
            for (qsizetype i = 0; i < entries.size(); ++i)
                document().addMeetingEntry(entries.at(i)->makeCopy(titles.at(i)));
        } catch (const std::exception& exception) {
            qWarning("Duplicating entries stopped: %s", exception.what());
        }
        m_ignoreNumberOfEntriesDidChange = false;
    }
    reloadEntries();
    countEntriesAddedOrRemoved();
}

// The common path of the commands that edit entries. The callback alters one entry and returns
// whether it did; only those entries are returned and refreshed, and when none changed, the list,
// counts and inspector are left alone.
QList<std::shared_ptr<VLMeetingEntry>> VLPerformController::changeEntries(
    const QList<qint64>& rows, const QString& undoKey, EntryRefresh refresh,
    const std::function<bool(const std::shared_ptr<VLMeetingEntry>&)>& change)
{
    QList<std::shared_ptr<VLMeetingEntry>> changed;
    {
        // One batch spans all the entries, so a single undo reverts the command. It closes with
        // its block, before any refresh reads the new values.
        VLChangeBatch batch(document(), text(undoKey));
        try {
            for (const auto& entry : entriesAtRows(rows)) {
                if (change(entry))
                    changed.append(entry);
            }
        } catch (const std::exception& exception) {
            // What changed before stays, as one step.
            qWarning("Changing entries stopped: %s", exception.what());
        }
    }
    if (changed.isEmpty())
        return changed;
    // List rebuilds the rows and the filter counts, Rows redraws just the changed entries and
    // recounts them, and Nothing leaves the list as it is. The inspector is refreshed below in all
    // three cases.
    switch (refresh) {
    case EntryRefresh::List:
        reloadEntries();
        updateFilterCounts();
        m_toToTable->viewport()->update();
        break;
    case EntryRefresh::Rows:
        for (const auto& entry : std::as_const(changed))
            refreshEntryRow(*entry);
        countChangedEntries(changed);
        break;
    case EntryRefresh::Nothing:
        break;
    }
    if (m_currentEntry && changed.contains(m_currentEntry))
        refreshInspector(*m_currentEntry);
    return changed;
}

void VLPerformController::setEntryValueForEntriesAtIndexes(const QVariant& value,
                                                           const QString& key,
                                                           const QString& undoKey,
                                                           const QList<qint64>& rows)
{
    // Values are compared as integers, so this suits numeric keys only: two different texts would
    // both read as 0, count as equal and never be written.
    changeEntries(rows, undoKey, EntryRefresh::List, [&](const auto& entry) {
        if (entry->valueForKey(key).toInt() == value.toInt())
            return false;
        document().changeMeetingEntryValueForKey(entry, value, key);
        return true;
    });
}

void VLPerformController::setTypeForEntriesAtIndexes(int type, const QList<qint64>& rows)
{
    setEntryValueForEntriesAtIndexes(type, u"type"_s, u"UndoChangeEntryType"_s, rows);
}

void VLPerformController::setStateForEntriesAtIndexes(int state, const QList<qint64>& rows)
{
    setEntryValueForEntriesAtIndexes(state, u"state"_s, u"UndoChangeEntryState"_s, rows);
}

void VLPerformController::setPriorityForEntriesAtIndexes(int priority, const QList<qint64>& rows)
{
    setEntryValueForEntriesAtIndexes(priority, u"priority"_s, u"UndoChangeEntryPriority"_s, rows);
}

void VLPerformController::setFollowUpForEntriesAtIndexes(int tag, const QList<qint64>& rows)
{
    // The target is worked out once, so all entries get the same date even if midnight passes
    // during the loop. An unknown tag gives an invalid date, which clears both the start and the
    // due date.
    const QDateTime target = followUpTarget(tag);
    changeEntries(rows, u"UndoChangeEntryDates"_s, EntryRefresh::List, [&](const auto& entry) {
        bool changed = false;
        // Two missing dates are equal, as are two dates of the same instant.
        if (entry->startDate() != target) {
            document().changeMeetingEntryValueForKey(entry, dateValue(target), u"startDate"_s);
            changed = true;
        }
        if (entry->dueDate() != target) {
            document().changeMeetingEntryValueForKey(entry, dateValue(target), u"dueDate"_s);
            changed = true;
        }
        return changed;
    });
}

void VLPerformController::setMeetingForEntriesAtIndexes(const std::shared_ptr<VLMeeting>& meeting,
                                                        const QList<qint64>& rows)
{
    if (!meeting)
        return;
    // The meeting is added to the links an entry already has, and none is replaced. An entry that
    // is linked to it already is skipped, so it gets no second link.
    changeEntries(rows, u"UndoAddEntryMeetingLink"_s, EntryRefresh::Rows, [&](const auto& entry) {
        if (entry->meetingLinkWithMeeting(meeting.get()))
            return false;
        document().entryAddMeetingLink(entry, std::make_shared<VLEntryMeetingLink>(meeting.get()));
        return true;
    });
}

void VLPerformController::setAgendaItemForEntriesAtIndexes(VLMeetingAgendaItem* agendaItem,
                                                           const QList<qint64>& rows)
{
    if (!agendaItem)
        return;
    // The agenda item is stored on the link between entry and meeting, not on the entry. An entry
    // without a link to the item's meeting is therefore passed over; no link is made for it.
    changeEntries(rows, u"UndoChangeEntryAgendaItem"_s, EntryRefresh::Rows, [&](const auto& entry) {
        const auto link = entry->meetingLinkWithMeeting(agendaItem->meeting());
        if (!link)
            return false;
        document().changeEntryMeetingLinkValueForKey(link, QVariant::fromValue(agendaItem),
                                                     u"agendaItem"_s);
        return true;
    });
}

void VLPerformController::setResponsibleForEntriesAtIndexes(
    const std::shared_ptr<VLParticipant>& participant, const QList<qint64>& rows)
{
    // A null participant isn't turned away as a null meeting is: it is compared and written like
    // another value, leaving the entry with nobody responsible.
    changeEntries(rows, u"UndoChangeEntryResponsible"_s, EntryRefresh::Rows,
                  [&](const auto& entry) {
                      if (entry->responsible() == participant)
                          return false;
                      document().changeMeetingEntryValueForKey(
                          entry, QVariant::fromValue(participant), u"responsible"_s);
                      return true;
                  });
}

void VLPerformController::addAttachmentsToEntriesAtIndexes(const QList<QUrl>& urls,
                                                           const QList<qint64>& rows)
{
    addAttachmentFiles(urls, rows, VLAttachmentItem::FileIntake::Copy);
}

void VLPerformController::dropAttachmentsOnEntryAtRow(
    const QList<attachmentstaging::FileToAttach>& files, qint64 row)
{
    const auto entries = entriesAtRows({row});
    if (files.isEmpty() || entries.isEmpty())
        return;
    // The staged files may arrive after the list has changed, so the entry is remembered weakly
    // and not by its row number.
    const std::weak_ptr<VLMeetingEntry> target = entries.first();
    attachmentstaging::stageFiles(
        document().project()->attachmentsFolder(), files, *this,
        [this, target](const QList<QUrl>& staged) {
            const auto entry = target.lock();
            // The row is looked up anew. If the entry is gone or no longer listed, the row is -1
            // and nothing is attached.
            const int row = entry ? m_entriesModel->rowOfEntry(entry.get()) : -1;
            if (row >= 0)
                addAttachmentFiles(staged, {row}, VLAttachmentItem::FileIntake::Take);
        });
}

void VLPerformController::addAttachmentFiles(const QList<QUrl>& urls, const QList<qint64>& rows,
                                             VLAttachmentItem::FileIntake intake)
{
    if (urls.isEmpty())
        return;
    const auto entries = entriesAtRows(rows);
    if (entries.isEmpty())
        return;
    // Only the first entry takes the files.
    const qsizetype firstRow = m_entriesModel->rowOfEntry(entries.first().get());
    QStringList leftOut;
    changeEntries({firstRow}, u"UndoAddEntryAttachment"_s, EntryRefresh::Nothing,
                  [&](const auto& entry) {
                      bool added = false;
                      for (const QUrl& url : urls) {
                          // A folder only beeps and is skipped; it doesn't join the names reported
                          // at the end, which are files no attachment could be made from.
                          if (QFileInfo(url.toLocalFile()).isDir()) {
                              kx::beep();
                              continue;
                          }
                          const auto attachment = VLAttachmentItem::create(
                              entry.get(), document().project()->nextAttachmentId(), url, intake);
                          if (!attachment) {
                              leftOut << url.fileName();
                              continue;
                          }
                          document().entryAddAttachment(entry, attachment);
                          added = true;
                      }
                      // False when every file was skipped, so the entry then doesn't count as
                      // changed and the inspector isn't refreshed.
                      return added;
                  });
    // Told after the changes are finished, so the alert doesn't come up while the batch is still
    // open.
    presentFilesLeftOut(m_rootView->window(), leftOut);
}

void VLPerformController::openEntryAtRow(qint64 row)
{
    const auto entry = m_entriesModel->entryAt(int(row));
    if (!entry)
        return;
    const QList<qint64> selected = selectedEntryRows();
    // A selection that already starts with the row is kept: with 4, 5 and 6 selected, opening 4
    // leaves all three, while opening 5 selects 5 alone. With nothing selected the default -1
    // never matches a valid row.
    if (selected.value(0, -1) != row)
        selectEntryRows({row});
    if (isRightSidebarVisible())
        return;
    // The current entry has to be set first, because showEntryProps() hands that one to the
    // inspector.
    if (entry != m_currentEntry)
        setCurrentEntry(entry);
    showEntryProps();
}

void VLPerformController::showEntryProps()
{
    if (!isRightSidebarVisible())
        setIsRightSidebarVisible(true);
    // An inspector that already holds the entry is only filled again from it; otherwise it is
    // given the entry.
    if (m_inspectorController->entry() != m_currentEntry)
        m_inspectorController->setEntry(m_currentEntry);
    else
        m_inspectorController->initProps();
}

void VLPerformController::hideEntryProps()
{
    if (isRightSidebarVisible())
        setIsRightSidebarVisible(false);
}

// Printing, exporting, the change log

void VLPerformController::setFileDialogRunner(FileDialogRunner runner)
{
    // An empty runner brings back the standard dialog, so what is stored here can be called
    // without a test.
    m_fileDialogRunner = runner ? std::move(runner) : FileDialogRunner(openFileDialogWindowModal);
}

void VLPerformController::runCsvSaveDialog(const QString& proposedName,
                                           std::function<void(const QString& path)> done)
{
    vlentrychangelog::runCsvSaveDialog(*m_rootView->window(), m_fileDialogRunner, proposedName,
                                       std::move(done));
}

void VLPerformController::runEntriesRangeSheet(
    const QString& titleKey, void (VLPerformController::*act)(const QList<qint64>& rows))
{
    if (m_entriesModel->rows().isEmpty())
        return;
    // The sheet is answered later, when the controller may be gone; the guarded pointer then reads
    // null and the answer is ignored.
    const QPointer<VLPerformController> self(this);
    VLEntriesRangePanelController::runSheet(
        quint64(selectedEntryRows().size()), text(titleKey).remove(u"..."_s), m_rootView->window(),
        [self, act](int response, bool allEntries) {
            if (!self || response != 1)
                return;
            // The selection is read again when the sheet is answered, so a change made meanwhile
            // counts, whereas the number shown in the sheet is from when it opened.
            QList<qint64> rows = self->selectedEntryRows();
            // The selected entries with none selected are all of them.
            if (allEntries || rows.isEmpty()) {
                // Row numbers of headers are included here; they do no harm, since the actions go
                // through entriesAtRows(), which drops them.
                rows.clear();
                for (qint64 row = 0; row < self->m_entriesModel->rows().size(); ++row)
                    rows.append(row);
            }
            (self->*act)(rows);
        });
}

void VLPerformController::entriesPrint()
{
    runEntriesRangeSheet(u"PrintEntries"_s, &VLPerformController::printEntriesAtIndexes);
}

void VLPerformController::entriesExport()
{
    runEntriesRangeSheet(u"ExportEntries"_s, &VLPerformController::exportEntriesAtIndexes);
}

void VLPerformController::printEntriesAtIndexes(const QList<qint64>& rows)
{
    const auto entries = entriesAtRows(rows);
    if (entries.isEmpty())
        return;
    // What is listed: the chosen list, else the chosen meeting.
    QString listed;
    const QList<qsizetype> filterRows = selectedFilterRows();
    // A chosen filter goes before the meeting, and of several filters the first gives its title.
    // With neither, the report title ends after the comma.
    if (!filterRows.isEmpty())
        listed = m_filtersModel->rows().value(filterRows.first()).title;
    else if (m_currentMeeting)
        listed = m_currentMeeting->displayName();
    VLProject* project = document().project();
    const auto report = KXPrintView::create<VLMeetingEntriesPrintView>(
        project, entries, u"%1, %2"_s.arg(project->name(), listed));
    report->print();
}

void VLPerformController::exportEntriesAtIndexes(const QList<qint64>& rows)
{
    const auto entries = entriesAtRows(rows);
    if (entries.isEmpty())
        return;
    const QPointer<VLPerformController> self(this);
    // The entries themselves are captured, not their rows, so the export writes what was chosen
    // even if the list changes while the dialog is open. An empty path means no file was picked.
    runCsvSaveDialog(text(u"ContentHeaderTitle"_s), [self, entries](const QString& path) {
        if (!self || path.isEmpty())
            return;
        KXError error;
        if (!self->document().project()->exportEntriesToCsv(entries, path, &error))
            kx::presentError(error);
    });
}

// Null unless exactly one entry is chosen. Headers are dropped before the count, so a header and
// one entry together still give that entry.
std::shared_ptr<VLMeetingEntry> VLPerformController::chosenEntry() const
{
    const QList<std::shared_ptr<VLMeetingEntry>> chosen = entriesAtRows(chosenEntryRows());
    return chosen.size() == 1 ? chosen.first() : nullptr;
}

void VLPerformController::entryShowChangeLog()
{
    if (const auto entry = chosenEntry())
        VLEntryLogViewerController::showLogForEntry(document(), entry, m_rootView);
}

// Asks before clearing and hands over two answers, saving the log first or clearing at once. Both
// hold the entry weakly and check the controller, as either may be gone when the answer comes.
void VLPerformController::entryClearChangelog()
{
    const auto entry = chosenEntry();
    if (!entry)
        return;
    const QPointer<VLPerformController> self(this);
    const std::weak_ptr<VLMeetingEntry> weakEntry = entry;
    const auto save = [self, weakEntry] {
        if (!self || weakEntry.expired())
            return;
        // Cleared only once the log is safely written.
        self->runCsvSaveDialog(text(u"LVDefaultFileName"_s),
                               [self, weakEntry](const QString& path) {
                                   // Checked a second time because the entry can disappear while
                                   // the save dialog is open. An empty path ends here too, leaving
                                   // the log uncleared.
                                   const auto saved = weakEntry.lock();
                                   if (!self || !saved || path.isEmpty())
                                       return;
                                   KXError error;
                                   // A failed save goes to the error message and never reaches the
                                   // clearing, so the log stays in the entry.
                                   if (saved->saveChangeLog(path, &error))
                                       vlentrychangelog::clearChangeLog(self->document(), saved);
                                   else
                                       kx::presentError(error);
                               });
    };
    const auto clear = [self, weakEntry] {
        if (const auto entry = weakEntry.lock(); self && entry)
            vlentrychangelog::clearChangeLog(self->document(), entry);
    };
    vlentrychangelog::askBeforeClearing(*m_rootView->window(), save, clear);
}

// Keys of the lists

bool VLPerformController::insertAfter(QAbstractItemView* sender)
{
    // The sending list decides what is inserted: an issue in the entries table, a filter in the
    // filters table. True says the key was used, false that this view has no insertion.
    if (sender == m_toToTable) {
        addMeetingEntryOfType(VLMeetingEntry::Issue);
        return true;
    }
    if (sender == m_filtersTable) {
        addFilter();
        return true;
    }
    return false;
}

bool VLPerformController::insertAfter(QObject* sender)
{
    // The pane's own key only: Return in one of its fields belongs to that field.
    if (sender != m_contentContainerView || !m_contentContainerView->hasFocus())
        return false;
    addMeetingEntryOfType(VLMeetingEntry::Issue);
    return true;
}

// Each list deletes what is chosen in it, and a view other than these three gets false with
// nothing deleted.
bool VLPerformController::deleteSelection(QAbstractItemView* sender)
{
    if (sender == m_toToTable) {
        deleteMeetingEntriesAtIndexes(chosenEntryRows());
        return true;
    }
    if (sender == m_filtersTable) {
        deleteChosenFilters();
        return true;
    }
    if (sender == m_meetingsTable) {
        // Meetings are deleted by position and not by table row, so the chosen rows are converted
        // first.
        deleteMeetingsAtIndexes(meetingPositionsOfRows(chosenMeetingRows()));
        return true;
    }
    return false;
}
