// The smart lists and filters of the Perform workspace.

#include "workspaces/perform/vlperformcontroller.h"

#include "workspaces/perform/vlmeetingsoutlineview.h"

#include "controls/kxanimation.h"
#include "controls/kxmenu.h"
#include "controls/newnameselection.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/vlentriestable.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/strings.h"
#include "model/vlentryfilterviewsettings.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vltextpattern.h"
#include "undo/dvundomanager.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlfiltercounter.h"
#include "workspaces/perform/vlfilterslistmodel.h"
#include "workspaces/perform/vlmeetingsoutlinemodel.h"
#include "workspaces/perform/vlpredicateeditor.h"
#include "workspaces/perform/vlsmartlists.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the list of smart lists and custom filters, its counts and menu, and the predicate editor
// in step with the document. Edits go to the document as undoable changes; the notifications that
// follow update titles, entries and counts, while a deletion builds the rows itself.
// reloadFilters() fills the model, and countFilters() and showFilterCounts() then rely on one slot
// for each of its rows. Commands act on chosenFilterRows(), where a clicked row outside the
// selection wins. The editor must be committed while it still counts as open and m_editedFilter is
// set, or what was typed is lost.
QString performText(const QString& key)
{
    return Strings::text(u"VLPerformViewStrings"_s, key);
}

// Why the filter cannot show the entries it defines; empty when it can. undecided: the entries
// whose tests it left undecided (VLFilterCounter::undecidedCount()).
QString filterWarning(const VLMeetingEntryFilter& filter, quint64 undecided)
{
    // A refusal is reported first and hides the undecided count. With no refusal and 3 undecided
    // entries, the placeholder in the last text is filled with 3.
    switch (filter.predicateRefusal()) {
    case VLMeetingEntryFilter::Refusal::TooManyConditions:
        return performText(u"FilterRefusedFormat"_s).arg(VLMeetingEntryFilter::maximumConditions);
    case VLMeetingEntryFilter::Refusal::TooCostly:
        return performText(u"FilterTooCostlyFormat"_s).arg(VLTextPattern::maximumPatternLength);
    case VLMeetingEntryFilter::Refusal::InvalidPattern:
        return performText(u"FilterInvalidPattern"_s);
    case VLMeetingEntryFilter::Refusal::None:
        break;
    }
    if (undecided > 0)
        return performText(u"FilterPatternGaveUpFormat"_s).arg(undecided);
    return {};
}

// Why the filter's stored definition cannot be used, for the editor; empty when it can.
QString unusableDefinitionReason(const VLMeetingEntryFilter& filter)
{
    switch (filter.predicateRefusal()) {
    case VLMeetingEntryFilter::Refusal::TooManyConditions:
        return performText(u"PredicateUnusableTooManyConditionsFormat"_s)
            .arg(VLMeetingEntryFilter::maximumConditions);
    case VLMeetingEntryFilter::Refusal::TooCostly:
        return performText(u"PredicateUnusableTooCostlyFormat"_s)
            .arg(VLTextPattern::maximumPatternLength);
    case VLMeetingEntryFilter::Refusal::InvalidPattern:
        return performText(u"PredicateUnusableInvalidPattern"_s);
    case VLMeetingEntryFilter::Refusal::None:
        break;
    }
    return {};
}

} // namespace

// Sets the current filter and the title labels, nothing more: callers select the row, clear the
// meeting and call reloadEntries() themselves. Null clears the title. A renamed current filter
// does not get past the first test, so filterPropsDidChange() calls fillTitleStrip() for it.
void VLPerformController::setCurrentFilter(const std::shared_ptr<VLMeetingEntryFilter>& filter)
{
    if (filter == m_currentFilter)
        return;
    m_currentFilter = filter;
    m_lbMeetingTitle->setText(m_currentFilter ? m_currentFilter->title() : QString());
    m_lblMeetingDate->clear();
}

// Gives the filter of the first chosen row, smart lists included, and null for a row without a
// filter. editFilter() rules out smart lists by asking canEditFilter() beforehand.
std::shared_ptr<VLMeetingEntryFilter> VLPerformController::currentCustomFilter() const
{
    const QList<qsizetype> rows = chosenFilterRows();
    if (rows.isEmpty())
        return nullptr;
    return m_filtersModel->rows().at(rows.first()).represented<VLMeetingEntryFilter>();
}

// Either the clicked row alone or the selection in ascending order. With rows 10 and 12 selected,
// a click on 12 keeps both and a click on 11 gives 11.
QList<qsizetype> VLPerformController::chosenFilterRows() const
{
    const QList<qsizetype> selected = selectedFilterRows();
    if (m_clickedFilterRow && !selected.contains(*m_clickedFilterRow))
        return {*m_clickedFilterRow};
    return selected;
}

// The filter menu

void VLPerformController::setupFilterMenu()
{
    // The table owns the menu. The items kept in members are those that validateFilterMenuItem()
    // recognises by address; the NewFilter item has no rule of its own there.
    m_filterMenu = new QMenu(m_filtersTable);
    m_filterMenu->setObjectName(u"filterMenu"_s);
    using Self = VLPerformController;
    kx::addItemWithTitle(*m_filterMenu, performText(u"NewFilter"_s), this, &Self::addFilter, {});
    m_editFilterItem = kx::addItemWithTitle(*m_filterMenu, performText(u"EditFilter"_s), this,
                                            &Self::editFilter, {});
    kx::addSeparator(*m_filterMenu);
    m_deleteFilterItem = kx::addItemWithTitle(*m_filterMenu, performText(u"DeleteFilter"_s), this,
                                              &Self::deleteFilter, {});
    kx::addSeparator(*m_filterMenu);
    m_filterDisplaySettingsItem =
        kx::addItemWithTitle(*m_filterMenu, performText(u"FilterSaveDisplaySettings"_s), this,
                             &Self::toggleFilterDisplaySettings, {});
    connect(m_filterMenu, &QMenu::aboutToShow, this, &Self::filterMenuNeedsUpdate);
    // The chosen item runs right after the menu hid, still on the clicked row.
    connect(m_filterMenu, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { m_clickedFilterRow.reset(); }); });
}

void VLPerformController::showFilterContextMenu(const QPoint& position)
{
    const int row = m_filtersTable->rowAt(position.y());
    // A miss, -1 from rowAt(), becomes an empty optional, because chosenFilterRows() takes a
    // present value as a row number.
    m_clickedFilterRow = row >= 0 ? std::optional<qsizetype>(row) : std::nullopt;
    m_filterMenu->popup(m_filtersTable->viewport()->mapToGlobal(position));
}

void VLPerformController::filterMenuNeedsUpdate()
{
    // The label follows the clicked row, or else a single selected row. With several rows selected
    // and none clicked there is no one filter to ask, so the label offers saving.
    std::optional<qsizetype> row = m_clickedFilterRow;
    if (const QList<qsizetype> selected = selectedFilterRows(); !row && selected.size() == 1)
        row = selected.first();
    const auto filter =
        row ? m_filtersModel->rows().at(*row).represented<VLMeetingEntryFilter>() : nullptr;
    m_filterDisplaySettingsItem->setText(performText(filter && filter->customViewSettings()
                                                         ? u"FilterRemoveDisplaySettings"_s
                                                         : u"FilterSaveDisplaySettings"_s));
    for (QAction* item : m_filterMenu->actions()) {
        if (!item->isSeparator())
            item->setEnabled(validateMenuItem(*item));
    }
}

bool VLPerformController::validateFilterMenuItem(const QAction& item) const
{
    if (&item == m_editFilterItem)
        return canEditFilter();
    if (&item == m_deleteFilterItem)
        return canDeleteFilter();
    if (&item == m_filterDisplaySettingsItem)
        return canToggleFilterDisplaySettings();
    return true;
}

bool VLPerformController::canEditFilter() const
{
    const QList<qsizetype> rows = chosenFilterRows();
    // Rows before firstCustomFilterRow belong to the smart lists and the separator, whose
    // definitions are not edited here.
    return rows.size() == 1 && rows.first() >= firstCustomFilterRow;
}

bool VLPerformController::canDeleteFilter() const
{
    const QList<qsizetype> rows = chosenFilterRows();
    // The rows are ascending, so testing the first covers them all: one smart list among them is
    // enough to refuse.
    return !rows.isEmpty() && rows.first() >= firstCustomFilterRow;
}

bool VLPerformController::canToggleFilterDisplaySettings() const
{
    return chosenFilterRows().size() == 1;
}

void VLPerformController::editFilter()
{
    if (!canEditFilter())
        return;
    if (const auto filter = currentCustomFilter())
        showPredicateEditor(filter);
}

void VLPerformController::deleteFilter()
{
    if (canDeleteFilter())
        deleteFiltersAtIndexes(chosenFilterRows());
}

void VLPerformController::toggleFilterDisplaySettings()
{
    if (canToggleFilterDisplaySettings())
        toggleFilterDisplaySettingsForFiltersAtIndexes(chosenFilterRows());
}

bool VLPerformController::performEnter(QAbstractItemView* sender)
{
    // insertAfter() is not called for another view, and the key counts as handled if it returns
    // true.
    return sender == m_filtersTable && insertAfter(sender);
}

// Unlike deleteFilter(), this takes a mixed selection: deleteFiltersAtIndexes() passes over the
// smart lists and removes the custom filters. With a smart list alone nothing is removed, though
// an open editor closes.
void VLPerformController::deleteChosenFilters()
{
    // Nothing happens on a separator.
    const QList<qsizetype> rows = chosenFilterRows();
    if (!rows.isEmpty() &&
        m_filtersModel->rows().at(rows.first()).represented<VLMeetingEntryFilter>())
        deleteFiltersAtIndexes(rows);
}

// Works out the row to select before the model gets its new rows and selects it afterwards. The
// first call creates the smart lists and chooses no default; later calls without a current meeting
// or filter fall back to the first smart list.
void VLPerformController::reloadFilters()
{
    std::optional<qsizetype> rowToSelect;
    QList<VLTableDataItem> rows;
    if (!m_smartLists) {
        m_smartLists = std::make_unique<VLSmartLists>(document());
    } else if (!m_currentMeeting) {
        if (!m_currentFilter) {
            setCurrentFilter(m_smartLists->filters().first());
            rowToSelect = 0;
        } else {
            // The index comes from the old rows. Smart lists keep their places, so it still holds
            // for them; a custom filter may have moved, so its index is dropped and found again in
            // the loop below.
            rowToSelect = rowIndexOfFilter(m_currentFilter.get());
            if (*rowToSelect < 0 || *rowToSelect >= VLSmartLists::rowCount)
                rowToSelect.reset();
        }
    }
    refreshSmartLists();
    rows = m_smartLists->rows();
    const auto& custom = document().project()->customFilter();
    if (!custom.isEmpty()) {
        rows.append(filterSeparatorRow());
        for (const auto& filter : custom) {
            // The size before the append is the index the row will get: with 10 rows so far, it is
            // 10.
            if (filter == m_currentFilter)
                rowToSelect = rows.size();
            VLTableDataItem row;
            row.title = filter->title();
            row.imageName = u"SLEntriesCustomTemplate"_s;
            // The row holds the filter weakly, so the model does not keep a removed filter alive.
            row.representedObject = filter;
            row.rowHeight = VLSmartLists::filterRowHeight;
            rows.append(row);
        }
    }
    m_filtersModel->setRows(rows);
    updateFilterCounts();
    if (rowToSelect)
        selectFilterRow(*rowToSelect);
    updateFilterButtons();
}

// Goes on when refresh() returns true, and then changes titles in place instead of replacing the
// rows, so that the selection stays. If the current filter is a smart list, its entries are loaded
// again as well.
void VLPerformController::refreshSmartLists()
{
    if (!m_smartLists || !m_smartLists->refresh())
        return;
    const QList<VLTableDataItem> fixed = m_smartLists->rows();
    // The model may still have fewer rows, as reloadFilters() refreshes before its first
    // setRows().
    for (qsizetype row = 0; row < fixed.size() && row < m_filtersModel->rows().size(); ++row)
        m_filtersModel->setTitle(row, fixed[row].title);
    if (m_currentFilter && m_smartLists->filters().contains(m_currentFilter)) {
        fillTitleStrip();
        reloadEntries();
    }
}

void VLPerformController::updateFilterCounts()
{
    // A change made with notifications off reaches the list only through this call.
    m_filterCounter->invalidate();
    countEntriesAddedOrRemoved();
}

void VLPerformController::countEntriesAddedOrRemoved()
{
    countFilters();
    // The meeting rows count their entries too.
    m_meetingsModel->meetingsDidChange();
}

void VLPerformController::countFilters()
{
    refreshSmartLists();
    QList<std::shared_ptr<VLMeetingEntryFilter>> filters;
    // A row without a filter adds a null, so that the counter's index equals the row number, on
    // which showFilterCounts() relies.
    for (const VLTableDataItem& row : m_filtersModel->rows())
        filters.append(row.represented<VLMeetingEntryFilter>());
    m_filterCounter->count(document().project()->entries(), filters);
    showFilterCounts();
}

void VLPerformController::showFilterCounts()
{
    const QList<VLTableDataItem>& rows = m_filtersModel->rows();
    QList<std::optional<quint64>> counts;
    QStringList warnings;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        counts.append(m_filterCounter->count(row));
        const auto filter = rows.at(row).represented<VLMeetingEntryFilter>();
        warnings.append(filter ? filterWarning(*filter, m_filterCounter->undecidedCount(row))
                               : QString());
    }
    m_filtersModel->setCounts(counts);
    m_filtersModel->setWarnings(warnings);
}

void VLPerformController::countChangedEntries(const QList<std::shared_ptr<VLMeetingEntry>>& entries)
{
    for (const auto& entry : entries)
        m_filterCounter->entryDidChange(*entry);
    countFilters();
    m_meetingsModel->entryCountsDidChange();
}

qsizetype VLPerformController::rowIndexOfFilter(const VLMeetingEntryFilter* filter) const
{
    const QList<VLTableDataItem>& rows = m_filtersModel->rows();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // A separator is passed over, so that looking for null cannot stop at it.
        if (!rows[row].isSeparator && rows[row].representedObject.lock().get() == filter)
            return row;
    }
    return -1;
}

QList<qsizetype> VLPerformController::selectedFilterRows() const
{
    QList<qsizetype> rows;
    for (const QModelIndex& index : m_filtersTable->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no order, while callers treat the first row as the lowest.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Changes the selection and nothing else: the current filter and the entries are left to the
// caller.
void VLPerformController::selectFilterRow(qsizetype row)
{
    m_filtersTable->selectionModel()->select(m_filtersModel->index(int(row)),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
}

void VLPerformController::scrollToFilterRow(qsizetype row)
{
    // The rows were built anew: the table lays them out before it can scroll to one.
    m_filtersTable->doItemsLayout();
    m_filtersTable->scrollTo(m_filtersModel->index(int(row)));
}

// Rows outside the list and separators are dropped. If none is left, the empty selection with
// ClearAndSelect clears what the table had selected.
void VLPerformController::selectFilterRows(const QList<qint64>& rows)
{
    QItemSelection selection;
    for (const qint64 row : rows) {
        if (row >= 0 && row < m_filtersModel->rowCount() &&
            !m_filtersModel->rows().at(row).isSeparator)
            selection.select(m_filtersModel->index(int(row)), m_filtersModel->index(int(row)));
    }
    m_filtersTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
}

// Returns true when it made a choice. The entries are then still the old ones, since it does not
// call reloadEntries().
bool VLPerformController::selectFirstFilterWhenNoneSelected()
{
    // A view has no selection model until it is given a model, so the meetings table may return
    // null.
    const QItemSelectionModel* meetings = m_meetingsTable->selectionModel();
    if (m_filtersTable->selectionModel()->hasSelection() ||
        (meetings && meetings->hasSelection()) || m_filtersModel->rowCount() == 0)
        return false;
    selectFilterRow(0);
    setCurrentFilter(m_filtersModel->rows().first().represented<VLMeetingEntryFilter>());
    return true;
}

void VLPerformController::updateFilterButtons()
{
    const QList<qsizetype> rows = selectedFilterRows();
    m_btnDeleteFilter->setEnabled(!rows.isEmpty() && rows.first() >= firstCustomFilterRow);
}

void VLPerformController::onFiltersTableClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    chooseFilterAtIndex(index);
    m_toToTable->setFocus();
}

void VLPerformController::chooseFilterAtIndex(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // With two or more rows selected no single filter applies, so filter stays null and the
    // current filter is cleared.
    const QList<qsizetype> selected = selectedFilterRows();
    std::shared_ptr<VLMeetingEntryFilter> filter;
    if (selected.size() < 2) {
        const VLTableDataItem& row = m_filtersModel->rows().at(index.row());
        if (row.isSeparator)
            return;
        if (selected != QList<qsizetype>{index.row()})
            selectFilterRow(index.row());
        // Held as a shared pointer before the editor closes, because closing may commit an edit
        // that changes the model's rows.
        filter = row.represented<VLMeetingEntryFilter>();
    }
    hidePredicateEditor();
    setCurrentFilter(filter);
    setCurrentMeeting(nullptr);
    m_meetingsTable->clearSelection();
    reloadEntries();
    invalidateRestorableState();
}

void VLPerformController::addFilter()
{
    auto filter = std::make_shared<VLMeetingEntryFilter>(document().project(), QString());
    filter->setIsCustomFilter(true);
    filter->setTitle(performText(u"DefaultNewFilterName"_s));
    // The document's notification builds the rows anew, the new filter last.
    document().addEntryFilter(filter);
    document().undoManager().setActionName(performText(u"UndoFilterAddition"_s));

    // Relies on the rows having been rebuilt before addEntryFilter() returned: the last row is
    // then the new filter.
    selectFilterRow(m_filtersModel->rowCount() - 1);
    setCurrentFilter(filter);
    setCurrentMeeting(nullptr);
    m_meetingsTable->clearSelection();
    reloadEntries();
    showPredicateEditor(filter);
    scrollToFilterRow(m_filtersModel->rowCount() - 1);
    // The name is typed at once.
    kx::selectNewNameWhenFocused(*m_edtFilterName);
    m_edtFilterName->setFocus(Qt::OtherFocusReason);
    invalidateRestorableState();
}

void VLPerformController::deleteFiltersAtIndexes(const QList<qsizetype>& rows)
{
    // Closes the editor first, so that typed changes are committed while the filter still belongs
    // to the document.
    hidePredicateEditor();
    QList<qsizetype> custom;
    for (const qsizetype row : rows) {
        if (row >= firstCustomFilterRow && row < m_filtersModel->rowCount())
            custom.append(row);
    }
    if (custom.isEmpty())
        return;
    std::sort(custom.begin(), custom.end());
    {
        // Gathers the whole deletion into one undo step. The braces end the batch before the rows
        // are built.
        VLChangeBatch batch(document(), performText(u"UndoFilterDeletion"_s));
        for (auto row = custom.crbegin(); row != custom.crend(); ++row) {
            if (const auto filter =
                    m_filtersModel->rows().at(*row).represented<VLMeetingEntryFilter>())
                document().removeEntryFilter(filter);
        }
    }
    // The batch posted nothing: the rows are built here.
    const qsizetype before = custom.first() - 1;
    const bool beforeHoldsFilter = !m_filtersModel->rows().at(before).isSeparator;
    const auto chosen = beforeHoldsFilter
                            ? m_filtersModel->rows().at(before).represented<VLMeetingEntryFilter>()
                            : m_smartLists->filters().first();
    setCurrentFilter(chosen);
    setCurrentMeeting(nullptr);
    reloadFilters();
    // Looked up again, since the rows are new; -1 becomes 0, the first smart list.
    const qsizetype chosenRow = std::max<qsizetype>(0, rowIndexOfFilter(chosen.get()));
    selectFilterRow(chosenRow);
    scrollToFilterRow(chosenRow);
    updateFilterButtons();
    reloadEntries();
}

// Each filter is toggled by itself: of two chosen filters, one with settings loses them and one
// without gets a copy of the current ones.
void VLPerformController::toggleFilterDisplaySettingsForFiltersAtIndexes(
    const QList<qsizetype>& rows)
{
    QList<qsizetype> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    // The options copied are those in force now, whichever filter is toggled.
    auto current = std::make_shared<VLEntryFilterViewSettings>();
    current->setEntriesSortDescriptors(entriesSortDescriptors());
    current->setEntriesGroupByDate(entriesGroupByDate());
    current->setEntriesShowWholeTitle(entriesShowWholeTitle());
    current->setEntriesShowDescription(entriesShowDescription());
    current->setEntriesShowMeetings(entriesShowMeetings());
    current->setEntriesMaxMeetings(entriesMaxMeetings());
    current->setEntriesMaxDescriptionLines(entriesMaxDescriptionLines());

    VLChangeBatch batch(document(), performText(u"UndoFilterDisplaySettingsChange"_s),
                        VLChangeBatch::Notifications::Posted);
    for (const qsizetype row : std::as_const(sorted)) {
        if (row < 0 || row >= m_filtersModel->rowCount())
            continue;
        const auto filter = m_filtersModel->rows().at(row).represented<VLMeetingEntryFilter>();
        if (!filter)
            continue;
        // Left invalid, the value removes the stored settings.
        QVariant value;
        if (!filter->customViewSettings()) {
            // A copy for each filter, because the filter name in it differs.
            auto settings = current->copy();
            settings->setFilterName(filter->filterName());
            value = QVariant::fromValue(settings);
        }
        document().changeEntryFilterValueForKey(filter, value, u"customViewSettings"_s);
    }
}

void VLPerformController::onFilterNameDidChange()
{
    const auto filter = m_editedFilter.lock();
    // Comparing the titles keeps a commit without changes from adding an undo step.
    if (!filter || !isPredicateEditorShown() || m_edtFilterName->text() == filter->title())
        return;
    document().changeEntryFilterValueForKey(filter, m_edtFilterName->text(), u"title"_s);
    document().undoManager().setActionName(performText(u"UndoFilterTitleChange"_s));
}

void VLPerformController::onPredicateEditor()
{
    const auto filter = m_editedFilter.lock();
    if (!filter || !isPredicateEditorShown())
        return;
    const VLPredicate predicate = m_predicateEditor->objectValue();
    // Compared by their text, so an editor value that reads the same as the stored predicate makes
    // no change.
    if (predicate.predicateFormat() == filter->predicate().predicateFormat())
        return;
    document().changeEntryFilterValueForKey(filter, QVariant::fromValue(predicate), u"predicate"_s);
    document().undoManager().setActionName(performText(u"UndoFilterDefinitionChange"_s));
    reloadEntries();
}

int VLPerformController::predicateEditorHeight() const
{
    // Counts the rows now in the editor, so the definition must be set first. In a pane 600 high
    // the result stops at 300.
    const int rows = m_predicateEditor->numberOfRows() * VLPredicateEditor::rowHeight + 65;
    // Half the pane at most: the entries the filter holds stay in sight below it, and the
    // window keeps its size. The editor scrolls its rows.
    return std::min(rows, m_inspectorContainer->parentWidget()->height() / 2);
}

void VLPerformController::resizePredicateEditor()
{
    if (!m_predicateEditorOpen)
        return;
    m_searchContainer->setFixedHeight(predicateEditorHeight());
    // While the container slides, its maximum height belongs to the animation, and
    // setFixedHeight() would cut in. The end of the opening animation calls this function again.
    if (!m_inAnimation)
        m_inspectorContainer->setFixedHeight(predicateEditorHeight());
}

bool VLPerformController::isPredicateEditorShown() const
{
    // True from the start of opening to the start of closing, not for as long as the widget can be
    // seen.
    return m_predicateEditorOpen;
}

// Both calls leave an unchanged value alone, so calling this without edits does nothing. A new
// name and a new predicate go to the document as separate changes.
void VLPerformController::commitPredicateEditor()
{
    onFilterNameDidChange();
    onPredicateEditor();
}

void VLPerformController::showFilterDefinition(const VLMeetingEntryFilter& filter)
{
    // A refused predicate is passed on as its stored text together with the reason; otherwise the
    // stored text is empty.
    const auto refused = filter.refusedPredicate();
    m_predicateEditor->setObjectValue(
        filter.predicate(),
        {refused ? refused->storedText : QString(), unusableDefinitionReason(filter)});
}

void VLPerformController::showPredicateEditor(const std::shared_ptr<VLMeetingEntryFilter>& filter)
{
    // What was typed for the filter edited so far is kept before another takes the editor.
    commitPredicateEditor();
    m_editedFilter = filter;
    m_edtFilterName->setText(filter->title());
    showFilterDefinition(*filter);
    if (m_predicateEditorOpen) {
        resizePredicateEditor();
        return;
    }
    m_predicateEditorOpen = true;
    m_searchContainer->show();
    const int height = predicateEditorHeight();
    m_searchContainer->setFixedHeight(height);
    m_inAnimation = true;
    // An earlier setFixedHeight() may have left a minimum that would keep the container from
    // starting at 0.
    m_inspectorContainer->setMinimumHeight(0);
    m_inspectorContainer->setMaximumHeight(0);
    m_inspectorContainer->show();
    kx::animateWithDuration(
        kx::defaultAnimationDuration,
        [this, height] {
            kx::kxAnimator(m_inspectorContainer).setProperty("maximumHeight", height);
        },
        [self = QPointer(this)] {
            // The window may have closed meanwhile.
            if (!self)
                return;
            self->m_inAnimation = false;
            // The rows or the pane may have changed while it slid.
            if (self->m_predicateEditorOpen)
                self->resizePredicateEditor();
        },
        QEasingCurve::InOutQuad);
}

void VLPerformController::hidePredicateEditor()
{
    if (!m_predicateEditorOpen)
        return;
    // Must come before the flag and m_editedFilter are cleared: both commit steps give up when the
    // editor is not open or has no filter.
    commitPredicateEditor();
    m_predicateEditorOpen = false;
    m_editedFilter.reset();
    m_inAnimation = true;
    // The fixed height also set a minimum, which would stop the container from shrinking.
    m_inspectorContainer->setMinimumHeight(0);
    kx::animateWithDuration(
        kx::defaultAnimationDuration,
        [this] { kx::kxAnimator(m_inspectorContainer).setProperty("maximumHeight", 0); },
        [self = QPointer(this)] {
            // Gone with its window, or opened again while it slid shut.
            if (!self)
                return;
            self->m_inAnimation = false;
            if (self->m_predicateEditorOpen)
                return;
            self->m_searchContainer->hide();
            self->m_inspectorContainer->hide();
            self->m_edtFilterName->clear();
            // The editor counts as closed by now, so onPredicateEditor() would ignore this change.
            self->m_predicateEditor->setObjectValue(VLPredicate::andPredicate({}));
        },
        QEasingCurve::InOutQuad);
}

void VLPerformController::filterPropsDidChange(const Notification& notification)
{
    const auto filter =
        notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLMeetingEntryFilter>>();
    if (!filter)
        return;
    const qsizetype row = rowIndexOfFilter(filter.get());
    if (row >= 0)
        m_filtersModel->setTitle(row, filter->title());
    // An undone edit shows in the open editor; a change of one key leaves what is typed into
    // the field of another as it is.
    const QString key = notification.userInfo.value(u"key"_s).toString();
    if (m_predicateEditorOpen && filter == m_editedFilter.lock()) {
        // Equal text is left alone, which keeps the cursor in place when the notification comes
        // from a name typed in this field.
        if (key == u"title" && m_edtFilterName->text() != filter->title())
            m_edtFilterName->setText(filter->title());
        if (key == u"predicate" && m_predicateEditor->objectValue().predicateFormat() !=
                                       filter->predicate().predicateFormat()) {
            showFilterDefinition(*filter);
            resizePredicateEditor();
        }
    }
    if (filter == m_currentFilter) {
        fillTitleStrip();
        reloadEntries();
    }
    // A changed predicate is counted anew; the entries are as they were.
    countFilters();
}

void VLPerformController::projectPropsDidChange()
{
    // What changed in the project is not told apart, so the smart lists are refreshed and the
    // counts are all made anew.
    refreshSmartLists();
    updateFilterCounts();
}
