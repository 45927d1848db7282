// The entries list of the Perform workspace: its rows, selection and current entry, row
// heights and display options.

#include "workspaces/perform/vlperformcontroller.h"

#include "workspaces/perform/vlmeetingsoutlineview.h"

#include "app/vldocumentwindowcontroller.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwhorizontalsplitviewcontroller.h"
#include "controls/touchbar.h"
#include "controls/vlentriestable.h"
#include "document/vldocument.h"
#include "kit/strings.h"
#include "model/vlentryfilterviewsettings.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlviewconfig.h"
#include "undo/dvundomanager.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlentryinspectorcontroller.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the entries table in step with the document: it builds the rows for the current filter,
// meeting and search, then restores the selection, the current entry and the row heights. A full
// rebuild, a single entry's move between date groups and a re-sort each save the selected entries
// before touching the model and look up their rows afterwards. While m_reloadingEntries is set,
// selection changes made by the code are ignored, so these paths update the current entry and
// buttons themselves where needed. Display options come from the current filter's own settings
// when it has them, otherwise from the shared view configuration.
const QString performStrings = u"VLPerformViewStrings"_s;

// A view has no selection model until a model is set on it; that case counts as no selection.
bool hasSeveralSelectedRows(const QAbstractItemView& list)
{
    const QItemSelectionModel* selection = list.selectionModel();
    return selection && selection->selectedRows().size() > 1;
}

} // namespace

// Returns entries rather than row numbers because rows shift when the list is rebuilt. Rows
// without an entry, such as group headers, are dropped. The shared pointers also keep the entries
// alive while the model's rows are replaced.
QList<std::shared_ptr<VLMeetingEntry>> VLPerformController::selectedEntries() const
{
    QList<std::shared_ptr<VLMeetingEntry>> selected;
    for (const qint64 row : selectedEntryRows()) {
        if (auto entry = m_entriesModel->entryAt(int(row)))
            selected.append(entry);
    }
    return selected;
}

// Gathers everything that decides which entries are listed and how. Both the full build and the
// check of a single entry in regroupEntry use it, so the two judge an entry by the same
// conditions.
VLEntriesListQuery VLPerformController::entriesQuery() const
{
    VLEntriesListQuery query;
    query.hasFilter = m_currentFilter != nullptr;
    if (m_currentFilter)
        query.filterPredicate = m_currentFilter->predicate();
    if (m_currentMeeting)
        query.meetingUid = m_currentMeeting->uid();
    query.searchString = m_currentSearchString;
    // Two rows selected within one table count as multiple; one meeting plus one filter does not.
    query.multipleSelection =
        hasSeveralSelectedRows(*m_meetingsTable) || hasSeveralSelectedRows(*m_filtersTable);
    query.groupByDate = entriesGroupByDate();
    query.sortDescriptors = entriesSortDescriptors();
    return query;
}

// Rebuilds the list from the project's entries. The selection is read before setRows, since
// afterwards the old row numbers mean nothing, and reselectEntries finishes the job and ends the
// reloading state.
void VLPerformController::reloadEntries()
{
    m_reloadingEntries = true;
    const QList<std::shared_ptr<VLMeetingEntry>> selected = selectedEntries();
    const VLEntriesListQuery query = entriesQuery();
    VLEntriesList list = vlentries::buildEntriesList(document().project()->entries(), query);
    // The day the groups were computed for is remembered so that later single-entry changes can
    // tell whether the groups still hold. An ungrouped list stores no day.
    m_entriesGroupDay = query.groupByDate ? std::optional(list.groupDay) : std::nullopt;
    m_entriesListGaveUp = list.gaveUp();
    // The text is set even when there are rows; showEntriesOrStatus shows the label only for an
    // empty list.
    m_statusLabel->setText(Strings::text(performStrings, list.statusKey));
    m_entriesModel->setRows(std::move(list.rows));
    resizeEntryRows();
    reselectEntries(selected);
}

// Moves one changed entry to its proper place without rebuilding the list where possible. An
// ungrouped list has no stored day, which never equals the current one, so it takes the full
// reload.
void VLPerformController::regroupEntry(const std::shared_ptr<VLMeetingEntry>& entry)
{
    // After midnight every group may have changed; while an undo step adds or removes
    // entries, the list waits for its end to be built.
    if (m_entriesChangedInUndoStep || m_entriesGroupDay != VLDateGroupDay::current()) {
        reloadEntries();
        return;
    }
    // A list that gave up takes in no entry, which would make it a part of the whole.
    if (m_entriesListGaveUp)
        return;
    // Three outcomes: true places the entry in its group, false leaves the group empty, and no
    // value means the query could not decide.
    const std::optional<bool> listed = vlentries::listsEntry(entriesQuery(), *entry);
    // Undecided now, the entry makes the list give up.
    if (!listed) {
        reloadEntries();
        return;
    }
    // Set only after the early returns, because reselectEntries is what clears it. Returning with
    // the flag set would leave later selection changes by the user ignored.
    m_reloadingEntries = true;
    const QList<std::shared_ptr<VLMeetingEntry>> selected = selectedEntries();
    std::optional<int> group;
    if (*listed)
        group = dateGroupOf(*entry);
    placeEntryInDateGroup(entry, group);
    reselectEntries(selected);
}

// Returns the row of the added entry, or -1 when the list gave up. An ungrouped list takes the
// entry at its end, whatever the sort order.
int VLPerformController::addEntryRow(const std::shared_ptr<VLMeetingEntry>& entry)
{
    if (m_entriesListGaveUp)
        return -1;
    if (!entriesGroupByDate()) {
        const int row = m_entriesModel->appendRow(VLEntriesRow::forEntry(entry));
        resizeEntryRow(row);
        return row;
    }
    // After midnight every group may have changed: the list is built anew, with the entry
    // when it is listed.
    if (m_entriesGroupDay != VLDateGroupDay::current())
        reloadEntries();
    // The reload above may already have listed the entry, so it is looked up first and placed only
    // if missing; otherwise it would be placed a second time.
    const int listed = m_entriesModel->rowOfEntry(entry.get());
    return listed >= 0 ? listed : placeEntryInDateGroup(entry, dateGroupOf(*entry));
}

// Needs a grouped list, as m_entriesGroupDay is dereferenced unchecked. The group is computed for
// the list's stored day, so the entry is measured against the same day as the rows around it. An
// entry without a group id falls under Later.
int VLPerformController::dateGroupOf(VLMeetingEntry& entry) const
{
    entry.prepareGtdGroupId(m_entriesGroupDay->weekStartDay, m_entriesGroupDay->today);
    return entry.gtdGroupId().value_or(VLMeetingEntry::Later);
}

int VLPerformController::placeEntryInDateGroup(const std::shared_ptr<VLMeetingEntry>& entry,
                                               std::optional<int> group)
{
    const QList<VLSortDescriptor> descriptors =
        vlentries::validSortDescriptors(entriesSortDescriptors());
    const int row = m_entriesModel->placeInDateGroup(
        entry, group, [&descriptors](const VLMeetingEntry& left, const VLMeetingEntry& right) {
            return vlentries::entryPrecedes(left, right, descriptors);
        });
    // The row, and the header of a new group.
    for (const int placed : {row - 1, row}) {
        if (placed >= 0)
            resizeEntryRow(placed);
    }
    return row;
}

// Expects the caller to have set m_reloadingEntries and clears it at the end. Selected entries
// that left the list are passed over: if A and B were selected and only A remains, A alone is
// selected and becomes the current entry. If none remain, the first entry is taken, and an empty
// list ends with no current entry.
void VLPerformController::reselectEntries(const QList<std::shared_ptr<VLMeetingEntry>>& selected)
{
    QList<qint64> rowsToSelect;
    for (const auto& entry : std::as_const(selected)) {
        const int row = m_entriesModel->rowOfEntry(entry.get());
        if (row >= 0)
            rowsToSelect.append(row);
    }
    std::sort(rowsToSelect.begin(), rowsToSelect.end());
    const qsizetype rowCount = m_entriesModel->rows().size();
    if (!rowsToSelect.isEmpty()) {
        selectEntryRows(rowsToSelect);
        // As when the user selects: one row's entry is the current one, several rows have none.
        setCurrentEntry(rowsToSelect.size() == 1
                            ? m_entriesModel->entryAt(int(rowsToSelect.first()))
                            : nullptr);
    } else if (rowCount > 0) {
        // The first entry: below the first header of a grouped list.
        const int first = m_entriesModel->isGroupRow(0) && rowCount > 1 ? 1 : 0;
        selectEntryRows({first});
        setCurrentEntry(m_entriesModel->entryAt(first));
    } else {
        m_toToTable->clearSelection();
        setCurrentEntry(nullptr);
    }
    if (m_currentEntry && m_entriesModel->rowOfEntry(m_currentEntry.get()) < 0)
        setCurrentEntry(nullptr);
    if (m_currentEntry)
        scrollToFirstSelectedEntry();
    // Cleared only after the last selection change above, so that entriesSelectionDidChange does
    // not act on the steps in between. The updates it would have made to the buttons follow here.
    m_reloadingEntries = false;

    showEntriesOrStatus();
    updateEntryButtons();
    updateMinutesCommands();
}

// Reorders the rows already in the model without running the filter or search again. Grouped lists
// are left alone. The same entries stay selected, so the current entry needs no update.
void VLPerformController::sortEntries()
{
    if (entriesGroupByDate())
        return;
    m_reloadingEntries = true;
    const QList<std::shared_ptr<VLMeetingEntry>> selected = selectedEntries();
    QList<VLEntriesRow> rows = m_entriesModel->rows();
    vlentries::sortEntryRows(rows, entriesSortDescriptors());
    m_entriesModel->setRows(std::move(rows));
    resizeEntryRows();
    QList<qint64> rowsToSelect;
    for (const auto& entry : std::as_const(selected))
        rowsToSelect.append(m_entriesModel->rowOfEntry(entry.get()));
    // The saved entries come in their old row order, so their new rows may be out of sequence, for
    // example 5, 2, 9 becomes 2, 5, 9.
    std::sort(rowsToSelect.begin(), rowsToSelect.end());
    selectEntryRows(rowsToSelect);
    m_reloadingEntries = false;
}

void VLPerformController::showEntriesOrStatus()
{
    m_entriesStack->setCurrentWidget(m_entriesModel->rows().isEmpty()
                                         ? static_cast<QWidget*>(m_statusLabel)
                                         : m_entriesContainerView);
}

void VLPerformController::updateEntryButtons()
{
    // One selected row is enough to enable deletion. The Touch Bar buttons copy this button's
    // state, so it has to be set first.
    m_btnDeleteEntry->setEnabled(hasMultipleEntriesSelection());
    for (TouchBarButtonItem* button : std::as_const(m_touchBarStateButtons))
        button->setEnabled(m_btnDeleteEntry->isEnabled());
}

void VLPerformController::updateMinutesCommands()
{
    VLDocumentWindowController* window = windowController();
    if (!window)
        return;
    // Printing needs either a current meeting or at least one row in the list, while sending needs
    // a current meeting.
    window->setEnablePrintMeetingMinutes(m_currentMeeting || !m_entriesModel->rows().isEmpty());
    window->setEnableSendMeetingMinutes(m_currentMeeting != nullptr);
}

// Selection and current entry

QList<qint64> VLPerformController::selectedEntryRows() const
{
    QList<qint64> rows;
    const QModelIndexList selected = m_toToTable->selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        rows.append(index.row());
    // The selection model gives no promise of row order; scrollToFirstSelectedEntry relies on the
    // first element being the topmost row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the whole selection, so an empty list clears it. Given rows 0, 1 and 2 with a header at
// 0, only 1 and 2 end up selected.
void VLPerformController::selectEntryRows(const QList<qint64>& rows)
{
    QItemSelection selection;
    for (const qint64 row : rows) {
        // Rows beyond the list and headers cannot be selected.
        if (m_entriesModel->entryAt(int(row))) {
            const QModelIndex index = m_entriesModel->index(int(row));
            selection.select(index, index);
        }
    }
    m_toToTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
}

void VLPerformController::scrollToFirstSelectedEntry()
{
    const QList<qint64> rows = selectedEntryRows();
    if (!rows.isEmpty())
        m_toToTable->scrollTo(m_entriesModel->index(int(rows.first())));
}

// Handles selection changes made outside a reload. Exactly one selected row gives a current entry;
// none or several give null.
void VLPerformController::entriesSelectionDidChange()
{
    if (m_reloadingEntries)
        return;
    updateEntryButtons();
    const QList<qint64> rows = selectedEntryRows();
    setCurrentEntry(rows.size() == 1 ? m_entriesModel->entryAt(int(rows.first())) : nullptr);
    invalidateRestorableState();
}

void VLPerformController::setCurrentEntry(const std::shared_ptr<VLMeetingEntry>& entry)
{
    const bool changed = entry != m_currentEntry;
    // Stored before the sidebar check, so the current entry stays correct while the inspector is
    // hidden.
    m_currentEntry = entry;
    if (!isRightSidebarVisible())
        return;
    if (changed)
        showEntryProps();
    else if (!entry)
        // One selection of several entries, or none, gives way to another.
        m_inspectorController->initProps();
}

// Does nothing unless the entry is the very object shown in a visible inspector.
void VLPerformController::refreshInspector(const VLMeetingEntry& entry)
{
    if (&entry == m_currentEntry.get() && isRightSidebarVisible())
        m_inspectorController->initProps();
}

bool VLPerformController::hasMultipleEntriesSelection() const
{
    return m_toToTable->selectionModel()->hasSelection();
}

// Row heights

double VLPerformController::entriesWidth() const
{
    return m_toToTable->viewport()->width();
}

// Caches heights by entry uid. A new width or changed cell options empties the whole cache, since
// every height may depend on them. The number of shown meetings is compared per entry: a height
// stored for 2 meeting lines is measured again when 3 are shown. Other changes to an entry are not
// noticed here, which is why refreshEntryRow removes its cached height.
double VLPerformController::calcRowHeight(const VLMeetingEntry& entry) const
{
    const double width = entriesWidth();
    const VLEntryCellOptions options = entryCellOptions();
    if (width != m_rowHeightsWidth || !(options == m_rowHeightsOptions)) {
        m_rowHeights.clear();
        m_rowHeightsWidth = width;
        m_rowHeightsOptions = options;
    }
    const qsizetype meetingLines = vlentrycell::shownMeetingCount(entry, options);
    const auto known = m_rowHeights.constFind(entry.uid());
    if (known != m_rowHeights.cend() && known->meetingLines == meetingLines)
        return known->height;
    const double height = vlentrycell::rowHeight(entry, options, width);
    m_rowHeights.insert(entry.uid(), {height, meetingLines});
    return height;
}

void VLPerformController::remeasureEntryRows()
{
    // The model's own heights have to go before the header asks for sizes again.
    m_entriesModel->forgetHeights();
    resizeEntryRows();
}

void VLPerformController::resizeEntryRows()
{
    m_toToTable->verticalHeader()->resizeSections(QHeaderView::ResizeToContents);
}

void VLPerformController::refreshEntryRow(const VLMeetingEntry& entry)
{
    // Dropped before the row lookup, so an entry not listed now is also measured afresh when it
    // returns.
    m_rowHeights.remove(entry.uid());
    const int row = m_entriesModel->rowOfEntry(&entry);
    if (row < 0)
        return;
    m_entriesModel->refreshRow(row);
    resizeEntryRow(row);
}

void VLPerformController::resizeEntryRow(int row)
{
    m_toToTable->verticalHeader()->resizeSection(row, int(m_entriesModel->rowHeight(row)));
}

void VLPerformController::refreshRowHeightsIfWidthChanged()
{
    // The new width is not recorded during an animation, so the first call after it still sees the
    // difference and measures the rows once, instead of at each intermediate width.
    if (m_inAnimation || m_splitViewController->isAnimating() ||
        m_entriesModel->rows().isEmpty())
        return;
    const double width = entriesWidth();
    if (width == m_lastEntriesWidth)
        return;
    m_lastEntriesWidth = width;
    remeasureEntryRows();
}

// Display options

std::shared_ptr<VLEntryFilterViewSettings> VLPerformController::ownViewSettings() const
{
    // Null both without a filter and for a filter without settings of its own; callers then fall
    // back to the view configuration.
    return m_currentFilter ? m_currentFilter->customViewSettings() : nullptr;
}

// Reads through a generic lambda because the two settings sources are different types with equally
// named getters. The return type is deduced, so both branches must yield the same type and the
// definition has to precede its uses.
template <class Read> auto VLPerformController::readOption(Read read) const
{
    if (const auto settings = ownViewSettings())
        return read(std::as_const(*settings));
    return read(std::as_const(viewConfig()));
}

// Writes to the same source that readOption reads, so a changed option is the one shown next. The
// change goes through the document, and the action name is set after it to label that undo step
// according to the source changed.
void VLPerformController::writeOption(const QVariant& value, const QString& key)
{
    VLDocument& document = this->document();
    QString actionKey;
    if (const auto settings = ownViewSettings()) {
        document.changeEntryFilterViewConfigValueForKey(settings, value, key);
        actionKey = u"UndoFilterDisplaySettingsChange"_s;
    } else {
        document.changeDisplayConfigValueForKey(viewConfig(), value, key);
        actionKey = u"UndoChangeEntryViewSettingsChange"_s;
    }
    document.undoManager().setActionName(Strings::text(performStrings, actionKey));
}

QList<VLSortDescriptor> VLPerformController::entriesSortDescriptors() const
{
    return vlentries::validSortDescriptors(
        readOption([](const auto& settings) { return settings.entriesSortDescriptors(); }));
}

void VLPerformController::setEntriesSortDescriptors(const QList<VLSortDescriptor>& descriptors)
{
    writeOption(QVariant::fromValue(descriptors), u"entriesSortDescriptors"_s);
}

bool VLPerformController::entriesShowWholeTitle() const
{
    return readOption([](const auto& settings) { return settings.entriesShowWholeTitle(); });
}

void VLPerformController::setEntriesShowWholeTitle(bool show)
{
    writeOption(show, u"entriesShowWholeTitle"_s);
}

bool VLPerformController::entriesShowDescription() const
{
    return readOption([](const auto& settings) { return settings.entriesShowDescription(); });
}

void VLPerformController::setEntriesShowDescription(bool show)
{
    writeOption(show, u"entriesShowDescription"_s);
}

bool VLPerformController::entriesShowMeetings() const
{
    return readOption([](const auto& settings) { return settings.entriesShowMeetings(); });
}

void VLPerformController::setEntriesShowMeetings(bool show)
{
    writeOption(show, u"entriesShowMeetings"_s);
}

bool VLPerformController::entriesGroupByDate() const
{
    return readOption([](const auto& settings) { return settings.entriesGroupByDate(); });
}

void VLPerformController::setEntriesGroupByDate(bool group)
{
    writeOption(group, u"entriesGroupByDate"_s);
}

quint64 VLPerformController::entriesMaxMeetings() const
{
    return readOption([](const auto& settings) { return settings.entriesMaxMeetings(); });
}

void VLPerformController::setEntriesMaxMeetings(quint64 count)
{
    writeOption(count, u"entriesMaxMeetings"_s);
}

quint64 VLPerformController::entriesMaxDescriptionLines() const
{
    return readOption([](const auto& settings) { return settings.entriesMaxDescriptionLines(); });
}

void VLPerformController::setEntriesMaxDescriptionLines(quint64 count)
{
    writeOption(count, u"entriesMaxDescriptionLines"_s);
}

// Reads all five values from one source in a single call. They are passed by position, so two
// swapped flags or counts would still compile.
VLEntryCellOptions VLPerformController::entryCellOptions() const
{
    return readOption([](const auto& settings) {
        return VLEntryCellOptions{settings.entriesShowWholeTitle(),
                                  settings.entriesShowDescription(),
                                  settings.entriesShowMeetings(), settings.entriesMaxMeetings(),
                                  settings.entriesMaxDescriptionLines()};
    });
}
