/*
 * Runs the plan workspace: meetings above templates on the left, and on the right the detail
 * sections of the record that is current. A reload collects the project's records into a list's
 * full, sorted set; filter() then gives the table model those that match the search and settles
 * the selection. A selection change passes through selectionDidChange() and setCurrentRecord(),
 * which hand the record to the sections or bring up a status text. Both lists run through the same
 * code and differ by isMeetings. The filter menu must be built before a view state is applied, and
 * the rows loaded before a selection is restored.
 */
#include "workspaces/plan/vlplancontroller.h"

#include "app/vldocumentwindowcontroller.h"
#include "controls/columnscrollarea.h"
#include "controls/elidedlabel.h"
#include "controls/menubutton.h"
#include "controls/plaintext.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfilterfield.h"
#include "controls/rwfooterview.h"
#include "controls/rwhorizontalsplitviewcontroller.h"
#include "controls/rwsplitview.h"
#include "controls/touchbar.h"
#include "controls/vlstackview.h"
#include "controls/vltablecellview.h"
#include "controls/vlwindow.h"
#include "document/meetingnotifications.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/strings.h"
#include "model/vldisplayconfig.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingtype.h"
#include "model/vlviewconfig.h"
#include "workspaces/common/footerbutton.h"
#include "workspaces/common/tablerows.h"
#include "workspaces/common/viewstatevalues.h"
#include "workspaces/plan/plannamesearch.h"
#include "workspaces/plan/planrecordlistmodel.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"
#include "workspaces/plan/vlmeetingattachmentsviewcontroller.h"
#include "workspaces/plan/vlmeetingobjectivesviewcontroller.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"
#include "workspaces/plan/vlmeetingpropsviewcontroller.h"
#include "workspaces/plan/vlplanlist.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

const QString VLPlanController::stringsTable = u"VLPlanViewStrings"_s;
// These keys name entries of the view state, written by viewState() and read back by
// setViewState(). After a rename, a state that holds the old key no longer restores that setting.
const QString VLPlanController::leftContainerWidthKey = u"VLPlanLeftContainerWidth"_s;
const QString VLPlanController::meetingContainerHeightKey = u"VLPlanMeetingContainerHeight"_s;
const QString VLPlanController::showPlannedKey = u"VLPlanMeetingShowPlanned"_s;
const QString VLPlanController::showInvitedKey = u"VLPlanMeetingShowInvited"_s;
const QString VLPlanController::showMinutedKey = u"VLPlanMeetingShowMinuted"_s;
const QString VLPlanController::meetingSelectionKey = u"VLPlanMeetingSelection"_s;
const QString VLPlanController::templateSelectionKey = u"VLPlanTemplateSelection"_s;

namespace {

// The start width has to lie between the two limits; buildView() gives it to the container before
// the split view controller receives the pane and its limits.
constexpr int leftPaneMinWidth = 200;
constexpr int leftPaneMaxWidth = 350;
constexpr int leftPaneStartWidth = 250;
// The menu items of the three state classes, and of all types, by index.
constexpr int firstClassItem = 1;
// The states header has index 0, the classes 1 to 3 and the types header 4, which makes this 5.
// Both constants depend on the order in which buildFilterMenu() adds its items.
constexpr int allTypesItem = 5;

QString text(const QString& key)
{
    return Strings::text(VLPlanController::stringsTable, key);
}

using Meeting = std::shared_ptr<VLMeeting>;
using tablerows::selectedRows;
using tablerows::selectRows;
using viewstate::boolValue;
using viewstate::lengthValue;

// By start, then by name as the user's language orders it without regard to case.
void sortByStartAndName(QList<Meeting>& records, const QCollator& collator)
{
    // The sort is stable: records with the same start and equal names keep the order they came in,
    // so sorting an already sorted list moves nothing.
    std::stable_sort(records.begin(), records.end(),
                     [&](const Meeting& left, const Meeting& right) {
                         if (left->start() != right->start())
                             return left->start() < right->start();
                         return collator.compare(left->name(), right->name()) < 0;
                     });
}

void sortByName(QList<Meeting>& records, const QCollator& collator)
{
    // Names that differ only in case compare as equal, so "Review" and "review" stay in their
    // incoming order.
    std::stable_sort(records.begin(), records.end(),
                     [&](const Meeting& left, const Meeting& right) {
                         return collator.compare(left->name(), right->name()) < 0;
                     });
}

QCollator nameCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Without a usable value the result is nullopt, and setViewState() then leaves the selection as
// the reload made it; an empty list is a value of its own and asks for no rows. Rows that no int
// can hold are dropped: of -1, 4 and 3000000000 only 4 remains.
std::optional<QList<int>> rowsValue(const QVariantMap& state, const QString& key)
{
    const auto indexes = viewstate::indexesValue(state, key);
    if (!indexes)
        return std::nullopt;
    QList<int> rows;
    for (qint64 row : *indexes) {
        if (row >= 0 && row <= std::numeric_limits<int>::max())
            rows << int(row);
    }
    return rows;
}

} // namespace

// The lists and the filter menu exist before buildView() runs, because it fills the lists with
// their widgets and attaches the menu to the meetings header.
VLPlanController::VLPlanController(VLDocument& document)
    : VLViewController(document)
    , m_propsController(new VLMeetingPropsViewController(document, this))
    , m_participantsController(new VLMeetingParticipantsViewController(document, this))
    , m_objectivesController(new VLMeetingObjectivesViewController(document, this))
    , m_agendaController(new VLMeetingAgendaViewController(document, this))
    , m_attachmentsController(new VLMeetingAttachmentsViewController(document, this))
    , m_meetings(std::make_unique<List>(true))
    , m_templates(std::make_unique<List>(false))
    , m_filterMenu(std::make_unique<QMenu>())
{
    // The identifier is part of a view state key: updateDisplayConfigIsActiveView() looks up
    // "PlanPropsContentheight" for this section.
    m_propsController->setIdentifier(u"PlanProps"_s);
    // The section views go to the stack view in this order, and a change of the current record
    // reaches the sections in it too.
    m_sections = {m_propsController, m_participantsController, m_objectivesController,
                  m_agendaController, m_attachmentsController};
    m_filterMenu->setObjectName(u"meetingsFilterMenu"_s);
    buildView();
    buildMenus();
}

// Defined here, where the types behind the unique_ptr members are complete, as deleting them
// requires.
VLPlanController::~VLPlanController() = default;

void VLPlanController::buildView()
{
    auto* root = new QWidget;
    // It holds the keyboard when it shows, with nothing edited; Tab passes it over.
    root->setFocusPolicy(Qt::ClickFocus);
    root->setAccessibleName(Strings::text(u"LocalizeableStrings"_s, u"Plan"_s));
    auto* rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    m_splitViewController = new RWHorizontalSplitViewController(root);
    rootLayout->addWidget(m_splitViewController->view());

    m_leftContainerView = new QWidget;
    m_leftContainerView->setObjectName(u"leftContainerView"_s);
    auto* leftLayout = new QVBoxLayout(m_leftContainerView);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_spTables = new QSplitter(Qt::Vertical, m_leftContainerView);
    m_spTables->setChildrenCollapsible(false);
    // buildList() also stores the widgets it creates in the list, and the splitter becomes the
    // parent of the returned container. The meetings must go in first, since
    // setListsDividerPosition() gives them the first of its two sizes.
    m_spTables->addWidget(buildList(*m_meetings, u"MeetingsHeaderTitle"_s));
    m_spTables->addWidget(buildList(*m_templates, u"TemplatesHeaderTitle"_s));
    leftLayout->addWidget(m_spTables);
    m_leftContainerView->resize(leftPaneStartWidth, m_leftContainerView->height());
    // Shortcuts to tables that buildList() has just created; before the two calls above these
    // pointers are not set in the lists.
    m_meetingsTable = m_meetings->table;
    m_templatesTable = m_templates->table;

    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    content->setBackgroundRole(QPalette::Base);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    m_lblProjectName = new ElidedLabel(content);
    m_lblProjectName->setContentsMargins(12, 8, 12, 8);
    QFont titleFont = m_lblProjectName->font();
    titleFont.setBold(true);
    // Relative to the label's own font, so a 10 point font gives a 14 point title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    m_lblProjectName->setFont(titleFont);
    m_statusLabel = new QLabel(text(u"NoEntries"_s), content);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setForegroundRole(QPalette::PlaceholderText);
    m_stackView = new VLStackView;
    QList<QWidget*> sectionViews;
    for (PlanSection* section : m_sections)
        sectionViews << section->view();
    m_stackView->setViews(sectionViews);
    m_scrollView = new ColumnScrollArea(content);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // It scrolls to the control Tab reaches, but is no stop itself.
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    m_scrollView->setAlignment(Qt::AlignTop);
    m_scrollView->setWidget(m_stackView);
    // No record is current yet, so the status label has the space to itself. showCurrentRecord()
    // swaps the two, which share one place below the project name.
    m_scrollView->hide();
    contentLayout->addWidget(m_lblProjectName);
    contentLayout->addWidget(m_statusLabel, 1);
    contentLayout->addWidget(m_scrollView, 1);

    m_splitViewController->setLeftPane(m_leftContainerView);
    m_splitViewController->setContentPane(content);
    m_splitViewController->setLeftPaneMinWidth(leftPaneMinWidth);
    m_splitViewController->setLeftPaneMaxWidth(leftPaneMaxWidth);
    m_splitViewController->viewDidLoad();
    setView(root);
}

// Creates the widgets of one list, keeps them in the List and connects their signals to this
// controller. The lambdas hold the List by reference, so it must not be replaced once its widgets
// exist.
QWidget* VLPlanController::buildList(List& list, const QString& titleKey)
{
    // Part of object names and string keys: for the meetings the add button becomes btnMeetingAdd
    // and its tooltip is looked up as MeetingAddButtonTooltip. A change here needs matching keys
    // in the strings table.
    const QString kind = list.isMeetings ? u"Meeting"_s : u"Template"_s;
    list.container = new QWidget;
    list.container->setObjectName(list.isMeetings ? u"meetingTableContainerView"_s
                                                  : u"templateTableContainerView"_s);
    auto* column = new QVBoxLayout(list.container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(list.container);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 6, 0);
    auto* title = new QLabel(text(titleKey), header);
    title->setContentsMargins(8, 4, 8, 4);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    headerLayout->addWidget(title);
    headerLayout->addStretch();
    if (list.isMeetings) {
        // The state classes and the meeting type shown.
        m_btnMeetingsHeader = new MenuButton(header);
        m_btnMeetingsHeader->setObjectName(u"btnMeetingsHeader"_s);
        m_btnMeetingsHeader->setAutoRaise(true);
        m_btnMeetingsHeader->setPopupMode(QToolButton::InstantPopup);
        m_btnMeetingsHeader->setArrowType(Qt::DownArrow);
        m_btnMeetingsHeader->setAccessibleName(text(u"MeetingsFilterTooltip"_s));
        m_btnMeetingsHeader->setToolTip(text(u"MeetingsFilterTooltip"_s));
        // The button only refers to the menu, which m_filterMenu owns. buildFilterMenu() refills
        // this same object, so the button need not be told about a rebuild.
        m_btnMeetingsHeader->setMenu(m_filterMenu.get());
        headerLayout->addWidget(m_btnMeetingsHeader);
    }

    list.filterField = new RWFilterField(list.container);
    list.filterField->setObjectName(list.isMeetings ? u"meetingsFilterField"_s
                                                    : u"templatesFilterField"_s);
    list.filterField->setFilteredListName(title->text());
    // The setters store the text and filter the records already collected; a search does not go
    // through the project's meetings again.
    connect(list.filterField, &RWFilterField::filterAction, this, [this, &list] {
        if (list.isMeetings)
            setCurrentMeetingSearchString(list.filterField->text());
        else
            setCurrentTemplateSearchString(list.filterField->text());
    });
    auto* filterRow = new QWidget(list.container);
    auto* filterLayout = new QHBoxLayout(filterRow);
    filterLayout->setContentsMargins(8, 0, 8, 4);
    filterLayout->addWidget(list.filterField);

    list.model = new PlanRecordListModel(document(),
                                         list.isMeetings ? PlanRecordListModel::Kind::Meetings
                                                         : PlanRecordListModel::Kind::Templates,
                                         this);
    list.table = new RWDeleteKeyEnabledTableView(list.container);
    RWDeleteKeyEnabledTableView& table = *list.table;
    table.setObjectName(list.isMeetings ? u"meetingsTable"_s : u"templatesTable"_s);
    table.setAccessibleName(title->text());
    // This must come before the connection to selectionModel() below: setting a model gives the
    // view a new selection model, and a connection to an earlier one would report nothing.
    table.setModel(list.model);
    table.setItemDelegate(new VLTableCellView(&table));
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    table.setShowGrid(false);
    table.setFrameShape(QFrame::NoFrame);
    table.horizontalHeader()->hide();
    table.horizontalHeader()->setStretchLastSection(true);
    table.verticalHeader()->hide();
    const int lineHeight = table.fontMetrics().height();
    // A meeting row has room for two lines of text and a template row for one: with a line height
    // of 16 they are 42 and 24 pixels high.
    table.verticalHeader()->setDefaultSectionSize(list.isMeetings ? 2 * lineHeight + 10
                                                                  : lineHeight + 8);
    table.setKeyDelegate(this);
    // The view's mouse events arrive at its viewport, so eventFilter() watches that and not the
    // table itself.
    table.viewport()->installEventFilter(this);
    table.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&table, &QWidget::customContextMenuRequested, this,
            [this, &list](const QPoint& position) { showContextMenu(list, position); });
    // A muted change still updates the buttons and menus, which follow the table's selection; only
    // the change of the current record is held back.
    connect(table.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, &list] {
        if (!list.selectionMuted)
            selectionDidChange(list);
        updateListButtons();
    });

    QAbstractButton* addButton =
        makeFooterButton(u"btn"_s + kind + u"Add"_s, u"list-add-symbolic"_s, u"+"_s,
                         text(kind + u"AddButtonTooltip"_s));
    connect(addButton, &QAbstractButton::clicked, this, [this, &list] {
        runCommand(list.isMeetings ? Command::NewMeeting : Command::NewTemplate);
    });
    list.deleteButton = makeFooterButton(u"btn"_s + kind + u"Delete"_s, u"list-remove-symbolic"_s,
                                         u"−"_s, text(kind + u"DeleteButtonTooltip"_s));
    // There is no selection yet; from here on updateListButtons() sets the state.
    list.deleteButton->setEnabled(false);
    connect(list.deleteButton, &QAbstractButton::clicked, this, [this, &list] {
        // The button acts on the selection, whatever a context menu noted.
        list.clickedRow = -1;
        runCommand(list.isMeetings ? Command::DeleteMeeting : Command::DeleteTemplate);
    });
    list.optionsButton = makeFooterButton(u"btn"_s + kind + u"Options"_s, u"view-more-symbolic"_s,
                                          u"…"_s, text(kind + u"OptionsButtonTooltip"_s));
    list.optionsButton->setPopupMode(QToolButton::InstantPopup);

    list.footer = new RWFooterView(list.container);
    list.footer->setObjectName(list.isMeetings ? u"meetingFooterView"_s : u"templateFooterView"_s);
    list.footer->setDrawsBackground(false);
    list.footer->setBorderColor(QColor::fromRgbF(190 / 255.0, 193 / 255.0, 198 / 255.0));
    list.footer->setToolBarName(title->text());
    auto* footerLayout = new QHBoxLayout(list.footer);
    footerLayout->setContentsMargins(4, 2, 4, 2);
    footerLayout->setSpacing(2);
    footerLayout->addWidget(addButton);
    footerLayout->addWidget(list.deleteButton);
    footerLayout->addStretch();
    footerLayout->addWidget(list.optionsButton);
    // The footer draws its top line while the rows run on below the table's frame.
    RWFooterView& footer = *list.footer;
    // The scroll bar's maximum is 0 when the rows fit and greater once they do not. With the
    // footer as context object, the connection ends when the footer goes.
    connect(table.verticalScrollBar(), &QScrollBar::rangeChanged, &footer,
            [&footer](int, int maximum) { footer.setDrawsFooter(maximum > 0); });

    column->addWidget(header);
    column->addWidget(filterRow);
    column->addWidget(&table, 1);
    column->addWidget(list.footer);
    return list.container;
}

// Items by index: the states header, planned, invited, minuted, the types header, all types,
// and after a separator one item per meeting type of the project.
void VLPlanController::buildFilterMenu()
{
    QMenu& menu = *m_filterMenu;
    // clear() deletes the actions the menu owns, together with their connections. No pointer to an
    // item may be kept across a rebuild, which is why the other methods fetch actions() anew.
    menu.clear();
    QFont font = menu.font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    menu.setFont(font);
    const auto header = [&menu](const QString& key) {
        // A header cannot be chosen but still takes up an index, so the class items begin at 1 and
        // not at 0.
        menu.addAction(text(key))->setEnabled(false);
    };
    const auto item = [this, &menu](const QString& title, int tag, bool on) {
        QAction* action = menu.addAction(title);
        // The tag tells the click handler what the item stands for. For the three classes it also
        // gives the place in the menu: tag plus firstClassItem must be the item's index.
        action->setData(tag);
        action->setCheckable(true);
        action->setChecked(on);
        connect(action, &QAction::triggered, this,
                [this, action] { onMeetingsPopUpMenuItemClicked(*action); });
    };
    header(u"MeetingStatesHeader"_s);
    item(text(u"MeetingPlanned"_s), ShowPlanned, true);
    item(text(u"MeetingsInvited"_s), ShowInvited, true);
    item(text(u"MeetingsMinuted"_s), ShowMinuted, true);
    header(u"MeetingTypesHeader"_s);
    item(text(u"MeetingTypesAll"_s), AllMeetingTypes, true);
    const QList<std::shared_ptr<VLMeetingType>>& types = document().project()->meetingTypes();
    if (!types.isEmpty())
        menu.addSeparator();
    // The tag carries the type's position in the project's list; the click handler subtracts
    // firstMeetingTypeTag to get it back. Names are converted for use as action text before they
    // become titles.
    for (qsizetype i = 0; i < types.size(); ++i)
        item(plaintext::asActionText(types[i]->name()), firstMeetingTypeTag + int(i), false);
    // The fresh menu has the item for all types checked, so the stored type has to go as well, or
    // the list would stay narrowed to a type the menu does not show.
    m_currentMeetingTypeUid.reset();
}

void VLPlanController::onMeetingsPopUpMenuItemClicked(QAction& clicked)
{
    // Tags up to ShowMinuted switch a class on or off independently of the others. The remaining
    // ones form a group in which one choice replaces another, kept in m_currentMeetingTypeUid.
    const int tag = clicked.data().toInt();
    const QList<QAction*> items = m_filterMenu->actions();
    if (tag <= ShowMinuted) {
        // A checkable item has turned itself already; a call from elsewhere turns it here.
        QAction* classItem = items.value(tag + firstClassItem);
        if (classItem && classItem != &clicked)
            classItem->setChecked(!classItem->isChecked());
    } else if (tag == AllMeetingTypes) {
        // Starting at the item for all types leaves the three class items before it as they are.
        for (qsizetype i = allTypesItem; i < items.size(); ++i)
            items[i]->setChecked(i == allTypesItem);
        m_currentMeetingTypeUid.reset();
    } else {
        const QList<std::shared_ptr<VLMeetingType>>& types = document().project()->meetingTypes();
        const qsizetype position = tag - firstMeetingTypeTag;
        // The project may have fewer types now than when the menu was built; the position is
        // checked before it is used as an index.
        if (position < 0 || position >= types.size())
            return;
        // Clicking the type already chosen has just unchecked it. Setting the state of the whole
        // group checks it again, so one choice remains visible.
        for (qsizetype i = allTypesItem; i < items.size(); ++i)
            items[i]->setChecked(items[i] == &clicked);
        m_currentMeetingTypeUid = types[position]->uid();
    }
    reloadMeetings();
}

bool VLPlanController::passesMeetingFilters(const VLMeeting& meeting) const
{
    const QList<QAction*> items = m_filterMenu->actions();
    const auto isOn = [&items](int tag) {
        // value() returns null for an index outside the list, so with an empty menu a class counts
        // as off.
        const QAction* item = items.value(tag + firstClassItem);
        return item && item->isChecked();
    };
    const bool invited = meeting.invitationDate().isValid();
    const bool minuted = meeting.minutedDate().isValid();
    // Planned means neither invited nor minuted. A meeting with both dates belongs to two classes
    // and shows if either is on: with Invited off and Minuted on it stays, and with just Planned
    // on it goes.
    const bool shownClass = (!invited && !minuted && isOn(ShowPlanned)) ||
                            (invited && isOn(ShowInvited)) || (minuted && isOn(ShowMinuted));
    if (!shownClass)
        return false;
    // Without a chosen type the class alone decides. With one, a meeting that has no type is left
    // out.
    return !m_currentMeetingTypeUid ||
           (meeting.meetingType() && meeting.meetingType()->uid() == *m_currentMeetingTypeUid);
}

void VLPlanController::reloadData()
{
    reloadMeetings();
    reloadTemplates();
}

void VLPlanController::reloadMeetings()
{
    List& list = *m_meetings;
    QList<Meeting> records;
    // The search plays no part here: the full set depends on the state, the classes and the type,
    // and filter() narrows it afterwards.
    for (const auto& [uid, meeting] : document().project()->meetings()) {
        if (meeting->state() == VLMeeting::Active && passesMeetingFilters(*meeting))
            records << meeting;
    }
    sortByStartAndName(records, nameCollator());
    setAllRecords(list, std::move(records));
    filter(list);
    // filter() has usually settled the current meeting by now. When the last row was removed,
    // though, it finds neither the old row nor another to select and leaves the record current;
    // this check then drops it.
    if (m_currentMeeting && !list.all.contains(m_currentMeeting))
        setCurrentMeeting(nullptr);
}

void VLPlanController::reloadTemplates()
{
    List& list = *m_templates;
    QList<Meeting> records;
    for (const auto& [uid, meeting] : document().project()->meetings()) {
        if (meeting->state() == VLMeeting::Template)
            records << meeting;
    }
    sortByName(records, nameCollator());
    setAllRecords(list, std::move(records));
    filter(list);
    // filter() keeps a current template that the search hides, so only its absence from the full
    // set shows that it is gone. The comparison is by pointer, not by content.
    if (m_currentTemplate && !list.all.contains(m_currentTemplate))
        setCurrentTemplate(nullptr);
}

void VLPlanController::setAllRecords(List& list, QList<Meeting> records)
{
    // foldedNames runs parallel to all: entry i is the folded name of record i, and filter()
    // relies on that. Replacing the records or changing their order or names therefore has to come
    // through here.
    list.all = std::move(records);
    list.foldedNames.clear();
    list.foldedNames.reserve(list.all.size());
    for (const Meeting& record : std::as_const(list.all))
        list.foldedNames << PlanNameSearch::fold(record->name());
}

QString VLPlanController::currentMeetingSearchString() const
{
    return m_meetings->searchString;
}

void VLPlanController::setCurrentMeetingSearchString(const QString& text)
{
    m_meetings->searchString = text;
    filter(*m_meetings);
}

QString VLPlanController::currentTemplateSearchString() const
{
    return m_templates->searchString;
}

void VLPlanController::setCurrentTemplateSearchString(const QString& text)
{
    m_templates->searchString = text;
    filter(*m_templates);
}

// The list shows its records that match its search and selects its current record's row, or
// after a removal the row before the first removed one. A current meeting without a row is no
// longer current; a current template stays.
void VLPlanController::filter(List& list)
{
    const PlanNameSearch search(list.searchString);
    QList<Meeting> shown;
    if (search.isEmpty()) {
        shown = list.all;
    } else {
        shown.reserve(list.all.size());
        for (qsizetype i = 0; i < list.all.size(); ++i) {
            // The names were folded once in setAllRecords(), so typing a search does not fold them
            // again for each keystroke.
            if (search.matchesFolded(list.foldedNames[i]))
                shown << list.all[i];
        }
    }
    const Meeting& current = list.isMeetings ? m_currentMeeting : m_currentTemplate;
    // Exchanging the records and selecting a row can change the selection several times over.
    // While muted, none of these steps touches the current record; the outcome is handled once,
    // further down.
    list.selectionMuted = true;
    list.model->setRecords(std::move(shown));
    const int count = list.model->rowCount();
    int row = current ? list.model->rowOf(current.get()) : -1;
    bool selectsAnother = false;
    if (row < 0 && list.firstDeletedIndex) {
        // If row 3 was the first removed, row 2 is selected. If it was row 0, there is none before
        // it, and the record that moved up into row 0 is taken.
        const int first = *list.firstDeletedIndex;
        row = first > 0 ? first - 1 : 0;
        // With no rows left, row 0 does not exist and no other record can become current.
        selectsAnother = row < count;
    }
    // The index serves one run, even if the current record still had its row. Otherwise a later
    // search that hides this record would select a row near an old removal.
    list.firstDeletedIndex.reset();
    selectRows(*list.table, row >= 0 ? QList<int>{row} : QList<int>());
    list.selectionMuted = false;
    // The table selected this row while muted, so the change of the current record has to be made
    // by hand.
    if (selectsAnother)
        selectionDidChange(list);
    else if (row < 0 && list.isMeetings && m_currentMeeting)
        setCurrentMeeting(nullptr);
    // Only while no record is current, when the status label is what shows. The text depends on
    // the meeting rows now shown, so a search that hides all of them leads to NoEntries as well.
    if (!m_currentMeeting && !m_currentTemplate)
        m_statusLabel->setText(
            text(m_meetings->model->rowCount() == 0 ? u"NoEntries"_s : u"NoSelection"_s));
    updateListButtons();
}

// After a change of what the list sorts by; the selected records stay selected.
void VLPlanController::sortInPlace(List& list)
{
    const QCollator collator = nameCollator();
    // Records are noted instead of row numbers, because the rows are about to move.
    QList<Meeting> selected;
    for (int row : selectedRows(*list.table))
        selected << list.model->recordAt(row);
    QList<Meeting> rows = list.model->records();
    // The shown rows are sorted, not filtered again: a renamed record keeps its row even if it no
    // longer matches the search, until filter() runs next.
    sortByStartAndName(rows, collator);
    QList<Meeting> all = list.all;
    sortByStartAndName(all, collator);
    // This folds the names again too, so the next search finds a renamed record under its new
    // name.
    setAllRecords(list, std::move(all));
    // Replacing the records can drop the selection for a moment; unmuted, that would clear the
    // current record and with it the sections the user may be working in.
    list.selectionMuted = true;
    list.model->setRecords(rows);
    QList<int> reselected;
    // These records came from the model and go back into it, so each has a row again, though
    // perhaps a different one.
    for (const Meeting& record : std::as_const(selected))
        reselected << list.model->rowOf(record.get());
    selectRows(*list.table, reselected);
    list.selectionMuted = false;
}

void VLPlanController::setCurrentMeeting(std::shared_ptr<VLMeeting> meeting)
{
    setCurrentRecord(*m_meetings, std::move(meeting));
}

void VLPlanController::setCurrentTemplate(std::shared_ptr<VLMeeting> meeting)
{
    setCurrentRecord(*m_templates, std::move(meeting));
}

void VLPlanController::setCurrentRecord(List& list, std::shared_ptr<VLMeeting> record)
{
    Meeting& current = list.isMeetings ? m_currentMeeting : m_currentTemplate;
    // Setting the same record again leaves the sections alone. The table's selection is not
    // changed in either case; callers that want another row selected must see to that themselves.
    if (record != current) {
        current = std::move(record);
        showCurrentRecord(list, current);
    }
    // This runs for an unchanged record as well, so a window controller or Touch Bar buttons that
    // were not there at the last change get the right state too.
    enableMeetingCommands();
}

// Only a meeting has an invitation to print or send and details to add from the Touch Bar; a
// template has none.
void VLPlanController::enableMeetingCommands()
{
    const bool meetingIsCurrent = m_currentMeeting != nullptr;
    if (VLDocumentWindowController* controller = windowController()) {
        controller->setEnablePrintMeetingInvitation(meetingIsCurrent);
        controller->setEnableSendMeetingInvitation(meetingIsCurrent);
    }
    for (TouchBarButtonItem* button : m_touchBarAddButtons)
        button->setEnabled(meetingIsCurrent);
}

void VLPlanController::showCurrentRecord(const List& list, const Meeting& current)
{
    // The sections receive the record before the scroll view appears, so it does not show the
    // previous one first. They also receive null, and so do not hold on to a record that is no
    // longer current.
    for (PlanSection* section : m_sections)
        section->setCurrentMeeting(current);
    if (current) {
        m_statusLabel->hide();
        m_scrollView->show();
        return;
    }
    // NoEntries refers to the rows shown in the given list, after filters and search.
    m_statusLabel->setText(text(list.model->rowCount() == 0 ? u"NoEntries"_s : u"NoSelection"_s));
    m_scrollView->hide();
    m_statusLabel->show();
}

void VLPlanController::selectionDidChange(List& list)
{
    const QList<int> rows = selectedRows(*list.table);
    List& other = list.isMeetings ? *m_templates : *m_meetings;
    if (rows.size() == 1) {
        // The other list must be cleared first: clearing passes null to the sections and hides
        // them, and setting the record after that fills and shows them. In reverse order the new
        // record would vanish at once.
        setCurrentRecord(other, nullptr);
        setCurrentRecord(list, list.model->recordAt(rows.first()));
    } else if (rows.isEmpty()) {
        // Only this list's record is cleared, as its selection may have gone because the user
        // clicked into the other list, whose record must stay on show.
        setCurrentRecord(list, nullptr);
    } else {
        setCurrentRecord(other, nullptr);
        setCurrentRecord(list, nullptr);
        // This comes last because setCurrentRecord() may just have put the NoSelection text into
        // the label.
        m_statusLabel->setText(
            text(list.isMeetings ? u"MultipleSelection"_s : u"Multiple Selection"_s));
    }
    invalidateRestorableState();
}

void VLPlanController::updateListButtons()
{
    for (List* list : {m_meetings.get(), m_templates.get()})
        list->deleteButton->setEnabled(list->table->selectionModel()->hasSelection());
    for (QMenu* menu : {m_meetingsMenu.get(), m_templatesMenu.get(), m_itemsMenu.get()}) {
        // The menus do not exist until buildMenus() has created them, while this method may be
        // called earlier.
        if (menu)
            validateMenu(*menu);
    }
}

// A click into one list leaves the other without a selection.
void VLPlanController::tableClicked(List& list)
{
    List& other = list.isMeetings ? *m_templates : *m_meetings;
    // Say a meeting is selected and the user clicks a template. The press makes the template
    // current and the meeting not; on release this call clears the meetings' selection, and as no
    // meeting is current any more, the sections keep the template.
    other.table->clearSelection();
    // A click below the last row can leave the list without a selection; then its record must not
    // stay on show.
    if (selectedRows(*list.table).isEmpty())
        setCurrentRecord(list, nullptr);
}

bool VLPlanController::eventFilter(QObject* watched, QEvent* event)
{
    // The release is only observed and goes on to the base class, so the table still handles the
    // click itself.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (List* list : {m_meetings.get(), m_templates.get()}) {
            if (watched == list->table->viewport())
                tableClicked(*list);
        }
    }
    return VLViewController::eventFilter(watched, event);
}

void VLPlanController::meetingPropsDidChange(const Notification& notification)
{
    // Without a record in the notification there is no telling which row is affected, so both
    // lists are rebuilt.
    const auto item = notification.userInfo.value(u"item"_s).value<Meeting>();
    if (!item) {
        reloadData();
        return;
    }
    const QString key = notification.userInfo.value(u"key"_s).toString();
    const bool isTemplate = item->state() == VLMeeting::Template;
    List& list = isTemplate ? *m_templates : *m_meetings;
    // Only a new name or new times lead to a sort; for other keys it is enough to refresh the row.
    // Times do not count for a template.
    const bool movesRow = key == u"name" || (!isTemplate && (key == u"start" || key == u"finish"));
    if (!movesRow) {
        list.model->reloadRow(list.model->rowOf(item.get()));
        return;
    }
    sortInPlace(list);
    const Meeting& current = isTemplate ? m_currentTemplate : m_currentMeeting;
    // The record may have no row, for instance when a search hides it; after such a change it does
    // not remain current.
    if (item == current && list.model->rowOf(item.get()) < 0)
        setCurrentRecord(list, nullptr);
}

// Appearance

void VLPlanController::viewWillAppear()
{
    VLDocument* const sender = &document();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Clearing first keeps a second call without a viewDidDisappear() between from leaving two
    // observers per notification, each of which would reload.
    m_observations.clear();
    m_observations.push_back(center.addObserver(VLNumberOfMeetingsDidChangedNotification, sender,
                                                [this](const Notification&) {
                                                    // While m_ignoreReload is set, a changed count
                                                    // leaves the list as it is until the next reload.
                                                    // The observer for the templates works the same way.
                                                    if (!m_ignoreReload)
                                                        reloadMeetings();
                                                }));
    m_observations.push_back(center.addObserver(VLNumberOfTemplatesDidChangedNotification, sender,
                                                [this](const Notification&) {
                                                    if (!m_ignoreReload)
                                                        reloadTemplates();
                                                }));
    m_observations.push_back(center.addObserver(
        VLMeetingPropsDidChangedNotification, sender,
        [this](const Notification& notification) { meetingPropsDidChange(notification); }));
    m_lblProjectName->setText(document().project()->name());
    // The menu must be complete before the view state is set: that step checks its class items,
    // and the reload within it filters by them.
    buildFilterMenu();
    setViewState(lastViewState());
}

void VLPlanController::viewDidAppear()
{
    document().currentDraggedItems().clear();
    VLViewController::viewDidAppear();
    for (PlanSection* section : m_sections)
        section->viewDidAppear();
    if (auto* window = qobject_cast<VLWindow*>(view()->window()))
        window->makeFirstResponder(view());
    updateListButtons();
}

void VLPlanController::viewDidDisappear()
{
    document().currentDraggedItems().clear();
    VLViewController::viewDidDisappear();
    // Changes made while the view is hidden are not followed; viewWillAppear() reloads both lists
    // and makes up for them.
    m_observations.clear();
    for (PlanSection* section : m_sections)
        section->viewDidDisappear();
    // This follows the calls to the base class and the sections, so a current record is still in
    // place while they handle the disappearance. The tables keep their selection.
    setCurrentMeeting(nullptr);
    setCurrentTemplate(nullptr);
}

// View state, display configuration and the left pane

RWFilterField& VLPlanController::meetingsFilterField() const
{
    return *m_meetings->filterField;
}

RWFilterField& VLPlanController::templatesFilterField() const
{
    return *m_templates->filterField;
}

QWidget& VLPlanController::meetingTableContainerView() const
{
    return *m_meetings->container;
}

VLViewConfigPlan& VLPlanController::viewConfig() const
{
    // A reference into the project's configuration, so what updateDisplayConfigIsActiveView() sets
    // takes effect there without being written back.
    return document().project()->displayConfig().configPlan();
}

// The divider under the meetings, one point less than their container's height as the view
// state and the configuration keep it; none puts it at half the height.
void VLPlanController::setListsDividerPosition(std::optional<double> position)
{
    // The lists share what the handle leaves: sizes that add up to more shrink in proportion.
    const int total = m_spTables->height() - m_spTables->handleWidth();
    // With 605 points to share, a stored 199 gives the meetings 200 and the templates 405; without
    // a position they get 302 and 303.
    const int meetings = position ? int(*position) + 1 : total / 2;
    // The lower bound keeps the templates' size positive when the stored height exceeds the space,
    // as with a stored 399 in 300 points, where the difference would be -100.
    m_spTables->setSizes({meetings, std::max(total - meetings, 1)});
}

bool VLPlanController::isLeftSidebarVisible() const
{
    return !m_splitViewController->isLeftPaneCollapsed();
}

void VLPlanController::setIsLeftSidebarVisible(bool visible)
{
    m_splitViewController->showLeftPaneAnimated(visible);
}

QVariantMap VLPlanController::viewState() const
{
    QVariantMap state;
    // All sections write into one map, where a later entry replaces an earlier one of the same
    // key, so their keys must differ from each other and from the ones below.
    for (const PlanSection* section : m_sections)
        state.insert(section->viewState());
    const QList<QAction*> items = m_filterMenu->actions();
    const auto isOn = [&items](int tag) {
        const QAction* item = items.value(tag + firstClassItem);
        return item && item->isChecked();
    };
    // A width of 0 records a hidden pane, so its width before hiding is not kept here.
    state.insert(leftContainerWidthKey,
                 float(isLeftSidebarVisible() ? m_leftContainerView->width() : 0));
    // One less than the height, which setListsDividerPosition() adds again: 200 is stored as 199
    // and comes back as 200.
    state.insert(meetingContainerHeightKey, float(m_meetings->container->height() - 1));
    state.insert(showPlannedKey, isOn(ShowPlanned));
    state.insert(showInvitedKey, isOn(ShowInvited));
    state.insert(showMinutedKey, isOn(ShowMinuted));
    state.insert(meetingSelectionKey, tablerows::stateValue(selectedRows(*m_meetingsTable)));
    state.insert(templateSelectionKey, tablerows::stateValue(selectedRows(*m_templatesTable)));
    return state;
}

// What does not fit (rows beyond the lists, values of another kind) is left out.
void VLPlanController::setViewState(const QVariantMap& viewState)
{
    if (viewState.isEmpty()) {
        // displayConfigDidChange() empties the last view state as a side effect; the copy puts it
        // back, since applying the configuration here should not lose it.
        const QVariantMap lastState = lastViewState();
        displayConfigDidChange();
        setLastViewState(lastState);
        reloadData();
        return;
    }
    if (const auto width = lengthValue(viewState, leftContainerWidthKey))
        m_splitViewController->setLeftPaneWidth(*width);
    // Without a stored height the divider goes to the middle, while a missing width leaves the
    // pane as it is.
    setListsDividerPosition(lengthValue(viewState, meetingContainerHeightKey));
    const QList<QAction*> items = m_filterMenu->actions();
    const std::pair<QString, int> switches[] = {{showPlannedKey, ShowPlanned},
                                                {showInvitedKey, ShowInvited},
                                                {showMinutedKey, ShowMinuted}};
    // A missing value leaves the class as it was. setChecked() does not emit triggered(), so the
    // list is not reloaded for each switch but once, below.
    for (const auto& [key, tag] : switches) {
        if (const auto on = boolValue(viewState, key); on && items.value(tag + firstClassItem))
            items[tag + firstClassItem]->setChecked(*on);
    }
    // The classes must be set by now and the selection must wait: stored rows count within the
    // filtered list, and against other rows the same numbers would pick other records.
    reloadData();
    if (const auto rows = rowsValue(viewState, meetingSelectionKey))
        selectRows(*m_meetingsTable, *rows);
    if (const auto rows = rowsValue(viewState, templateSelectionKey))
        selectRows(*m_templatesTable, *rows);
    // The sections come last, when the restored selection has already given them their record.
    for (PlanSection* section : m_sections)
        section->setViewState(viewState);
}

void VLPlanController::displayConfigDidChange()
{
    // With no last state left, the next viewWillAppear() takes its layout from the configuration
    // instead of bringing back the old one.
    setLastViewState({});
    const VLViewConfigPlan& config = viewConfig();
    m_splitViewController->setLeftPaneWidth(double(config.leftPanelWidth()));
    setListsDividerPosition(double(config.meetingsPanelHeight()));
    m_propsController->setIsPanelExpanded(config.meetingPropsExpanded());
    m_participantsController->setIsPanelExpanded(config.participantsExpanded());
    m_objectivesController->setIsPanelExpanded(config.objectivesExpanded());
    m_agendaController->setIsPanelExpanded(config.agendaExpanded());
    m_attachmentsController->setIsPanelExpanded(config.attachmentsExpanded());
}

void VLPlanController::updateDisplayConfigIsActiveView(bool isActiveView)
{
    VLViewConfigPlan& config = viewConfig();
    // Pairs each section with the setter of its flag, so that both ways of finding out whether it
    // is expanded, from the panel or from a stored height, can share one table.
    const std::pair<PlanSection*, void (VLViewConfigPlan::*)(bool)> flags[] = {
        {m_propsController, &VLViewConfigPlan::setMeetingPropsExpanded},
        {m_participantsController, &VLViewConfigPlan::setParticipantsExpanded},
        {m_objectivesController, &VLViewConfigPlan::setObjectivesExpanded},
        {m_agendaController, &VLViewConfigPlan::setAgendaExpanded},
        {m_attachmentsController, &VLViewConfigPlan::setAttachmentsExpanded},
    };
    if (isActiveView) {
        // The active view is measured directly, in the form viewState() uses: 0 for a hidden pane
        // and the meetings' height less one.
        config.setLeftPanelWidth(isLeftSidebarVisible() ? m_leftContainerView->width() : 0);
        config.setMeetingsPanelHeight(m_meetings->container->height() - 1);
        for (const auto& [section, setFlag] : flags)
            (config.*setFlag)(section->isPanelExpanded());
        return;
    }
    // For an inactive view the widgets are not consulted; its last view state speaks for it.
    // Without one the configuration keeps its values.
    const QVariantMap state = lastViewState();
    if (state.isEmpty())
        return;
    // A missing length leaves its setting unchanged; a fraction is cut off, so 249.6 becomes 249.
    if (const auto width = lengthValue(state, leftContainerWidthKey))
        config.setLeftPanelWidth(qint64(*width));
    if (const auto height = lengthValue(state, meetingContainerHeightKey))
        config.setMeetingsPanelHeight(qint64(*height));
    for (const auto& [section, setFlag] : flags) {
        // The state holds a content height and no flag: 120 counts as expanded, 0 as collapsed. A
        // missing height is read as 0, so unlike the lengths above it does change the setting.
        const QString key = section->identifier() + u"Contentheight"_s;
        (config.*setFlag)(lengthValue(state, key).value_or(0) > 0);
    }
}
