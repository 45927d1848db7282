/*
 * Shows one meeting entry in five collapsible sections and writes the user's edits to the document
 * as named undo steps. The widgets are built once; setEntry() and initProps() then fill them from
 * the entry, and the handlers send changes to the document, many through changeEntry(). Typing
 * only sets a bit in m_didChangeFlags, and the handlers for typed text and dates act only when
 * their bit is set, so values filled in by code are not written back. eventFilter() commits a text
 * field when the focus leaves it and refits heights and columns after a resize. Project
 * participants can be listed only once setController() has supplied a controller.
 */
#include "workspaces/perform/vlentryinspectorcontroller.h"

#include "controls/accessiblelabels.h"
#include "controls/columnscrollarea.h"
#include "controls/kxbutton.h"
#include "controls/kxdatepicker.h"
#include "controls/newnameselection.h"
#include "controls/plaintext.h"
#include "controls/rwautosizingtextfield.h"
#include "controls/selectablerowstableview.h"
#include "controls/vlpopupbuttontablecellview.h"
#include "controls/wholetexttooltip.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxdatetime.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentrychangelogentry.h"
#include "model/vlparticipant.h"
#include "undo/dvundomanager.h"
#include "workspaces/perform/vlentriesdraganddrop.h"
#include "workspaces/perform/vlentrylinksmodel.h"
#include "workspaces/perform/vlentrylogviewercontroller.h"
#include "workspaces/perform/vlinspectorsection.h"
#include "workspaces/perform/vlperformcontroller.h"
#include "workspaces/perform/vlresponsiblelistmodel.h"

#include <QComboBox>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The table that text() reads; the items of the pop-ups come from a different table, see
// makePopUp().
const QString performStrings = u"VLPerformViewStrings"_s;

QString text(const QString& key)
{
    return Strings::text(performStrings, key);
}

// The position of a key in itemKeys is the number stored in the entry: initProps() uses the
// entry's type, state or priority as the index, and the handlers write the chosen index back.
// Choosing the fourth state, EntryStateDone, therefore stores 3. Reordering the keys or inserting
// one in the middle would change the meaning of entries already saved.
QComboBox* makePopUp(const QString& objectName, const QStringList& itemKeys)
{
    auto* popUp = new QComboBox;
    popUp->setObjectName(objectName);
    for (const QString& key : itemKeys)
        popUp->addItem(Strings::text(u"LocalizeableStrings"_s, key));
    return popUp;
}

// Created and changed times are wall-clock times: shown as stored, in no other zone.
QString logDateString(const QDateTime& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

// A cleared date goes to the document as an empty variant, not as a variant that holds an invalid
// date.
QVariant dateValue(const QDateTime& date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

// The date moved by a move menu's tag: a calendar month (kept on the month's last day when it
// is shorter), a week or a day, the time of day kept.
QDateTime movedDate(const QDateTime& date, int tag)
{
    // An entry without a date is moved from today, so the week item sets a date seven days from
    // now instead of doing nothing.
    const QDateTime base = date.isValid() ? date : kx::dateFromKXDateTime(kx::today());
    switch (tag) {
    case 2:
        // Moves do not remember the original day: 31 January becomes 28 February in a common year,
        // and a second move gives 28 March, not 31 March.
        return base.addMonths(1);
    case 1:
        return base.addDays(7);
    default:
        // Tag 0 lands here. The tags are the positions of the items in makeMoveButton(), so both
        // places must keep the same order.
        return base.addDays(1);
    }
}

// The title and description sections are as high as their fields and this margin.
constexpr int titleMargin = 10;
// Used twice for the same gap: as layout margins around the field and as an addend in the
// section's height. The two uses must agree, or the field would be cut off or leave a gap.
constexpr int descriptionMargin = 9;
// The links table's rows, the table's margin and the section's.
constexpr int linkRowHeight = 22;
constexpr int linksTableMargin = 5;
constexpr int linksSectionMargin = 8;
// Limits how many rows the header looks at when it works out the width of the meeting column; rows
// beyond it do not affect the width.
constexpr int linksMeasuredRows = 100;

} // namespace

// The view comes first because initProps() writes into its widgets. With no entry set yet, it
// hides the sections and shows the label that explains why nothing is displayed.
VLEntryInspectorController::VLEntryInspectorController(VLDocument& document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{
    buildView();
    initProps();
}

// A view placed in a parent widget is deleted by that parent, so it is deleted here only while it
// has none; deleting it in both places would free it twice.
VLEntryInspectorController::~VLEntryInspectorController()
{
    if (m_view && !m_view->parent())
        delete m_view;
}

// Creates the fields before the sections that wrap them, and the sections before the scroll area
// that holds them. The signals are connected here once, since later entries reuse the same
// widgets.
void VLEntryInspectorController::buildView()
{
    m_view = new QWidget;
    m_view->setObjectName(u"entryInspector"_s);
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);

    m_infoLabel = new QLabel;
    m_infoLabel->setObjectName(u"infoLabel"_s);
    m_infoLabel->setAlignment(Qt::AlignCenter);
    // Disabling the label draws its text in the palette's greyed colour; it takes no input in any
    // case.
    m_infoLabel->setEnabled(false);
    layout->addWidget(m_infoLabel);

    m_edtTitle = new RWExpandingTextField;
    m_edtTitle->setObjectName(u"edtTitle"_s);
    m_edtTitle->setAccessibleName(text(u"title"_s));
    // The resting height is one line plus 10 pixels. With a line spacing of 16 the title rests at
    // 26 and the description, with four lines, at 74; their sections then start at 36 and 83 once
    // the margins are added.
    m_edtTitle->setDefaultHeight(m_edtTitle->fontMetrics().lineSpacing() + 10);
    m_edtDescription = new RWExpandingTextField;
    m_edtDescription->setObjectName(u"edtDescription"_s);
    m_edtDescription->setAccessibleName(text(u"description"_s));
    m_edtDescription->setDefaultHeight(m_edtDescription->fontMetrics().lineSpacing() * 4 + 10);
    // A note longer than the description's room scrolls within it.
    m_edtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (RWExpandingTextField* field : {m_edtTitle, m_edtDescription}) {
        field->installEventFilter(this);
        connect(field, &QPlainTextEdit::textChanged, this, [this, field] {
            // Text set by initProps() also emits textChanged. Without the focus as a sign of real
            // typing, showing an entry would mark it as edited.
            if (!field->hasFocus())
                return;
            // The bit stays set until initProps() clears it; onTitleDidChange() and
            // onDescriptionDidChange() refuse to write without it.
            m_didChangeFlags |= field == m_edtTitle ? TitleFlag : NotesFlag;
            // Deferred to the next turn of the event loop, so that the height is read after the
            // field has finished handling the change.
            QTimer::singleShot(0, this, &VLEntryInspectorController::followFieldHeights);
        });
    }

    auto wrap = [](QWidget* field, int margin) {
        auto* content = new QWidget;
        auto* box = new QVBoxLayout(content);
        // Splits the margin so that both parts add up to it even when it is odd: 9 becomes 4 above
        // and 5 below. followFieldHeights() relies on that sum.
        box->setContentsMargins(8, margin / 2, 8, margin - margin / 2);
        box->addWidget(field);
        content->resize(content->sizeHint());
        return content;
    };
    m_sectionTitle = new VLInspectorSection(text(u"title"_s), wrap(m_edtTitle, titleMargin));
    m_sectionDescription =
        new VLInspectorSection(text(u"description"_s), wrap(m_edtDescription, descriptionMargin));
    m_sectionInformation = new VLInspectorSection(text(u"information"_s), makeInformationView());
    m_sectionInformation->content()->installEventFilter(this);
    m_informationContent = m_sectionInformation->content();
    m_sectionMeetingLinks = new VLInspectorSection(text(u"meeting"_s), makeLinksView());
    m_sectionAttachments = new VLInspectorSection(text(u"attachments"_s), makeAttachmentsView());
    m_sectionTitle->applyContentHeight(m_edtTitle->defaultHeight() + titleMargin);
    m_sectionDescription->applyContentHeight(m_edtDescription->defaultHeight() + descriptionMargin);
    // A section only asks to be toggled. The decision lies with this controller, because toggle()
    // must look at the other sections as well before it lets one move.
    connect(m_sectionTitle, &VLInspectorSection::toggleRequested, this,
            &VLEntryInspectorController::toggleTitle);
    connect(m_sectionDescription, &VLInspectorSection::toggleRequested, this,
            &VLEntryInspectorController::toggleDescription);
    connect(m_sectionInformation, &VLInspectorSection::toggleRequested, this,
            &VLEntryInspectorController::toggleInformation);
    connect(m_sectionMeetingLinks, &VLInspectorSection::toggleRequested, this,
            &VLEntryInspectorController::toggleMeetinglinks);
    connect(m_sectionAttachments, &VLInspectorSection::toggleRequested, this,
            &VLEntryInspectorController::toggleAttachments);

    auto* sections = new QWidget;
    auto* column = new QVBoxLayout(sections);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (VLInspectorSection* section : {m_sectionTitle, m_sectionDescription, m_sectionInformation,
                                        m_sectionMeetingLinks, m_sectionAttachments})
        column->addWidget(section);
    // The stretch takes the spare height, so collapsed sections stay together at the top instead
    // of spreading over the inspector.
    column->addStretch(1);
    m_scrollView = new ColumnScrollArea;
    m_scrollView->setObjectName(u"scrollView"_s);
    // It scrolls to the control Tab reaches, but is no stop itself.
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidget(sections);
    // Its height bounds the description's.
    m_scrollView->viewport()->installEventFilter(this);
    m_scrollViewport = m_scrollView->viewport();
    layout->addWidget(m_scrollView);
    // Comes last because it reads the viewport's height and then sets heights on the description
    // field and the sections, all of which must exist by now.
    boundDescriptionToRoom();
}

// The width the scroll area needs for itself, so a surrounding pane can avoid squeezing the
// sections narrower than that.
int VLEntryInspectorController::minimumWidth() const
{
    return m_scrollView->minimumSizeHint().width();
}

// Lays out labels, controls and small buttons in a grid of three columns. The stretch on the
// middle column gives it the spare width, while labels and buttons keep their own.
QWidget* VLEntryInspectorController::makeInformationView()
{
    auto* view = new QWidget;
    auto* grid = new QGridLayout(view);
    grid->setContentsMargins(8, 4, 8, 8);
    int row = 0;
    // Adds the next row; the counter is captured by reference, so the order of the calls is the
    // order on screen. A value without an extra button spans columns 1 and 2, as the type does;
    // with one, as the due date has, it keeps to column 1 and the button takes column 2.
    auto addRow = [&](const QString& labelKey, QWidget* value, QWidget* extra = nullptr) {
        auto* label = new QLabel(text(labelKey));
        kx::labelControl(*label, *value);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(value, row, 1, 1, extra ? 1 : 2);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };

    m_pbType = makePopUp(u"pbType"_s, {u"EntryTypeIssue"_s, u"EntryTypeDecision"_s,
                                       u"EntryTypeNote"_s, u"EntryTypeRequirement"_s});
    m_pbState = makePopUp(u"pbState"_s,
                          {u"EntryStateWaiting"_s, u"EntryStateOpen"_s, u"EntryStateInProgress"_s,
                           u"EntryStateDone"_s, u"EntryStateObsolete"_s});
    m_pbPriority = makePopUp(u"pbPriority"_s, {u"EntryPriorityNone"_s, u"EntryPriorityLow"_s,
                                               u"EntryPriorityMedium"_s, u"EntryPriorityHigh"_s});
    // QComboBox emits activated only when the user picks an item, not on setCurrentIndex().
    // initProps() can therefore show the entry's values without these handlers writing them back.
    connect(m_pbType, &QComboBox::activated, this, &VLEntryInspectorController::onTypDidChange);
    connect(m_pbState, &QComboBox::activated, this, &VLEntryInspectorController::onStateDidChange);
    connect(m_pbPriority, &QComboBox::activated, this,
            &VLEntryInspectorController::onPriorityDidChange);

    m_cbResponsible = new VLDraggableComboBox;
    m_cbResponsible->setObjectName(u"cbResponsible"_s);
    m_cbResponsible->setEditable(true);
    // onResponsibleTextEdited() narrows the list itself. The completer an editable box has by
    // default would also complete the text inline and change what the user typed.
    m_cbResponsible->setCompleter(nullptr);
    // Without this, pressing Return would add the typed text to the list as a new item, though
    // only project participants may be listed.
    m_cbResponsible->setInsertPolicy(QComboBox::NoInsert);
    m_participants = new VLResponsibleListModel(this);
    m_cbResponsible->setModel(m_participants);
    // A name too long for the list keeps its start and the start of its company.
    m_cbResponsible->view()->setTextElideMode(Qt::ElideRight);
    m_cbResponsible->setAcceptedPBoardType(VLParticipantsPBoardType);
    m_cbResponsible->setDraggingDelegate(this);
    // The box has the focus for its editor.
    m_cbResponsible->installEventFilter(this);
    // QLineEdit emits textEdited for typing but not for setText(), which lets
    // setResponsibleItems() put the text back without calling this handler again.
    connect(m_cbResponsible->lineEdit(), &QLineEdit::textEdited, this,
            &VLEntryInspectorController::onResponsibleTextEdited);
    connect(m_cbResponsible->lineEdit(), &QLineEdit::returnPressed, this,
            &VLEntryInspectorController::onResponsibleDidChange);
    connect(m_cbResponsible, &QComboBox::activated, this,
            &VLEntryInspectorController::onResponsibleChosen);

    m_dpStartDate = new KXDatePicker;
    m_dpStartDate->setObjectName(u"dpStartDate"_s);
    m_dpDueDate = new KXDatePicker;
    m_dpDueDate->setObjectName(u"dpDueDate"_s);
    for (KXDatePicker* picker : {m_dpStartDate, m_dpDueDate}) {
        picker->setShowsTime(true);
        // Captured by value, so each picker marks its own date. onStartDateDidChange() and
        // onDueDateDidChange() ignore an action whose bit is not set.
        const ChangeFlag flag = picker == m_dpStartDate ? StartDateFlag : DueDateFlag;
        connect(picker, &KXDatePicker::editingTextChanged, this,
                [this, flag] { m_didChangeFlags |= flag; });
    }
    connect(m_dpStartDate, &KXDatePicker::action, this,
            &VLEntryInspectorController::onStartDateDidChange);
    connect(m_dpDueDate, &KXDatePicker::action, this,
            &VLEntryInspectorController::onDueDateDidChange);
    m_btnMoveStartDate =
        makeMoveButton(u"btnMoveStartDate"_s, &VLEntryInspectorController::onMoveStartDate);
    m_btnMoveDueDate =
        makeMoveButton(u"btnMoveDueDate"_s, &VLEntryInspectorController::onMoveDueDate);

    m_lblCreatedDate = new QLabel;
    m_lblCreatedDate->setObjectName(u"lblCreatedDate"_s);
    m_lblLastChangeLogEntries = new QLabel;
    m_lblLastChangeLogEntries->setObjectName(u"lblLastChangeLogEntries"_s);
    m_lblLastChangeLogEntries->setTextFormat(Qt::PlainText);
    // The last change shows whole, on as many lines as the width asks.
    plaintext::wrapWithinRoom(*m_lblLastChangeLogEntries);
    m_btnShowLog = new QToolButton;
    m_btnShowLog->setObjectName(u"btnShowLog"_s);
    m_btnShowLog->setText(u"…"_s);
    m_btnShowLog->setToolTip(text(u"ShowLogButtonTooltip"_s));
    m_btnShowLog->setAccessibleName(text(u"ShowLogButtonTooltip"_s));
    connect(m_btnShowLog, &QToolButton::clicked, this,
            &VLEntryInspectorController::onShowChangeLogClicked);

    addRow(u"type"_s, m_pbType);
    addRow(u"state"_s, m_pbState);
    addRow(u"priority"_s, m_pbPriority);
    addRow(u"responsible"_s, m_cbResponsible);
    addRow(u"startDate"_s, m_dpStartDate, m_btnMoveStartDate);
    addRow(u"dueDate"_s, m_dpDueDate, m_btnMoveDueDate);
    addRow(u"Created"_s, m_lblCreatedDate);
    addRow(u"LastChange"_s, m_lblLastChangeLogEntries, m_btnShowLog);
    grid->setColumnStretch(1, 1);
    // An explicit minimum replaces the one a widget derives from its contents, so that a long name
    // or log line cannot force the whole inspector wider.
    for (QWidget* value :
         std::initializer_list<QWidget*>{m_pbType, m_pbState, m_pbPriority, m_cbResponsible,
                                         m_lblCreatedDate, m_lblLastChangeLogEntries})
        value->setMinimumWidth(60);
    // Keeps the preferred width of the boxes independent of their longest item, for the same
    // reason; the grid stretches them to the room there is.
    for (QComboBox* popUp :
         {m_pbType, m_pbState, m_pbPriority, static_cast<QComboBox*>(m_cbResponsible)})
        popUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    view->resize(view->sizeHint());
    return view;
}

QWidget* VLEntryInspectorController::makeLinksView()
{
    // The model reports a toggled check box or a chosen agenda item through these callbacks, and
    // the controller makes the change in the document.
    m_links = new VLEntryLinksModel(
        [this](int row, bool checked) { onMeetingCheckedChanged(row, checked); },
        [this](int row, int popUpIndex) { onAgendaItemChanged(row, popUpIndex); }, this);
    // The arrow keys pass over the headings of the linked and the available meetings.
    m_tableViewMeetingLinks = new SelectableRowsTableView;
    m_tableViewMeetingLinks->setObjectName(u"tableViewMeetingLinks"_s);
    m_tableViewMeetingLinks->setAccessibleName(text(u"meeting"_s));
    // Tab moves on to the next control, as from any list; the arrow keys move among the cells.
    m_tableViewMeetingLinks->setTabKeyNavigation(false);
    m_tableViewMeetingLinks->setModel(m_links);
    m_tableViewMeetingLinks->setItemDelegateForColumn(
        VLEntryLinksModel::Meeting, new WholeTextToolTipDelegate(m_tableViewMeetingLinks));
    m_tableViewMeetingLinks->setItemDelegateForColumn(
        VLEntryLinksModel::AgendaItem, new VLPopUpButtonTableCellView(m_tableViewMeetingLinks));
    m_tableViewMeetingLinks->horizontalHeader()->hide();
    m_tableViewMeetingLinks->verticalHeader()->hide();
    m_tableViewMeetingLinks->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tableViewMeetingLinks->verticalHeader()->setDefaultSectionSize(linkRowHeight);
    // The agenda pop-ups take what the meeting names leave (fitLinksColumns()).
    m_tableViewMeetingLinks->horizontalHeader()->setSectionResizeMode(VLEntryLinksModel::Meeting,
                                                                      QHeaderView::Fixed);
    m_tableViewMeetingLinks->horizontalHeader()->setSectionResizeMode(VLEntryLinksModel::AgendaItem,
                                                                      QHeaderView::Stretch);
    // Lets eventFilter() see the viewport change width, which the cap on the meeting column
    // depends on.
    m_tableViewMeetingLinks->viewport()->installEventFilter(this);
    // The names measured are those of the linked meetings and the first available ones, so
    // that a project with many meetings shows its entries as fast.
    m_tableViewMeetingLinks->horizontalHeader()->setResizeContentsPrecision(linksMeasuredRows);
    m_tableViewMeetingLinks->setShowGrid(false);
    m_tableViewMeetingLinks->setSelectionMode(QAbstractItemView::NoSelection);
    // Nothing is edited in place: the check boxes toggle and the agenda cells open their menus.
    m_tableViewMeetingLinks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table never needs to scroll by itself: sizeLinksTable() makes it as high as all its
    // rows, and the inspector's scroll area moves it along with the other sections.
    m_tableViewMeetingLinks->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableViewMeetingLinks->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Headings and texts span the row.
    connect(m_links, &QAbstractItemModel::modelReset, m_tableViewMeetingLinks, [this] {
        // Spans are tied to row numbers, not to contents. Left in place, those of the previous
        // list would merge the cells of whatever rows now stand there.
        m_tableViewMeetingLinks->clearSpans();
        for (int row = 0; row < m_links->rowCount(); ++row) {
            // A row without a live meeting is a heading or a text, so it has no agenda cell of its
            // own to show.
            if (m_links->rows().at(row).meeting.expired())
                m_tableViewMeetingLinks->setSpan(row, 0, 1, VLEntryLinksModel::ColumnCount);
        }
        fitLinksColumns();
    });
    auto* view = new QWidget;
    auto* box = new QVBoxLayout(view);
    // The bottom margin is the one sizeLinksTable() adds to the section's height; change them
    // together through the constant.
    box->setContentsMargins(8, 0, 8, linksSectionMargin);
    box->addWidget(m_tableViewMeetingLinks);
    return view;
}

// Builds a button whose menu calls the given member function with the tag of the chosen item, so
// the start and the due date share one menu layout and differ only in the handler.
KXButton* VLEntryInspectorController::makeMoveButton(const QString& objectName,
                                                     void (VLEntryInspectorController::*move)(int))
{
    auto* button = new KXButton(u"+"_s);
    button->setObjectName(objectName);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(u"+"_s) + 20);
    button->setToolTip(text(u"DateMoveButtonTooltip"_s));
    button->setAccessibleName(text(u"DateMoveButtonTooltip"_s));
    auto* menu = new QMenu(button);
    // The position in this list becomes the tag that movedDate() reads: 0 for a day, 1 for a week,
    // 2 for a month.
    const QStringList keys{u"MoveDate1Day"_s, u"MoveDate1Week"_s, u"MoveDate1Month"_s};
    for (int tag = 0; tag < keys.size(); ++tag) {
        QAction* item = menu->addAction(text(keys[tag]));
        item->setData(tag);
        // The member pointer and the tag are copied into the lambda, since both are gone from the
        // stack by the time the user opens the menu.
        connect(item, &QAction::triggered, this, [this, move, tag] { (this->*move)(tag); });
    }
    button->setPopupMenu(menu);
    return button;
}

// Life cycle

void VLEntryInspectorController::setController(VLPerformController* controller)
{
    m_controller = controller;
    m_attachmentsObserver = NotificationCenter::defaultCenter().addObserver(
        u"VLNumberOfEntryAttachmentItemsDidChanged"_s, &m_document,
        [this](const Notification&) { numberOfEntryAttachmentsDidChange(); });
    // The view was filled once before there was a controller. The participants and the text for a
    // multiple selection come from it, so they are read again now.
    initProps();
}

void VLEntryInspectorController::setEntry(const std::shared_ptr<VLMeetingEntry>& entry)
{
    // Setting the same entry again does nothing, not even a refresh; to show changed values of the
    // current entry, initProps() has to run.
    if (entry == m_entry)
        return;
    m_entry = entry;
    // Another entry's meeting links are reached from their first meeting.
    m_tableViewMeetingLinks->selectionModel()->clearCurrentIndex();
    // Must follow the clearing of the cursor, because updateLookupTables() would otherwise put it
    // back on the same meeting in the new entry's list. It also refills the fields and drops the
    // change flags, so typing for the previous entry has to be committed before this point.
    initProps();
    // An equal note stays in the description as it is, but the typing done for the entry before
    // is no undo of this one's.
    m_edtDescription->document()->clearUndoRedoStacks();
    // Another entry opens at its top, its description too.
    m_scrollView->verticalScrollBar()->setValue(0);
    m_edtDescription->verticalScrollBar()->setValue(0);
}

void VLEntryInspectorController::initProps()
{
    // The lists are rebuilt before the values are shown: showResponsible() looks up its index in
    // the participants, and sizeLinksTable() counts the rows set here.
    updateLookupTables();
    reloadAttachments();
    const bool hasEntry = bool(m_entry);
    if (hasEntry) {
        m_infoLabel->hide();
        m_scrollView->show();
        m_edtTitle->setObjectValue(m_entry->title());
        // The same note again stays as it shows, scrolled where it was.
        if (m_edtDescription->toPlainText() != m_entry->notes())
            m_edtDescription->setObjectValue(m_entry->notes());
        // The stored numbers serve directly as indexes, which is why the items in
        // makeInformationView() follow the same order.
        m_pbType->setCurrentIndex(m_entry->type());
        m_pbState->setCurrentIndex(m_entry->state());
        m_pbPriority->setCurrentIndex(m_entry->priority());
        m_dpStartDate->setObjectValue(m_entry->startDate());
        m_dpDueDate->setObjectValue(m_entry->dueDate());
        m_lblCreatedDate->setText(logDateString(m_entry->created()));
        sizeLinksTable();
    } else {
        m_scrollView->hide();
        m_infoLabel->show();
        // No entry can mean that nothing is selected or that several entries are; only the
        // controller can tell the two apart.
        const bool several = m_controller && m_controller->hasMultipleEntriesSelection();
        m_infoLabel->setText(text(several ? u"MultipleSelection"_s : u"NoSelection"_s));
        m_edtTitle->setObjectValue({});
        m_edtDescription->setObjectValue({});
        // Index -1 leaves a pop-up blank. Index 0 would show a real type, state or priority that
        // belongs to no entry.
        for (QComboBox* popUp : {m_pbType, m_pbState, m_pbPriority})
            popUp->setCurrentIndex(-1);
        m_dpStartDate->setObjectValue({});
        m_dpDueDate->setObjectValue({});
        m_lblCreatedDate->clear();
    }
    showResponsible();
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_edtTitle, m_edtDescription, m_pbType, m_pbState, m_pbPriority, m_cbResponsible,
             m_dpStartDate, m_dpDueDate, m_btnShowLog})
        control->setEnabled(hasEntry);
    // Cleared after the fields are filled, because filling a field that has the focus goes through
    // textChanged and sets its bit. Cleared earlier, a value just loaded would count as typed.
    m_didChangeFlags = 0;
    followFieldHeights();
}

void VLEntryInspectorController::showLastChange()
{
    // Stays null without an entry or with an empty log; text and tool tip are then emptied, so
    // nothing of the previous entry remains.
    const auto* last =
        m_entry && !m_entry->changeLog().isEmpty() ? m_entry->changeLog().last().get() : nullptr;
    // The two-argument form of arg() replaces both markers in one pass, so a percent sign inside
    // the date or the action is not taken for a marker.
    m_lblLastChangeLogEntries->setText(
        last ? u"%1, %2"_s.arg(logDateString(last->dateTime()), last->localizedAction())
             : QString());
    m_lblLastChangeLogEntries->setToolTip(plaintext::asToolTip(m_lblLastChangeLogEntries->text()));
    // The new text may wrap to a different number of lines, so the section's height has to be
    // worked out again.
    followInformationHeight();
}

void VLEntryInspectorController::updateLookupTables()
{
    // Rebuilds the list without a typed text to narrow it, so a list shortened by earlier typing
    // does not carry over to the next display.
    setResponsibleItems(QString());
    // The cursor stays on its meeting, which a new or removed link moves to the other group.
    const QModelIndex cursor = m_tableViewMeetingLinks->currentIndex();
    // Held as a meeting, not as a row, since rows are about to move. Without a cursor the row is
    // -1, value() returns an empty item and the pointer is null.
    const auto cursorMeeting = m_links->rows().value(cursor.row()).meeting.lock();
    // Only the current meetings, by uid: links to archived meetings and templates stay out.
    m_links->setRows(
        m_entry ? VLEntryLinksModel::rowsForEntry(*m_entry, m_document.project()->meetingsActive())
                : QList<VLEntryLinkDataItem>());
    const int cursorRow = m_links->rowOfMeeting(cursorMeeting.get());
    if (cursorRow >= 0) {
        // NoUpdate moves the current cell without selecting anything, and the column is kept, so
        // the keyboard user stays on the check box or the agenda cell they were on.
        m_tableViewMeetingLinks->selectionModel()->setCurrentIndex(
            m_links->index(cursorRow, cursor.column()), QItemSelectionModel::NoUpdate);
    }
}

void VLEntryInspectorController::sizeLinksTable()
{
    // Three rows, headings included, give 3 * 22 + 5 = 71 for the table and 71 + 8 = 79 for the
    // section. The row height must match the fixed section size set in makeLinksView().
    const int height = m_links->rowCount() * linkRowHeight + linksTableMargin;
    m_tableViewMeetingLinks->setFixedHeight(height);
    m_sectionMeetingLinks->applyContentHeight(height + linksSectionMargin);
}

void VLEntryInspectorController::fitLinksColumns()
{
    // The meeting names get the width they need, up to three fifths of the table.
    QTableView& table = *m_tableViewMeetingLinks;
    // QTableView declares its override of sizeHintForColumn() protected, while the base class has
    // it public, hence the call through the base type.
    const int wanted =
        static_cast<const QAbstractItemView&>(table).sizeHintForColumn(VLEntryLinksModel::Meeting);
    // In a viewport 300 pixels wide the cap is 180: names that want 120 get 120, names that want
    // 220 get 180. The stretching agenda column fills the rest, so it keeps at least two fifths.
    table.setColumnWidth(VLEntryLinksModel::Meeting,
                         std::min(wanted, table.viewport()->width() * 3 / 5));
}

void VLEntryInspectorController::setResponsibleItems(const QString& typed)
{
    // A new list makes the box choose an item; the text in the box stays as it was.
    QLineEdit* editor = m_cbResponsible->lineEdit();
    // Text and cursor are saved before the model changes, since the box overwrites its editor
    // whenever its current item changes.
    const QString shown = editor->text();
    const int cursor = editor->cursorPosition();
    m_participants->setParticipants(
        VLResponsibleListModel::narrowed(m_controller ? m_controller->projectParticipants()
                                                      : QList<std::shared_ptr<VLParticipant>>(),
                                         typed));
    // No item is current while the user types. This also empties the editor, so the text goes back
    // only afterwards.
    m_cbResponsible->setCurrentIndex(-1);
    editor->setText(shown);
    // setText() leaves the cursor at the end; without this line, typing in the middle of a name
    // would jump to its end after each letter.
    editor->setCursorPosition(cursor);
}

void VLEntryInspectorController::showResponsible()
{
    const auto responsible = m_entry ? m_entry->responsible() : nullptr;
    // -1 when the responsible person is not in the list. The name is still shown below, since it
    // comes from the entry and not from the list.
    const int index = int(m_participants->participants().indexOf(responsible));
    m_cbResponsible->setCurrentIndex(responsible ? index : -1);
    // Follows setCurrentIndex(), which writes its own text into the editor: the item's text, or
    // nothing for -1.
    m_cbResponsible->setEditText(responsible ? responsible->displayNameWithCompany() : QString());
    // With the cursor at the start, a name wider than the box shows its beginning instead of its
    // end.
    m_cbResponsible->lineEdit()->setCursorPosition(0);
}

void VLEntryInspectorController::focusFirstEdit()
{
    // Does nothing without an entry, when the field is disabled, or in a hidden inspector, where
    // the focus would go to a control the user cannot see.
    if (isHidden() || !m_entry)
        return;
    m_edtTitle->setFocus(Qt::OtherFocusReason);
}

void VLEntryInspectorController::focusNewTitle()
{
    // Prepared before the focus is given, since it is the arrival of the focus that has to trigger
    // the selection.
    kx::selectNewNameWhenFocused(*m_edtTitle);
    focusFirstEdit();
}

bool VLEntryInspectorController::isHidden() const
{
    // QWidget::isHidden() tells only whether that one widget was hidden itself, not whether an
    // ancestor was. The walk up the parents finds a closed pane around the inspector as well.
    for (const QWidget* widget = m_view; widget; widget = widget->parentWidget()) {
        if (widget->isHidden())
            return true;
    }
    return false;
}

// Sections

bool VLEntryInspectorController::sectionTitleExpanded() const
{
    return m_sectionTitle->isExpanded();
}

void VLEntryInspectorController::setSectionTitleExpanded(bool expanded)
{
    m_sectionTitle->setExpanded(expanded);
}

bool VLEntryInspectorController::sectionDescriptionExpanded() const
{
    return m_sectionDescription->isExpanded();
}

void VLEntryInspectorController::setSectionDescriptionExpanded(bool expanded)
{
    m_sectionDescription->setExpanded(expanded);
}

bool VLEntryInspectorController::sectionInformationExpanded() const
{
    return m_sectionInformation->isExpanded();
}

void VLEntryInspectorController::setSectionInformationExpanded(bool expanded)
{
    m_sectionInformation->setExpanded(expanded);
}

bool VLEntryInspectorController::sectionLinksExpanded() const
{
    return m_sectionMeetingLinks->isExpanded();
}

void VLEntryInspectorController::setSectionLinksExpanded(bool expanded)
{
    m_sectionMeetingLinks->setExpanded(expanded);
}

bool VLEntryInspectorController::sectionAttachmentsExpanded() const
{
    return m_sectionAttachments->isExpanded();
}

void VLEntryInspectorController::setSectionAttachmentsExpanded(bool expanded)
{
    // A request made while a section is moving is dropped, not kept for later;
    // sectionAttachmentsExpanded() tells the caller which state holds.
    if (!inAnimation())
        m_sectionAttachments->setExpanded(expanded);
}

bool VLEntryInspectorController::inAnimation() const
{
    // One moving section counts for all five. Toggles and height updates share this check, so they
    // do not interfere with a running animation.
    for (const VLInspectorSection* section :
         {m_sectionTitle, m_sectionDescription, m_sectionInformation, m_sectionMeetingLinks,
          m_sectionAttachments}) {
        if (section->isAnimating())
            return true;
    }
    return false;
}

void VLEntryInspectorController::toggleTitle()
{
    // Losing the focus makes eventFilter() commit the typed title, so it is in the document before
    // its section folds away. This happens even if toggle() then refuses to move.
    if (m_edtTitle->hasFocus())
        m_edtTitle->clearFocus();
    toggle(m_sectionTitle);
}

void VLEntryInspectorController::toggleDescription()
{
    // As with the title, the note is committed through the loss of focus before the section
    // closes.
    if (m_edtDescription->hasFocus())
        m_edtDescription->clearFocus();
    toggle(m_sectionDescription);
}

void VLEntryInspectorController::toggleInformation()
{
    toggle(m_sectionInformation);
}

void VLEntryInspectorController::toggleMeetinglinks()
{
    toggle(m_sectionMeetingLinks);
}

void VLEntryInspectorController::toggleAttachments()
{
    toggle(m_sectionAttachments);
}

void VLEntryInspectorController::toggle(VLInspectorSection* section)
{
    // A click during an animation is ignored instead of queued, so two sections never start to
    // move against each other from here.
    if (!inAnimation())
        section->animateToggle();
}

// This and the accessors after it pass straight through to their section. The content height is
// the resting height a section returns to, separate from the closing height that
// followFieldHeights() adjusts.
double VLEntryInspectorController::contentHeightTitle() const
{
    return m_sectionTitle->contentHeight();
}

void VLEntryInspectorController::setContentHeightTitle(double height)
{
    m_sectionTitle->setContentHeight(height);
}

void VLEntryInspectorController::applyContentHeightTitle(double height)
{
    m_sectionTitle->applyContentHeight(height);
}

double VLEntryInspectorController::contentHeightDescription() const
{
    return m_sectionDescription->contentHeight();
}

void VLEntryInspectorController::setContentHeightDescription(double height)
{
    m_sectionDescription->setContentHeight(height);
}

void VLEntryInspectorController::applyContentHeightDescription(double height)
{
    m_sectionDescription->applyContentHeight(height);
}

double VLEntryInspectorController::contentHeightInformation() const
{
    return m_sectionInformation->contentHeight();
}

void VLEntryInspectorController::setContentHeightInformation(double height)
{
    m_sectionInformation->setContentHeight(height);
}

void VLEntryInspectorController::applyContentHeightInformation(double height)
{
    m_sectionInformation->applyContentHeight(height);
}

double VLEntryInspectorController::contentHeightMeetingLinks() const
{
    return m_sectionMeetingLinks->contentHeight();
}

void VLEntryInspectorController::setContentHeightMeetingLinks(double height)
{
    m_sectionMeetingLinks->setContentHeight(height);
}

void VLEntryInspectorController::applyContentHeightMeetingLinks(double height)
{
    m_sectionMeetingLinks->applyContentHeight(height);
}

double VLEntryInspectorController::contentHeightAttachments() const
{
    return m_sectionAttachments->contentHeight();
}

void VLEntryInspectorController::setContentHeightAttachments(double height)
{
    m_sectionAttachments->setContentHeight(height);
}

void VLEntryInspectorController::applyContentHeightAttachments(double height)
{
    m_sectionAttachments->applyContentHeight(height);
}

void VLEntryInspectorController::followFieldHeights()
{
    // Heights set during an animation would compete with it, so the update is skipped; the next
    // change of text, focus or room calls this again.
    if (inAnimation())
        return;
    // The fields' own heights give the open sections theirs; the content heights stay, so a
    // section closed and opened again comes back at its resting height.
    if (m_sectionTitle->isExpanded())
        m_sectionTitle->setClosingHeight(m_edtTitle->sizeHint().height() + titleMargin);
    // A collapsed section is left alone, as the field's height must not open it.
    if (m_sectionDescription->isExpanded())
        m_sectionDescription->setClosingHeight(m_edtDescription->sizeHint().height() +
                                               descriptionMargin);
}

void VLEntryInspectorController::boundDescriptionToRoom()
{
    // The open description takes at most half of what the inspector shows at once, so that the
    // fields below it stay in view, never less than the field's resting height.
    const int room = m_scrollView->viewport()->height() / 2 - descriptionMargin;
    // A viewport of 600 allows 600 / 2 - 9 = 291. One of 120 would allow only 51, so a field
    // resting at 74 keeps its 74.
    m_edtDescription->setMaxSize({0, std::max(m_edtDescription->defaultHeight(), qreal(room))});
    // A new limit can change the height of the field at once, and the section around it has to
    // follow without waiting for the next keystroke.
    followFieldHeights();
}

void VLEntryInspectorController::followInformationHeight()
{
    QWidget* content = m_sectionInformation->content();
    // The height is meaningful only once the content has a width. Before that, or when the
    // layout's height does not depend on its width, the result is -1 and the section stays as it
    // is.
    const int height = content->width() > 0 ? content->heightForWidth(content->width()) : -1;
    // Applying a height can resize the content, which leads back here through eventFilter().
    // Stopping at an equal height ends that circle; the stored height is a double, hence the
    // rounding.
    if (height > 0 && !inAnimation() && height != qRound(m_sectionInformation->contentHeight()))
        m_sectionInformation->applyContentHeight(height);
}

// Edits

bool VLEntryInspectorController::eventFilter(QObject* watched, QEvent* event)
{
    // A narrower or wider inspector wraps the last change anew.
    // Compared by address: the content also sends events while its section is destroyed, when
    // no call may reach the section.
    if (event->type() == QEvent::Resize && watched == m_informationContent)
        followInformationHeight();
    if (event->type() == QEvent::Resize && watched == m_scrollViewport)
        boundDescriptionToRoom();
    // The filter watches the two tables' viewports, told apart by their parent: a viewport still
    // sends events while its table is destroyed, when no call may reach the table.
    const QObject* table = watched->parent();
    if (table && table == m_tableViewMeetingLinks && event->type() == QEvent::Resize)
        fitLinksColumns();
    if (table && table == m_tableViewAttachments) {
        // Drag events on the attachments list are answered here in full and return true, so the
        // table's own drop handling does not see them.
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (acceptsAttachmentDrop(*drag)) {
                // The files are offered as a copy whatever the source proposes, so it is not told
                // that they were moved away. The drop below must answer the same way.
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (acceptsAttachmentDrop(*drop)) {
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
                dropAttachments(vlentriesdrop::droppedFiles(*drop->mimeData()));
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            // Other events of this viewport go straight on; the field and focus handling below
            // does not concern it.
            return QObject::eventFilter(watched, event);
        }
    }
    const bool textField = watched == m_edtTitle || watched == m_edtDescription;
    if (textField && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return breaks the line; Tab or leaving the field ends the edit.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::AltModifier)) {
            // Inserted by hand, and true returned, so that the field does not also act on the key.
            // With Alt held, the key goes through to the field unchanged.
            static_cast<QPlainTextEdit*>(watched)->insertPlainText(u"\n"_s);
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // Opening the box's own list or switching to another window takes the focus away without
        // ending the edit. For those two reasons the responsible name is neither checked nor
        // committed.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (watched == m_edtTitle)
            onTitleDidChange();
        else if (watched == m_edtDescription)
            onDescriptionDidChange();
        else if (m_cbResponsible && watched == m_cbResponsible && reason != Qt::PopupFocusReason &&
                 reason != Qt::ActiveWindowFocusReason) {
            if (!responsibleTextIsValid()) {
                // An unknown name cannot be left: the box takes the focus back.
                QTimer::singleShot(0, m_cbResponsible, [box = QPointer(m_cbResponsible)] {
                    if (box)
                        box->setFocus(Qt::OtherFocusReason);
                });
            } else {
                // Reached for an empty box or a known name; the handler itself checks whether
                // anything was typed.
                onResponsibleDidChange();
            }
        }
        // A filter runs before the widget gets the event, so the height is read later, when the
        // field has dealt with the change of focus.
        if (textField)
            QTimer::singleShot(0, this, &VLEntryInspectorController::followFieldHeights);
    } else if (textField && event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, this, &VLEntryInspectorController::followFieldHeights);
    }
    // Focus events are only observed, never swallowed: the widgets still need them to draw their
    // cursor and frame.
    return QObject::eventFilter(watched, event);
}

// Makes one change to the current entry and names its undo step. The entry must not be null, and
// the callers compare old and new values, as this would record a step even for an equal one.
void VLEntryInspectorController::changeEntry(const QVariant& value, const QString& key,
                                             const QString& undoKey)
{
    // The change comes before the name, so that the name goes to the step just recorded and not to
    // the one before it.
    m_document.changeMeetingEntryValueForKey(m_entry, value, key);
    m_document.undoManager().setActionName(text(undoKey));
}

void VLEntryInspectorController::onTitleDidChange()
{
    // Passing through the field without typing writes nothing, even where the field returns the
    // text in a slightly different form from the stored one.
    if (!m_entry || !(m_didChangeFlags & TitleFlag))
        return;
    const QString title = m_edtTitle->toPlainText();
    // Typing that ends at the old title leaves no step in the undo history.
    if (title != m_entry->title())
        changeEntry(title, u"title"_s, u"UndoChangeEntryTitle"_s);
}

void VLEntryInspectorController::onDescriptionDidChange()
{
    // The same rule as for the title: no entry or no typing, no change.
    if (!m_entry || !(m_didChangeFlags & NotesFlag))
        return;
    const QString notes = m_edtDescription->toPlainText();
    if (notes != m_entry->notes())
        changeEntry(notes, u"notes"_s, u"UndoChangeEntryNotes"_s);
}

void VLEntryInspectorController::onTypDidChange(int index)
{
    // An index below zero is a blank pop-up, and choosing the same type again must not create an
    // undo step.
    if (!m_entry || index < 0 || index == m_entry->type())
        return;
    // A title still named after the old type follows the new one, in the same step.
    VLChangeBatch batch(m_document, text(u"UndoChangeEntryType"_s),
                        VLChangeBatch::Notifications::Posted);
    // A change can notify observers, and one of them may set another entry here. The local pointer
    // keeps both changes on the same entry and keeps it alive between them.
    const auto entry = m_entry;
    // Compares with the default name of the old type, so it must run before the type changes. An
    // entry of type 0 still bearing that type's default name takes the default name of type 2 when
    // 2 is chosen; a title the user wrote stays.
    if (entry->title() == VLPerformController::defaultEntryNameForType(quint64(entry->type())))
        m_document.changeMeetingEntryValueForKey(
            entry, VLPerformController::defaultEntryNameForType(quint64(index)), u"title"_s);
    m_document.changeMeetingEntryValueForKey(entry, index, u"type"_s);
}

void VLEntryInspectorController::onStateDidChange(int index)
{
    // The index is the state's stored number; a blank or unchanged choice is ignored, and the
    // priority below works the same way.
    if (m_entry && index >= 0 && index != m_entry->state())
        changeEntry(index, u"state"_s, u"UndoChangeEntryState"_s);
}

void VLEntryInspectorController::onPriorityDidChange(int index)
{
    if (m_entry && index >= 0 && index != m_entry->priority())
        changeEntry(index, u"priority"_s, u"UndoChangeEntryPriority"_s);
}

void VLEntryInspectorController::onResponsibleTextEdited(const QString& typed)
{
    // Marks the name as typed, which onResponsibleDidChange() requires, then narrows the list to
    // the text. The entry itself changes only on Return, on leaving the box or on choosing an
    // item.
    m_didChangeFlags |= ResponsibleFlag;
    setResponsibleItems(typed);
    // The list opens while something matches and closes when nothing does, so no empty list hangs
    // below the box.
    kx::setExpanded(*m_cbResponsible, m_participants->rowCount() > 0);
}

// Returns null when the text names nobody, which responsibleTextIsValid() uses as its test.
std::shared_ptr<VLParticipant> VLEntryInspectorController::participantNamedInBox() const
{
    // A whole name names its participant whatever the narrowed list still holds.
    return VLResponsibleListModel::participantNamed(m_controller
                                                        ? m_controller->projectParticipants()
                                                        : QList<std::shared_ptr<VLParticipant>>(),
                                                    m_cbResponsible->currentText());
}

bool VLEntryInspectorController::responsibleTextIsValid() const
{
    // An empty box is a valid answer, as it is the way to take the responsible person away; any
    // other text has to name a participant.
    return kx::isNullOrEmpty(m_cbResponsible->currentText()) || participantNamedInBox();
}

void VLEntryInspectorController::onResponsibleDidChange()
{
    // Runs on Return and again when the focus leaves the box. An unknown name is left standing
    // here, and the second run makes no further undo step because setResponsible() finds nothing
    // changed.
    if (!m_entry || !(m_didChangeFlags & ResponsibleFlag) || !responsibleTextIsValid())
        return;
    setResponsible(participantNamedInBox());
}

void VLEntryInspectorController::onResponsibleChosen(int index)
{
    m_didChangeFlags |= ResponsibleFlag;
    // The index counts in the list as narrowed by the typing, so it has to be resolved by the list
    // model and not by the project's full list.
    if (m_entry && index >= 0)
        setResponsible(m_participants->participantAt(index));
}

void VLEntryInspectorController::setResponsible(const std::shared_ptr<VLParticipant>& participant)
{
    // Compares pointers, so the same participant chosen again records nothing. A null participant
    // clears the field; the callers make sure that there is an entry.
    if (participant != m_entry->responsible())
        changeEntry(QVariant::fromValue(participant), u"responsible"_s,
                    u"UndoChangeEntryResponsible"_s);
}

void VLEntryInspectorController::comboBoxDidPerformDragOperation(VLDraggableComboBox* comboBox,
                                                                 const QByteArray& data)
{
    if (comboBox != m_cbResponsible || !m_entry)
        return;
    // The data names the dragged participants by uid, the first one counts.
    const QByteArray first = data.split('\n').value(0).trimmed();
    // Data of "12" and "15" on two lines yields uid 12. Empty data or text that is no number
    // leaves ok false, and the drop changes nothing.
    bool ok = false;
    const quint64 uid = first.toULongLong(&ok);
    if (!ok)
        return;
    const auto& participants = m_document.project()->participants();
    // Looked up among all participants of the project, whatever the box lists at the moment; a uid
    // the project does not know is ignored.
    const auto found = participants.find(uid);
    if (found != participants.end())
        setResponsible(found->second);
}

void VLEntryInspectorController::onStartDateDidChange()
{
    // An action without a prior edit of the picker's text is ignored, as is one without an entry.
    if (!m_entry || !(m_didChangeFlags & StartDateFlag))
        return;
    const QDateTime date = m_dpStartDate->objectValue();
    // Invalid dates compare equal, so emptying a picker that had no date records nothing, while
    // emptying one that had a date clears it through dateValue().
    if (date != m_entry->startDate())
        changeEntry(dateValue(date), u"startDate"_s, u"UndoChangeEntryStartDate"_s);
}

void VLEntryInspectorController::onDueDateDidChange()
{
    if (!m_entry || !(m_didChangeFlags & DueDateFlag))
        return;
    const QDateTime date = m_dpDueDate->objectValue();
    if (date != m_entry->dueDate())
        changeEntry(dateValue(date), u"dueDate"_s, u"UndoChangeEntryDueDate"_s);
}

void VLEntryInspectorController::onMoveStartDate(int tag)
{
    // Counts from the date stored in the entry, not from text still being typed in the picker.
    // Every choice moves the date forward, so no comparison with the old value is needed.
    if (m_entry)
        changeEntry(movedDate(m_entry->startDate(), tag), u"startDate"_s,
                    u"UndoChangeEntryStartDate"_s);
}

void VLEntryInspectorController::onMoveDueDate(int tag)
{
    if (m_entry)
        changeEntry(movedDate(m_entry->dueDate(), tag), u"dueDate"_s, u"UndoChangeEntryDueDate"_s);
}

void VLEntryInspectorController::onShowChangeLogClicked()
{
    if (m_entry)
        VLEntryLogViewerController::showLogForEntry(m_document, m_entry, m_btnShowLog);
}

// Meeting links

void VLEntryInspectorController::onMeetingCheckedChanged(int row, bool checked)
{
    if (!m_entry)
        return;
    // Headings have no meeting, and a row out of range gives an empty item, so both end at the
    // next check. The locked pointer also keeps the meeting alive while the document changes and
    // the rows are rebuilt.
    const auto meeting = m_links->rows().value(row).meeting.lock();
    if (!meeting)
        return;
    // Taking the focus from a text field commits its typing first, so the refresh after the link
    // change does not overwrite it.
    m_tableViewMeetingLinks->setFocus(Qt::OtherFocusReason);
    // The link is looked up in the entry instead of trusting the row. Only a difference between
    // the box and the entry leads to a change, so a repeated call has no effect.
    const auto link = m_entry->meetingLinkWithMeeting(meeting.get());
    // The document's notification shows the entry anew, the meeting in its other group.
    if (checked && !link) {
        m_document.entryAddMeetingLink(m_entry,
                                       std::make_shared<VLEntryMeetingLink>(meeting.get()));
        m_document.undoManager().setActionName(text(u"UndoAddEntryMeetingLink"_s));
    } else if (!checked && link) {
        m_document.entryRemoveMeetingLink(m_entry, link);
        m_document.undoManager().setActionName(text(u"UndoRemoveEntryMeetingLink"_s));
    }
}

void VLEntryInspectorController::onAgendaItemChanged(int row, int popUpIndex)
{
    if (!m_entry)
        return;
    const auto meeting = m_links->rows().value(row).meeting.lock();
    if (!meeting)
        return;
    const auto link = m_entry->meetingLinkWithMeeting(meeting.get());
    // Turns the pop-up's index into a position in the meeting's agenda. Were firstAgendaItemIndex
    // 2, index 4 would give position 2, the third agenda item.
    const qsizetype position = popUpIndex - VLEntryLinksModel::firstAgendaItemIndex;
    // Null for positions below zero or past the end, so an index without an agenda item never
    // reaches at().
    VLMeetingAgendaItem* agendaItem = position >= 0 && position < meeting->agendaItems().size()
                                          ? meeting->agendaItems().at(position).get()
                                          : nullptr;
    // Index 0 is the deliberate choice of no agenda item. Any other index without an item is not a
    // choice and must not clear the link.
    if (!agendaItem && popUpIndex != 0)
        return;
    if (link) {
        // Choosing the item already linked records no undo step.
        if (link->agendaItem() == agendaItem)
            return;
        // The link itself stays and only its agenda item changes; null keeps the entry linked to
        // the meeting as a whole.
        m_document.changeEntryMeetingLinkValueForKey(link, QVariant::fromValue(agendaItem),
                                                     u"agendaItem"_s);
        m_document.undoManager().setActionName(text(u"UndoChangeEntryAgendaItem"_s));
    } else if (agendaItem) {
        // Choosing an agenda item of a meeting not yet linked creates the link together with its
        // item, as a single undo step. Choosing no item there does nothing, since there is no link
        // to change.
        m_document.entryAddMeetingLink(
            m_entry, std::make_shared<VLEntryMeetingLink>(meeting.get(), agendaItem));
        m_document.undoManager().setActionName(text(u"UndoAddEntryMeetingLink"_s));
    }
}
