#include "workspaces/plan/vlplancontroller.h"

#include "app/vldocumentwindowcontroller.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfooterview.h"
#include "controls/rwhorizontalsplitviewcontroller.h"
#include "controls/rwsplitview.h"
#include "controls/vlstackview.h"
#include "controls/vltablecellview.h"
#include "controls/vlwindow.h"
#include "document/meetingnotifications.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "workspaces/plan/planrecordlistmodel.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"
#include "workspaces/plan/vlmeetingattachmentsviewcontroller.h"
#include "workspaces/plan/vlmeetingobjectivesviewcontroller.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"
#include "workspaces/plan/vlmeetingpropsviewcontroller.h"

#include <QCollator>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

const QString VLPlanController::stringsTable = u"VLPlanViewStrings"_s;

namespace {

constexpr int leftPaneMinWidth = 200;
constexpr int leftPaneMaxWidth = 350;
constexpr int leftPaneStartWidth = 250;

QString text(const QString& key)
{
    return Strings::text(VLPlanController::stringsTable, key);
}

using Meeting = std::shared_ptr<VLMeeting>;

// By start, then by name as the user's language orders it without regard to case.
void sortByStartAndName(QList<Meeting>& records, const QCollator& collator)
{
    std::stable_sort(records.begin(), records.end(),
                     [&](const Meeting& left, const Meeting& right) {
                         if (left->start() != right->start())
                             return left->start() < right->start();
                         return collator.compare(left->name(), right->name()) < 0;
                     });
}

void sortByName(QList<Meeting>& records, const QCollator& collator)
{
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

QList<int> selectedRows(const QAbstractItemView& table)
{
    QList<int> rows;
    const QModelIndexList selected = table.selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the selection.
void selectRows(QAbstractItemView& table, const QList<int>& rows)
{
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = table.model()->index(row, 0);
        if (index.isValid())
            selection.select(index, index);
    }
    table.selectionModel()->select(selection,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!selection.isEmpty())
        table.selectionModel()->setCurrentIndex(selection.first().topLeft(),
                                                QItemSelectionModel::NoUpdate);
}

} // namespace

// One of the two lists, meetings or templates, which work alike.
struct VLPlanController::List
{
    explicit List(bool meetings)
        : isMeetings(meetings)
    {}

    bool isMeetings;
    PlanRecordListModel* model = nullptr;
    RWDeleteKeyEnabledTableView* table = nullptr;
    // The records the list would show, sorted; its rows are these so far.
    QList<Meeting> all;
    // Set while the list itself changes the selection.
    bool selectionMuted = false;
};

VLPlanController::VLPlanController(VLDocument& document)
    : VLViewController(document)
    , m_propsController(new VLMeetingPropsViewController(document, this))
    , m_participantsController(new VLMeetingParticipantsViewController(document, this))
    , m_objectivesController(new VLMeetingObjectivesViewController(document, this))
    , m_agendaController(new VLMeetingAgendaViewController(document, this))
    , m_attachmentsController(new VLMeetingAttachmentsViewController(document, this))
    , m_meetings(std::make_unique<List>(true))
    , m_templates(std::make_unique<List>(false))
{
    m_propsController->setIdentifier(u"PlanProps"_s);
    m_sections = {m_propsController, m_participantsController, m_objectivesController,
                  m_agendaController, m_attachmentsController};
    buildView();
}

VLPlanController::~VLPlanController() = default;

void VLPlanController::buildView()
{
    auto* root = new QWidget;
    root->setFocusPolicy(Qt::ClickFocus);
    auto* rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    m_splitViewController = new RWHorizontalSplitViewController(root);
    rootLayout->addWidget(m_splitViewController->view());

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_spTables = new QSplitter(Qt::Vertical, left);
    m_spTables->setChildrenCollapsible(false);
    m_spTables->addWidget(buildList(*m_meetings, u"MeetingsHeaderTitle"_s));
    m_spTables->addWidget(buildList(*m_templates, u"TemplatesHeaderTitle"_s));
    leftLayout->addWidget(m_spTables);
    left->resize(leftPaneStartWidth, left->height());
    m_meetingsTable = m_meetings->table;
    m_templatesTable = m_templates->table;

    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    content->setBackgroundRole(QPalette::Base);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    m_lblProjectName = new QLabel(content);
    m_lblProjectName->setTextFormat(Qt::PlainText);
    m_lblProjectName->setContentsMargins(12, 8, 12, 8);
    QFont titleFont = m_lblProjectName->font();
    titleFont.setBold(true);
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
    m_scrollView = new QScrollArea(content);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setAlignment(Qt::AlignTop);
    m_scrollView->setWidget(m_stackView);
    m_scrollView->hide();
    contentLayout->addWidget(m_lblProjectName);
    contentLayout->addWidget(m_statusLabel, 1);
    contentLayout->addWidget(m_scrollView, 1);

    m_splitViewController->setLeftPane(left);
    m_splitViewController->setContentPane(content);
    m_splitViewController->setLeftPaneMinWidth(leftPaneMinWidth);
    m_splitViewController->setLeftPaneMaxWidth(leftPaneMaxWidth);
    m_splitViewController->viewDidLoad();
    setView(root);
}

QWidget* VLPlanController::buildList(List& list, const QString& titleKey)
{
    auto* container = new QWidget;
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new QLabel(text(titleKey), container);
    title->setContentsMargins(8, 4, 8, 4);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);

    list.model = new PlanRecordListModel(document(),
                                         list.isMeetings ? PlanRecordListModel::Kind::Meetings
                                                         : PlanRecordListModel::Kind::Templates,
                                         this);
    list.table = new RWDeleteKeyEnabledTableView(container);
    RWDeleteKeyEnabledTableView& table = *list.table;
    table.setAccessibleName(title->text());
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
    table.verticalHeader()->setDefaultSectionSize(list.isMeetings ? 2 * lineHeight + 10
                                                                  : lineHeight + 8);
    table.viewport()->installEventFilter(this);
    connect(table.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, &list] {
        if (!list.selectionMuted)
            selectionDidChange(list);
    });

    auto* footer = new RWFooterView(container);
    footer->setFixedHeight(24);
    footer->setDrawsBackground(false);
    footer->setBorderColor(QColor::fromRgbF(190 / 255.0, 193 / 255.0, 198 / 255.0));
    column->addWidget(title);
    column->addWidget(&table, 1);
    column->addWidget(footer);
    return container;
}

void VLPlanController::reloadData()
{
    reloadMeetings();
    reloadTemplates();
}

void VLPlanController::reloadMeetings()
{
    List& list = *m_meetings;
    list.all.clear();
    for (const auto& [uid, meeting] : document().project()->meetings()) {
        if (meeting->state() == VLMeeting::Active)
            list.all << meeting;
    }
    sortByStartAndName(list.all, nameCollator());
    filter(list);
    if (m_currentMeeting && !list.all.contains(m_currentMeeting))
        setCurrentMeeting(nullptr);
}

void VLPlanController::reloadTemplates()
{
    List& list = *m_templates;
    list.all.clear();
    for (const auto& [uid, meeting] : document().project()->meetings()) {
        if (meeting->state() == VLMeeting::Template)
            list.all << meeting;
    }
    sortByName(list.all, nameCollator());
    filter(list);
    if (m_currentTemplate && !list.all.contains(m_currentTemplate))
        setCurrentTemplate(nullptr);
}

// The list shows its records again and selects its current record's row. A current meeting
// without a row is no longer current; a current template stays.
void VLPlanController::filter(List& list)
{
    const Meeting& current = list.isMeetings ? m_currentMeeting : m_currentTemplate;
    list.selectionMuted = true;
    list.model->setRecords(list.all);
    const int row = current ? list.model->rowOf(current.get()) : -1;
    selectRows(*list.table, row < 0 ? QList<int>() : QList<int>{row});
    list.selectionMuted = false;
    if (row < 0 && list.isMeetings && m_currentMeeting)
        setCurrentMeeting(nullptr);
    if (list.isMeetings && !m_currentMeeting && !m_currentTemplate)
        m_statusLabel->setText(
            text(list.model->rowCount() == 0 ? u"NoEntries"_s : u"NoSelection"_s));
}

// After a change of what the list sorts by; the selected records stay selected.
void VLPlanController::sortInPlace(List& list)
{
    const QCollator collator = nameCollator();
    QList<Meeting> selected;
    for (int row : selectedRows(*list.table))
        selected << list.model->recordAt(row);
    QList<Meeting> rows = list.model->records();
    sortByStartAndName(rows, collator);
    sortByStartAndName(list.all, collator);
    list.selectionMuted = true;
    list.model->setRecords(rows);
    QList<int> reselected;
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
    if (record != current) {
        current = std::move(record);
        showCurrentRecord(list, current);
    }
    // Only a meeting has an invitation to print or send; a template has none.
    if (VLDocumentWindowController* controller = windowController()) {
        controller->setEnablePrintMeetingInvitation(m_currentMeeting != nullptr);
        controller->setEnableSendMeetingInvitation(m_currentMeeting != nullptr);
    }
}

void VLPlanController::showCurrentRecord(const List& list, const Meeting& current)
{
    for (PlanSection* section : m_sections)
        section->setCurrentMeeting(current);
    if (current) {
        m_statusLabel->hide();
        m_scrollView->show();
        m_propsController->focusFirstEdit();
        return;
    }
    m_statusLabel->setText(text(list.model->rowCount() == 0 ? u"NoEntries"_s : u"NoSelection"_s));
    m_scrollView->hide();
    m_statusLabel->show();
}

void VLPlanController::selectionDidChange(List& list)
{
    const QList<int> rows = selectedRows(*list.table);
    List& other = list.isMeetings ? *m_templates : *m_meetings;
    if (rows.size() == 1) {
        setCurrentRecord(other, nullptr);
        setCurrentRecord(list, list.model->recordAt(rows.first()));
    } else if (rows.isEmpty()) {
        setCurrentRecord(list, nullptr);
    } else {
        setCurrentRecord(other, nullptr);
        setCurrentRecord(list, nullptr);
        m_statusLabel->setText(
            text(list.isMeetings ? u"MultipleSelection"_s : u"Multiple Selection"_s));
    }
}

// A click into one list leaves the other without a selection.
void VLPlanController::tableClicked(List& list)
{
    List& other = list.isMeetings ? *m_templates : *m_meetings;
    other.table->clearSelection();
    if (selectedRows(*list.table).isEmpty())
        setCurrentRecord(list, nullptr);
}

bool VLPlanController::eventFilter(QObject* watched, QEvent* event)
{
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
    const auto item = notification.userInfo.value(u"item"_s).value<Meeting>();
    if (!item) {
        reloadData();
        return;
    }
    const QString key = notification.userInfo.value(u"key"_s).toString();
    const bool isTemplate = item->state() == VLMeeting::Template;
    List& list = isTemplate ? *m_templates : *m_meetings;
    const bool movesRow = key == u"name" || (!isTemplate && (key == u"start" || key == u"finish"));
    if (!movesRow) {
        list.model->reloadRow(list.model->rowOf(item.get()));
        return;
    }
    sortInPlace(list);
    const Meeting& current = isTemplate ? m_currentTemplate : m_currentMeeting;
    if (item == current && list.model->rowOf(item.get()) < 0)
        setCurrentRecord(list, nullptr);
}

void VLPlanController::viewWillAppear()
{
    VLDocument* const sender = &document();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_observations.clear();
    m_observations.push_back(center.addObserver(VLNumberOfMeetingsDidChangedNotification, sender,
                                                [this](const Notification&) { reloadMeetings(); }));
    m_observations.push_back(
        center.addObserver(VLNumberOfTemplatesDidChangedNotification, sender,
                           [this](const Notification&) { reloadTemplates(); }));
    m_observations.push_back(center.addObserver(
        VLMeetingPropsDidChangedNotification, sender,
        [this](const Notification& notification) { meetingPropsDidChange(notification); }));
    m_lblProjectName->setText(document().project()->name());
    reloadData();
}

void VLPlanController::viewDidAppear()
{
    document().currentDraggedItems().clear();
    VLViewController::viewDidAppear();
    for (PlanSection* section : m_sections)
        section->viewDidAppear();
    if (auto* window = qobject_cast<VLWindow*>(view()->window()))
        window->makeFirstResponder(view());
}

void VLPlanController::viewDidDisappear()
{
    document().currentDraggedItems().clear();
    VLViewController::viewDidDisappear();
    m_observations.clear();
    for (PlanSection* section : m_sections)
        section->viewDidDisappear();
    setCurrentMeeting(nullptr);
    setCurrentTemplate(nullptr);
}
