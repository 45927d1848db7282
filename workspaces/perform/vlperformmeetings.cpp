// The meetings outline of the Perform workspace and the project's participants.

#include "workspaces/perform/vlperformcontroller.h"

#include "app/vldocumentwindowcontroller.h"
#include "controls/plaintext.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/touchbar.h"
#include "controls/vlentriestable.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "workspaces/perform/vlagendaitempropscontroller.h"
#include "workspaces/perform/vlattachmentpropscontroller.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlentryinspectorcontroller.h"
#include "workspaces/perform/vlmeetingsdraganddrop.h"
#include "workspaces/perform/vlmeetingsoutlinemodel.h"
#include "workspaces/perform/vlmeetingsoutlineview.h"
#include "workspaces/perform/vlparticipantpropscontroller.h"

#include <QAbstractButton>
#include <QCollator>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

const QString VLPerformController::meetingShowPlannedKey = u"VLPerformMeetingShowPlanned"_s;
const QString VLPerformController::meetingShowInvitedKey = u"VLPerformMeetingShowInvited"_s;
const QString VLPerformController::meetingShowMinutedKey = u"VLPerformMeetingShowMinuted"_s;
const QString VLPerformController::meetingSelectionKey = u"VLPerformMeetingSelection"_s;

namespace {

QString performText(const QString& key)
{
    return Strings::text(u"VLPerformViewStrings"_s, key);
}

// The header menu's items: phases by tag, "all types", and a type by its uid.
constexpr int allTypesTag = 3;
// A type item carries its uid in this dynamic property, because its data() holds the small integer
// tag. Whether the property is valid is what tells a type item from the phase items and "all
// types".
const char* const meetingTypeUidProperty = "meetingTypeUid";

// The heading is disabled and not checkable, and the loops and handlers below skip it on the
// second ground.
QAction* addHeading(QMenu& menu, const QString& key)
{
    QAction* heading = menu.addAction(performText(key));
    heading->setEnabled(false);
    return heading;
}

// The item starts out checked whatever the current state is; updateMeetingsHeaderChecks sets the
// true check once the whole menu stands.
QAction* addCheckItem(QMenu& menu, const QString& title, int tag)
{
    QAction* item = menu.addAction(title);
    item->setCheckable(true);
    item->setChecked(true);
    item->setData(tag);
    return item;
}

// The height is practically unbounded, so the text wraps as far as it needs and the result depends
// on the width alone. A zero or negative width, as before the first layout, is raised to 1.
double textHeight(const QFont& font, const QString& text, double width)
{
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), Qt::TextWordWrap, text)
        .height();
}

} // namespace

// Builds the outline in an order Qt asks for: model first, then the selection model, then the
// connections to that selection model. Measuring comes last, as it needs both the view and its
// model.
void VLPerformController::setupMeetingsOutline()
{
    m_meetingsTable = new VLMeetingsOutlineView;
    m_meetingsTable->setObjectName(u"meetingsTable"_s);
    m_meetingsTable->setAccessibleName(performText(u"MeetingsHeaderTitle"_s));
    m_meetingsModel = new VLMeetingsOutlineModel(document(), this);
    m_meetingsTable->setModel(m_meetingsModel);
    // setModel gives the view a selection model of its own, so this one has to be set after it,
    // and selectionModel() may be connected to only after this line.
    m_meetingsTable->setSelectionModel(
        new VLMeetingsSelectionModel(m_meetingsModel, m_meetingsTable));
    m_meetingsTable->setItemDelegate(new VLMeetingsOutlineDelegate(m_meetingsTable));
    m_meetingsDragAndDrop = std::make_unique<VLMeetingsDragAndDrop>(*this);
    m_meetingsTable->setDragDelegate(m_meetingsDragAndDrop.get());
    connect(m_meetingsTable, &QAbstractItemView::clicked, this,
            &VLPerformController::onMeetingTableClicked);
    connect(m_meetingsTable, &QAbstractItemView::doubleClicked, this,
            &VLPerformController::onMeetingTableDoubleClicked);
    // An open row simply collapses. A closed one expands only if shouldExpandMeeting agrees, and
    // that call may first select the row and make its meeting the current one.
    connect(m_meetingsTable, &VLMeetingsOutlineView::disclosureClicked, this,
            [this](const QModelIndex& index) {
                if (m_meetingsTable->isExpanded(index))
                    m_meetingsTable->collapse(index);
                else if (shouldExpandMeeting(index))
                    m_meetingsTable->expand(index);
            });
    // A row the user collapses becomes the selected one. collapseCurrentMeeting raises
    // m_inAnimation around its own collapse, so that the selection is not pulled back to the
    // meeting being left.
    connect(m_meetingsTable, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (!m_inAnimation)
            selectMeetingRow(index);
    });
    connect(m_meetingsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VLPerformController::meetingsSelectionDidChange);
    // Titles and notes wrap to the view's width, so a new width means new row heights.
    connect(m_meetingsTable, &VLMeetingsOutlineView::columnWidthChanged, this,
            &VLPerformController::measureMeetingDetails);
    m_meetingsTable->setKeyDelegate(this);
    m_meetingsTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_meetingsTable, &QWidget::customContextMenuRequested, this,
            &VLPerformController::showMeetingsContextMenu);

    m_meetingsHeaderMenu = new QMenu(m_meetingsTable);
    m_meetingsHeaderMenu->setObjectName(u"meetingsHeaderMenu"_s);
    connect(m_meetingsHeaderMenu, &QMenu::aboutToShow, this,
            &VLPerformController::fillMeetingsHeaderMenu);
    connect(m_meetingsHeaderMenu, &QMenu::triggered, this,
            &VLPerformController::onMeetingsPopUpMenuItemClicked);
    // The menu is filled again whenever it is about to show, which picks up types added or renamed
    // since. This first filling gives it its items before it has ever been opened.
    fillMeetingsHeaderMenu();
    setupMeetingMenus();
    measureMeetingDetails();
}

// These are the meetings shown, after narrowing and search. Positions from selectedMeetings()
// count in this list and not in the project's own.
const QList<std::shared_ptr<VLMeeting>>& VLPerformController::meetings() const
{
    return m_meetingsModel->meetings();
}

// The header menu

void VLPerformController::fillMeetingsHeaderMenu()
{
    QMenu& menu = *m_meetingsHeaderMenu;
    // clear() deletes the actions the menu owns, so no pointer to one of its items may be kept
    // across a refill.
    menu.clear();
    addHeading(menu, u"MeetingStatesHeader"_s);
    addCheckItem(menu, performText(u"MeetingPlanned"_s), 0);
    addCheckItem(menu, performText(u"MeetingsInvited"_s), 1);
    addCheckItem(menu, performText(u"MeetingsMinuted"_s), 2);
    addHeading(menu, u"MeetingTypesHeader"_s);
    addCheckItem(menu, performText(u"MeetingTypesAll"_s), allTypesTag);
    const auto& types = document().project()->meetingTypes();
    if (!types.isEmpty())
        menu.addSeparator();
    for (const auto& type : types) {
        // Types share the tag -1, which none of the numbered cases in the click handler takes;
        // they land in its default branch, where the uid is read.
        QAction* item = addCheckItem(menu, plaintext::asActionText(type->name()), -1);
        item->setProperty(meetingTypeUidProperty, QVariant::fromValue(type->uid()));
    }
    updateMeetingsHeaderChecks();
}

// Phases are switched independently of each other, while a type replaces the one chosen before. Qt
// has flipped the check by the time triggered arrives: clicking a checked "invited" item gives
// isChecked() false, and the invited phase is dropped.
void VLPerformController::onMeetingsPopUpMenuItemClicked(QAction* item)
{
    if (!item->isCheckable())
        return;
    const QVariant typeUid = item->property(meetingTypeUidProperty);
    switch (item->data().toInt()) {
    case 0:
        m_meetingPhases.planned = item->isChecked();
        break;
    case 1:
        m_meetingPhases.invited = item->isChecked();
        break;
    case 2:
        m_meetingPhases.minuted = item->isChecked();
        break;
    case allTypesTag:
        m_currentMeetingTypeUid = vlmeetingsoutline::allMeetingTypes;
        break;
    default:
        if (!typeUid.isValid())
            return;
        m_currentMeetingTypeUid = typeUid.value<quint64>();
        break;
    }
    // The menu still runs the clicked item: its items are checked anew, not remade.
    updateMeetingsHeaderChecks();
    reloadMeetings();
}

// Brings the checks in line with m_meetingPhases and m_currentMeetingTypeUid. The type items act
// as one exclusive group: the item with the current uid is checked, and "all types" is checked
// when none of them is.
void VLPerformController::updateMeetingsHeaderChecks()
{
    bool typeChecked = false;
    QAction* all = nullptr;
    for (QAction* item : m_meetingsHeaderMenu->actions()) {
        if (!item->isCheckable())
            continue;
        const QVariant typeUid = item->property(meetingTypeUidProperty);
        if (typeUid.isValid()) {
            item->setChecked(typeUid.value<quint64>() == m_currentMeetingTypeUid);
            typeChecked = typeChecked || item->isChecked();
            continue;
        }
        switch (item->data().toInt()) {
        case 0:
            item->setChecked(m_meetingPhases.planned);
            break;
        case 1:
            item->setChecked(m_meetingPhases.invited);
            break;
        case 2:
            item->setChecked(m_meetingPhases.minuted);
            break;
        case allTypesTag:
            all = item;
            break;
        default:
            break;
        }
    }
    // Decided after the loop, because the type items come after "all types" in the menu and all of
    // them must be seen first.
    if (all)
        all->setChecked(!typeChecked);
}

// Collecting and narrowing

void VLPerformController::setCurrentMeetingSearchString(const QString& search)
{
    m_currentMeetingSearchString = search;
    reloadMeetings();
}

// Narrowing runs in two stages: phases and type reduce the project's meetings to m_allMeetings,
// then filterMeetings applies the search text and hands the result to the model.
void VLPerformController::reloadMeetings()
{
    const auto& types = document().project()->meetingTypes();
    // A type undone away while the outline was narrowed to it: all types again.
    if (m_currentMeetingTypeUid != vlmeetingsoutline::allMeetingTypes &&
        std::none_of(types.cbegin(), types.cend(),
                     [this](const auto& type) { return type->uid() == m_currentMeetingTypeUid; }))
        m_currentMeetingTypeUid = vlmeetingsoutline::allMeetingTypes;
    m_allMeetings = vlmeetingsoutline::collectMeetings(document().project()->meetings(),
                                                       m_meetingPhases, m_currentMeetingTypeUid);
    filterMeetings();
}

// Puts the searched list into the model and then settles what is selected: the current meeting if
// it is still shown, else a neighbour of a deleted one, else no current meeting at all.
void VLPerformController::filterMeetings()
{
    // Read before setMeetings replaces the list, since the expansion is put back by hand
    // afterwards.
    const bool wasExpanded =
        m_currentMeeting &&
        m_meetingsTable->isExpanded(m_meetingsModel->indexOfMeeting(m_currentMeeting.get()));
    const QList<std::shared_ptr<VLMeeting>> shown =
        vlmeetingsoutline::searchMeetings(m_allMeetings, m_currentMeetingSearchString);
    m_meetingsModel->setMeetings(shown);
    const QModelIndex current = m_meetingsModel->indexOfMeeting(m_currentMeeting.get());
    if (current.isValid()) {
        m_meetingsModel->setCurrentMeeting(m_currentMeeting,
                                           vlmeetingsoutline::meetingDetails(m_currentMeeting));
        if (wasExpanded)
            m_meetingsTable->expand(current);
        selectMeetingRow(current);
    } else if (m_firstDeletedIndex != vlmeetingsoutline::noIndex && !shown.isEmpty()) {
        // The row above the first deleted one is selected, held within the list. A first deleted
        // index of 4 gives row 3, or row 1 if only two meetings are left; index 0 gives row 0.
        const qsizetype row = std::min<qsizetype>(
            m_firstDeletedIndex > 0 ? qsizetype(m_firstDeletedIndex) - 1 : 0, shown.size() - 1);
        selectMeetingRow(m_meetingsModel->index(int(row), 0));
    } else if (m_currentMeeting) {
        setCurrentMeeting(nullptr);
    }
    // The index serves one pass only; left set, a later search that hides the current meeting
    // would select a row as if something had been deleted.
    m_firstDeletedIndex = vlmeetingsoutline::noIndex;
    updateMeetingButtons();
}

void VLPerformController::initMeetingDetails(const std::shared_ptr<VLMeeting>& meeting)
{
    m_meetingsModel->setCurrentMeeting(meeting, vlmeetingsoutline::meetingDetails(meeting));
}

// Hands the model the view's width and two functions for measuring text, then has the view lay out
// its rows again with the new heights.
void VLPerformController::measureMeetingDetails()
{
    const QFont titleFont = m_meetingsTable->font();
    QFont notesFont = titleFont;
    // Notes are one point smaller than titles but at least 6 points: 13 gives 12, and 6.5 gives 6.
    notesFont.setPointSizeF(std::max(6.0, titleFont.pointSizeF() - 1));
    vlmeetingsoutline::TextMeasure measure;
    // The font is captured by value, as the model may call the function long after this method has
    // returned.
    measure.titleHeight = [titleFont](const QString& text, double width) {
        return textHeight(titleFont, text, width);
    };
    measure.notesHeight = [notesFont](const QString& text, double width) {
        return textHeight(notesFont, text, width);
    };
    m_meetingsModel->setMeasuring(m_meetingsTable->viewport()->width(), 0, measure);
    m_meetingsTable->doItemsLayout();
}

// The current meeting

void VLPerformController::setCurrentMeeting(const std::shared_ptr<VLMeeting>& meeting)
{
    // Passing the meeting that is already current skips the switch, but the commands and buttons
    // below are brought up to date all the same.
    if (meeting != m_currentMeeting) {
        // Has to come before the assignment, because collapseCurrentMeeting works on
        // m_currentMeeting and must fold the meeting being left.
        collapseCurrentMeeting();
        m_currentMeeting = meeting;
        if (m_currentMeeting) {
            if (!isLeftSidebarVisible())
                setTitleStripHeight(titleStripHeight);
            fillTitleStrip();
            // A meeting missing from the outline may be new or narrowed out, so the list is
            // collected again. If it still does not pass the narrowing and no deletion is pending,
            // filterMeetings calls back here with null, and the meeting is closed again before
            // this call returns.
            if (m_meetingsModel->indexOfMeeting(m_currentMeeting.get()).isValid())
                initMeetingDetails(m_currentMeeting);
            else
                reloadMeetings();
        } else {
            m_meetingsModel->setCurrentMeeting(nullptr, {});
            setTitleStripHeight(0);
            m_lbMeetingTitle->clear();
            m_lblMeetingDate->clear();
        }
    }
    updateMinutesCommands();
    updateMeetingButtons();
}

void VLPerformController::updateMeetingButtons()
{
    m_btnCloseMeeting->setEnabled(m_currentMeeting != nullptr);
    // The touch bar's button may not exist, unlike the close button in the window.
    if (m_btnTouchBarClose)
        m_btnTouchBarClose->setEnabled(m_currentMeeting != nullptr);
}

void VLPerformController::collapseCurrentMeeting()
{
    if (!m_currentMeeting)
        return;
    const QModelIndex row = m_meetingsModel->indexOfMeeting(m_currentMeeting.get());
    if (!row.isValid() || !m_meetingsTable->isExpanded(row))
        return;
    // The former value is put back rather than false, so that a call made while the flag is
    // already raised does not lower it too early.
    const bool wasInAnimation = m_inAnimation;
    m_inAnimation = true;
    m_meetingsTable->collapse(row);
    m_inAnimation = wasInAnimation;
}

// Replaces the whole selection by this row. It does not make the meeting current: that happens in
// setCurrentMeeting, which the selection handler does not call.
void VLPerformController::selectMeetingRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    m_meetingsTable->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
}

QList<qsizetype> VLPerformController::selectedMeetings() const
{
    return meetingPositionsOfRows(m_meetingsTable->selectedRowsInOrder());
}

// The rows a command acts on. A clicked row outside the selection stands alone, one inside it
// stands for the whole selection: with rows 2 and 3 selected, a click on 5 gives 5, and a click on
// 3 gives 2 and 3.
QModelIndexList VLPerformController::chosenMeetingRows() const
{
    const QModelIndexList selected = m_meetingsTable->selectedRowsInOrder();
    if (m_clickedMeetingRow.isValid() && !selected.contains(QModelIndex(m_clickedMeetingRow)))
        return {QModelIndex(m_clickedMeetingRow)};
    return selected;
}

// Section headers are passed over, as are rows whose meeting is not in the shown list. Each
// meeting counts once, in ascending order: rows whose meetings stand at 4, 1 and 4 give 1 and 4.
QList<qsizetype> VLPerformController::meetingPositionsOfRows(const QModelIndexList& rows) const
{
    QList<qsizetype> positions;
    for (const QModelIndex& row : rows) {
        if (m_meetingsModel->kindAt(row) == VLMeetingTableDataItem::SectionHeader)
            continue;
        const auto meeting = m_meetingsModel->meetingAt(row);
        const qsizetype position = meetings().indexOf(meeting);
        if (position >= 0 && !positions.contains(position))
            positions.append(position);
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Expansion, selection and clicks

bool VLPerformController::shouldExpandMeeting(const QModelIndex& index)
{
    // Nothing unfolds during a drag, and only meeting rows can be expanded.
    if (!document().currentDraggedItems().isEmpty() || !index.isValid() ||
        m_meetingsModel->kindAt(index) != vlmeetingsoutline::meetingRow)
        return false;
    const auto meeting = m_meetingsModel->meetingAt(index);
    const QModelIndexList selected = m_meetingsTable->selectedRowsInOrder();
    if (selected.isEmpty() || selected.first() != index) {
        // Folded before the selection moves, while the current meeting is still the old one.
        collapseCurrentMeeting();
        selectMeetingRow(index);
    }
    // Expanding needs the meeting's details in the model, and those are loaded for the current
    // meeting; the entries list then follows it.
    if (meeting != m_currentMeeting) {
        setCurrentMeeting(meeting);
        reloadEntries();
    }
    // Compared anew, because setCurrentMeeting can end with no current meeting if the narrowing
    // leaves this one out.
    return meeting == m_currentMeeting;
}

void VLPerformController::hideRecordPopovers()
{
    SharedPopoverController::hideShared<VLParticipantPropsController>();
    SharedPopoverController::hideShared<VLAgendaItemPropsController>();
    SharedPopoverController::hideShared<VLAttachmentPropsController>();
}

void VLPerformController::meetingsSelectionDidChange()
{
    hideRecordPopovers();
    const QModelIndexList selected = m_meetingsTable->selectedRowsInOrder();
    // Selecting a single other meeting folds the current one but leaves it current; a click or an
    // expansion is what switches. Several selected rows, or a detail row, leave the fold as it is.
    if (selected.size() == 1 &&
        m_meetingsModel->kindAt(selected.first()) == vlmeetingsoutline::meetingRow &&
        m_currentMeeting && m_meetingsModel->meetingAt(selected.first()) != m_currentMeeting)
        collapseCurrentMeeting();
}

void VLPerformController::onMeetingTableClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (isPredicateEditorShown())
        hidePredicateEditor();
    m_filtersTable->clearSelection();
    setCurrentFilter(nullptr);
    // Clicks on headers and detail rows stop here, having closed the predicate editor and dropped
    // the current filter.
    if (m_meetingsModel->kindAt(index) != vlmeetingsoutline::meetingRow)
        return;
    const QModelIndexList selected = m_meetingsTable->selectedRowsInOrder();
    // With two or more rows selected there is no single meeting to show, so none is current.
    if (selected.size() >= 2) {
        setCurrentMeeting(nullptr);
    } else {
        if (!selected.contains(index))
            selectMeetingRow(index);
        setCurrentMeeting(m_meetingsModel->meetingAt(index));
    }
    reloadEntries();
    m_toToTable->setFocus();
    invalidateRestorableState();
}

// Notifications

void VLPerformController::numberOfMeetingsDidChange()
{
    // While this flag is raised, changes in number are passed over, and whoever raised it has to
    // reload the outline if it needs to follow.
    if (m_ignoreNumberOfMeetingsChanged)
        return;
    reloadMeetings();
    // The entries of a meeting that went or came back lose or regain its line.
    remeasureEntryRows();
}

// The record is compared by address and not read through. A null record is refused first, because
// a detail whose object is gone also yields null and would match it.
void VLPerformController::meetingDetailDidChange(const void* record)
{
    if (!m_currentMeeting || !record)
        return;
    const QList<VLMeetingTableDataItem>& details = m_meetingsModel->details();
    for (qsizetype position = 0; position < details.size(); ++position) {
        if (details[position].representedObject.lock().get() == record) {
            m_meetingsModel->detailDidChange(position);
            m_meetingsTable->doItemsLayout();
            return;
        }
    }
}

void VLPerformController::numberOfMeetingDetailsDidChange()
{
    if (!m_currentMeeting || !m_meetingsModel->indexOfMeeting(m_currentMeeting.get()).isValid())
        return;
    // The expansion is noted before the details are replaced and put back after. The same index is
    // used on both sides, so replacing details must leave the meeting rows where they are.
    const QModelIndex row = m_meetingsModel->indexOfMeeting(m_currentMeeting.get());
    const bool expanded = m_meetingsTable->isExpanded(row);
    initMeetingDetails(m_currentMeeting);
    if (expanded)
        m_meetingsTable->expand(row);
}

// The project's participants

void VLPerformController::reloadProjectParticipants()
{
    const QString key = VLParticipant::selectorNameForSortOrder(m_sortOrder);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each participant's sort key is made once, before sorting, instead of comparing the strings
    // anew at every step. The stable sort keeps participants with equal keys in the order the
    // project lists them.
    QList<std::pair<QCollatorSortKey, std::shared_ptr<VLParticipant>>> sorted;
    for (const auto& [uid, participant] : document().project()->participants())
        sorted.append({collator.sortKey(participant->valueForKey(key).toString()), participant});
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& left, const auto& right) {
        return left.first.compare(right.first) < 0;
    });
    m_projectParticipants.clear();
    for (const auto& [name, participant] : std::as_const(sorted))
        m_projectParticipants.append(participant);
    // Comes last, so that the inspector is told once the new list is complete.
    m_inspectorController->updateLookupTables();
}
