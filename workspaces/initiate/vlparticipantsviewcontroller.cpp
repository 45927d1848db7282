/*
 * Shows the project's groups, the participants of the chosen group and a card for the chosen
 * participant, and turns buttons, keys, menu commands and drags into document changes. Selecting a
 * group sets m_currentGroupUID and rebuilds the participants list; selecting a participant there
 * fills the card. Adding, renaming and deleting run under m_ignoreReload, so that document
 * notifications do not rebuild the lists halfway through. m_selectionMuted keeps a table that is
 * being refilled from acting as if the user had selected something. The document is observed from
 * viewDidAppear to viewDidDisappear, and reloadData catches up on what changed in between.
 */
#include "workspaces/initiate/vlparticipantsviewcontroller.h"

#include "controls/kxbutton.h"
#include "controls/kxmenu.h"
#include "controls/kxsplitview.h"
#include "controls/plaintext.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfilterfield.h"
#include "controls/rwfooterview.h"
#include "controls/rwsimpletablerowview.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/defaults.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "model/vldistributiongroup.h"
#include "model/vlparticipant.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/distributiongrouprows.h"
#include "workspaces/common/participantlistrules.h"
#include "workspaces/common/tabledataitemlistmodel.h"
#include "workspaces/initiate/participantauthorfield.h"
#include "workspaces/initiate/vlparticipantsdeletewarningsheetcontroller.h"
#include "workspaces/initiate/vlparticipantsimportcontroller.h"
#include "workspaces/initiate/vlpeoplepickercontroller.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

const QString VLParticipantsViewController::stringsTable = u"VLParticipantsViewStrings"_s;

namespace {

using Participants = QList<std::shared_ptr<VLParticipant>>;
using Self = VLParticipantsViewController;

// Keys of the view state that viewState writes. Changing one orphans the values already stored
// under the old name.
const QString tabIndexKey = u"VLPrefsSelectedTabViewItemIndex"_s;
const QString groupSelectionKey = u"VLPrefsGroupSelection"_s;
const QString participantsSelectionKey = u"VLPrefsParticipantsSelection"_s;
const QString searchStringKey = u"VLPrefsParticipantsSearchString"_s;
// The vCard again under the type other programs read.
const QString vCardMimeType = u"text/vcard"_s;

// Starting sizes in pixels. The pane widths also serve as shares when the split view gets less or
// more room than their sum.
constexpr int pageHeight = 340;
constexpr int groupsPaneWidth = 170;
constexpr int participantsPaneWidth = 230;
constexpr int cardPaneWidth = 600;

QString text(const QString& key)
{
    return Strings::text(Self::stringsTable, key);
}

// The selected rows, sorted and each once. A selection keeps the order in which it was made, so
// callers that take the first row or compare two row lists depend on the sorting: picking row 5
// and then row 2 gives {2, 5}.
QList<int> ascendingRows(const QItemSelectionModel& selection)
{
    QList<int> rows;
    const QModelIndexList indexes = selection.selectedRows();
    for (const QModelIndex& index : indexes)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// An index set of the view state; none when the entry is missing or of another kind.
std::optional<QList<qint64>> indexSet(const QVariantMap& state, const QString& key)
{
    const QVariant value = state.value(key);
    // The type must match exactly. A missing key gives an invalid variant and fails here too, and
    // a list of plain int is refused, which is why viewState stores its rows as qint64.
    if (value.metaType() != QMetaType::fromType<QList<qint64>>())
        return std::nullopt;
    return value.value<QList<qint64>>();
}

// The participants list: a drag carries the participants of the selected rows.
class ParticipantsTableView : public RWDeleteKeyEnabledTableView
{
public:
    ParticipantsTableView(VLParticipantsViewController& page, QWidget* parent)
        : RWDeleteKeyEnabledTableView(parent)
        , m_page(&page)
    {}

protected:
    // An enter event is also a move event, so both go through the same test, and the answer
    // follows the pointer as it moves between and over rows.
    void dragEnterEvent(QDragEnterEvent* event) override { acceptCandidates(*event); }
    void dragMoveEvent(QDragMoveEvent* event) override { acceptCandidates(*event); }
    void dropEvent(QDropEvent* event) override
    {
        // The position and the data are tested anew at the drop, and the import has to succeed
        // before the action is accepted. On failure the event is ignored, so the drag source does
        // not see a completed copy.
        if (betweenRows(event->position().toPoint()) && m_page &&
            m_page->dropCandidates(*event->mimeData()))
            event->acceptProposedAction();
        else
            event->ignore();
    }

    // Replaces the view's own drag, so that the page supplies the data and learns when the drag
    // has ended. beginDrag returns null when the selected rows hold no participant, and then no
    // drag starts.
    void startDrag(Qt::DropActions) override
    {
        QMimeData* data = m_page ? m_page->beginDrag(ascendingRows(*selectionModel())) : nullptr;
        if (!data)
            return;
        // The drag takes ownership of the mime data through setMimeData.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // Does not return until the drag is over, with events handled meanwhile. The page may be
        // gone by then, so the pointer is tested again before endDrag.
        drag->exec(Qt::CopyAction);
        if (m_page)
            m_page->endDrag();
    }

private:
    void acceptCandidates(QDragMoveEvent& event)
    {
        if (betweenRows(event.position().toPoint()) && m_page &&
            m_page->canDropCandidates(*event.mimeData()))
            event.acceptProposedAction();
        else
            event.ignore();
    }
    // Near a row's top or bottom edge, or below the last row.
    bool betweenRows(const QPoint& position) const
    {
        const QModelIndex index = indexAt(position);
        if (!index.isValid())
            return true;
        const QRect rect = visualRect(index);
        // A fifth of the row height, but at least 2 and at most 12 pixels. A row 40 high whose top
        // is at 100 has its bottom at 139 and a margin of 8: positions up to 107 and from 132 on
        // count as between rows, 108 to 131 as on the row.
        const int margin = std::clamp(rect.height() / 5, 2, 12);
        return position.y() - rect.top() < margin || rect.bottom() - position.y() < margin;
    }

    // Becomes null when the page is destroyed, so the event handlers test it before each use.
    QPointer<VLParticipantsViewController> m_page;
};

// Settings shared by both tables. The custom context menu policy is what makes them emit
// customContextMenuRequested, to which buildMenus connects.
void setUpTable(RWDeleteKeyEnabledTableView& table, const QString& name)
{
    table.setObjectName(name);
    table.horizontalHeader()->hide();
    table.horizontalHeader()->setStretchLastSection(true);
    table.verticalHeader()->hide();
    table.setShowGrid(false);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without this policy the right click would not reach showContextMenu.
    table.setContextMenuPolicy(Qt::CustomContextMenu);
}

} // namespace

// The groups table's rows: group names can be edited, and participants dropped on a group.
class VLParticipantsViewController::GroupsModel : public TableDataItemListModel
{
public:
    explicit GroupsModel(VLParticipantsViewController& page)
        : TableDataItemListModel(&page)
        , m_page(page)
    {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The editor opens with the text the row displays, so a rename starts from the current
        // name and not from an empty field.
        if (role == Qt::EditRole)
            return TableDataItemListModel::data(index, Qt::DisplayRole);
        return TableDataItemListModel::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Dragging is taken away from all rows; editing and dropping are given just to rows that
        // stand for a group. Rows such as the one for all participants can therefore be neither
        // renamed nor dropped on.
        Qt::ItemFlags flags = TableDataItemListModel::flags(index) & ~Qt::ItemIsDragEnabled;
        if (index.isValid() && index.row() < rows().size() &&
            rows().at(index.row()).represented<VLDistributionGroup>())
            flags |= Qt::ItemIsEditable | Qt::ItemIsDropEnabled;
        return flags;
    }

    // The rename runs after the editor has closed: it rebuilds the rows.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        // The row number and the text are copied, since the model index may not outlive this call.
        // The queued call tests the page first, as it may be destroyed before the call runs. True
        // is returned before the rename has happened; renameGroupAtRow may still turn it down.
        QMetaObject::invokeMethod(
            &m_page,
            [page = QPointer(&m_page), row = index.row(), name = value.toString()] {
                if (page)
                    page->renameGroupAtRow(row, name);
            },
            Qt::QueuedConnection);
        return true;
    }

    QStringList mimeTypes() const override { return {VLParticipant::pasteboardType}; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

    bool canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                         const QModelIndex& parent) const override
    {
        // Qt reports a drop on an item as row -1 with the item as the parent. A drop between two
        // rows has a row of 0 or more and is refused, because it names no group.
        return data && row < 0 && parent.isValid() &&
               m_page.canDropParticipantsOnGroupRow(*data, parent.row());
    }

    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override
    {
        // Checked again at the drop, because the view's earlier question may be out of date by
        // then.
        return canDropMimeData(data, action, row, column, parent) &&
               m_page.dropParticipantsOnGroupRow(*data, parent.row());
    }

private:
    VLParticipantsViewController& m_page;
};

// The two models are made before buildContent, which hands them to the tables. buildMenus comes
// after loadView because it uses the page's view, its buttons and its tables, and the first
// message needs the card to exist.
VLParticipantsViewController::VLParticipantsViewController(VLDocument& document, QObject* parent)
    : VLDisclosureViewController(&document, parent)
    , m_groupsModel(new GroupsModel(*this))
    , m_participantsModel(new TableDataItemListModel(this))
    , m_draggedItemsClearTimer(new QTimer(this))
{
    setTitle(text(u"Title"_s));
    loadView(buildContent());
    buildMenus();
    // Runs once per start. endDrag starts it and beginDrag stops it, so the dragged items remain
    // readable for a short while after a drag and are then released.
    m_draggedItemsClearTimer->setSingleShot(true);
    m_draggedItemsClearTimer->setInterval(draggedItemsClearDelay);
    connect(m_draggedItemsClearTimer, &QTimer::timeout, this,
            [this] { this->document()->currentDraggedItems().clear(); });
    setMessage(u"NoSelection"_s);
}

VLParticipantsViewController::~VLParticipantsViewController() = default;

// Builds the widget tree and returns its root without a parent; the constructor passes it to
// loadView. The models must exist already, and the member pointers set here are used by almost
// everything else on the page.
QWidget* VLParticipantsViewController::buildContent()
{
    auto* content = new QWidget;
    content->setObjectName(u"VLParticipantsView"_s);
    // 170 + 230 + 300 gives a starting width of 700; the layouts take over when the page is
    // resized.
    content->resize(groupsPaneWidth + participantsPaneWidth + 300, pageHeight);

    m_edtSearch = new RWFilterField(content);
    m_edtSearch->setObjectName(u"edtSearch"_s);
    m_edtSearch->setPlaceholderText(text(u"Search"_s));
    m_edtSearch->setAccessibleName(text(u"Search"_s));
    // A search filters the participants of the shown group, or all participants when no group is
    // shown. The groups table is not affected.
    connect(m_edtSearch, &RWFilterField::filterAction, this,
            [this] { reloadParticipants(m_edtSearch->text()); });

    m_tvDistributionGroups = new RWDeleteKeyEnabledTableView;
    setUpTable(*m_tvDistributionGroups, u"tvDistributionGroups"_s);
    // The model must be set before the selection signal is connected below: setModel gives the
    // view a new selection model, and a connection to the earlier one would never fire.
    m_tvDistributionGroups->setModel(m_groupsModel);
    m_tvDistributionGroups->setItemDelegate(new TableDataItemGroupsCell(m_tvDistributionGroups));
    // One group at a time, as the participants list shows a single group. chosenGroupRow relies on
    // this when it takes the first selected row.
    m_tvDistributionGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tvDistributionGroups->setEditTriggers(QAbstractItemView::DoubleClicked |
                                            QAbstractItemView::EditKeyPressed);
    m_tvDistributionGroups->setAccessibleName(text(u"Groups"_s));
    m_tvDistributionGroups->setKeyDelegate(this);
    // A header does not make a section smaller than its minimum size. Without this, rows of
    // separator height would be drawn taller than their rowHeight asks for.
    m_tvDistributionGroups->verticalHeader()->setMinimumSectionSize(
        DistributionGroupRows::separatorRowHeight);
    m_tvDistributionGroups->setAcceptDrops(true);
    // Groups take drops but cannot be dragged, in line with the flags of GroupsModel.
    m_tvDistributionGroups->setDragDropMode(QAbstractItemView::DropOnly);
    m_tvDistributionGroups->setDropIndicatorShown(true);
    connect(m_tvDistributionGroups->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Self::groupSelectionDidChange);

    m_tvParticipants = new ParticipantsTableView(*this, nullptr);
    setUpTable(*m_tvParticipants, u"tvParticipants"_s);
    m_tvParticipants->setModel(m_participantsModel);
    m_tvParticipants->setItemDelegate(new RWSimpleTableRowView(m_tvParticipants));
    // All participant rows have the same fixed height, so this table needs no resizing after
    // setRows, unlike the groups table.
    m_tvParticipants->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tvParticipants->verticalHeader()->setDefaultSectionSize(participantRowHeight);
    // Several participants can be selected, for deletion, for dragging or for a new group. The
    // card then shows its multiple selection state.
    m_tvParticipants->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Participants are edited in the card and not in the list; performEnter sends the Enter key
    // there.
    m_tvParticipants->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tvParticipants->setAccessibleName(text(u"Participants"_s));
    m_tvParticipants->setKeyDelegate(this);
    m_tvParticipants->setDragEnabled(true);
    // Participants are dragged out to groups, and candidates from the people picker are dropped
    // in. ParticipantsTableView overrides both directions, so the model is not asked.
    m_tvParticipants->setDragDropMode(QAbstractItemView::DragDrop);
    m_tvParticipants->setAcceptDrops(true);
    connect(m_tvParticipants->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Self::participantSelectionDidChange);

    // The card's tabs under the project author mark.
    m_cardTabView = new ParticipantCardTabView(*document());
    m_authorField = new ParticipantAuthorField(*document());
    auto* card = new QWidget;
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(4, 0, 0, 0);
    cardColumn->addWidget(m_authorField);
    cardColumn->addWidget(m_cardTabView, 1);

    auto* split = new KXSplitView(Qt::Horizontal);
    split->setObjectName(u"splitView"_s);
    split->addWidget(m_tvDistributionGroups);
    split->addWidget(m_tvParticipants);
    split->addWidget(card);
    // No pane can be dragged down to nothing, so each table and the card remain reachable.
    split->setChildrenCollapsible(false);
    // A wider page widens the list as well as the card, the card three times as much; the
    // first sizes share the room in the proportion of the list to the card.
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 3);
    // The widths add up to 1000, more than the 700 the content starts with, so they act as
    // proportions and not as exact pixels.
    split->setSizes({groupsPaneWidth, participantsPaneWidth, cardPaneWidth});

    // The buttons show just a symbol, so the tooltip text is also their accessible name; without
    // it a screen reader would have no words for them.
    const auto footerButton = [content](const QString& name, const QString& title,
                                        const QString& tooltipKey) {
        auto* button = new KXButton(title, content);
        button->setObjectName(name);
        button->setToolTip(text(tooltipKey));
        button->setAccessibleName(text(tooltipKey));
        button->setFlat(true);
        button->setFixedSize(32, 22);
        return button;
    };
    m_btnAdd = footerButton(u"btnAdd"_s, u"+"_s, u"AddButtonTooltip"_s);
    m_btnDelete = footerButton(u"btnDelete"_s, u"\u2212"_s, u"DeleteButtonTooltip"_s);
    m_btnOptions = footerButton(u"btnOptions"_s, u"\u2026"_s, u"OptionsButtonTooltip"_s);
    // Nothing is selected yet. From here on participantSelectionDidChange decides whether the
    // button can be used.
    m_btnDelete->setEnabled(false);
    connect(m_btnAdd, &QPushButton::clicked, this, &Self::onAddParticipant);
    connect(m_btnDelete, &QPushButton::clicked, this, &Self::onBtnDeleteClicked);
    auto* footer = new RWFooterView(content);
    footer->setObjectName(u"footerView"_s);
    footer->setDrawsFooter(true);
    auto* buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->setSpacing(2);
    buttons->addWidget(m_btnAdd);
    buttons->addWidget(m_btnDelete);
    buttons->addStretch();
    buttons->addWidget(m_btnOptions);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(4);
    column->addWidget(m_edtSearch);
    column->addWidget(split, 1);
    column->addWidget(footer);
    return content;
}

// Makes the four menus from lists of commands. A command may stand in several menus; runCommand
// and validateCommand treat it the same wherever it was chosen.
void VLParticipantsViewController::buildMenus()
{
    // Stands for a separator line because makeMenu finds no title for it.
    constexpr int separator = 0;
    m_addMenu =
        makeMenu({NewParticipant, ImportFromContacts, separator, NewGroup, NewGroupFromSelection});
    m_groupsMenu = makeMenu({NewGroup, NewGroupFromSelection, separator, DeleteGroup});
    m_participantsMenu =
        makeMenu({NewParticipant, ImportFromContacts, separator, NewGroupFromSelection, SetAsAuthor,
                  separator, DeleteParticipant});
    m_optionsMenu = makeMenu({NewParticipant, NewGroup, NewGroupFromSelection, separator,
                              ImportFromContacts, separator, DeleteParticipant, DeleteGroup});
    m_btnAdd->setPopupMenu(m_addMenu);
    m_btnOptions->setPopupMenu(m_optionsMenu);
    connect(m_tvDistributionGroups, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) {
                showContextMenu(*m_tvDistributionGroups, *m_groupsMenu, position);
            });
    connect(m_tvParticipants, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) {
                showContextMenu(*m_tvParticipants, *m_participantsMenu, position);
            });
}

// Builds a menu from command numbers. A number without a title key becomes the import submenu if
// it is ImportFromContacts and a separator otherwise, so a new command needs an entry in titleKeys
// or it appears as a mere line.
QMenu* VLParticipantsViewController::makeMenu(const QList<int>& items)
{
    static const QMap<int, QString> titleKeys = {
        {NewParticipant, u"NewParticipant"_s},
        {NewGroup, u"NewGroup"_s},
        {NewGroupFromSelection, u"NewGroupFromSelection"_s},
        {DeleteGroup, u"DeleteGroup"_s},
        {DeleteParticipant, u"DeleteParticipant"_s},
        {SetAsAuthor, u"SetAsAuthor"_s}};
    auto* menu = new QMenu(view());
    for (const int item : items) {
        if (!titleKeys.contains(item)) {
            if (item == ImportFromContacts)
                menu->addMenu(makeImportMenu());
            else
                kx::addSeparator(*menu);
            continue;
        }
        // The command is captured for the click and also passed as the item's tag, from which
        // validateItems reads it back when the menu opens.
        const auto command = Command(item);
        kx::addItemWithTitle(
            *menu, text(titleKeys.value(item)), this, [this, command] { runCommand(command); }, {},
            command);
    }
    // Checked at each opening, since the selection, the clicked row and the groups may have
    // changed since the last one.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateItems(*menu); });
    return menu;
}

QMenu* VLParticipantsViewController::makeImportMenu()
{
    auto* menu = new QMenu(text(u"ImportParticipants"_s), view());
    // The keys are looked up in the strings table as they stand, including the ellipsis, so they
    // must match it character for character.
    static const std::pair<QString, Command> items[] = {
        {u"FromContacts"_s, ImportFromContacts},
        {u"FromVelmora"_s, ImportFromVelmora},
        {u"FromVintrel"_s, ImportFromVintrel},
        {u"ChooseContactsFolder…"_s, ChooseContactsFolder},
        {u"FromVCardFile…"_s, ImportFromVCardFile}};
    for (const auto& [titleKey, command] : items) {
        kx::addItemWithTitle(
            *menu, text(titleKey), this, [this, command] { runCommand(command); }, {}, command);
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateItems(*menu); });
    return menu;
}

// Enables or disables the items by their command. A submenu is walked through recursively, while
// the item that opens it is left as it is, because it carries no command of its own.
void VLParticipantsViewController::validateItems(QMenu& menu) const
{
    const QList<QAction*> items = menu.actions();
    for (QAction* item : items) {
        if (item->isSeparator())
            continue;
        if (QMenu* submenu = item->menu()) {
            validateItems(*submenu);
            continue;
        }
        item->setEnabled(validateCommand(Command(kx::menuItemTag(*item))));
    }
}

// Decides whether a command can run now. Menus use it to grey out items and runCommand uses it as
// a guard, so both follow the same rule.
bool VLParticipantsViewController::validateCommand(Command command) const
{
    switch (command) {
    case NewParticipant:
    case NewGroup:
        return true;
    case ImportFromContacts:
    case ImportFromVelmora:
    case ImportFromVintrel:
    case ChooseContactsFolder:
    case ImportFromVCardFile:
        return true;
    case NewGroupFromSelection:
        // Looks at the real selection and not at the clicked row, since onAddGroupFromSelection
        // also takes its members from the selection. Two selected rows are the least.
        return ascendingRows(*m_tvParticipants->selectionModel()).size() >= 2;
    case DeleteGroup:
        return chosenGroupRow().has_value();
    case DeleteParticipant:
        // The first chosen row decides: the command is available if that row is a participant and
        // not a heading. With nothing chosen, mid gives an empty list and the answer is false.
        return !participantsAtIndexes(chosenRows(*m_tvParticipants).mid(0, 1)).isEmpty();
    case SetAsAuthor:
        return chosenRows(*m_tvParticipants).size() == 1;
    }
    // Reached by numbers that are not listed above, such as a tag that belongs to no command.
    return false;
}

void VLParticipantsViewController::onImportFromContacts()
{
    runCommand(ImportFromContacts);
}

void VLParticipantsViewController::runCommand(Command command)
{
    // A shortcut or a stale menu reaches a command without the menu's check.
    if (!validateCommand(command))
        return;
    switch (command) {
    case NewParticipant:
        onAddParticipant();
        break;
    case NewGroup:
        onAddGroup();
        break;
    case NewGroupFromSelection:
        onAddGroupFromSelection();
        break;
    case DeleteGroup:
        onDeleteGroup();
        break;
    case DeleteParticipant:
        onDeleteParticipant();
        break;
    case ImportFromContacts:
        VLParticipantsImportController::importParticipants(
            *document(), VLParticipantsImportController::Contacts, m_tvParticipants);
        break;
    case ImportFromVelmora:
        VLParticipantsImportController::importParticipants(
            *document(), VLParticipantsImportController::ProjectFile, m_tvParticipants);
        break;
    case ImportFromVintrel:
        VLParticipantsImportController::importParticipants(
            *document(), VLParticipantsImportController::PlanningFile, m_tvParticipants);
        break;
    case ChooseContactsFolder:
        VLParticipantsImportController::chooseContactsFolder(*document(), m_tvParticipants);
        break;
    case ImportFromVCardFile:
        VLParticipantsImportController::importFromVCardFile(*document(), m_tvParticipants);
        break;
    case SetAsAuthor:
        onSetParticipantAsAuthor();
        break;
    }
}

// Accepts a drag that carries the people picker's format while the shared picker exists and has
// dragged resources for this document. The order matters: the resources are asked for after the
// picker is known to exist.
bool VLParticipantsViewController::canDropCandidates(const QMimeData& data) const
{
    return data.hasFormat(VLPeoplePickerController::pasteboardType) &&
           VLPeoplePickerController::sharedController() &&
           !VLPeoplePickerController::draggedResources(*document()).isEmpty();
}

bool VLParticipantsViewController::dropCandidates(const QMimeData& data)
{
    VLPeoplePickerController* picker = VLPeoplePickerController::sharedController();
    // canDropCandidates comes first because it proves that the picker is not null; the later
    // conditions dereference it.
    return canDropCandidates(data) && picker->document() == document() &&
           picker->performDragImport();
}

void VLParticipantsViewController::showContextMenu(RWDeleteKeyEnabledTableView& table, QMenu& menu,
                                                   const QPoint& position)
{
    // Stored before the popup, because the menu is validated while it opens and chosenRows and
    // chosenGroupRow read both members. A click below the last row stores -1, which counts as no
    // clicked row.
    m_clickedTable = &table;
    m_clickedRow = table.indexAt(position).row();
    // The chosen item runs before queued calls, so the clicked row lasts until it has run.
    connect(
        &menu, &QMenu::aboutToHide, this,
        [this] {
            // The queued call runs after the current event has been handled, when the chosen
            // command has already read the clicked row. The connection is single-shot, since each
            // opening of the menu makes a new one.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_clickedTable = nullptr;
                    m_clickedRow = -1;
                },
                Qt::QueuedConnection);
        },
        Qt::SingleShotConnection);
    // The position is relative to the viewport and not to the table frame, so it is mapped from
    // there.
    menu.popup(table.viewport()->mapToGlobal(position));
}

// The rows a command applies to. A right click outside the selection means that row alone; inside
// the selection it means the whole selection. With rows 2 and 3 selected, a click on 5 gives {5}
// and a click on 3 gives {2, 3}.
QList<int> VLParticipantsViewController::chosenRows(const RWDeleteKeyEnabledTableView& table) const
{
    const QList<int> selected = ascendingRows(*table.selectionModel());
    if (m_clickedTable == &table && m_clickedRow >= 0 && !selected.contains(m_clickedRow))
        return {m_clickedRow};
    return selected;
}

// The group row a command applies to, or none. Unlike in chosenRows, a clicked row wins outright:
// a right click on a row that is no group gives none, even if a group is selected.
std::optional<int> VLParticipantsViewController::chosenGroupRow() const
{
    const QList<int> rows = m_clickedTable == m_tvDistributionGroups && m_clickedRow >= 0
                                ? QList<int>{m_clickedRow}
                                : ascendingRows(*m_tvDistributionGroups->selectionModel());
    // value gives an empty item for a row out of range, so a stale clicked row ends here as well.
    if (rows.isEmpty() ||
        !m_groupsModel->rows().value(rows.first()).represented<VLDistributionGroup>())
        return std::nullopt;
    return rows.first();
}

// Appearance and the document

void VLParticipantsViewController::viewDidAppear()
{
    // Cleared first, so that appearing twice in a row does not leave two sets of observers that
    // would each rebuild the lists.
    m_observations.clear();
    observeDocument(u"VLNumberOfGroupsDidChanged"_s, [this](const Notification&) {
        if (!m_ignoreReload)
            reloadGroups();
    });
    observeDocument(u"VLNumberOfParticipantsDidChanged"_s, [this](const Notification&) {
        if (m_ignoreReload)
            return;
        reloadParticipants();
        // An import updates participants without telling of each.
        m_cardTabView->participantDidChange(m_currentParticipant);
    });
    observeDocument(u"VLGroupPropsDidChanged"_s, [this](const Notification& notification) {
        groupPropsDidChange(notification);
    });
    // Covers changes made to a participant elsewhere as well as undo steps that change its
    // properties and are announced this way.
    observeDocument(u"VLParticipantPropsDidChanged"_s, [this](const Notification& notification) {
        participantPropsDidChange(notification);
    });
    observeDocument(u"VLProjectPropsDidChanged"_s,
                    [this](const Notification&) { m_authorField->reload(); });
    // The old connection goes before the new one is stored; otherwise its handle would be lost and
    // defaultsDidChange would run twice per change.
    disconnect(m_defaultsObservation);
    m_defaultsObservation =
        connect(&Defaults::shared(), &Defaults::valueChanged, this, &Self::defaultsDidChange);
}

// Ends what viewDidAppear began. While hidden, the page does not follow the document, which is why
// reloadData refreshes everything at once.
void VLParticipantsViewController::viewDidDisappear()
{
    m_observations.clear();
    disconnect(m_defaultsObservation);
    m_draggedItemsClearTimer->stop();
}

// Registers for a notification sent by this page's document, so changes in other open documents do
// not reach the page. The returned observation is kept in m_observations.
void VLParticipantsViewController::observeDocument(const QString& name,
                                                   NotificationCenter::Callback callback)
{
    m_observations.push_back(
        NotificationCenter::defaultCenter().addObserver(name, document(), std::move(callback)));
}

void VLParticipantsViewController::groupPropsDidChange(const Notification& notification)
{
    // The page's own changes bring the lists up to date themselves.
    if (m_ignoreReload)
        return;
    const auto group =
        notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLDistributionGroup>>();
    // A notification without a group, or about a group that has no row, gives -1 and leads to a
    // full rebuild of the groups.
    const int row = group ? rowIndexForGroupWithUid(qint64(group->uid())) : -1;
    if (row < 0) {
        reloadGroups();
        return;
    }
    QList<VLTableDataItem> rows = m_groupsModel->rows();
    // A changed title is replaced in a copy of the rows, which keeps the row order as it is. The
    // selection is read before setRows and put back after it, all while muted, so the participants
    // list is not rebuilt for a mere change of name.
    if (rows[row].title != group->name()) {
        rows[row].title = group->name();
        m_selectionMuted = true;
        const QList<int> selected = ascendingRows(*m_tvDistributionGroups->selectionModel());
        m_groupsModel->setRows(std::move(rows));
        // The heights belong to the table header and not to the model, so they are applied again
        // once the rows have been replaced.
        for (int index = 0; index < m_groupsModel->rowCount(); ++index) {
            m_tvDistributionGroups->verticalHeader()->resizeSection(
                index, int(m_groupsModel->rows().at(index).rowHeight));
        }
        if (!selected.isEmpty())
            m_tvDistributionGroups->selectRow(selected.first());
        m_selectionMuted = false;
    }
    // A change of members alters the participants list. The search text is passed along so that an
    // active search survives.
    if (notification.userInfo.value(u"key"_s).toString() == u"participants"_s)
        reloadParticipants(m_edtSearch->text());
}

// Rebuilds the list, as a changed name may move the participant to another row or in or out of the
// search result, then refreshes the card and the author mark.
void VLParticipantsViewController::participantPropsDidChange(const Notification& notification)
{
    if (m_ignoreReload)
        return;
    reloadParticipants(m_edtSearch->text());
    m_cardTabView->participantDidChange(
        notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLParticipant>>());
    m_authorField->reload();
}

void VLParticipantsViewController::defaultsDidChange(const QString& key)
{
    // m_sortOrder is the order used by the last build, so the list is rebuilt just when the stored
    // order really differs from what is shown.
    if (key == VLParticipant::sortOrderDefaultsKey &&
        Defaults::shared().integerValue(key) != m_sortOrder) {
        reloadParticipants(m_edtSearch->text());
    }
}

// Refreshes the whole page. The groups come first: reloadGroups may find the shown group gone and
// fall back to all participants, and the list built afterwards must use that result.
void VLParticipantsViewController::reloadData()
{
    if (m_ignoreReload)
        return;
    reloadGroups();
    reloadParticipants();
    // The card too may show what changed while the page was hidden (an undo made elsewhere).
    m_cardTabView->participantDidChange(m_currentParticipant);
    m_authorField->reload();
}

// View state

QVariantMap VLParticipantsViewController::viewState() const
{
    // Adds the page's entries to those of the base class, so its state is kept alongside them.
    QVariantMap state = VLDisclosureViewController::viewState();
    const auto indexes = [](const QItemSelectionModel& selection) {
        QList<qint64> rows;
        // Widened to qint64 one by one, because indexSet accepts no other list type when the state
        // is read back.
        for (int row : ascendingRows(selection))
            rows << row;
        return QVariant::fromValue(rows);
    };
    state.insert(tabIndexKey, m_cardTabView->currentIndex());
    state.insert(groupSelectionKey, indexes(*m_tvDistributionGroups->selectionModel()));
    state.insert(participantsSelectionKey, indexes(*m_tvParticipants->selectionModel()));
    // An empty search is left out; setViewState reads the missing entry as an empty text.
    if (!m_edtSearch->text().isEmpty())
        state.insert(searchStringKey, m_edtSearch->text());
    return state;
}

// Restores group, then search, then participants. The first two each rebuild the participants
// list, and the recorded participant rows fit just the list that results from both. Restoring them
// earlier would select other people or lose the selection.
void VLParticipantsViewController::setViewState(const QVariantMap& state)
{
    VLDisclosureViewController::setViewState(state);
    if (state.isEmpty())
        return;
    // Keeps the recorded rows that still exist and can be selected, since the project may have
    // changed since they were stored. The range is tested on the 64-bit value before it is
    // narrowed to int. In a list of 5 rows, {1, 9} becomes {1}.
    const auto selectableRows = [](const QAbstractItemModel& model, const QList<qint64>& rows) {
        QList<int> found;
        for (qint64 row : rows) {
            if (row >= 0 && row < model.rowCount() &&
                (model.flags(model.index(int(row), 0)) & Qt::ItemIsSelectable)) {
                found << int(row);
            }
        }
        return found;
    };
    if (const auto rows = indexSet(state, groupSelectionKey)) {
        const QList<int> groupRows = selectableRows(*m_groupsModel, *rows);
        // A row that is selected already is left alone. If no recorded row is usable, the present
        // selection stays.
        if (!groupRows.isEmpty() &&
            groupRows.mid(0, 1) != ascendingRows(*m_tvDistributionGroups->selectionModel())) {
            selectGroupRow(groupRows.first());
        }
    }
    // The rows recorded are those of the list as it was searched.
    const QVariant search = state.value(searchStringKey);
    const QString searchText =
        search.metaType() == QMetaType::fromType<QString>() ? search.toString() : QString();
    if (searchText != m_edtSearch->text()) {
        // The field is set and the list rebuilt explicitly, so the restored rows are applied to
        // the searched list.
        m_edtSearch->setObjectValue(searchText);
        reloadParticipants(searchText);
    }
    if (const auto rows = indexSet(state, participantsSelectionKey)) {
        const QList<int> participantRows = selectableRows(*m_participantsModel, *rows);
        if (!participantRows.isEmpty() &&
            participantRows != ascendingRows(*m_tvParticipants->selectionModel())) {
            // All rows are collected first and selected in one step, so the card is set up once
            // for the final selection and not once per row.
            QItemSelection selection;
            for (int row : participantRows) {
                const QModelIndex index = m_participantsModel->index(row, 0);
                selection.select(index, index);
            }
            m_tvParticipants->selectionModel()->select(
                selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_tvParticipants->scrollTo(m_participantsModel->index(participantRows.first(), 0));
        }
    }
}

// Groups

const QList<VLTableDataItem>& VLParticipantsViewController::distributionGroupRows() const
{
    return m_groupsModel->rows();
}

// Rebuilds the groups table from the project and selects the shown group again. The selection is
// muted, because selecting the same group must not rebuild the participants list.
void VLParticipantsViewController::reloadGroups()
{
    m_selectionMuted = true;
    DistributionGroupRows::setRows(
        *m_groupsModel, *m_tvDistributionGroups,
        DistributionGroupRows::rows(document()->project(), text(u"AllParticipants"_s)));
    // A negative uid means all participants, which is row 0. Otherwise the row is searched by uid,
    // because rows may have moved, and -1 says that the group has no row now.
    int selected = m_currentGroupUID < 0 ? 0 : rowIndexForGroupWithUid(m_currentGroupUID);
    // The shown group went (an undo or redo took it): all participants show.
    const bool groupGone = selected < 0;
    if (groupGone) {
        m_currentGroupUID = -1;
        selected = 0;
    }
    m_tvDistributionGroups->selectRow(selected);
    m_selectionMuted = false;
    // The selection change above was muted, so the list still shows the members of the vanished
    // group and has to be rebuilt here.
    if (groupGone)
        reloadParticipants();
}

// The row of the group with this uid, or -1. Rows that stand for no group are passed over.
int VLParticipantsViewController::rowIndexForGroupWithUid(qint64 uid) const
{
    const QList<VLTableDataItem>& rows = m_groupsModel->rows();
    for (int row = 0; row < rows.size(); ++row) {
        const auto group = rows.at(row).represented<VLDistributionGroup>();
        if (group && qint64(group->uid()) == uid)
            return row;
    }
    return -1;
}

// Looks the group up in the project and not in the table, so a group that was just removed gives
// null even while its uid is still stored. Callers take null to mean all participants.
std::shared_ptr<VLDistributionGroup> VLParticipantsViewController::currentGroup() const
{
    if (m_currentGroupUID < 0)
        return nullptr;
    const auto& groups = document()->project()->distributionGroups();
    const auto found = groups.find(quint64(m_currentGroupUID));
    return found == groups.end() ? nullptr : found->second;
}

// Unless m_selectionMuted is set, a change of selection made here also switches the participants
// list through groupSelectionDidChange.
void VLParticipantsViewController::selectGroupRow(int row)
{
    m_tvDistributionGroups->selectRow(row);
    m_tvDistributionGroups->scrollTo(m_groupsModel->index(row, 0));
}

void VLParticipantsViewController::groupSelectionDidChange()
{
    if (m_selectionMuted)
        return;
    const QList<int> rows = ascendingRows(*m_tvDistributionGroups->selectionModel());
    // An empty selection does not change what is shown; it can occur in passing while rows are
    // replaced.
    if (rows.isEmpty())
        return;
    const auto group = m_groupsModel->rows().value(rows.first()).represented<VLDistributionGroup>();
    // A selected row that stands for no group gives -1, which shows all participants.
    setCurrentGroupUID(group ? qint64(group->uid()) : -1);
}

void VLParticipantsViewController::setCurrentGroupUID(qint64 uid)
{
    m_currentGroupUID = uid;
    reloadParticipants();
}

void VLParticipantsViewController::onAddGroup()
{
    scrollToAddButton();
    addNewGroup();
}

// Does nothing when the selection holds headings alone, since selectedParticipants leaves those
// out.
void VLParticipantsViewController::onAddGroupFromSelection()
{
    const Participants participants = selectedParticipants();
    if (participants.isEmpty())
        return;
    m_tvParticipants->setFocus(Qt::OtherFocusReason);
    addNewGroup(participants);
}

// Adds a group under the default name and opens its name for editing. When the editor closes,
// setData queues renameGroupAtRow, which saves the typed name and moves the row to its sorted
// place.
void VLParticipantsViewController::addNewGroup(const Participants& participants)
{
    VLProject& project = *document()->project();
    auto group = std::make_shared<VLDistributionGroup>();
    group->setName(text(u"DefaultGroupName"_s));
    group->setUid(project.nextDistributionGroupId());
    // The members are set before the group joins the document, so adding the group brings them
    // along without a second change.
    group->participants() = participants;
    // Adding the group would otherwise let the observer rebuild the table, while the row is
    // appended by hand below.
    m_ignoreReload = true;
    document()->addDistributionGroup(group);
    document()->undoManager().setActionName(text(u"UndoGroupAddition"_s));
    m_ignoreReload = false;

    // Last, not in sorted place, until it is renamed or the table is built again.
    QList<VLTableDataItem> rows = m_groupsModel->rows();
    rows << DistributionGroupRows::groupRow(group);
    m_selectionMuted = true;
    DistributionGroupRows::setRows(*m_groupsModel, *m_tvDistributionGroups, std::move(rows));
    m_selectionMuted = false;
    const int last = m_groupsModel->rowCount() - 1;
    // Not muted, so the participants list switches to the new group before the editor opens.
    selectGroupRow(last);
    m_tvDistributionGroups->setFocus(Qt::OtherFocusReason);
    m_tvDistributionGroups->edit(m_groupsModel->index(last, 0));
}

// Saves an edited group name, sorts the rows and shows the renamed group. The call is queued, so
// the row may no longer exist; a row out of range, a row without a group and an unchanged name all
// return without touching the document.
void VLParticipantsViewController::renameGroupAtRow(int row, const QString& name)
{
    QList<VLTableDataItem> rows = m_groupsModel->rows();
    if (row < 0 || row >= rows.size() ||
        ascendingRows(*m_tvDistributionGroups->selectionModel()).size() > 1) {
        return;
    }
    const auto group = rows.at(row).represented<VLDistributionGroup>();
    if (!group || kx::stringIsEqualToStringCaseInsensite(name, rows.at(row).title, true))
        return;
    rows[row].title = name;
    // The table is brought up to date below, so the notification of this change must not rebuild
    // it as well.
    m_ignoreReload = true;
    document()->changeDistributionGroupValueForKey(group, name, u"name"_s);
    document()->undoManager().setActionName(text(u"UndoGroupNameChange"_s));
    m_ignoreReload = false;
    // Sorting begins at row 2, so the two rows above the groups keep their place; the list must
    // hold at least those two. Groups named beta, Alpha and gamma end up as Alpha, beta, gamma,
    // and equal names keep their order.
    std::stable_sort(rows.begin() + 2, rows.end(), [](const auto& a, const auto& b) {
        return a.title.compare(b.title, Qt::CaseInsensitive) < 0;
    });
    m_selectionMuted = true;
    DistributionGroupRows::setRows(*m_groupsModel, *m_tvDistributionGroups, std::move(rows));
    const qint64 uid = qint64(group->uid());
    // Sorting may have moved the group, so its row is found again by uid.
    selectGroupRow(rowIndexForGroupWithUid(uid));
    m_selectionMuted = false;
    // The selection was muted, so a group that was not the shown one has to be made current
    // explicitly. For the shown group the list needs no rebuild, as its members are the same.
    if (uid != m_currentGroupUID)
        setCurrentGroupUID(uid);
}

void VLParticipantsViewController::onDeleteGroup()
{
    if (const auto row = chosenGroupRow())
        removeGroupsAtIndexes({*row});
}

// Removes the groups in these rows as one change and selects the row above the first of them. Rows
// that stand for no group are skipped.
void VLParticipantsViewController::removeGroupsAtIndexes(const QList<int>& rows)
{
    QList<int> descending = rows;
    // From the bottom up, so that removing a row does not shift those still to come: for rows 2
    // and 4, row 4 goes first and 2 still means the same group.
    std::sort(descending.begin(), descending.end(), std::greater<>());
    QList<VLTableDataItem> remaining = m_groupsModel->rows();
    QList<int> removed;
    m_ignoreReload = true;
    {
        // The batch gathers the removals under one undo name. Its block closes before
        // m_ignoreReload is cleared, so what happens at its end is still covered.
        VLChangeBatch batch(*document(), text(u"UndoGroupDeletion"_s));
        for (int row : std::as_const(descending)) {
            const auto group = remaining.value(row).represented<VLDistributionGroup>();
            if (!group)
                continue;
            document()->removeDistributionGroup(group);
            remaining.removeAt(row);
            removed << row;
        }
    }
    m_ignoreReload = false;
    if (removed.isEmpty())
        return;
    m_selectionMuted = true;
    // The remaining rows are set directly, and their heights are applied again as after any
    // replacement.
    m_groupsModel->setRows(std::move(remaining));
    for (int index = 0; index < m_groupsModel->rowCount(); ++index) {
        m_tvDistributionGroups->verticalHeader()->resizeSection(
            index, int(m_groupsModel->rows().at(index).rowHeight));
    }
    m_selectionMuted = false;
    const int first = *std::min_element(removed.cbegin(), removed.cend());
    // Removing row 4 selects row 3. Removing row 2 leads to row 1, and if that is a separator, row
    // 0 with all participants is selected. The test for 0 keeps the result from becoming -1.
    int selected = first == 0 ? 0 : first - 1;
    if (m_groupsModel->rows().value(selected).isSeparator)
        selected = 0;
    selectGroupRow(selected);
}

// Takes participants out of the group while they stay in the project. m_ignoreReload is not set,
// so a notification of the change reaches groupPropsDidChange, which rebuilds the list.
void VLParticipantsViewController::removeParticipantsFromGroup(
    const Participants& participants, const std::shared_ptr<VLDistributionGroup>& group)
{
    if (participants.isEmpty() || !group)
        return;
    document()->removeParticipantsFromDistributionGroup(participants, group);
    document()->undoManager().setActionName(text(u"UndoGroupParticipantsChange"_s));
}

// Participants

const QList<VLTableDataItem>& VLParticipantsViewController::participantRows() const
{
    return m_participantsModel->rows();
}

// Rebuilds the participants list from the shown group or the whole project, filtered by the search
// text, and selects the current participant again if still listed. An empty text means no search
// and also empties the field, so callers that want to keep a search must pass its text.
void VLParticipantsViewController::reloadParticipants(const QString& search)
{
    // Remembered so that defaultsDidChange can tell a real change of order from other changes.
    m_sortOrder = Defaults::shared().integerValue(VLParticipant::sortOrderDefaultsKey);
    Participants candidates;
    if (const auto group = currentGroup()) {
        candidates = group->participants();
    } else {
        for (const auto& [uid, participant] : document()->project()->participants())
            candidates << participant;
    }
    const bool searching = !kx::isNullOrEmpty(search);
    if (searching)
        candidates = ParticipantListRules::participantsMatching(candidates, search);
    else if (!m_edtSearch->text().isEmpty())
        m_edtSearch->setObjectValue({});
    // Replacing the rows may clear the selection, which would empty the card although the same
    // participant is selected again a moment later.
    m_selectionMuted = true;
    if (candidates.isEmpty()) {
        m_participantsModel->setRows({});
        // Unmuted before participantSelectionDidChange, which returns at once while muted. That
        // call sets the plain message for no selection, so the more fitting message has to come
        // last.
        m_selectionMuted = false;
        setCurrentParticipant(nullptr);
        participantSelectionDidChange();
        setMessage(searching ? u"NoSearchResults"_s : u"NoEntriesPressPlus"_s);
        return;
    }
    const ParticipantListRules::Order order = ParticipantListRules::fourKeyOrder(m_sortOrder);
    // The rows may include headings, marked isGroup, so a row number is not a position in
    // candidates.
    m_participantsModel->setRows(m_participantListRows.rows(candidates, order, text(u"NoName"_s)));
    int currentRow = -1;
    if (m_currentParticipant) {
        const QList<VLTableDataItem>& rows = m_participantsModel->rows();
        for (int row = 0; row < rows.size() && currentRow < 0; ++row) {
            // Headings are passed over even if they represent a participant, so the selection
            // lands on a real entry. The loop ends at the first match.
            if (rows.at(row).represented<VLParticipant>() == m_currentParticipant &&
                !rows.at(row).isGroup) {
                currentRow = row;
            }
        }
    }
    m_selectionMuted = false;
    selectAfterBuild(currentRow);
}

// Selects a row in the list just built, which must not be empty. A current participant that is
// still listed keeps its row; otherwise, after a deletion, a row close to the deleted ones is
// chosen, and row 1 in other cases.
void VLParticipantsViewController::selectAfterBuild(int currentRow)
{
    int selected = currentRow;
    if (selected < 0) {
        setCurrentParticipant(nullptr);
        const int count = m_participantsModel->rowCount();
        selected = 1;
        if (m_firstDeletedRowIndex) {
            int deleted = *m_firstDeletedRowIndex;
            if (deleted < 2) {
                // Near the top the same row number is used again, as the next entry has moved up
                // into it. If the list is now too short for it, row 1 is taken.
                selected = deleted < count ? deleted : 1;
            } else {
                // Up from the first deleted row to the nearest participant; past the end
                // of the list, from its end.
                while (true) {
                    // With 6 rows left and first deleted row 4, row 3 is tried, then 2 if row 3 is
                    // a heading, and so on. A deleted row of 9 starts at row 5. The search stops
                    // below row 2 at the latest, so the index cannot become negative.
                    deleted = std::min(deleted, count) - 1;
                    if (!m_participantsModel->rows().at(deleted).isGroup || deleted < 2) {
                        selected = deleted;
                        break;
                    }
                }
            }
        }
        // Used up here, so a later rebuild without a deletion starts from row 1 again.
        m_firstDeletedRowIndex.reset();
        // Set before the selection, so that a selected participant replaces the message in the
        // card.
        setMessage(u"NoEntriesPressPlus"_s);
    }
    m_tvParticipants->selectionModel()->select(m_participantsModel->index(selected, 0),
                                               QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
    m_tvParticipants->scrollTo(m_participantsModel->index(selected, 0));
    // Called directly, because the selection model sends no signal when the same row is already
    // selected. A second run does no harm, since setCurrentParticipant ignores an unchanged
    // participant.
    participantSelectionDidChange();
}

// Brings the card and the delete button in line with the selection: one participant fills the
// card, none shows a message, several show the multiple selection state. A single selected heading
// gives no participant and leaves the button disabled.
void VLParticipantsViewController::participantSelectionDidChange()
{
    if (m_selectionMuted)
        return;
    const QList<int> rows = ascendingRows(*m_tvParticipants->selectionModel());
    m_btnDelete->setEnabled(false);
    if (rows.size() == 1) {
        const auto participant = participantsAtIndexes(rows).value(0);
        setCurrentParticipant(participant);
        m_btnDelete->setEnabled(participant != nullptr);
    } else if (rows.isEmpty()) {
        setCurrentParticipant(nullptr);
        setMessage(u"NoSelection"_s);
    } else {
        setCurrentParticipant(nullptr);
        // After setCurrentParticipant, which sets up the card for no participant and would
        // otherwise overwrite this state.
        m_cardTabView->initMultipleSelection();
        m_btnDelete->setEnabled(true);
    }
}

void VLParticipantsViewController::setCurrentParticipant(std::shared_ptr<VLParticipant> participant)
{
    // A rebuild that selects the same participant again does not set up the card anew. Changes to
    // that participant's values therefore have to reach the card through participantDidChange.
    if (participant == m_currentParticipant)
        return;
    m_currentParticipant = std::move(participant);
    m_cardTabView->setParticipant(m_currentParticipant);
    m_cardTabView->initProps();
}

void VLParticipantsViewController::setMessage(const QString& key)
{
    m_cardTabView->showMessage(text(key));
}

// The participants in these rows, in the same order. Headings and rows out of range are left out,
// so the result can be shorter than the input, and callers use value(0) or test for empty.
Participants VLParticipantsViewController::participantsAtIndexes(const QList<int>& rows) const
{
    Participants participants;
    for (int row : rows) {
        const VLTableDataItem item = m_participantsModel->rows().value(row);
        if (auto participant = item.represented<VLParticipant>(); participant && !item.isGroup)
            participants << participant;
    }
    return participants;
}

// The way back from participants to their present rows, used after a dialog when row numbers may
// be out of date. Participants no longer listed are left out, and the rows come in ascending
// order.
QList<int> VLParticipantsViewController::participantRowsOf(
    const QSet<const VLParticipant*>& participants) const
{
    QList<int> rows;
    const QList<VLTableDataItem>& listed = m_participantsModel->rows();
    for (int row = 0; row < listed.size(); ++row) {
        const auto participant = listed.at(row).represented<VLParticipant>();
        if (!listed.at(row).isGroup && participant && participants.contains(participant.get()))
            rows << row;
    }
    return rows;
}

Participants VLParticipantsViewController::selectedParticipants() const
{
    return participantsAtIndexes(ascendingRows(*m_tvParticipants->selectionModel()));
}

void VLParticipantsViewController::scrollToAddButton()
{
    // Climbs from the button to the nearest scroll area around it; without one nothing happens.
    // The vertical margin is the button's height plus 10, so 32 for a height of 22.
    for (QWidget* widget = m_btnAdd->parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(widget)) {
            area->ensureWidgetVisible(m_btnAdd, 0, m_btnAdd->height() + 10);
            return;
        }
    }
}

void VLParticipantsViewController::onAddParticipant()
{
    scrollToAddButton();
    addNewParticipant();
}

// Adds an empty participant to the project, and to the shown group if there is one, then selects
// it and opens the card for editing.
void VLParticipantsViewController::addNewParticipant()
{
    VLProject& project = *document()->project();
    m_ignoreReload = true;
    // A new participant has no name for a search to match, so an active search could hide it from
    // the list.
    if (!m_edtSearch->text().isEmpty())
        m_edtSearch->setObjectValue({});
    const auto group = currentGroup();
    auto participant = std::make_shared<VLParticipant>();
    // The uid and the project are set before the participant joins the document, so it is complete
    // when others first see it.
    participant->setUid(project.nextParticipantId());
    participant->setProject(&project);
    {
        // Joining the project and joining the group form one batch under a single undo name.
        VLChangeBatch batch(*document(), text(u"UndoParticipantAddition"_s),
                            VLChangeBatch::Notifications::Posted);
        document()->addParticipant(participant);
        if (group)
            document()->addParticipantsToDistributionGroup({participant}, group);
    }
    m_ignoreReload = false;
    // The list is built once, with the new participant selected.
    setCurrentParticipant(participant);
    // The list is built after m_currentParticipant is set, so the new row is found and selected
    // rather than a default one.
    reloadParticipants();
    m_tvParticipants->setFocus(Qt::OtherFocusReason);
    // Last, as the list has to have settled on the new participant before its card is opened for
    // editing.
    m_cardTabView->initEditProps();
}

void VLParticipantsViewController::onDeleteParticipant()
{
    // The menu command respects a right click on an unselected row, whereas the button and the
    // delete key use the selection alone.
    deleteParticipantRows(chosenRows(*m_tvParticipants));
}

void VLParticipantsViewController::onSetParticipantAsAuthor()
{
    m_authorField->setAuthor(participantsAtIndexes(chosenRows(*m_tvParticipants)).value(0));
}

void VLParticipantsViewController::onBtnDeleteClicked()
{
    deleteParticipantRows(ascendingRows(*m_tvParticipants->selectionModel()));
}

// Handles Enter for the participants table and leaves it alone for other views. True is returned
// even when there is no current participant and nothing opens.
bool VLParticipantsViewController::performEnter(QAbstractItemView* sender)
{
    if (sender != m_tvParticipants)
        return false;
    // The card opens for editing at the first name.
    if (m_currentParticipant)
        m_cardTabView->initEditProps();
    return true;
}

// Handles the delete key for both tables. True is returned for either of them even if nothing was
// selected; groups are removed without a question, while participants go through
// deleteParticipantRows.
bool VLParticipantsViewController::deleteSelection(QAbstractItemView* sender)
{
    if (sender == m_tvParticipants) {
        onBtnDeleteClicked();
        return true;
    }
    if (sender == m_tvDistributionGroups) {
        const QList<int> rows = ascendingRows(*m_tvDistributionGroups->selectionModel());
        if (!rows.isEmpty())
            removeGroupsAtIndexes({rows.first()});
        return true;
    }
    return false;
}

// Without a shown group the participants are deleted from the project. With one, a sheet asks
// whether to take them out of the group or to delete them everywhere.
void VLParticipantsViewController::deleteParticipantRows(const QList<int>& rows)
{
    const auto group = currentGroup();
    if (!group) {
        removeParticipantsAtIndexes(rows);
        return;
    }
    // The participants are held and not their rows, because the list may be rebuilt while the
    // sheet is open.
    const Participants participants = participantsAtIndexes(rows);
    if (participants.isEmpty())
        return;
    auto* alert = new QMessageBox(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton,
                                  view()->window());
    plaintext::setMessageTexts(*alert, text(u"DeleteParticipantAlertMsg"_s).arg(group->name()));
    QPushButton* removeFromGroup =
        alert->addButton(text(u"RemoveFromGroup"_s), QMessageBox::AcceptRole);
    QPushButton* deleteEverywhere =
        alert->addButton(text(u"Delete"_s), QMessageBox::DestructiveRole);
    alert->addButton(text(u"Cancel"_s), QMessageBox::RejectRole);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // open returns at once, so the answer is handled here. The captures keep the participants and
    // the group alive until then. Cancel matches neither button and changes nothing.
    connect(alert, &QMessageBox::finished, this,
            [this, alert, removeFromGroup, deleteEverywhere, participants, group] {
                if (alert->clickedButton() == removeFromGroup) {
                    removeParticipantsFromGroup(participants, group);
                } else if (alert->clickedButton() == deleteEverywhere) {
                    QSet<const VLParticipant*> chosen;
                    for (const auto& participant : participants)
                        chosen.insert(participant.get());
                    // The participants are turned back into rows of the present list; those no
                    // longer in it are skipped.
                    removeParticipantsAtIndexes(participantRowsOf(chosen));
                }
            });
    alert->open();
}

// Deletes the participants in these rows except those the project still uses. If none is in use
// they go at once; otherwise a sheet names the ones that are kept, and the rest are deleted when
// it reports back. Of three participants with one in use, the sheet names one and two are deleted.
void VLParticipantsViewController::removeParticipantsAtIndexes(const QList<int>& rows)
{
    QList<int> ascending = rows;
    // Sorted so that the sheet lists the names in the order of the list.
    std::sort(ascending.begin(), ascending.end());
    const QSet<const VLParticipant*> inUse = document()->project()->participantsInUse();
    qsizetype keptCount = 0;
    QStringList names;
    QSet<const VLParticipant*> deleted;
    for (const auto& participant : participantsAtIndexes(ascending)) {
        if (inUse.contains(participant.get())) {
            ++keptCount;
            names << participant->displayName();
        } else {
            deleted.insert(participant.get());
        }
    }
    if (keptCount == 0) {
        deleteRowsNow(ascending);
        return;
    }
    // If all chosen participants are in use, the set is empty and the later call deletes nothing.
    // The page is held weakly because it may be closed before the sheet.
    VLParticipantsDeleteWarningSheetController::showSheetWithResources(
        names.join(u", "_s), int(keptCount), view()->window(),
        [page = QPointer(this), deleted](int) {
            if (!page)
                return;
            // The rows are found again: the list may have changed while the sheet was open.
            page->deleteRowsNow(page->participantRowsOf(deleted));
        });
}

// Deletes the participants in these rows as one change, without further questions. Headings are
// skipped, and if no participant was found the list is not rebuilt.
void VLParticipantsViewController::deleteRowsNow(const QList<int>& rows)
{
    QList<int> descending = rows;
    std::sort(descending.begin(), descending.end(), std::greater<>());
    QList<int> removed;
    m_ignoreReload = true;
    {
        VLChangeBatch batch(*document(), text(u"UndoParticipantDeletion"_s));
        for (int row : std::as_const(descending)) {
            // The model keeps its old rows during the loop, because m_ignoreReload holds back the
            // rebuild, so the row numbers remain valid throughout.
            const auto participant = participantsAtIndexes({row}).value(0);
            if (!participant)
                continue;
            // Cleared so that the rebuild looks for a row near the deleted ones. A current
            // participant that was not deleted is kept and selected again.
            if (participant == m_currentParticipant)
                m_currentParticipant.reset();
            document()->removeParticipant(participant);
            removed << row;
        }
    }
    m_ignoreReload = false;
    if (removed.isEmpty())
        return;
    // Has to be set before the rebuild, where selectAfterBuild reads it.
    m_firstDeletedRowIndex = *std::min_element(removed.cbegin(), removed.cend());
    m_selectionMuted = true;
    // Muted, since the model still holds the old rows and the card would otherwise react to a
    // selection that is about to be replaced.
    m_tvParticipants->clearSelection();
    m_selectionMuted = false;
    // The search text is passed on, so deleting from a search result keeps the search.
    reloadParticipants(m_edtSearch->text());
}

// Drag and drop

QMimeData* VLParticipantsViewController::beginDrag(const QList<int>& rows)
{
    const Participants participants = participantsAtIndexes(rows);
    if (participants.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    VLParticipant::writeToMimeData(participants, *data);
    data->setData(vCardMimeType, data->data(VLParticipant::vCardPasteboardType));
    // A timer still running from the previous drag would otherwise empty the list in the middle of
    // this one.
    m_draggedItemsClearTimer->stop();
    QList<std::shared_ptr<VLDataObject>>& dragged = document()->currentDraggedItems();
    dragged.clear();
    // Drops on a group read the participants from this list and use the mime data just to
    // recognise the format.
    for (const auto& participant : participants)
        dragged << participant;
    return data;
}

// Does not clear the dragged items at once but starts the timer, so a drop that is still being
// handled can read them.
void VLParticipantsViewController::endDrag()
{
    m_draggedItemsClearTimer->start();
}

namespace {

// The dragged participants that are not members of the group yet, each once; the dragged
// items may hold other records too.
Participants newMembers(const QList<std::shared_ptr<VLDataObject>>& dragged,
                        const VLDistributionGroup& group)
{
    Participants found;
    const auto listed = [](const Participants& participants, const VLParticipant& participant) {
        // Compared with isEqual and not by address, so two objects for the same participant count
        // as one.
        return std::any_of(
            participants.cbegin(), participants.cend(),
            [&participant](const auto& other) { return other->isEqual(participant); });
    };
    for (const auto& item : dragged) {
        auto participant = std::dynamic_pointer_cast<VLParticipant>(item);
        // Tested against the group and against what was found so far. Dragging A, A and B onto a
        // group that contains B gives just A.
        if (participant && !listed(group.participants(), *participant) &&
            !listed(found, *participant)) {
            found << participant;
        }
    }
    return found;
}

} // namespace

bool VLParticipantsViewController::canDropParticipantsOnGroupRow(const QMimeData& data,
                                                                 int row) const
{
    // A row out of range or one without a group gives null, and the drop is refused.
    const auto group = m_groupsModel->rows().value(row).represented<VLDistributionGroup>();
    // At least one dragged participant must be new to the group, so dragging its own members onto
    // it is not offered as a drop.
    return group && data.hasFormat(VLParticipant::pasteboardType) &&
           !newMembers(document()->currentDraggedItems(), *group).isEmpty();
}

bool VLParticipantsViewController::dropParticipantsOnGroupRow(const QMimeData& data, int row)
{
    // The check guarantees a group and at least one new member, so the lines below need no further
    // tests and no empty change is recorded.
    if (!canDropParticipantsOnGroupRow(data, row))
        return false;
    const auto group = m_groupsModel->rows().value(row).represented<VLDistributionGroup>();
    document()->addParticipantsToDistributionGroup(
        newMembers(document()->currentDraggedItems(), *group), group);
    // Named after the change, in the same order as for the other single changes on this page.
    document()->undoManager().setActionName(text(u"UndoGroupParticipantsChange"_s));
    return true;
}
