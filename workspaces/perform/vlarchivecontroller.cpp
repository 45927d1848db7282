/*
 * Shows a project's archived meetings in a table and their entries as a list of cards, with a
 * search strip above the cards. Meetings pass from the project through the type and name filters
 * into the table, and their entries through one combined predicate into the card list. Selecting
 * exactly one meeting makes it the current one, which narrows the entries and resets the built
 * search. Most changes therefore end in filterEntries(). Lists are filled before a selection or
 * saved state is applied, since rows are kept by position. Document observers live only while the
 * view is shown.
 */
#include "workspaces/perform/vlarchivecontroller.h"

#include "app/documenttoolbaritems.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/kxanimation.h"
#include "controls/kxmenu.h"
#include "controls/menubutton.h"
#include "controls/plaintext.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfilterfield.h"
#include "controls/rwfooterview.h"
#include "controls/rwhorizontalsplitviewcontroller.h"
#include "controls/rwsplitview.h"
#include "controls/touchbar.h"
#include "controls/vltablecellview.h"
#include "controls/vltoolbaritem.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "model/vldisplayconfig.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlentrypredicate.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingtype.h"
#include "model/vltextpattern.h"
#include "model/vlviewconfig.h"
#include "workspaces/common/panewidgets.h"
#include "workspaces/perform/vlarchivecardattachments.h"
#include "workspaces/perform/vlarchiveentriesmodel.h"
#include "workspaces/perform/vlarchivemeetingsmodel.h"
#include "workspaces/perform/vlpredicateeditor.h"

#include <QApplication>
#include <QCollator>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

// The keys of the map that viewState() fills and setViewState() reads; a saved state is found
// again only under the same spelling.
const QString VLArchiveController::leftContainerWidthKey = u"VLArchivLeftContainerWidth"_s;
const QString VLArchiveController::meetingSelectionKey = u"VLArchivMeetingSelection"_s;

namespace {

const QString archiveStrings = u"VLArchiveViewStrings"_s;
const QString reactivateIdentifier = u"falkenrod.velmora.archive.reactivate"_s;
// reloadMeetings() passes over meetings in other states.
constexpr int archivedState = 2;
// The width before a configuration or saved state sets another; it lies within the limits of 200
// and 350 given to the split view.
constexpr int leftPaneWidth = 250;
// No pane of this workspace comes near this many points.
constexpr double largestLength = 1e6;

QString text(const QString& key)
{
    return Strings::text(archiveStrings, key);
}

using panewidgets::container;
using plaintext::plainLabel;

// The two scope buttons are not in an exclusive group; setScopeButtons() and
// onSearchPresetsClicked() keep them opposite.
QToolButton* scopeButton(const QString& objectName, const QString& title)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setText(title);
    return button;
}

// The text contains the search, ignoring case and diacritics.
bool containsFolded(const QString& value, const QString& search)
{
    // Both sides are folded with the same options, otherwise an accent in just one of them would
    // prevent a match.
    const int options = VLPredicate::CaseInsensitive | VLPredicate::DiacriticInsensitive;
    return VLPredicate::foldedText(value, options)
        .contains(VLPredicate::foldedText(search, options), Qt::CaseInsensitive);
}

} // namespace

// The metrics are built before the views, because the card delegate created in setupViews() keeps
// a reference to them.
VLArchiveController::VLArchiveController(VLDocument& document)
    : VLViewController(document)
    , m_cardMetrics(QApplication::font())
{
    setupViews();
}

VLArchiveController::~VLArchiveController()
{
    // The observers' callbacks capture this object, so they go before the rest of it is torn down.
    m_observers.clear();
}

// Views

void VLArchiveController::setupViews()
{
    m_rootView = new QWidget;
    m_rootView->setObjectName(u"VLArchiveView"_s);
    // The view holds the keyboard when it shows, with nothing edited; Tab passes it over.
    m_rootView->setFocusPolicy(Qt::ClickFocus);
    m_rootView->setAccessibleName(Strings::text(u"LocalizeableStrings"_s, u"Archive"_s));
    m_rootView->setAutoFillBackground(true);
    m_rootView->setBackgroundRole(QPalette::Base);
    auto* rootLayout = new QVBoxLayout(m_rootView);
    rootLayout->setContentsMargins(0, 0, 0, 0);

    m_splitViewController = new RWHorizontalSplitViewController(m_rootView);
    m_splitViewController->setObjectName(u"splitViewController"_s);
    m_leftContainerView = makeLeftPane();
    // Set before the pane is handed over, so that it starts from this width.
    m_leftContainerView->resize(leftPaneWidth, m_leftContainerView->height());
    m_splitViewController->setLeftPane(m_leftContainerView);
    m_splitViewController->setContentPane(makeContentPane());
    m_splitViewController->setLeftPaneMinWidth(200);
    m_splitViewController->setLeftPaneMaxWidth(350);
    m_splitViewController->viewDidLoad();
    rootLayout->addWidget(m_splitViewController->view());
    setView(m_rootView);
}

QWidget* VLArchiveController::makeLeftPane()
{
    m_lblProjectName = panewidgets::projectNameLabel();
    m_projectTitleContainer = container(u"projectTitleContainer"_s, {m_lblProjectName});
    m_projectTitleContainer->setBackgroundRole(QPalette::Window);

    QLabel* title =
        panewidgets::headingLabel(u"lblMeetingsTitle"_s, text(u"MeetingsHeaderTitle"_s));
    // The button does not take ownership of a menu given to it, so the controller holds it. It is
    // empty until viewWillAppear() fills it.
    m_typeMenu = std::make_unique<QMenu>();
    auto* headerButton = new MenuButton;
    headerButton->setObjectName(u"btnMeetingsHeader"_s);
    headerButton->setPopupMode(QToolButton::InstantPopup);
    headerButton->setAutoRaise(true);
    headerButton->setAccessibleName(text(u"MeetingTypesHeader"_s));
    headerButton->setToolTip(text(u"MeetingTypesHeader"_s));
    headerButton->setMenu(m_typeMenu.get());
    auto* header = new QWidget;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 6, 0);
    headerLayout->addWidget(title);
    headerLayout->addStretch();
    headerLayout->addWidget(headerButton);

    m_meetingsFilterField = new RWFilterField;
    m_meetingsFilterField->setObjectName(u"meetingsFilterField"_s);
    m_meetingsFilterField->setFilteredListName(title->text());
    // Each change filters the meetings already collected in m_allMeetings; the project is not read
    // again.
    connect(m_meetingsFilterField, &QLineEdit::textChanged, this, [this](const QString& value) {
        m_currentMeetingSearchString = value;
        filterMeetings();
    });
    auto* filterRow = container({}, {m_meetingsFilterField});
    filterRow->layout()->setContentsMargins(8, 0, 8, 4);

    m_meetingsModel = new VLArchiveMeetingsModel(document(), this);
    m_meetingsTable = new RWDeleteKeyEnabledTableView;
    m_meetingsTable->setObjectName(u"meetingsTable"_s);
    m_meetingsTable->setAccessibleName(title->text());
    m_meetingsTable->setModel(m_meetingsModel);
    // A view does not own its delegate, so the table is made its parent.
    m_meetingsTable->setItemDelegate(new VLAlternatingTableCellView(m_meetingsTable));
    m_meetingsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several meetings can be deleted together, but only a single selected one becomes the current
    // meeting.
    m_meetingsTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_meetingsTable->setShowGrid(false);
    m_meetingsTable->setFrameShape(QFrame::NoFrame);
    m_meetingsTable->horizontalHeader()->hide();
    m_meetingsTable->horizontalHeader()->setStretchLastSection(true);
    m_meetingsTable->verticalHeader()->hide();
    // Room for two lines of text and 10 points: a font 16 high gives rows of 42.
    m_meetingsTable->verticalHeader()->setDefaultSectionSize(
        2 * m_meetingsTable->fontMetrics().height() + 10);
    m_meetingsTable->setKeyDelegate(this);
    m_meetingsTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_meetingsTable, &QWidget::customContextMenuRequested, this,
            &VLArchiveController::showMeetingsContextMenu);
    // Connected after setModel(), which gives the table a new selection model; a connection made
    // earlier would listen to the old one.
    connect(m_meetingsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VLArchiveController::meetingsSelectionDidChange);

    m_meetingsContextMenu = std::make_unique<QMenu>();
    m_deleteMeetingItem =
        kx::addItemWithTitle(*m_meetingsContextMenu, text(u"DeleteMeeting"_s), this,
                             &VLArchiveController::deleteMeeting, QString());
    // showMeetingsContextMenu() stores the clicked row before the menu opens, so the item is
    // judged by the rows it would delete.
    connect(m_meetingsContextMenu.get(), &QMenu::aboutToShow, this,
            [this] { m_deleteMeetingItem->setEnabled(validateMenuItem(*m_deleteMeetingItem)); });
    // Without this reset the Delete key could later act on the row last clicked for the menu, as
    // chosenMeetingRows() prefers that row to the selection.
    connect(m_meetingsContextMenu.get(), &QMenu::aboutToHide, this, [this] {
        // Delivered before the chosen item runs: the item still acts on the clicked row.
        QMetaObject::invokeMethod(
            this, [this] { m_clickedRow = -1; }, Qt::QueuedConnection);
    });

    auto* footer = new RWFooterView;
    footer->setObjectName(u"leftFooterView"_s);
    footer->setDrawsBackground(false);
    footer->setFixedHeight(24);
    return container(u"leftContainerView"_s,
                     {m_projectTitleContainer, header, filterRow, m_meetingsTable, footer});
}

QWidget* VLArchiveController::makeSearchContainer()
{
    auto* header = new QWidget;
    header->setObjectName(u"searchHeader"_s);
    // predicateEditorHeight() counts on this same height when it sizes the whole strip.
    header->setFixedHeight(searchHeaderHeight);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 2, 6, 2);
    headerLayout->addWidget(plainLabel(u"lblSearch"_s, text(u"Search"_s) + u":"_s));
    m_btnAllMeetings = scopeButton(u"btnAllMeetings"_s, text(u"AllMeetings"_s));
    m_btnCurrentMeeting = scopeButton(u"btnCurrentMeeting"_s, u"None"_s);
    for (QToolButton* button : {m_btnAllMeetings, m_btnCurrentMeeting}) {
        // clicked() comes from the user alone and not from setChecked(), so the handler can set
        // both buttons without calling itself.
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { onSearchPresetsClicked(button); });
        headerLayout->addWidget(button);
    }
    headerLayout->addStretch();
    auto* addPredicates = new QToolButton;
    addPredicates->setObjectName(u"btnAddPredicates"_s);
    addPredicates->setAutoRaise(true);
    addPredicates->setText(u"+"_s);
    addPredicates->setAccessibleName(text(u"AddPredicates"_s));
    addPredicates->setToolTip(text(u"AddPredicates"_s));
    connect(addPredicates, &QAbstractButton::clicked, this,
            &VLArchiveController::onAddPredicatesClicked);
    headerLayout->addWidget(addPredicates);
    auto* hide = new QToolButton;
    hide->setObjectName(u"btnHideSearch"_s);
    hide->setAutoRaise(true);
    hide->setText(u"×"_s);
    hide->setAccessibleName(text(u"HideSearch"_s));
    hide->setToolTip(text(u"HideSearch"_s));
    connect(hide, &QAbstractButton::clicked, this, &VLArchiveController::onHideSearchClicked);
    headerLayout->addWidget(hide);

    m_predicateEditor = new VLPredicateEditor;
    m_predicateEditor->setObjectName(u"predicateEditor"_s);
    // An edited predicate filters the entries anew, while a change in the number of rows only
    // adjusts the strip's height.
    connect(m_predicateEditor, &VLPredicateEditor::predicateEdited, this,
            &VLArchiveController::onPredicateEditorChanged);
    connect(m_predicateEditor, &VLPredicateEditor::rowsChanged, this,
            &VLArchiveController::predicateEditorRowsDidChange);
    m_searchContainer = container(u"searchContainer"_s, {header, m_predicateEditor});
    m_searchContainer->setAutoFillBackground(true);
    m_searchContainer->setBackgroundRole(QPalette::Base);
    // The strip starts closed: no height and hidden. showPredicateEditor() lifts both.
    m_searchContainer->setFixedHeight(0);
    m_searchContainer->hide();
    return m_searchContainer;
}

QWidget* VLArchiveController::makeContentPane()
{
    m_entriesModel = new VLArchiveEntriesModel(document().longDateFormatter(), this);
    // The callback uses m_entriesList, which is created just below, so the model must not be asked
    // for sizes before that. It has no rows yet.
    m_entriesModel->setSizeProvider(
        [this](int row) { return QSize(m_entriesList->viewport()->width(), rowHeight(row)); });
    m_entriesList = new QListView;
    m_entriesList->setObjectName(u"entriesTable"_s);
    m_entriesList->setAccessibleName(text(u"Entries"_s));
    m_entriesList->setModel(m_entriesModel);
    // The delegate keeps references to the model and the metrics, so both must live as long as the
    // list uses it.
    m_entriesList->setItemDelegate(
        new VLArchiveCardsDelegate(document(), *m_entriesModel, m_cardMetrics, m_entriesList));
    m_entriesList->setFrameShape(QFrame::NoFrame);
    // A card can be taller than the list, and scrolling by whole items would make its lower part
    // unreachable.
    m_entriesList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_entriesList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_entriesList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_entriesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Resize events for the visible area arrive at the viewport, not at the list, so eventFilter()
    // compares with this pointer.
    m_entriesViewport = m_entriesList->viewport();
    m_entriesList->viewport()->installEventFilter(this);
    // Scrolling changes which cards are on screen, and with them which need live attachments.
    connect(m_entriesList->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &VLArchiveController::updateCardAttachments);

    m_statusLabel = plainLabel(u"statusLabel"_s, text(u"NoEntries"_s));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    // Some statuses say why the list is empty, at length.
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setForegroundRole(QPalette::PlaceholderText);
    m_contentStack = new QStackedWidget;
    m_contentStack->setObjectName(u"contentStack"_s);
    // The list has to be the first page, as filterEntries() shows it by index 0.
    m_contentStack->addWidget(container(u"tableContainer"_s, {m_entriesList}));
    m_contentStack->addWidget(m_statusLabel);
    m_contentStack->setCurrentWidget(m_statusLabel);
    // This pane becomes the search strip's parent. eventFilter() recognises it that way, and the
    // strip's height is limited to half of it.
    auto* content = container(u"contentContainerView"_s, {makeSearchContainer(), m_contentStack});
    content->installEventFilter(this);
    content->setAutoFillBackground(true);
    content->setBackgroundRole(QPalette::Base);
    return content;
}

// The type menu

void VLArchiveController::fillTypeMenu()
{
    // Deletes the former items too, as the menu owns them.
    m_typeMenu->clear();
    QFont small = m_typeMenu->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    m_typeMenu->setFont(small);
    // A disabled first item serves as the menu's heading.
    m_typeMenu->addAction(text(u"MeetingTypesHeader"_s))->setEnabled(false);
    // The type's uid travels in the item's data; the item for all types has an invalid value
    // there, which the click handler tells apart.
    const auto addType = [this](const QString& title, const QVariant& uid) {
        QAction* item = m_typeMenu->addAction(title);
        item->setCheckable(true);
        item->setData(uid);
        connect(item, &QAction::triggered, this,
                [this, item] { onMeetingsPopUpMenuItemClicked(item); });
        return item;
    };
    addType(text(u"MeetingTypesAll"_s), {})->setChecked(true);
    const auto& types = document().project()->meetingTypes();
    if (!types.isEmpty())
        m_typeMenu->addSeparator();
    for (const auto& type : types)
        addType(plaintext::asActionText(type->name()), QVariant::fromValue(type->uid()));
}

// Makes the items exclusive by hand. The click has already toggled the chosen item, so the loop
// also checks it again when it was the checked one before.
void VLArchiveController::onMeetingsPopUpMenuItemClicked(QAction* item)
{
    const QList<QAction*> items = m_typeMenu->actions();
    for (QAction* other : items)
        other->setChecked(other == item);
    m_currentMeetingTypeUid = item->data().isValid() ? item->data().toULongLong() : allMeetingTypes;
    reloadMeetings();
}

// Appearance

void VLArchiveController::viewWillAppear()
{
    observeDocument();
    // The types may have changed while hidden: the menu is built anew on the all-types item.
    fillTypeMenu();
    // Set directly instead of through setCurrentMeeting(), which would filter the old entries just
    // before reloadData() replaces them.
    m_currentMeeting = nullptr;
    m_currentMeetingTypeUid = allMeetingTypes;
    m_lblProjectName->setText(document().project()->name());
    m_currentEntrySearchString.clear();
    reloadData();
    // Comes after loading, because the saved selection is a list of rows and is checked against
    // the number of meetings shown.
    setViewState(lastViewState());
}

void VLArchiveController::viewDidAppear()
{
    VLViewController::viewDidAppear();
    // By now the list is on screen with its real width, and updateCardAttachments() does nothing
    // while it is hidden.
    measureWidths();
    m_rootView->setFocus();
}

// Changes made while the view is hidden go unobserved; viewWillAppear() reads everything again.
// The search text is cleared before the current meeting, so that the filtering this may cause no
// longer uses it.
void VLArchiveController::viewDidDisappear()
{
    VLViewController::viewDidDisappear();
    m_observers.clear();
    m_currentEntrySearchString.clear();
    setCurrentMeeting(nullptr);
}

void VLArchiveController::observeDocument()
{
    // Appearing twice in a row would otherwise register the callbacks twice and reload twice for
    // one change.
    m_observers.clear();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Deleting from this view sets the flag and updates the table itself, so these notices are
    // passed over meanwhile.
    m_observers.push_back(center.addObserver(u"VLNumberOfMeetingsDidChanged"_s, &document(),
                                             [this](const Notification&) {
                                                 if (!m_ignoreNumberOfMeetingsChanged)
                                                     reloadMeetings();
                                             }));
    m_observers.push_back(center.addObserver(
        u"VLMeetingPropsDidChanged"_s, &document(), [this](const Notification& notification) {
            // Notices that name no item are ignored.
            if (notification.userInfo.contains(u"item"_s) && !m_ignoreNumberOfMeetingsChanged)
                reloadMeetings();
        }));
}

void VLArchiveController::reloadData()
{
    reloadMeetings();
}

// The meetings list

const QList<std::shared_ptr<VLMeeting>>& VLArchiveController::meetings() const
{
    return m_meetingsModel->meetings();
}

// The start of the data path: collects the archived meetings of the chosen type, sorts them and
// passes them on to the name filter.
void VLArchiveController::reloadMeetings()
{
    m_allMeetings.clear();
    for (const auto& [uid, meeting] : document().project()->meetings()) {
        if (meeting->state() != archivedState)
            continue;
        if (m_currentMeetingTypeUid != allMeetingTypes &&
            quint64(meeting->meetingTypeUid()) != m_currentMeetingTypeUid)
            continue;
        m_allMeetings.append(meeting);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Earlier meetings come first, and those with the same start go by name without regard to
    // case: "b" and "A" at the same hour come as A, b. Equal ones keep the project's order.
    std::stable_sort(m_allMeetings.begin(), m_allMeetings.end(),
                     [&collator](const auto& first, const auto& second) {
                         if (first->start() != second->start())
                             return first->start() < second->start();
                         return collator.compare(first->name(), second->name()) < 0;
                     });
    filterMeetings();
}

// Fills the table with the meetings whose names match, then tries to keep the current meeting
// selected. The entries are still gathered from m_allMeetings, so a name filter does not remove
// entries from the search.
void VLArchiveController::filterMeetings()
{
    QList<std::shared_ptr<VLMeeting>> shown;
    qsizetype currentRow = -1;
    const bool filtered = !kx::isNullOrEmpty(m_currentMeetingSearchString);
    for (const auto& meeting : std::as_const(m_allMeetings)) {
        if (filtered && !containsFolded(meeting->name(), m_currentMeetingSearchString))
            continue;
        // Remembers the row the current meeting will have in the new list, as its old row may no
        // longer fit.
        if (meeting == m_currentMeeting)
            currentRow = shown.size();
        shown.append(meeting);
    }
    {
        // Exchanging the rows must not reach meetingsSelectionDidChange(), which would drop the
        // current meeting before it is selected again below.
        const QSignalBlocker blocker(m_meetingsTable->selectionModel());
        m_meetingsModel->setMeetings(std::move(shown));
    }
    qsizetype row = currentRow;
    // With the current meeting gone, the row above the first deleted one is taken: 3 gives 2, and
    // 0 stays 0 unless the list is empty.
    if (row < 0 && m_firstDeletedIndex)
        row =
            *m_firstDeletedIndex == 0 ? (meetings().isEmpty() ? -1 : 0) : *m_firstDeletedIndex - 1;
    // Runs before the selection, because a change of the current meeting filters m_allEntries,
    // which must already belong to the new meetings.
    reloadEntries();
    m_firstDeletedIndex.reset();
    // No row can be kept, so the view goes back to having no current meeting.
    if (row < 0 || row >= meetings().size()) {
        setCurrentMeeting(nullptr);
        return;
    }
    selectMeetingRows({row});
    // The selection may not have changed; the current meeting follows it all the same.
    meetingsSelectionDidChange();
}

// Selects all the rows in one step, so listeners see one change instead of one per row. The rows
// must exist in the model; callers check that.
void VLArchiveController::selectMeetingRows(const QList<qsizetype>& rows)
{
    QItemSelection selection;
    for (const qsizetype row : rows) {
        const QModelIndex index = m_meetingsModel->index(int(row), 0);
        selection.select(index, index);
    }
    m_meetingsTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    // Moves the keyboard position to the first row and leaves the selection just made as it is.
    if (!rows.isEmpty())
        m_meetingsTable->selectionModel()->setCurrentIndex(
            m_meetingsModel->index(int(rows.first()), 0), QItemSelectionModel::NoUpdate);
}

// The selection model promises no order, so the rows are sorted: saved states are compared as
// lists, and deletion relies on the first being the lowest.
QList<qsizetype> VLArchiveController::selectedMeetingRows() const
{
    QList<qsizetype> rows;
    const QModelIndexList selected = m_meetingsTable->selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void VLArchiveController::meetingsSelectionDidChange()
{
    const QList<qsizetype> rows = selectedMeetingRows();
    // Exactly one selected row makes a current meeting; none or several leave it null.
    setCurrentMeeting(rows.size() == 1 ? meetings().value(rows.first()) : nullptr);
    // Two or more rows and no current meeting before: the status tells of them.
    if (rows.size() > 1)
        filterEntries();
    invalidateRestorableState();
}

// The one place where the current meeting changes while the view is in use. A predicate built for
// the former meeting is dropped, and the same meeting again changes nothing, so the built search
// survives a repeated call.
void VLArchiveController::setCurrentMeeting(const std::shared_ptr<VLMeeting>& meeting)
{
    if (meeting == m_currentMeeting)
        return;
    m_currentMeeting = meeting;
    m_currentEntryFilterPredicate.reset();
    m_predicateEditor->setObjectValue(VLPredicate::andPredicate({}));
    // Must come before filterEntries(), which limits the entries to the meeting only while its
    // button is checked.
    setScopeButtons(meeting != nullptr);
    updateTouchBar();
    filterEntries();
}

// Also takes back a choice of all meetings made by the user. With true, m_currentMeeting must be
// set, as its name goes on the button.
void VLArchiveController::setScopeButtons(bool hasMeeting)
{
    m_btnAllMeetings->setChecked(!hasMeeting);
    m_btnCurrentMeeting->setChecked(hasMeeting);
    m_btnCurrentMeeting->setText(
        hasMeeting ? u"\u201C"_s + plaintext::asActionText(m_currentMeeting->name()) + u"\u201D"_s
                   : u"None"_s);
    m_btnCurrentMeeting->setVisible(hasMeeting);
}

void VLArchiveController::updateTouchBar()
{
    // The bar is created on first request and then takes the current state itself, so before that
    // there is nothing to update.
    if (!m_touchBar)
        return;
    if (auto* button =
            dynamic_cast<TouchBarButtonItem*>(m_touchBar->itemForIdentifier(reactivateIdentifier)))
        button->setEnabled(m_currentMeeting != nullptr);
}

TouchBar* VLArchiveController::touchBar()
{
    if (!m_touchBar) {
        // The factory captures this controller and is asked by identifier; for others than its own
        // it returns null.
        m_touchBar = std::make_unique<TouchBar>(
            QStringList{reactivateIdentifier, TouchBar::otherItemsProxyItemIdentifier},
            [this](const QString& identifier) -> std::unique_ptr<TouchBarItem> {
                if (identifier != reactivateIdentifier)
                    return nullptr;
                // No command of this workspace is bound to it.
                auto button = std::make_unique<TouchBarButtonItem>(
                    identifier, text(u"Reactivate"_s), std::function<void()>());
                button->setEnabled(m_currentMeeting != nullptr);
                return button;
            });
    }
    return m_touchBar.get();
}

// Deleting

QList<qsizetype> VLArchiveController::chosenMeetingRows() const
{
    // A click for the menu outside the selection means that row alone, one inside it the whole
    // selection. With rows 2 and 3 selected, a click on 5 gives 5 and a click on 3 gives 2 and 3.
    // A click below the rows, -1, also gives the selection.
    const QList<qsizetype> selected = selectedMeetingRows();
    if (m_clickedRow >= 0 && m_clickedRow < meetings().size() && !selected.contains(m_clickedRow))
        return {m_clickedRow};
    return selected;
}

void VLArchiveController::deleteMeeting()
{
    deleteMeetingsAtIndexes(chosenMeetingRows());
}

// False tells the caller that the key was not meant for the meetings, as it came from another
// view.
bool VLArchiveController::deleteSelection(QAbstractItemView* sender)
{
    if (sender != m_meetingsTable)
        return false;
    deleteMeetingsAtIndexes(chosenMeetingRows());
    return true;
}

// Removes the meetings from the document first and from the table afterwards, then selects a
// neighbour. The table's rows stay untouched while the loop runs, so the given indexes keep their
// meaning.
void VLArchiveController::deleteMeetingsAtIndexes(QList<qsizetype> rows)
{
    // Sorting comes first, as std::unique() drops only neighbouring duplicates.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        return;
    // Each removal may announce a changed number of meetings, and a reload would replace the list
    // the loop is still reading.
    m_ignoreNumberOfMeetingsChanged = true;
    m_firstDeletedIndex = rows.first();
    QList<qsizetype> removed;
    {
        // The inner braces end the batch before the flag is cleared below.
        VLChangeBatch batch(document(), text(u"UndoMeetingDeletion"_s));
        try {
            for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
                const std::shared_ptr<VLMeeting> meeting = meetings().value(*row);
                // A row outside the list yields null and is skipped.
                if (!meeting)
                    continue;
                // The current meeting is let go before it leaves the document, so the view does
                // not go on filtering by it.
                if (meeting == m_currentMeeting)
                    setCurrentMeeting(nullptr);
                document().removeMeeting(meeting);
                m_allMeetings.removeOne(meeting);
                // Noted only after the removal went through, so an exception leaves just the rows
                // that are really gone. Going from the last row up and prepending keeps the list
                // ascending.
                removed.prepend(*row);
            }
        } catch (const std::exception& exception) {
            qWarning("Deleting meetings stopped: %s", exception.what());
        }
    }
    m_ignoreNumberOfMeetingsChanged = false;
    if (removed.isEmpty())
        return;
    {
        // The selection is in flux while rows disappear; it is handled once, by the call at the
        // end.
        const QSignalBlocker blocker(m_meetingsTable->selectionModel());
        m_meetingsModel->removeMeetingRows(removed);
        m_meetingsTable->clearSelection();
    }
    // Gathers the entries of the remaining meetings before one of them becomes current.
    reloadEntries();
    if (!meetings().isEmpty()) {
        // The row above the first deleted one, or the new first row. Deleting rows 3 and 4 of six
        // selects row 2; deleting row 0 selects 0.
        const qsizetype first = removed.first();
        selectMeetingRows({std::min(first == 0 ? 0 : first - 1, meetings().size() - 1)});
    }
    // Called explicitly because an emptied list gets no new selection to report.
    meetingsSelectionDidChange();
}

void VLArchiveController::showMeetingsContextMenu(const QPoint& position)
{
    // popup() returns at once, so the row has to stay stored until the menu closes.
    m_clickedRow = m_meetingsTable->rowAt(position.y());
    m_meetingsContextMenu->popup(m_meetingsTable->viewport()->mapToGlobal(position));
}

bool VLArchiveController::validateMenuItem(const QAction& item) const
{
    if (&item == m_deleteMeetingItem)
        return !chosenMeetingRows().isEmpty();
    return true;
}

bool VLArchiveController::validateToolbarItem(const VLToolbarItem&) const
{
    return true;
}

// The entries list

void VLArchiveController::reloadEntries()
{
    // Holds the entries of all archived meetings of the chosen type, not just of the selected one,
    // which is what makes a search over all meetings possible.
    m_allEntries.clear();
    for (const auto& meeting : std::as_const(m_allMeetings))
        m_allEntries.append(meeting->entries());
    filterEntries();
}

// Joins up to three conditions: the current meeting, the typed text and the built predicate. No
// condition at all gives nothing, which filterEntries() answers with a status instead of listing
// every entry.
std::optional<VLPredicate> VLArchiveController::entryFilterPredicate() const
{
    QList<VLPredicate> parts;
    if (m_currentMeeting && m_btnCurrentMeeting->isChecked())
        parts.append(VLPredicate::comparison(
            VLPredicate::Expression::keyPath(u"meetingUid"_s), VLPredicate::Operator::Equal,
            VLPredicate::Expression::constant(QVariant::fromValue(m_currentMeeting->uid()))));
    if (!kx::isNullOrEmpty(m_currentEntrySearchString)) {
        // The text is passed as an argument and not written into the format, so characters with a
        // meaning there remain plain text. If no predicate results, the text adds no condition.
        const QString search = m_currentEntrySearchString;
        if (const auto searched = VLPredicate::fromFormat(
                u"(title contains[cd] %@) or (notes contains[cd] %@) or "
                u"(responsibleName contains[cd] %@) or (meetingNames contains[cd] %@)"_s,
                {search, search, search, search}))
            parts.append(*searched);
    }
    if (m_currentEntryFilterPredicate)
        parts.append(*m_currentEntryFilterPredicate);
    if (parts.isEmpty())
        return std::nullopt;
    return VLPredicate::andPredicate(parts);
}

void VLArchiveController::filterEntries()
{
    // The list is emptied first, so the returns below leave no stale cards behind the status.
    m_entriesModel->setRows({});
    const std::optional<VLPredicate> predicate = entryFilterPredicate();
    const bool severalSelected = selectedMeetingRows().size() > 1;
    // Without a condition the status tells why: no meetings shown, several selected, or none
    // selected.
    if (!predicate) {
        showStatus(meetings().isEmpty() ? text(u"NoEntries"_s)
                   : severalSelected
                       ? Strings::text(u"VLPerformViewStrings"_s, u"MultipleSelection"_s)
                       : text(u"NoSelection"_s));
        return;
    }
    QList<VLArchiveEntryItem> rows;
    std::shared_ptr<VLMeeting> group;
    for (const auto& entry : std::as_const(m_allEntries)) {
        // Made anew for each entry, so that one costly entry does not use up the allowance of the
        // next.
        const VLMatchBudget budget(VLEntryValues::testWorkOf(*entry));
        const bool matches = predicate->evaluateWithObject(*entry);
        // The others would pass for the whole list.
        if (budget.isUndecided()) {
            showStatus(Strings::text(u"VLPerformViewStrings"_s, u"FilterListGaveUp"_s));
            return;
        }
        if (!matches)
            continue;
        const QList<std::shared_ptr<VLEntryMeetingLink>> links = entry->meetingLinks();
        // Only the first link decides under which meeting an entry is listed.
        const VLMeeting* linked = links.isEmpty() ? nullptr : links.first()->meeting();
        // A meeting's card goes in whenever the meeting differs from that of the entry before.
        // Entries linked to A, A, B give the rows A, entry, entry, B, entry.
        if (!group || group.get() != linked) {
            // The group's meeting is an archived one; an entry that links none stands alone.
            const auto found = std::find_if(m_allMeetings.cbegin(), m_allMeetings.cend(),
                                            [linked](const auto& m) { return m.get() == linked; });
            group = found == m_allMeetings.cend() ? nullptr : *found;
            if (group)
                rows.append({group, nullptr, true});
        }
        rows.append({group, entry, false});
    }
    // A selected meeting without matching entries still shows its own card.
    if (rows.isEmpty() && m_currentMeeting)
        rows.append({m_currentMeeting, nullptr, true});
    m_entriesModel->setRows(std::move(rows));
    if (m_entriesModel->rowCount() > 0) {
        // The list must be in front before measuring, since attachments are placed only while it
        // is visible.
        m_contentStack->setCurrentIndex(0);
        m_statusLabel->clear();
        m_projectTitleContainer->setAutoFillBackground(true);
        m_projectTitleContainer->setBackgroundRole(QPalette::Base);
        m_projectTitleContainer->update();
        measureWidths();
        return;
    }
    // No current meeting can be set here, as it would have added its card above.
    showStatus(severalSelected ? Strings::text(u"VLPerformViewStrings"_s, u"MultipleSelection"_s)
                               : text(u"NoEntries"_s));
}

void VLArchiveController::showStatus(const QString& status)
{
    m_statusLabel->setText(status);
    m_contentStack->setCurrentWidget(m_statusLabel);
    m_projectTitleContainer->setAutoFillBackground(false);
    m_projectTitleContainer->update();
}

// Empty while the cards are shown, so a caller can tell the two pages apart.
QString VLArchiveController::statusText() const
{
    return m_contentStack->currentWidget() == m_statusLabel ? m_statusLabel->text() : QString();
}

// Row heights

void VLArchiveController::measureWidths()
{
    // The widths are stored before the layout, which asks rowHeight() for the heights that depend
    // on them. A viewport 500 wide gives 470 for names, 355 for locations and 412 for entry texts.
    // The attachments come last, as they need the new positions.
    const int width = m_entriesList->viewport()->width();
    m_meetingNameWidth = VLArchiveCardMetrics::meetingNameWidth(width);
    m_meetingLocationWidth = VLArchiveCardMetrics::meetingLocationWidth(width);
    m_entryEditsWidth = VLArchiveCardMetrics::entryTextWidth(width);
    m_entriesList->doItemsLayout();
    updateCardAttachments();
}

// Gives live attachment widgets to the cards on screen and takes them from the others, so their
// number follows the visible area and not the length of the list.
void VLArchiveController::updateCardAttachments()
{
    const int count = m_entriesModel->rowCount();
    if (!m_entriesList->isVisible() || count == 0)
        return;
    const QRect area = m_entriesList->viewport()->rect();
    // A point that hits no card gives row -1: at the top this counts as the first row, and at the
    // bottom, where the cards end above the edge, as the last.
    const int first = std::max(m_entriesList->indexAt(area.topLeft()).row(), 0);
    int last = m_entriesList->indexAt(area.bottomLeft()).row();
    if (last < 0)
        last = count - 1;
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = m_entriesModel->index(row);
        const bool onScreen = row >= first && row <= last;
        if (!onScreen) {
            // Setting null makes the list delete the widget, and with it the selection inside it.
            if (m_entriesList->indexWidget(index))
                m_entriesList->setIndexWidget(index, nullptr);
            continue;
        }
        // A widget already in place is kept, so scrolling a little does not lose what is selected
        // in it.
        if (m_entriesList->indexWidget(index))
            continue;
        const VLArchiveEntryItem& item = *m_entriesModel->itemAt(row);
        QWidget* attachments = nullptr;
        if (item.isGroup)
            attachments = new VLArchiveMeetingAttachments(item.meeting, m_cardMetrics);
        else
            attachments = new VLArchiveEntryAttachments(item.entry, m_cardMetrics);
        // The card is painted below it.
        attachments->setAutoFillBackground(false);
        // The list takes ownership and fits the widget to the card's rectangle.
        m_entriesList->setIndexWidget(index, attachments);
    }
}

// Null for a card that is off screen, as its widget has been taken away.
QWidget* VLArchiveController::cardAttachments(int row) const
{
    return m_entriesList->indexWidget(m_entriesModel->index(row));
}

int VLArchiveController::rowHeight(int row) const
{
    const VLArchiveEntryItem* item = m_entriesModel->itemAt(row);
    if (!item)
        return 0;
    if (item->isGroup)
        return m_cardMetrics.meetingHeight(*item->meeting, m_meetingNameWidth,
                                           m_meetingLocationWidth);
    // A meeting card below adds a gap of 10 points. For the last row this asks about the row one
    // past the end, so the model must answer for that as well.
    return m_cardMetrics.entryHeight(*item->entry, m_entryEditsWidth,
                                     m_entriesModel->isGroupRow(row + 1));
}

// Watches without consuming: the events go on to the base class. The search strip is tested for
// null because the list's filter is installed before the strip exists.
bool VLArchiveController::eventFilter(QObject* watched, QEvent* event)
{
    // The cards follow the list's width.
    if (watched == m_entriesViewport && event->type() == QEvent::Resize)
        measureWidths();
    // The search strip keeps to its share of the pane.
    if (m_searchContainer && watched == m_searchContainer->parentWidget() &&
        event->type() == QEvent::Resize)
        predicateEditorRowsDidChange();
    return VLViewController::eventFilter(watched, event);
}

// The search

void VLArchiveController::searchFor(const QString& value)
{
    // A new search starts without the predicate built before.
    if (kx::isNullOrEmpty(m_currentEntrySearchString)) {
        m_currentEntryFilterPredicate.reset();
        m_predicateEditor->setObjectValue(VLPredicate::andPredicate({}));
    }
    // Stored only now, because the test above needs the former text to recognise the start of a
    // new search.
    m_currentEntrySearchString = value;
    if (kx::isNullOrEmpty(value))
        hidePredicateEditor();
    else
        showPredicateEditor();
    filterEntries();
}

void VLArchiveController::performSearch()
{
    showPredicateEditor();
}

// In a pane 300 high the strip gets 150 at most, however many rows the editor has.
int VLArchiveController::predicateEditorHeight() const
{
    const int rows = m_predicateEditor->numberOfRows() * VLPredicateEditor::rowHeight;
    // Half the pane at most: the entries stay in sight below, the window keeps its size, and
    // the editor scrolls its rows.
    return std::min(rows + searchHeaderHeight, m_searchContainer->parentWidget()->height() / 2);
}

void VLArchiveController::showPredicateEditor()
{
    if (m_predicateEditorShown)
        return;
    m_predicateEditorShown = true;
    setScopeButtons(m_currentMeeting != nullptr);
    // Keeps predicateEditorRowsDidChange() from fixing the height while the strip slides, which
    // would make it jump.
    m_inAnimation = true;
    // A fixed height sets both limits, so both go to 0; then the upper one alone is animated.
    m_searchContainer->setMinimumHeight(0);
    m_searchContainer->setMaximumHeight(0);
    m_searchContainer->show();
    // Brings back the predicate kept while the strip was closed. It has to precede the height,
    // which depends on the editor's rows.
    m_predicateEditor->setObjectValue(
        m_currentEntryFilterPredicate.value_or(VLPredicate::andPredicate({})));
    const int height = predicateEditorHeight();
    kx::animateWithDuration(
        kx::defaultAnimationDuration,
        [this, height] { kx::kxAnimator(m_searchContainer).setProperty("maximumHeight", height); },
        [self = QPointer(this)] {
            // The controller may have been destroyed before the animation ended.
            if (!self)
                return;
            self->m_inAnimation = false;
            // Skipped if the strip was closed again meanwhile. The height is computed afresh,
            // since rows or pane may have changed during the slide.
            if (self->m_predicateEditorShown)
                self->m_searchContainer->setFixedHeight(self->predicateEditorHeight());
        },
        QEasingCurve::InOutQuad);
}

void VLArchiveController::hidePredicateEditor()
{
    if (!m_predicateEditorShown)
        return;
    m_predicateEditorShown = false;
    m_inAnimation = true;
    // The fixed height also set a lower limit, which would hold the strip open against the
    // shrinking upper one.
    m_searchContainer->setMinimumHeight(0);
    kx::animateWithDuration(
        kx::defaultAnimationDuration,
        [this] { kx::kxAnimator(m_searchContainer).setProperty("maximumHeight", 0); },
        [self = QPointer(this)] {
            if (!self)
                return;
            self->m_inAnimation = false;
            // Opened again while it slid shut.
            if (self->m_predicateEditorShown)
                return;
            self->m_searchContainer->hide();
            // The stored predicate stays until the meeting changes or a new search starts.
            const QSignalBlocker blocker(self->m_predicateEditor);
            // With its signals blocked the editor cannot report the empty predicate, which
            // onPredicateEditorChanged() would store over the one being kept.
            self->m_predicateEditor->setObjectValue(VLPredicate::andPredicate({}));
        },
        QEasingCurve::InOutQuad);
}

// Unlike the mere closing in hidePredicateEditor(), this also ends the search: text, predicate and
// scope go back to their start.
void VLArchiveController::onHideSearchClicked()
{
    hidePredicateEditor();
    m_currentEntrySearchString.clear();
    m_currentEntryFilterPredicate.reset();
    setScopeButtons(m_currentMeeting != nullptr);
    if (VLDocumentWindowController* window = windowController()) {
        // The window or the toolbar's field may be absent; the search is ended all the same.
        VLToolbarItem* item = window->toolbarItemWithidentifier(documenttoolbar::searchEntry);
        if (auto* field = item ? qobject_cast<QLineEdit*>(item->view()) : nullptr)
            field->clear();
    }
    filterEntries();
}

void VLArchiveController::predicateEditorRowsDidChange()
{
    // During a slide the change is left to the end of the animation, which sets the final height.
    if (!m_inAnimation && m_predicateEditorShown)
        m_searchContainer->setFixedHeight(predicateEditorHeight());
}

void VLArchiveController::onPredicateEditorChanged()
{
    m_currentEntryFilterPredicate = m_predicateEditor->objectValue();
    filterEntries();
}

// Shows the stored predicate if there is one. Otherwise it starts with a single row on the title,
// as a first condition to be edited.
void VLArchiveController::onAddPredicatesClicked()
{
    if (!m_currentEntryFilterPredicate) {
        m_currentEntryFilterPredicate = VLPredicate::andPredicate({VLPredicate::comparison(
            VLPredicate::Expression::keyPath(u"title"_s), VLPredicate::Operator::BeginsWith,
            VLPredicate::Expression::constant(QString()),
            VLPredicate::CaseInsensitive | VLPredicate::DiacriticInsensitive)});
    }
    m_predicateEditor->setObjectValue(*m_currentEntryFilterPredicate);
}

void VLArchiveController::onSearchPresetsClicked(QAbstractButton* sender)
{
    // Without a current meeting there is only one scope, so the toggle the click has made is taken
    // back.
    if (!m_currentMeeting) {
        m_btnAllMeetings->setChecked(true);
        m_btnCurrentMeeting->setChecked(false);
        return;
    }
    // The clicked button has already changed, so the other one takes the opposite state. Clicking
    // the checked button therefore switches to the other scope.
    if (sender == m_btnAllMeetings)
        m_btnCurrentMeeting->setChecked(!m_btnAllMeetings->isChecked());
    else
        m_btnAllMeetings->setChecked(!m_btnCurrentMeeting->isChecked());
    filterEntries();
}

// Panes, display configuration and view state

bool VLArchiveController::isLeftSidebarVisible() const
{
    return !m_splitViewController->isLeftPaneCollapsed();
}

void VLArchiveController::setIsLeftSidebarVisible(bool visible)
{
    m_splitViewController->showLeftPaneAnimated(visible);
}

// Returns a reference, so the setters called on it change the project's configuration itself.
VLViewConfigArchive& VLArchiveController::viewConfig() const
{
    return document().project()->displayConfig().configArchive();
}

void VLArchiveController::displayConfigDidChange()
{
    // Clears the saved state, which would otherwise win over the new configuration the next time
    // the view appears.
    setLastViewState({});
    m_splitViewController->setLeftPaneWidth(double(viewConfig().leftPanelWidth()));
}

namespace {

// A width of a view state: a finite number from 0 on, else nothing.
std::optional<double> widthValue(const QVariantMap& state, const QString& key)
{
    const QVariant value = state.value(key);
    const int type = value.typeId();
    if (type != QMetaType::Float && type != QMetaType::Double && type != QMetaType::Int &&
        type != QMetaType::LongLong)
        return std::nullopt;
    const double width = value.toDouble();
    // Not-a-number and infinity are refused along with negative and huge widths. 0 is allowed and
    // stands for a collapsed pane. The upper bound also keeps the later conversion to an integer
    // in range.
    if (!std::isfinite(width) || width < 0 || width > largestLength)
        return std::nullopt;
    return width;
}

} // namespace

void VLArchiveController::updateDisplayConfigIsActiveView(bool isActiveView)
{
    // While the view is active the width comes from the pane on screen, with 0 for a hidden one.
    if (isActiveView) {
        viewConfig().setLeftPanelWidth(isLeftSidebarVisible() ? m_leftContainerView->width() : 0);
        return;
    }
    // Otherwise the last saved state supplies it, its fraction cut off: 249.6 becomes 249. An
    // unusable width leaves the configuration as it was.
    if (const auto width = widthValue(lastViewState(), leftContainerWidthKey))
        viewConfig().setLeftPanelWidth(qint64(*width));
}

QVariantMap VLArchiveController::viewState() const
{
    const QList<qsizetype> rows = selectedMeetingRows();
    // The types matter when the state is read back: setViewState() accepts the rows only as a list
    // of qint64, and the width as one of the number types that widthValue() lists.
    return {
        {leftContainerWidthKey, float(isLeftSidebarVisible() ? m_leftContainerView->width() : 0)},
        {meetingSelectionKey, QVariant::fromValue(QList<qint64>(rows.cbegin(), rows.cend()))},
    };
}

void VLArchiveController::setViewState(const QVariantMap& viewState)
{
    // Without a saved state the width comes from the display configuration, and the selection
    // stays.
    if (viewState.isEmpty()) {
        m_splitViewController->setLeftPaneWidth(double(viewConfig().leftPanelWidth()));
        return;
    }
    if (const auto width = widthValue(viewState, leftContainerWidthKey))
        m_splitViewController->setLeftPaneWidth(*width);
    const QVariant selection = viewState.value(meetingSelectionKey);
    if (selection.typeId() != qMetaTypeId<QList<qint64>>())
        return;
    const QList<qint64> rows = selection.value<QList<qint64>>();
    const QList<qsizetype> current = selectedMeetingRows();
    // An equal selection is left alone, which spares a needless filtering of the entries.
    if (rows.isEmpty() || rows == QList<qint64>(current.cbegin(), current.cend()))
        return;
    // One row out of range discards the whole saved selection: rows 1 and 7 among five meetings
    // select nothing, as the list has evidently changed since.
    const bool fits = std::all_of(rows.cbegin(), rows.cend(), [this](qint64 row) {
        return row >= 0 && row < meetings().size();
    });
    if (fits)
        selectMeetingRows(QList<qsizetype>(rows.cbegin(), rows.cend()));
}
