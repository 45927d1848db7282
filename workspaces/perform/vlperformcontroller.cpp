/*
 * Builds and runs a workspace with filters and meetings on the left, entries in the middle and an
 * inspector on the right. The constructor makes the widgets once; viewWillAppear starts observing
 * and viewDidDisappear stops it, and in between document notifications become list reloads,
 * single-row refreshes and filter recounts. The current filter, meeting and entry are shared by
 * the title strip, the lists and the inspector. Pane sizes, section flags and selections are
 * restored from the view state or, when that is empty, sizes and flags come from the display
 * configuration. Filter and meeting are restored before the entries, whose row numbers depend on
 * them.
 */
#include "workspaces/perform/vlperformcontroller.h"

#include "app/vldocumentwindowcontroller.h"
#include "controls/kxmenu.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/menubutton.h"
#include "controls/plaintext.h"
#include "controls/rwcoloredcontentview.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfilterfield.h"
#include "controls/rwfooterview.h"
#include "controls/rwhorizontalsplitviewcontroller.h"
#include "controls/rwsplitview.h"
#include "controls/touchbar.h"
#include "controls/vlentriestable.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "kit/kximage.h"
#include "kit/strings.h"
#include "model/vldisplayconfig.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlmeetingparticipant.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/footerbutton.h"
#include "workspaces/common/panewidgets.h"
#include "workspaces/common/viewstatevalues.h"
#include "workspaces/perform/vlentriesdraganddrop.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlentrydisplayoptionspopover.h"
#include "workspaces/perform/vlentryinspectorcontroller.h"
#include "workspaces/perform/vlfiltercounter.h"
#include "workspaces/perform/vlfilterslistmodel.h"
#include "workspaces/perform/vlmeetingdateviewcontroller.h"
#include "workspaces/perform/vlmeetingsdraganddrop.h"
#include "workspaces/perform/vlmeetingsoutlinemodel.h"
#include "workspaces/perform/vlmeetingsoutlineview.h"
#include "workspaces/perform/vlperformentriestable.h"
#include "workspaces/perform/vlpredicateeditor.h"
#include "workspaces/perform/vlsmartlists.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

// viewState() writes its map under these keys and setViewState() reads them back; the two widths
// and the height are also read by updateDisplayConfigIsActiveView().
const QString VLPerformController::leftContainerWidthKey = u"VLPerformLeftContainerWidth"_s;
const QString VLPerformController::rightContainerWidthKey = u"VLPerformRightContainerWidth"_s;
const QString VLPerformController::filtersContainerHeightKey = u"VLPerformFiltersContainerHeight"_s;
const QString VLPerformController::filtersSelectionKey = u"VLPerformFiltersSelection"_s;
const QString VLPerformController::entriesSelectionKey = u"VLPerformEntriesSelection"_s;

namespace {

const QString performStrings = u"VLPerformViewStrings"_s;
const QString participantsSortOrderKey = u"KXDefaultParticipantsSortOrder"_s;
// Starting widths of the side panes. The right one is also the floor of that pane's minimum width
// in setupViews.
constexpr int leftPaneWidth = 250;
constexpr int rightPaneWidth = 300;
// The entries' least width: a row's icons and number beside a title column, and the responsible
// and due date sharing the line under it.
constexpr int entriesLeastWidth = 260;

QString text(const QString& key)
{
    return Strings::text(performStrings, key);
}

using plaintext::plainLabel;

QLabel* headerLabel(const QString& objectName, const QString& titleKey)
{
    return panewidgets::headingLabel(objectName, text(titleKey));
}

// The leading widgets sit at the left end and the trailing ones at the right, parted by a stretch
// that takes up the spare width. The layout makes the footer their parent.
RWFooterView* footerBar(const QString& objectName, const QList<QWidget*>& leading,
                        const QList<QWidget*>& trailing)
{
    auto* footer = new RWFooterView;
    footer->setObjectName(objectName);
    footer->setDrawsBackground(false);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    for (QWidget* widget : leading)
        layout->addWidget(widget);
    layout->addStretch();
    for (QWidget* widget : trailing)
        layout->addWidget(widget);
    return footer;
}

using panewidgets::container;

// The footer draws its line while the list scrolls under it.
void footerFollowsScrolling(QAbstractItemView& list, RWFooterView& footer)
{
    // A scroll bar maximum above 0 means that the rows do not all fit, wherever the list is
    // scrolled to. With the footer as context object, the connection ends when the footer is
    // destroyed.
    QObject::connect(list.verticalScrollBar(), &QScrollBar::rangeChanged, &footer,
                     [&footer](int, int maximum) { footer.setDrawsFooter(maximum > 0); });
}

using viewstate::boolValue;
using viewstate::indexesValue;
using viewstate::lengthValue;

// The inspector's five sections: the view-state key of each one's open state and its flag in
// the display configuration.
struct InspectorSectionState
{
    // Key in the view state map. The member pointers below pair the inspector's getter and setter
    // with those of the configuration, so one loop can carry a flag in either direction.
    QString key;
    bool (VLEntryInspectorController::*isExpanded)() const;
    void (VLEntryInspectorController::*setExpanded)(bool);
    bool (VLViewConfigPerform::*isConfigExpanded)() const;
    void (VLViewConfigPerform::*setConfigExpanded)(bool);
};

const std::array<InspectorSectionState, 5>& inspectorSections()
{
    using I = VLEntryInspectorController;
    using C = VLViewConfigPerform;
    // Built once, on the first call. Saving, restoring and applying all loop over this table, so a
    // section added here takes part in all of them.
    static const std::array<InspectorSectionState, 5> sections{{
        {u"VLPerformInspectorSectionTitleExpanded"_s, &I::sectionTitleExpanded,
         &I::setSectionTitleExpanded, &C::inspectorSectionTitleExpanded,
         &C::setInspectorSectionTitleExpanded},
        {u"VLPerformInspectorSectionDescriptionExpanded"_s, &I::sectionDescriptionExpanded,
         &I::setSectionDescriptionExpanded, &C::inspectorSectionDescriptionExpanded,
         &C::setInspectorSectionDescriptionExpanded},
        {u"VLPerformInspectorSectionInformationExpanded"_s, &I::sectionInformationExpanded,
         &I::setSectionInformationExpanded, &C::inspectorSectionInformationExpanded,
         &C::setInspectorSectionInformationExpanded},
        {u"VLPerformInspectorSectionLinksExpanded"_s, &I::sectionLinksExpanded,
         &I::setSectionLinksExpanded, &C::inspectorSectionLinksExpanded,
         &C::setInspectorSectionLinksExpanded},
        {u"VLPerformInspectorSectionAttachmentsExpanded"_s, &I::sectionAttachmentsExpanded,
         &I::setSectionAttachmentsExpanded, &C::inspectorSectionAttachmentsExpanded,
         &C::setInspectorSectionAttachmentsExpanded},
    }};
    return sections;
}

// Opens or closes the sections at once after the configuration's flags.
void applySectionFlags(VLEntryInspectorController& inspector, const VLViewConfigPerform& config)
{
    for (const InspectorSectionState& section : inspectorSections())
        (inspector.*section.setExpanded)((config.*section.isConfigExpanded)());
}

} // namespace

// The filter counter has to exist before setupViews runs, because makeFiltersList connects to its
// signal. The sort order is remembered so that defaultsDidChange can tell a real change from a
// repeated value.
VLPerformController::VLPerformController(VLDocument& document)
    : VLViewController(document)
    , m_filterCounter(std::make_unique<VLFilterCounter>())
    , m_sortOrder(Defaults::shared().integerValue(participantsSortOrderKey))
{
    setupViews();
    setupItemsMenu();
    setupEntryMenus();
}

VLPerformController::~VLPerformController()
{
    // The observers' callbacks capture this, so they are dropped before the members they use are
    // destroyed.
    stopObserving();
}

// Views

void VLPerformController::setupViews()
{
    m_rootView = new QWidget;
    m_rootView->setObjectName(u"VLPerformView"_s);
    m_rootView->setAccessibleName(Strings::text(u"LocalizeableStrings"_s, u"Perform"_s));
    m_rootView->setAutoFillBackground(true);
    auto* rootLayout = new QVBoxLayout(m_rootView);
    rootLayout->setContentsMargins(0, 0, 0, 0);

    m_splitViewController = new RWHorizontalSplitViewController(m_rootView);
    m_splitViewController->setObjectName(u"splitViewController"_s);
    m_leftContainerView = makeLeftPane();
    m_leftContainerView->resize(leftPaneWidth, m_leftContainerView->height());
    m_rightContainerView = container(u"rightContainerView"_s, {});
    m_rightContainerView->resize(rightPaneWidth, m_rightContainerView->height());
    m_contentContainerView = new RWColoredContentView;
    m_contentContainerView->setObjectName(u"contentContainerView"_s);
    m_contentContainerView->setBackgroundColor(QApplication::palette().color(QPalette::Base));
    m_contentContainerView->setDelegate(this);
    auto* contentLayout = new QVBoxLayout(m_contentContainerView);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(makeContentPane());
    m_inspectorController = new VLEntryInspectorController(document(), this);
    m_rightContainerView->layout()->addWidget(m_inspectorController->view());
    m_inspectorController->setController(this);
    m_splitViewController->setLeftPane(m_leftContainerView);
    m_splitViewController->setContentPane(m_contentContainerView);
    m_splitViewController->setRightPane(m_rightContainerView);
    m_splitViewController->setLeftPaneMinWidth(200);
    m_splitViewController->setLeftPaneMaxWidth(350);
    // The inspector may need more room than the default: with a minimum of 340 the pane's minimum
    // becomes max(300, 340) = 340, and with 280 it stays at 300.
    m_splitViewController->setRightPaneMinWidth(
        std::max(rightPaneWidth, m_inspectorController->minimumWidth()));
    m_splitViewController->setRightPaneMaxWidth(500);
    m_splitViewController->setContentPaneLeastWidth(entriesLeastWidth);
    // Called once the three panes and their width limits are in place, and before the controller's
    // view goes into the root layout.
    m_splitViewController->viewDidLoad();
    rootLayout->addWidget(m_splitViewController->view());
    setView(m_rootView);
}

QWidget* VLPerformController::makeLeftPane()
{
    m_lblProjectName = panewidgets::projectNameLabel();
    m_projectTitleContainer = container(u"projectTitleContainer"_s, {m_lblProjectName});
    m_projectTitleContainer->setAutoFillBackground(true);

    m_spTables = new QSplitter(Qt::Vertical);
    m_spTables->setObjectName(u"spTables"_s);
    // Neither list can be dragged down to nothing; the handle stops at each one's minimum height.
    m_spTables->setChildrenCollapsible(false);
    m_spTables->addWidget(makeFiltersList());
    m_spTables->addWidget(makeMeetingsList());
    // With factors 0 and 1, height gained when the window grows goes to the meetings, and the
    // filters keep theirs.
    m_spTables->setStretchFactor(0, 0);
    m_spTables->setStretchFactor(1, 1);
    // The splitter's height can change by a resize, seen in eventFilter, or its division by
    // dragging the handle, seen through splitterMoved. Both lead to keepFixedListsInSight, so the
    // fixed filters stay visible either way.
    m_spTables->installEventFilter(this);
    connect(m_spTables, &QSplitter::splitterMoved, this,
            &VLPerformController::keepFixedListsInSight);
    return container(u"leftContainerView"_s, {m_projectTitleContainer, m_spTables});
}

QWidget* VLPerformController::makeFiltersList()
{
    m_filtersTable = new VLSidebarTableView;
    m_filtersTable->setObjectName(u"filtersTable"_s);
    m_filtersTable->setAccessibleName(text(u"FilterHeaderTitle"_s));
    m_filtersModel = new VLFiltersListModel(this);
    connect(m_filterCounter.get(), &VLFilterCounter::countsDidChange, this,
            &VLPerformController::showFilterCounts);
    m_filtersTable->setModel(m_filtersModel);
    m_filtersTable->setItemDelegate(new VLFilterItemDelegate(m_filtersTable));
    m_filtersTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_filtersTable->setShowGrid(false);
    m_filtersTable->horizontalHeader()->hide();
    m_filtersTable->horizontalHeader()->setStretchLastSection(true);
    m_filtersTable->verticalHeader()->hide();
    // A minimum of one pixel lets ResizeToContents follow the delegate's height even where the
    // style's own minimum is greater.
    m_filtersTable->verticalHeader()->setMinimumSectionSize(1);
    m_filtersTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A filter is chosen by a click here or by the keyboard through rowReachedByKeyboard.
    // Selection changes made by code merely update the buttons, so restoring a selection does not
    // run the choice as well.
    connect(m_filtersTable, &QAbstractItemView::clicked, this,
            &VLPerformController::onFiltersTableClicked);
    connect(m_filtersTable, &QAbstractItemView::doubleClicked, this,
            &VLPerformController::editFilter);
    m_filtersTable->setKeyDelegate(this);
    m_filtersTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_filtersTable, &QWidget::customContextMenuRequested, this,
            &VLPerformController::showFilterContextMenu);
    // A right click leaves the selection as it is.
    m_filtersViewport = m_filtersTable->viewport();
    // eventFilter recognises this viewport by the pointer kept above and swallows right button
    // presses on it.
    m_filtersTable->viewport()->installEventFilter(this);
    // setModel gives the table a new selection model, so this connection has to come after it.
    connect(m_filtersTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VLPerformController::updateFilterButtons);
    connect(m_filtersTable, &VLSidebarTableView::rowReachedByKeyboard, this,
            &VLPerformController::chooseFilterAtIndex);
    m_btnDeleteFilter = makeFooterButton(u"btnDeleteFilter"_s, u"list-remove-symbolic"_s, u"−"_s,
                                         text(u"FilterDeleteButtonTooltip"_s));
    m_btnDeleteFilter->setEnabled(false);
    // The rows are read at the moment of the click, so the button acts on the selection as it then
    // stands.
    connect(m_btnDeleteFilter, &QAbstractButton::clicked, this,
            [this] { deleteFiltersAtIndexes(selectedFilterRows()); });
    QAbstractButton* addButton = makeFooterButton(u"btnAddFilter"_s, u"list-add-symbolic"_s, u"+"_s,
                                                  text(u"FilterAddButtonTooltip"_s));
    connect(addButton, &QAbstractButton::clicked, this, &VLPerformController::addFilter);
    QToolButton* optionsButton = makeFooterButton(u"btnFilterOptions"_s, u"view-more-symbolic"_s,
                                                  u"…"_s, text(u"FilterOptionsButtonTooltip"_s));
    // Fills m_filterMenu, which the options button takes on the next line, so the order matters.
    setupFilterMenu();
    optionsButton->setMenu(m_filterMenu);
    optionsButton->setPopupMode(QToolButton::InstantPopup);
    m_filtersFooterView =
        footerBar(u"filtersFooterView"_s, {addButton, m_btnDeleteFilter}, {optionsButton});
    m_filtersFooterView->setBorderColor(QColor::fromRgbF(190 / 255.0, 193 / 255.0, 198 / 255.0));
    footerFollowsScrolling(*m_filtersTable, *m_filtersFooterView);
    m_filterTableContainerView = container(
        u"filterTableContainerView"_s, {headerLabel(u"lblFiltersTitle"_s, u"FilterHeaderTitle"_s),
                                        m_filtersTable, m_filtersFooterView});
    return m_filterTableContainerView;
}

QWidget* VLPerformController::makeMeetingsList()
{
    auto* header = new QWidget;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 6, 0);
    auto* headerButton = new MenuButton;
    headerButton->setObjectName(u"btnMeetingsHeader"_s);
    headerButton->setPopupMode(QToolButton::InstantPopup);
    headerButton->setAutoRaise(true);
    headerButton->setAccessibleName(text(u"MeetingsHeaderTitle"_s));
    headerLayout->addWidget(headerLabel(u"lblMeetingsTitle"_s, u"MeetingsHeaderTitle"_s));
    headerLayout->addStretch();
    headerLayout->addWidget(headerButton);
    auto* filterField = new RWFilterField;
    filterField->setObjectName(u"meetingsFilterField"_s);
    filterField->setFilteredListName(text(u"MeetingsHeaderTitle"_s));
    connect(filterField, &QLineEdit::textChanged, this,
            &VLPerformController::setCurrentMeetingSearchString);

    // Has to come before the lines below: they use the header menu, the options menu and
    // m_meetingsTable, and the last of these is dereferenced for its scroll bar.
    setupMeetingsOutline();
    headerButton->setMenu(m_meetingsHeaderMenu);
    m_btnCloseMeeting = makeFooterButton(u"btnCloseMeeting"_s, u"document-save-symbolic"_s, u"✓"_s,
                                         text(u"CloseMeeting"_s));
    m_btnCloseMeeting->setEnabled(false);
    connect(m_btnCloseMeeting, &QAbstractButton::clicked, this,
            &VLPerformController::archiveMeeting);
    QAbstractButton* sendButton = makeFooterButton(
        u"btnSendMeetingMinutes"_s, u"mail-send-symbolic"_s, u"✉"_s, text(u"SendMeetingMinutes"_s));
    connect(sendButton, &QAbstractButton::clicked, this, &VLPerformController::sendMeetingMinutes);
    QAbstractButton* printButton =
        makeFooterButton(u"btnPrintMeetingMinutes"_s, u"document-print-symbolic"_s, u"⎙"_s,
                         text(u"PrintMeetingMinutes"_s));
    connect(printButton, &QAbstractButton::clicked, this,
            &VLPerformController::printMeetingMinutes);
    QToolButton* optionsButton = makeFooterButton(u"btnMeetingOptions"_s, u"view-more-symbolic"_s,
                                                  u"…"_s, text(u"MeetingOptionsButtonTooltip"_s));
    optionsButton->setMenu(m_meetingOptionsMenu.get());
    optionsButton->setPopupMode(QToolButton::InstantPopup);
    m_meetingsFooterView = footerBar(u"meetingsFooterView"_s,
                                     {m_btnCloseMeeting, sendButton, printButton}, {optionsButton});
    m_meetingsFooterView->setBorderColor(QColor::fromRgbF(190 / 255.0, 193 / 255.0, 198 / 255.0));
    footerFollowsScrolling(*m_meetingsTable, *m_meetingsFooterView);
    auto* filterRow = container({}, {filterField});
    filterRow->layout()->setContentsMargins(8, 0, 8, 4);
    m_meetingsTableContainerView =
        container(u"meetingsTableContainerView"_s,
                  {header, filterRow, m_meetingsTable, m_meetingsFooterView});
    return m_meetingsTableContainerView;
}

QWidget* VLPerformController::makeContentPane()
{
    m_lbMeetingTitle = plainLabel(u"lbMeetingTitle"_s);
    QFont titleFont = m_lbMeetingTitle->font();
    titleFont.setBold(true);
    m_lbMeetingTitle->setFont(titleFont);
    m_lblMeetingDate = plainLabel(u"lblMeetingDate"_s);
    auto* subject = container(u"subjectContainer"_s, {m_lbMeetingTitle, m_lblMeetingDate});
    subject->layout()->setContentsMargins(12, 4, 12, 4);
    m_titleContainer = container(u"titleContainer"_s, {subject});
    // The strip starts without height, and so hidden, because the left pane shows the lists; it
    // opens when that pane collapses.
    setTitleStripHeight(0);

    m_edtFilterName = new QLineEdit;
    m_edtFilterName->setObjectName(u"edtFilterName"_s);
    m_edtFilterName->setAccessibleName(text(u"FilterName"_s));
    connect(m_edtFilterName, &QLineEdit::editingFinished, this,
            &VLPerformController::onFilterNameDidChange);
    auto* searchDone = new QPushButton(Strings::text(u"LocalizeableStrings"_s, u"Done"_s));
    searchDone->setObjectName(u"btnSearchDone"_s);
    connect(searchDone, &QAbstractButton::clicked, this, &VLPerformController::hidePredicateEditor);
    auto* nameRow = new QWidget;
    auto* nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(12, 12, 12, 8);
    nameLayout->addWidget(m_edtFilterName, 1);
    nameLayout->addWidget(searchDone);
    m_predicateEditor = new VLPredicateEditor;
    m_predicateEditor->setObjectName(u"predicateEditor"_s);
    connect(m_predicateEditor, &VLPredicateEditor::predicateEdited, this,
            &VLPerformController::onPredicateEditor);
    connect(m_predicateEditor, &VLPredicateEditor::rowsChanged, this,
            &VLPerformController::resizePredicateEditor);
    m_searchContainer = container(u"searchContainer"_s, {nameRow, m_predicateEditor});
    m_searchContainer->hide();
    m_inspectorContainer = container(u"inspectorContainer"_s, {m_searchContainer});
    // The editor strip takes no room until the predicate editor is opened. Both the strip and the
    // search container inside it start hidden.
    m_inspectorContainer->setFixedHeight(0);
    m_inspectorContainer->hide();

    m_entriesStack = new QStackedWidget;
    m_entriesStack->setObjectName(u"entriesStack"_s);
    // makeEntriesList also creates m_contentFooterView, which the pane takes in below, so it has
    // to run first.
    m_entriesStack->addWidget(makeEntriesList());
    m_statusLabel = plainLabel(u"statusLabel"_s, text(u"NoEntries"_s));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    // Some statuses say why the list is empty, at length.
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setForegroundRole(QPalette::PlaceholderText);
    m_entriesStack->addWidget(m_statusLabel);
    // Until entries have been loaded, the stack shows the status text rather than an empty table.
    m_entriesStack->setCurrentWidget(m_statusLabel);
    // The footer bar stays under an empty list too: its add button is the list's own way in.
    QWidget* pane =
        container({}, {m_titleContainer, m_inspectorContainer,
                       headerLabel(u"lblContentContainerTitle"_s, u"ContentHeaderTitle"_s),
                       m_entriesStack, m_contentFooterView});
    // The editor strip's height follows the pane's.
    pane->installEventFilter(this);
    // eventFilter keeps no pointer to this pane; it knows it as the parent of
    // m_inspectorContainer.
    return pane;
}

QWidget* VLPerformController::makeEntriesList()
{
    m_entriesModel = new VLEntriesListModel(this);
    // The model asks back here for the height of an entry, so measuring stays with the controller,
    // which knows the table and its display settings.
    m_entriesModel->setHeightProvider(
        [this](const VLMeetingEntry& entry) { return calcRowHeight(entry); });
    auto* entriesTable = new VLPerformEntriesTable;
    // The same table is kept under two types: the local pointer is needed further down for
    // setDragDelegate, while the rest of the controller works with m_toToTable.
    m_toToTable = entriesTable;
    m_toToTable->setObjectName(u"toToTable"_s);
    m_toToTable->setAccessibleName(text(u"ContentHeaderTitle"_s));
    m_toToTable->setModel(m_entriesModel);
    // The delegate gets a callback rather than a copy of the options, so it can ask for the
    // current ones when it needs them.
    m_toToTable->setItemDelegate(new VLEntryTableCellView(
        *m_entriesModel, [this] { return entryCellOptions(); }, m_toToTable));
    m_toToTable->horizontalHeader()->hide();
    m_toToTable->horizontalHeader()->setStretchLastSection(true);
    m_toToTable->verticalHeader()->hide();
    m_toToTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row's height comes from the model; a set minimum spares the header working one out
    // from its style for each of thousands of rows.
    m_toToTable->verticalHeader()->setMinimumSectionSize(1);
    m_toToTable->setShowGrid(false);
    m_toToTable->setWordWrap(false);
    m_toToTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_toToTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows differ in height, so scrolling by pixel avoids jumps of a whole tall row.
    m_toToTable->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_toToTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_toToTable->setFrameShape(QFrame::NoFrame);
    m_toToTable->setMouseTracking(true);
    // The cell under the mouse shows hints for missing values.
    m_toToTable->viewport()->setAttribute(Qt::WA_Hover);
    m_toToViewport = m_toToTable->viewport();
    m_toToTable->viewport()->installEventFilter(this);
    // Connected after setModel, which replaces the table's selection model; a connection made
    // earlier would listen to the wrong one.
    connect(m_toToTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VLPerformController::entriesSelectionDidChange);
    m_toToTable->setKeyDelegate(this);
    // A double click, or Return on a selected row, opens the entry.
    connect(m_toToTable, &VLEntriesTable::doubleAction, this, [this] {
        // With several rows selected the first in the list is opened; with none, value(0, -1)
        // passes -1 instead of reading past the end.
        openEntryAtRow(selectedEntryRows().value(0, -1));
        m_inspectorController->focusFirstEdit();
    });
    // Entries are dragged out; records and files are dropped onto entry rows.
    m_entriesDragAndDrop = std::make_unique<VLEntriesDragAndDrop>(*this);
    // The table calls this object during drags, so the controller owns it in m_entriesDragAndDrop
    // and makes it before handing over the raw pointer.
    entriesTable->setDragDelegate(m_entriesDragAndDrop.get());
    m_toToTable->setDragEnabled(true);
    m_toToTable->setAcceptDrops(true);
    // In an item view, drops arrive at the viewport, so it has to accept them as well as the table
    // itself.
    m_toToTable->viewport()->setAcceptDrops(true);
    m_toToTable->setDragDropMode(QAbstractItemView::DragDrop);

    m_btnDeleteEntry = makeFooterButton(u"btnDeleteEntry"_s, u"list-remove-symbolic"_s, u"−"_s,
                                        text(u"EntryDeleteButtonTooltip"_s));
    m_btnDeleteEntry->setEnabled(false);
    connect(m_btnDeleteEntry, &QAbstractButton::clicked, this,
            [this] { deleteMeetingEntriesAtIndexes(selectedEntryRows()); });
    auto* refresh = makeFooterButton(u"btnRefreshEntries"_s, u"view-refresh-symbolic"_s, u"↻"_s,
                                     text(u"RefreshEntries"_s));
    connect(refresh, &QAbstractButton::clicked, this, &VLPerformController::reloadEntries);
    m_contentFooterView =
        footerBar(u"contentFooterView"_s,
                  {makeFooterButton(u"btnAddEntry"_s, u"list-add-symbolic"_s, u"+"_s,
                                    text(u"EntryAddButtonTooltip"_s)),
                   m_btnDeleteEntry, refresh},
                  {makeFooterButton(u"btnEntryOptions"_s, u"view-more-symbolic"_s, u"…"_s,
                                    text(u"EntryOptionsButtonTooltip"_s))});
    footerFollowsScrolling(*m_toToTable, *m_contentFooterView);
    m_entriesContainerView = container(u"entriesContainerView"_s, {m_toToTable});
    m_displayOptions = std::make_unique<VLEntryDisplayOptionsPopover>(*this);
    return m_entriesContainerView;
}

void VLPerformController::setupItemsMenu()
{
    m_itemsMenu = std::make_unique<QMenu>();
    // The position in this array is the type number passed to addMeetingEntryOfType, so reordering
    // the lines would make the menu create entries of the wrong type.
    static const std::pair<QString, QString> types[] = {
        {u"EntryTypeIssue"_s, u"VLMeetingTypeIssueTemplate"_s},
        {u"EntryTypeDecision"_s, u"VLMeetingTypeDecisionTemplate"_s},
        {u"EntryTypeNote"_s, u"VLMeetingTypeNoteTemplate"_s},
        {u"EntryTypeRequirement"_s, u"VLMeetingTypeRequirementTemplate"_s}};
    int type = 0;
    for (const auto& [titleKey, imageName] : types) {
        // The lambda copies type, so each item keeps its own number. The second line, for
        // instance, has type 1: its key is "2", its tag 1, and choosing it calls
        // addMeetingEntryOfType(1).
        kx::addItemWithTitle(
            *m_itemsMenu, Strings::text(u"LocalizeableStrings"_s, titleKey), this,
            [this, type] { addMeetingEntryOfType(type); }, QString::number(type + 1), type,
            QIcon(QPixmap::fromImage(kx::imageNamed(imageName))));
        ++type;
    }
    kx::addSeparator(*m_itemsMenu);
    // Takes the key "5", the next after the four entry types; a fifth type would get the same key.
    kx::addItemWithTitle(*m_itemsMenu, text(u"NewFilter"_s), this, &VLPerformController::addFilter,
                         u"5"_s, 0,
                         QIcon(QPixmap::fromImage(kx::imageNamed(u"SLEntriesCustomTemplate"_s))));
}

QMenu* VLPerformController::itemsMenu() const
{
    return m_itemsMenu.get();
}

QString VLPerformController::localizedAppearenceOptionsButtonTooltip() const
{
    return text(u"AppearenceButtonTooltip"_s);
}

// Appearance

void VLPerformController::viewWillAppear()
{
    // Observing starts before the lists are filled, so a change announced while they load is not
    // missed.
    observeDocument();
    m_lblProjectName->setText(document().project()->name());
    reloadProjectParticipants();
    // Search text, phases and meeting type start afresh at each appearance. setViewState may then
    // put back the phases, but neither the search text nor the type, as the view state does not
    // hold them.
    m_currentSearchString.clear();
    m_meetingPhases = {};
    m_currentMeetingTypeUid = vlmeetingsoutline::allMeetingTypes;
    fillMeetingsHeaderMenu();
    reloadFilters();
    // Comes last because it restores filters by row number, which needs the filter list that
    // reloadFilters has just built.
    setViewState(lastViewState());
}

void VLPerformController::viewDidAppear()
{
    // Items left over from an earlier drag would otherwise still be at hand when the view is shown
    // again.
    document().currentDraggedItems().clear();
    VLViewController::viewDidAppear();
    updateEntryButtons();
    // First a general choice of focus: the content pane when the status text stands in for the
    // list, otherwise the root view. A current entry overrides it below by moving the focus to the
    // table.
    if (m_entriesStack->currentWidget() == m_statusLabel)
        m_contentContainerView->setFocus();
    else
        m_rootView->setFocus();
    if (m_currentEntry) {
        scrollToFirstSelectedEntry();
        m_toToTable->setFocus();
    }
}

void VLPerformController::viewDidDisappear()
{
    document().currentDraggedItems().clear();
    // Popovers are closed while their anchor views still belong to the shown workspace.
    m_displayOptions->close();
    hideRecordPopovers();
    VLViewController::viewDidDisappear();
    // A hidden view follows no document changes. That is why viewWillAppear reloads everything
    // rather than trusting what the lists last showed.
    stopObserving();
    m_currentSearchString.clear();
    setCurrentMeeting(nullptr);
}

void VLPerformController::observeDocument()
{
    // Drops earlier registrations first, so calling this twice does not run each handler twice.
    stopObserving();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const void* const documentObject = &document();
    // This helper passes the notification on to handlers that need its item or key; observeSimply
    // serves those that take nothing. Both keep the returned observer in m_observers, so one
    // clear() ends them all.
    const auto observe = [this, &center](const QString& name, const void* object, auto handler) {
        m_observers.push_back(
            center.addObserver(name, object, [this, handler](const Notification& notification) {
                (this->*handler)(notification);
            }));
    };
    const auto observeSimply = [this, &center](const QString& name, const void* object,
                                               void (VLPerformController::*handler)()) {
        m_observers.push_back(center.addObserver(
            name, object, [this, handler](const Notification&) { (this->*handler)(); }));
    };
    // Defaults reports by a Qt signal rather than a notification, so its connection is kept apart
    // from m_observers and cut separately in stopObserving.
    m_defaultsConnection = connect(&Defaults::shared(), &Defaults::valueChanged, this,
                                   &VLPerformController::defaultsDidChange);
    observeSimply(u"VLDisplayConfigDidChange"_s, documentObject,
                  &VLPerformController::viewSettingsDidChange);
    observeSimply(u"VLEntryFilterViewSettingsDidChange"_s, documentObject,
                  &VLPerformController::viewSettingsDidChange);
    observe(u"VLMeetingPropsDidChanged"_s, documentObject,
            &VLPerformController::meetingPropsDidChange);
    observeSimply(u"VLNumberOfMeetingsDidChanged"_s, documentObject,
                  &VLPerformController::numberOfMeetingsDidChange);
    // The outline may be narrowed to a type that went.
    observeSimply(u"VLNumberOfMeetingTypesDidChanged"_s, documentObject,
                  &VLPerformController::reloadMeetings);
    // A participant or agenda item of the current meeting changed: its row measures again.
    const auto observeDetail = [this, &center, documentObject]<class Record>(const QString& name,
                                                                             const Record*) {
        // The typed null pointer passed below is never read; it serves to deduce Record. If the
        // item is missing or of another type, value() yields an empty pointer and the handler
        // receives nullptr.
        m_observers.push_back(
            center.addObserver(name, documentObject, [this](const Notification& notification) {
                const QVariant item = notification.userInfo.value(u"item"_s);
                meetingDetailDidChange(item.value<std::shared_ptr<Record>>().get());
            }));
    };
    observeDetail(u"VLMeetingParticipantPropsDidChanged"_s,
                  static_cast<const VLMeetingParticipant*>(nullptr));
    observeDetail(u"VLMeetingAgendaItemPropsDidChanged"_s,
                  static_cast<const VLMeetingAgendaItem*>(nullptr));
    for (const QString& name :
         {u"VLNumberOfMeetingParticipantsDidChanged"_s, u"VLNumberOfMeetingObjectivesDidChanged"_s,
          u"VLNumberOfMeetingAgendaItemsDidChanged"_s,
          u"VLNumberOfMeetingAttachmentItemsDidChanged"_s})
        observeSimply(name, documentObject, &VLPerformController::numberOfMeetingDetailsDidChange);
    observe(u"VLNumberOfEntriesDidChanged"_s, documentObject,
            &VLPerformController::numberOfEntriesDidChange);
    // The undo manager posts these, not the document, so it is the object observed here. They mark
    // the end of a step for undoStepDidEnd.
    for (const QString& name :
         {NSUndoManagerDidUndoChangeNotification, NSUndoManagerDidRedoChangeNotification})
        observeSimply(name, &document().undoManager(), &VLPerformController::undoStepDidEnd);
    observe(u"VLEntryPropsDidChanged"_s, documentObject, &VLPerformController::entryPropsDidChange);
    observe(u"VLNumberOfEntryMeetingLinksItemsDidChanged"_s, documentObject,
            &VLPerformController::meetingLinksDidChange);
    observe(u"VLEntryMeetingLinkPropsDidChanged"_s, documentObject,
            &VLPerformController::meetingLinksDidChange);
    observeSimply(u"VLNumberOfFiltersDidChanged"_s, documentObject,
                  &VLPerformController::reloadFilters);
    observe(u"VLFilterPropsDidChanged"_s, documentObject,
            &VLPerformController::filterPropsDidChange);
    observeSimply(u"VLProjectPropsDidChanged"_s, documentObject,
                  &VLPerformController::projectPropsDidChange);
    // These notifications come from the split view controller, so another window's panes do not
    // set off the handlers here.
    const void* const split = m_splitViewController;
    using Split = RWHorizontalSplitViewController;
    observeSimply(Split::leftPaneWillExpand, split, &VLPerformController::onLeftPaneStartAnimation);
    observeSimply(Split::leftPaneDidCollapse, split, &VLPerformController::onLeftPaneCollapsed);
    observeSimply(Split::leftPaneDidExpand, split, &VLPerformController::onLeftPaneExpand);
    observeSimply(Split::rightPaneWillExpand, split,
                  &VLPerformController::onRightPaneStartAnimation);
    observeSimply(Split::rightPaneWillCollapse, split,
                  &VLPerformController::onRightPaneStartAnimation);
    observeSimply(Split::rightPaneDidExpand, split, &VLPerformController::onRightPaneEndAnimation);
    observeSimply(Split::rightPaneDidCollapse, split,
                  &VLPerformController::onRightPaneEndAnimation);
}

void VLPerformController::stopObserving()
{
    // Releasing the observers ends their registrations. Disconnecting a connection that was never
    // made does nothing, so this can run before the first observeDocument.
    m_observers.clear();
    disconnect(m_defaultsConnection);
}

// Notifications

void VLPerformController::defaultsDidChange(const QString& key)
{
    // Every changed default arrives here, whatever its key; one alone matters to this view.
    if (key != participantsSortOrderKey)
        return;
    const qint64 sortOrder = Defaults::shared().integerValue(participantsSortOrderKey);
    // The signal may come without a new value, and the work below rebuilds several lists, so the
    // remembered order decides.
    if (sortOrder == m_sortOrder)
        return;
    m_sortOrder = sortOrder;
    reloadProjectParticipants();
    // The application has sorted the meetings' participants anew: the presence rows follow.
    numberOfMeetingDetailsDidChange();
    // The responsibles' names changed their order. Sorting a grouped list in place would
    // move its headers, so a grouped list is built anew.
    if (entriesGroupByDate())
        reloadEntries();
    else
        sortEntries();
    updateFilterCounts();
}

void VLPerformController::viewSettingsDidChange()
{
    reloadEntries();
    // An open options popover is filled again, so that it shows the new settings even when they
    // were changed elsewhere, by an undo for instance.
    if (m_displayOptions->isShown())
        m_displayOptions->initAppearencePopover();
}

void VLPerformController::meetingPropsDidChange(const Notification& notification)
{
    // The outline is rebuilt first, because the popover below is placed by the meeting's row in
    // the new outline.
    reloadMeetings();
    const auto meeting = notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLMeeting>>();
    // A shown date popover stays beside its meeting's row, wherever the change moved it.
    auto* datePopover = SharedPopoverController::sharedController<VLMeetingDateViewController>();
    // A meeting that the outline's narrowing has left out has no row, so its popover is not moved.
    if (meeting && datePopover && datePopover->popoverVisible() && meetings().contains(meeting))
        datePopover->showBesideRow(*m_meetingsTable, m_meetingsModel->indexOfMeeting(meeting.get()),
                                   KXPopoverBackgroundView::MaxXEdge);
    if (meeting && meeting == m_currentMeeting)
        fillTitleStrip();
}

void VLPerformController::numberOfEntriesDidChange(const Notification& notification)
{
    // A new entry may take the uid of one removed before.
    if (const auto entry =
            notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLMeetingEntry>>())
        m_rowHeights.remove(entry->uid());
    // A step adds or removes its entries one by one; the list follows once it has ended.
    const DVUndoManager& undoManager = document().undoManager();
    // Undoing the deletion of 50 entries posts 50 notifications. Each one just raises the flag
    // here, and undoStepDidEnd then reloads once instead of 50 times.
    if (undoManager.isUndoing() || undoManager.isRedoing()) {
        m_entriesChangedInUndoStep = true;
        return;
    }
    // While the flag is set, neither the list nor the counts follow here, so code that sets it has
    // to bring both up to date itself.
    if (!m_ignoreNumberOfEntriesDidChange) {
        reloadEntries();
        countEntriesAddedOrRemoved();
    }
}

void VLPerformController::undoStepDidEnd()
{
    // exchange reads and lowers the flag in one go, so a step that touched no entries costs no
    // reload and the next step starts clean.
    if (!std::exchange(m_entriesChangedInUndoStep, false))
        return;
    // A step may have added and removed many entries, so the list and all counts are worked out
    // anew rather than one entry at a time.
    reloadEntries();
    updateFilterCounts();
}

void VLPerformController::entryPropsDidChange(const Notification& notification)
{
    const auto entry =
        notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLMeetingEntry>>();
    if (!entry)
        return;
    const QString key = notification.userInfo.value(u"key"_s).toString();
    // In a list grouped by date, a new start or due date can put the entry under another header,
    // so refreshing its row is not enough. For other keys, or without grouping, the row stays
    // where it is.
    if (entriesGroupByDate() && (key == u"startDate" || key == u"dueDate"))
        regroupEntry(entry);
    else
        refreshEntryRow(*entry);
    refreshInspector(*entry);
    // Counts just this entry's part anew, which is cheaper than updateFilterCounts over all of
    // them.
    countChangedEntries({entry});
}

void VLPerformController::meetingLinksDidChange(const Notification& notification)
{
    const auto entry =
        notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLMeetingEntry>>();
    // Without an entry in the notification nobody can say whose count changed, so all filters are
    // counted again.
    if (!entry) {
        updateFilterCounts();
        return;
    }
    refreshEntryRow(*entry);
    refreshInspector(*entry);
    countChangedEntries({entry});
}

// Panes

void VLPerformController::fillTitleStrip()
{
    // A current meeting takes precedence over a current filter. The date line is cleared in the
    // other cases, so no earlier meeting's date stays beside a filter's title.
    if (m_currentMeeting) {
        m_lbMeetingTitle->setText(m_currentMeeting->name());
        m_lblMeetingDate->setText(
            document().longDateFormatter().stringFromDate(m_currentMeeting->start()));
    } else if (m_currentFilter) {
        m_lbMeetingTitle->setText(m_currentFilter->title());
        m_lblMeetingDate->clear();
    } else {
        m_lbMeetingTitle->clear();
        m_lblMeetingDate->clear();
    }
}

void VLPerformController::setTitleStripHeight(int height)
{
    m_titleContainer->setFixedHeight(height);
    // A strip of no height is hidden, so that screen readers do not read its title.
    m_titleContainer->setVisible(height > 0);
}

void VLPerformController::onLeftPaneStartAnimation()
{
    // The texts are refreshed before the pane moves, as the strip remains visible until
    // onLeftPaneExpand takes its height away.
    m_inAnimation = true;
    fillTitleStrip();
}

void VLPerformController::onLeftPaneCollapsed()
{
    // With the lists out of sight, the strip is what still tells which meeting or filter is shown.
    // The content pane has also become wider, so the rows may wrap differently and are measured
    // again.
    setTitleStripHeight(titleStripHeight);
    fillTitleStrip();
    refreshRowHeightsIfWidthChanged();
}

void VLPerformController::onLeftPaneExpand()
{
    setTitleStripHeight(0);
    // The animation flag goes down before the row heights are refreshed, in the same order as for
    // the right pane.
    m_inAnimation = false;
    refreshRowHeightsIfWidthChanged();
}

void VLPerformController::onRightPaneStartAnimation()
{
    // Set for both opening and closing, as both right pane notifications lead here;
    // onRightPaneEndAnimation lowers it after either.
    m_inAnimation = true;
}

void VLPerformController::onRightPaneEndAnimation()
{
    m_inAnimation = false;
    refreshRowHeightsIfWidthChanged();
}

bool VLPerformController::isLeftSidebarVisible() const
{
    return !m_splitViewController->isLeftPaneCollapsed();
}

void VLPerformController::setIsLeftSidebarVisible(bool visible)
{
    m_splitViewController->showLeftPaneAnimated(visible);
    // With a meeting shown, the strip changes at once instead of waiting for the end of the
    // animation. Without one, it is left to the pane's notifications.
    if (m_currentMeeting)
        setTitleStripHeight(visible ? 0 : titleStripHeight);
}

bool VLPerformController::isRightSidebarVisible() const
{
    return !m_splitViewController->isRightPaneCollapsed();
}

void VLPerformController::setIsRightSidebarVisible(bool visible)
{
    if (visible) {
        // The inspector may still hold an older entry from before it was hidden. It gets the
        // current one before the pane slides in; the comparison spares filling it again with the
        // same entry.
        if (m_inspectorController->entry() != m_currentEntry)
            m_inspectorController->setEntry(m_currentEntry);
        m_splitViewController->expandRightPaneAnimated(true);
    } else {
        m_splitViewController->collapseRightPaneAnimated(true);
    }
}

bool VLPerformController::eventFilter(QObject* watched, QEvent* event)
{
    // The splitter shares out its new height first.
    if (watched == m_spTables && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &VLPerformController::keepFixedListsInSight);
    // The splitter gets this filter while the left pane is being built, before
    // m_inspectorContainer exists, so the pointer is tested before it is used.
    if (m_inspectorContainer && watched == m_inspectorContainer->parentWidget() &&
        event->type() == QEvent::Resize)
        resizePredicateEditor();
    if (watched == m_filtersViewport) {
        // Returning true keeps a right press from changing the selection. The context menu still
        // opens, because Qt delivers its request as a separate event.
        return (event->type() == QEvent::MouseButtonPress ||
                event->type() == QEvent::MouseButtonDblClick) &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    }
    // From here on, just events of the entries' viewport are handled; other watched objects go on
    // to the base class.
    if (watched != m_toToViewport)
        return VLViewController::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        // The list's only column follows the width of its viewport.
        refreshRowHeightsIfWidthChanged();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A header cannot be selected: a click on it leaves the selection as it is.
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        // The event was sent to the viewport, so its y already has the origin that rowAt expects.
        // True swallows the press, and false lets the table select as usual.
        return m_entriesModel->isGroupRow(m_toToTable->rowAt(point.y()));
    }
    default:
        break;
    }
    // The viewport still needs its own resize and other events, so they are passed on after being
    // looked at.
    return false;
}

// Display configuration and view state

VLViewConfigPerform& VLPerformController::viewConfig() const
{
    // A reference into the document's project, so setters called on it change the project's
    // configuration directly.
    return document().project()->displayConfig().configPerform();
}

void VLPerformController::setFiltersDividerPosition(double position)
{
    // The position is one point less than the height of the filters, as the view state and
    // the configuration keep it.
    const int filters = int(position) + 1;
    // Before the first layout the splitter may have no height. For position 199, filters is 200:
    // with a height of 600 the split is 200 and 400, and with a height of 0 the total becomes 201
    // and the meetings still get 1, never a negative size.
    const int total = std::max(m_spTables->height(), filters + 1);
    m_spTables->setSizes({filters, total - filters});
    // A stored position can be too small for the fixed filters of today, so the division is
    // checked right after it is set.
    keepFixedListsInSight();
}

int VLPerformController::fixedListsHeight() const
{
    // Steps back two rows from the first custom filter: one to the row just before it, which may
    // scroll out of sight, and one to the last row that has to stay visible. If custom filters
    // began at row 8, this would be row 6.
    const int lastFixedRow = int(firstCustomFilterRow) - 2;
    // A list not yet filled has no such row; a height of 0 then asks the splitter for nothing.
    if (m_filtersModel->rowCount() <= lastFixedRow)
        return 0;
    const QHeaderView& rows = *m_filtersTable->verticalHeader();
    // What the container needs besides the rows, such as the heading and the footer: a container
    // of 300 with a viewport of 240 gives 60.
    const int chrome = m_filterTableContainerView->height() - m_filtersTable->viewport()->height();
    // The row's lower edge plus that surplus. With 60 around the rows, a position of 120 and a
    // height of 20, the filters need 200.
    return chrome + rows.sectionPosition(lastFixedRow) + rows.sectionSize(lastFixedRow);
}

void VLPerformController::keepFixedListsInSight()
{
    const QList<int> sizes = m_spTables->sizes();
    // The sizes of a hidden splitter say nothing about the layout on screen, and the division
    // needs both lists to be there.
    if (!m_spTables->isVisible() || sizes.size() != 2)
        return;
    const int total = sizes[0] + sizes[1];
    // The meetings keep their minimum even when the fixed filters do not fit. With a total of 500
    // and a minimum of 350 the room is 150, so filters needing 200 get 150.
    const int room = total - m_meetingsTableContainerView->minimumSizeHint().height();
    const int filters = std::min(fixedListsHeight(), room);
    // Filters are enlarged but never shrunk here, so a division the user has made larger stays as
    // it is.
    if (sizes[0] < filters)
        m_spTables->setSizes({filters, total - filters});
}

void VLPerformController::displayConfigDidChange()
{
    // The old view state would win over the new configuration at the next appearance. Emptied, it
    // makes setViewState read the configuration, unless a new state has been kept by then.
    setLastViewState({});
    const VLViewConfigPerform& config = viewConfig();
    m_splitViewController->setLeftPaneWidth(double(config.leftPanelWidth()));
    m_splitViewController->setRightPaneWidth(double(config.rightPanelWidth()));
    setFiltersDividerPosition(double(config.filterPanelHeight()));
    applySectionFlags(*m_inspectorController, config);
}

void VLPerformController::updateDisplayConfigIsActiveView(bool isActiveView)
{
    VLViewConfigPerform& config = viewConfig();
    // For the active view the widgets on screen are the truth; a collapsed pane is stored with
    // width 0.
    if (isActiveView) {
        config.setLeftPanelWidth(isLeftSidebarVisible() ? m_leftContainerView->width() : 0);
        config.setRightPanelWidth(isRightSidebarVisible() ? m_rightContainerView->width() : 0);
        // One less than the real height, the counterpart of the one added in
        // setFiltersDividerPosition: 200 is stored as 199 and comes back as 200.
        config.setFilterPanelHeight(m_filterTableContainerView->height() - 1);
        for (const InspectorSectionState& section : inspectorSections())
            (config.*section.setConfigExpanded)((m_inspectorController->*section.isExpanded)());
        return;
    }
    // An inactive view is described by its last view state instead. A key missing there leaves the
    // configuration's value unchanged, so an empty state changes nothing.
    const QVariantMap state = lastViewState();
    if (const auto width = lengthValue(state, leftContainerWidthKey))
        config.setLeftPanelWidth(qint64(*width));
    if (const auto width = lengthValue(state, rightContainerWidthKey))
        config.setRightPanelWidth(qint64(*width));
    if (const auto height = lengthValue(state, filtersContainerHeightKey))
        config.setFilterPanelHeight(qint64(*height));
    for (const InspectorSectionState& section : inspectorSections()) {
        if (const auto expanded = boolValue(state, section.key))
            (config.*section.setConfigExpanded)(*expanded);
    }
}

QVariantMap VLPerformController::viewState() const
{
    // Selections are kept as row numbers, not as records, so they are meaningful only for lists
    // with the same content. setViewState therefore rebuilds the lists before it selects.
    const QList<qsizetype> filterRows = selectedFilterRows();
    const QList<qsizetype> meetingRows = selectedMeetings();
    // Collapsed panes are kept as width 0 and the filters' height as one less than it is, just as
    // in the configuration. The lists of rows are stored as qint64, the type setViewState works
    // with when it reads them.
    QVariantMap state{
        {leftContainerWidthKey, float(isLeftSidebarVisible() ? m_leftContainerView->width() : 0)},
        {rightContainerWidthKey,
         float(isRightSidebarVisible() ? m_rightContainerView->width() : 0)},
        {filtersContainerHeightKey, float(m_filterTableContainerView->height() - 1)},
        {meetingShowPlannedKey, m_meetingPhases.planned},
        {meetingShowInvitedKey, m_meetingPhases.invited},
        {meetingShowMinutedKey, m_meetingPhases.minuted},
        {filtersSelectionKey,
         QVariant::fromValue(QList<qint64>(filterRows.cbegin(), filterRows.cend()))},
        {entriesSelectionKey, QVariant::fromValue(selectedEntryRows())},
        {meetingSelectionKey,
         QVariant::fromValue(QList<qint64>(meetingRows.cbegin(), meetingRows.cend()))},
    };
    for (const InspectorSectionState& section : inspectorSections())
        state.insert(section.key, (m_inspectorController->*section.isExpanded)());
    return state;
}

void VLPerformController::setViewState(const QVariantMap& viewState)
{
    // Without a kept state, sizes and section flags come from the project's configuration, and no
    // earlier selection is looked for.
    if (viewState.isEmpty()) {
        const VLViewConfigPerform& config = viewConfig();
        m_splitViewController->setLeftPaneWidth(double(config.leftPanelWidth()));
        m_splitViewController->setRightPaneWidth(double(config.rightPanelWidth()));
        setFiltersDividerPosition(double(config.filterPanelHeight()));
        applySectionFlags(*m_inspectorController, config);
        reloadData();
        reloadMeetings();
        // The entries are loaded once more just when a filter had to be selected, since the list
        // built before did not know of it.
        if (selectFirstFilterWhenNoneSelected())
            reloadEntries();
        return;
    }
    if (const auto width = lengthValue(viewState, leftContainerWidthKey))
        m_splitViewController->setLeftPaneWidth(*width);
    if (const auto width = lengthValue(viewState, rightContainerWidthKey))
        m_splitViewController->setRightPaneWidth(*width);
    // Unlike the pane widths, which stay as they are when their key is missing, the divider falls
    // back to a default height.
    setFiltersDividerPosition(
        lengthValue(viewState, filtersContainerHeightKey).value_or(defaultFiltersContainerHeight));
    for (const InspectorSectionState& section : inspectorSections()) {
        if (const auto expanded = boolValue(viewState, section.key))
            (m_inspectorController->*section.setExpanded)(*expanded);
    }

    // A missing key leaves the phase as it was. From viewWillAppear that is its initial value,
    // because the phases have just been reset there.
    const auto restorePhase = [&viewState](const QString& key, bool& phase) {
        phase = boolValue(viewState, key).value_or(phase);
    };
    restorePhase(meetingShowPlannedKey, m_meetingPhases.planned);
    restorePhase(meetingShowInvitedKey, m_meetingPhases.invited);
    restorePhase(meetingShowMinutedKey, m_meetingPhases.minuted);
    // The header menu is filled again because the restored phases can differ from those it was
    // last built with.
    fillMeetingsHeaderMenu();

    // The old filter and meeting are let go before the lists are rebuilt, so that neither carries
    // over when the state holds no selection for it.
    setCurrentFilter(nullptr);
    setCurrentMeeting(nullptr);
    reloadData();
    reloadMeetings();
    m_filtersTable->clearSelection();
    m_meetingsTable->clearSelection();
    // Rows are selected first, and the current filter is then read from the real selection rather
    // than from the stored numbers. With several selected, the first one counts.
    if (const auto rows = indexesValue(viewState, filtersSelectionKey))
        selectFilterRows(*rows);
    if (const QList<qsizetype> selected = selectedFilterRows(); !selected.isEmpty())
        setCurrentFilter(
            m_filtersModel->rows().at(selected.first()).represented<VLMeetingEntryFilter>());
    if (const auto rows = indexesValue(viewState, meetingSelectionKey)) {
        QItemSelection selection;
        for (const qint64 row : *rows) {
            // Meetings may have gone since the state was kept. With five meetings and stored rows
            // 2 and 9, row 2 is selected and row 9 is skipped.
            if (row >= 0 && row < meetings().size())
                selection.select(m_meetingsModel->index(int(row), 0),
                                 m_meetingsModel->index(int(row), 0));
        }
        // All rows are selected in one call, so the selection changes once rather than row by row.
        m_meetingsTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        if (const QList<qsizetype> selected = selectedMeetings(); !selected.isEmpty())
            setCurrentMeeting(meetings().at(selected.first()));
    }
    selectFirstFilterWhenNoneSelected();
    // The entries depend on the filter and meeting set above, and the stored entry rows count
    // within this list, so it is loaded between the two.
    reloadEntries();
    if (const auto rows = indexesValue(viewState, entriesSelectionKey)) {
        if (*rows != selectedEntryRows())
            selectEntryRows(*rows);
        const QList<qint64> selected = selectedEntryRows();
        // Set explicitly, because no selection signal comes when the rows already match. Just a
        // single selected entry becomes current: rows {4} give the entry at row 4, while {4, 5} or
        // none give nullptr.
        setCurrentEntry(selected.size() == 1 ? m_entriesModel->entryAt(int(selected.first()))
                                             : nullptr);
        // A collapsed inspector is not filled here; setIsRightSidebarVisible gives it the entry
        // when it opens.
        if (m_currentEntry && isRightSidebarVisible())
            m_inspectorController->initProps();
    }
    updateMeetingButtons();
}

// Window commands

void VLPerformController::searchFor(const QString& value)
{
    // The text lasts only as long as the view is shown: it is cleared both when the view
    // disappears and before it appears again.
    m_currentSearchString = value;
    reloadEntries();
}

void VLPerformController::addDefaultItem(QObject*)
{
    addMeetingEntryOfType(VLMeetingEntry::Issue);
}

void VLPerformController::showAppearenceOptions(QObject*)
{
    // The command works as a toggle, so calling it again with the popover open closes it.
    if (m_displayOptions->isShown()) {
        m_displayOptions->close();
        return;
    }
    VLDocumentWindowController* window = windowController();
    // There may be no window controller, or no options button in it; the popover then opens beside
    // the content pane.
    QWidget* button = window ? window->appaerenceOptionsButton() : nullptr;
    m_displayOptions->showRelativeToView(button ? button : m_contentContainerView);
}
