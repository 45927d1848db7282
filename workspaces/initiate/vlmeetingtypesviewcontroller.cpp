/*
 * Builds an editable list of meeting types with add and remove buttons below it and report tiles
 * beside it, and keeps it in step with the document. Buttons, menu, keys and drops change the
 * document, not the table model; reloadData() then fills the model again from the project. The
 * document's notifications reach the panel only between viewDidAppear() and viewDidDisappear(), so
 * the methods that must show their result at once reload by themselves. tableFrameDidChange()
 * carries the height of the rows on to the container, the panel and the tiles.
 */
#include "workspaces/initiate/vlmeetingtypesviewcontroller.h"

#include "controls/kxmenu.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfooterview.h"
#include "controls/vlcollectionview.h"
#include "controls/vlwindow.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "model/vlmeetingtype.h"
#include "reports/reporttiles.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/tablerowdrag.h"
#include "workspaces/common/tablerows.h"
#include "workspaces/initiate/meetingtypestablemodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingTypesViewController::stringsTable = u"VLMeetingTypesViewStrings"_s;
const QString VLMeetingTypesViewController::selectionStateKey = u"VLPrefsMeetingTypesSelection"_s;

namespace {

// This one leads to a full reload, while the next may name a single item and then refreshes its
// row alone.
const QString numberOfMeetingTypesDidChangeNotification = u"VLNumberOfMeetingTypesDidChanged"_s;
const QString meetingTypesPropsDidChangeNotification = u"VLMeetingTypesPropsDidChanged"_s;
constexpr int footerHeight = 24;
// Below the footer, and the tiles' area less than the panel.
constexpr int bottomMargin = 17;

QString text(const QString& key)
{
    return Strings::text(VLMeetingTypesViewController::stringsTable, key);
}

} // namespace

// The model reports a typed name through the callback, so a rename reaches the document by way of
// onNameDidChange(). m_tiles has to exist before buildView() runs, which takes the tiles' items
// from it.
VLMeetingTypesViewController::VLMeetingTypesViewController(VLDocument* document, QObject* parent)
    : VLDisclosureViewController(document, parent)
    , m_model(new MeetingTypesTableModel(
          [this](int row, const QString& name) { onNameDidChange(row, name); }, this))
    , m_tiles(std::make_unique<ReportTiles>(document))
{
    setIdentifier(u"PrefsMeetingtypes"_s);
    buildView();
}

VLMeetingTypesViewController::~VLMeetingTypesViewController()
{
    // The observers' callbacks capture this object, so they go before anything else is taken down.
    m_observations.clear();
    // The view may outlive the page inside its workspace; then it keeps nothing of the page.
    if (view()) {
        // The key delegate is this object, and the items were made by m_tiles, which is destroyed
        // with it.
        m_table->setKeyDelegate(nullptr);
        m_cvDocuments->setItems({});
    }
}

void VLMeetingTypesViewController::buildView()
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);

    m_tableContainer = new QWidget(content);
    auto* container = new QVBoxLayout(m_tableContainer);
    container->setContentsMargins(0, 0, 0, 0);
    m_table = new RWDeleteKeyEnabledTableView(m_tableContainer);
    m_table->setObjectName(u"table"_s);
    m_table->setAccessibleName(text(u"Title"_s));
    m_table->setModel(m_model);
    m_table->setKeyDelegate(this);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A single click only selects. A name opens for editing on a double-click, on the platform's
    // edit key or through the edit() call in addItemAtIndex().
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The table shows all its rows; the workspace's scroll area scrolls.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->verticalHeader()->hide();
    // With fixed sections the header's length is the number of rows times the row height, which
    // tableFrameDidChange() relies on.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(MeetingTypesTableModel::rowHeight);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // These settings switch on dragging in the view, but eventFilter() gets the viewport's drop
    // events first and moves the rows through the document.
    m_table->setDragEnabled(true);
    m_table->setAcceptDrops(true);
    m_table->setDragDropMode(QAbstractItemView::DragDrop);
    m_table->setDefaultDropAction(Qt::MoveAction);
    m_table->setDropIndicatorShown(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tableViewport = m_table->viewport();
    // Mouse, resize and drop events of a scroll area arrive at its viewport, so the filter sits
    // there and not on the table.
    m_table->viewport()->installEventFilter(this);
    container->addWidget(m_table);

    m_footer = new RWFooterView(content);
    m_footer->setFixedHeight(footerHeight);
    m_footer->setDrawsBackground(false);
    m_footer->setBorderColor(QColor::fromRgbF(190 / 255.0, 193 / 255.0, 198 / 255.0));
    auto* buttons = new QHBoxLayout(m_footer);
    buttons->setContentsMargins(2, 1, 2, 1);
    buttons->setSpacing(0);
    // The tooltip doubles as the accessible name, since a bare plus or minus sign tells a screen
    // reader little.
    const auto footerButton = [this, buttons](const QString& title, const QString& tooltip) {
        auto* button = new QToolButton(m_footer);
        button->setText(title);
        button->setToolTip(tooltip);
        button->setAccessibleName(tooltip);
        button->setAutoRaise(true);
        button->setFixedSize(24, 22);
        buttons->addWidget(button);
        return button;
    };
    m_btnAdd = footerButton(u"+"_s, text(u"AddButtonTooltip"_s));
    m_btnRemove = footerButton(u"\u2212"_s, text(u"DeleteButtonTooltip"_s));
    buttons->addStretch();
    m_btnRemove->setEnabled(false);

    column->addWidget(m_tableContainer);
    column->addWidget(m_footer);
    column->addStretch();
    row->addLayout(column, 1);

    m_cvDocuments = new VLCollectionView(content);
    m_cvDocuments->setObjectName(u"cvDocuments"_s);
    m_cvDocuments->setAccessibleName(ReportTiles::title());
    m_cvDocuments->setItems(m_tiles->makeItems());
    // The three tiles side by side, whatever the panel's height.
    m_cvDocuments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cvDocuments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Three grid cells, 8 pixels to spare and the frame on both sides: cells 100 wide and a frame
    // of 1 would give 300 + 8 + 2 = 310.
    m_cvDocuments->setFixedWidth(3 * m_cvDocuments->gridSize().width() + 8 +
                                 2 * m_cvDocuments->frameWidth());
    row->addWidget(m_cvDocuments, 0, Qt::AlignTop);

    using Self = VLMeetingTypesViewController;
    m_contextMenu = new QMenu(m_table);
    kx::addItemWithTitle(*m_contextMenu, text(u"NewMeetingType"_s), this, &Self::onButtonAddClicked,
                         {}, NewMeetingType);
    kx::addItemWithTitle(*m_contextMenu, text(u"DeleteMeetingType"_s), this,
                         &Self::onButtonRemoveClicked, {}, DeleteMeetingType);
    // Checked at each opening, because the delete command depends on the selection and the clicked
    // row of that moment.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* item : m_contextMenu->actions())
            item->setEnabled(validateMenuItem(*item));
    });

    connect(m_btnAdd, &QToolButton::clicked, this, &Self::onButtonAddClicked);
    connect(m_btnRemove, &QToolButton::clicked, this, &Self::onButtonRemoveClicked);
    connect(m_table, &QWidget::customContextMenuRequested, this, &Self::showContextMenu);
    // setModel() gives the view a new selection model, so this has to come after it; another model
    // set later would need the connection made again.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Self::updateRemoveButton);
    connect(m_table, &RWDeleteKeyEnabledTableView::dragWillBegin, this, &Self::beginDrag);
    connect(m_table, &RWDeleteKeyEnabledTableView::dragDidEnd, this, &Self::endDrag);
    connect(m_model, &QAbstractItemModel::modelReset, this, &Self::tableFrameDidChange);

    loadView(content);
    setTitle(text(u"Title"_s));
    // Filling the rows comes last: it uses the table, the footer and the remove button, and a
    // model reset then finds its connection to tableFrameDidChange() in place.
    reloadData();
}

void VLMeetingTypesViewController::reloadData()
{
    if (m_ignoreReload)
        return;
    // Read before the model is filled again, since a model reset clears the view's selection.
    const QList<int> remembered = selectedRows();
    m_model->setMeetingTypes(document()->project()->meetingTypes());
    // With rows 2 and 4 deleted, max(2 - 1, 0) selects row 1; with row 0 deleted, max(-1, 0)
    // selects the new row 0.
    QList<int> rows = remembered;
    if (m_firstDeletedIndex)
        rows = {std::max(*m_firstDeletedIndex - 1, 0)};
    // Used once, so that the next reload keeps the selection it finds.
    m_firstDeletedIndex.reset();
    selectRows(rows);
    // A reset clears the selection without sending selectionChanged, so the button is brought up
    // to date here as well.
    updateRemoveButton();
    m_footer->setDrawsFooter(m_model->rowCount() > 0);
}

void VLMeetingTypesViewController::updateRemoveButton()
{
    m_btnRemove->setEnabled(!selectedRows().isEmpty());
}

QVariantMap VLMeetingTypesViewController::viewState() const
{
    QVariantMap state = VLDisclosureViewController::viewState();
    state.insert(selectionStateKey, tablerows::stateValue(selectedRows()));
    return state;
}

// The base class restores its own part first. A state without the selection key leaves the table's
// selection as it is.
void VLMeetingTypesViewController::setViewState(const QVariantMap& state)
{
    VLDisclosureViewController::setViewState(state);
    if (!state.contains(selectionStateKey))
        return;
    const QList<int> rows = tablerows::rowsFromStateValue(state.value(selectionStateKey));
    if (rows != selectedRows())
        selectRows(rows);
}

void VLMeetingTypesViewController::viewDidAppear()
{
    // Starting from an empty list keeps a second call without a disappearance between them from
    // observing everything twice.
    m_observations.clear();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_observations.push_back(center.addObserver(numberOfMeetingTypesDidChangeNotification,
                                                document(),
                                                [this](const Notification&) { reloadData(); }));
    m_observations.push_back(center.addObserver(
        meetingTypesPropsDidChangeNotification, document(),
        [this](const Notification& notification) { meetingTypesPropsDidChange(notification); }));
    // Looked up here and not in buildView(), where the content has no parent yet and would be its
    // own window. In a window of another class the focus is not observed.
    if (auto* window = qobject_cast<VLWindow*>(m_table->window())) {
        m_observations.push_back(center.addObserver(
            VLWindow::firstResponderDidChange, window,
            [this](const Notification& notification) { firstResponderDidChange(notification); }));
    }
    tableFrameDidChange();
}

void VLMeetingTypesViewController::viewDidDisappear()
{
    m_observations.clear();
}

QList<int> VLMeetingTypesViewController::selectedRows() const
{
    return tablerows::selectedRows(*m_table);
}

QList<int> VLMeetingTypesViewController::targetRows() const
{
    // With rows 1 and 2 selected, a right-click on row 5 gives row 5 alone, and one on row 2 gives
    // rows 1 and 2.
    return tablerows::targetRows(selectedRows(), m_clickedRow);
}

void VLMeetingTypesViewController::selectRows(const QList<int>& rows)
{
    tablerows::selectRows(*m_table, rows);
}

void VLMeetingTypesViewController::focusTable()
{
    tablerows::focusTable(*m_table);
}

void VLMeetingTypesViewController::onButtonAddClicked()
{
    focusTable();
    // The area below the list stays in sight in the scrolling workspace.
    for (QWidget* parent = m_btnAdd->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* scrollArea = qobject_cast<QScrollArea*>(parent)) {
            // The margin below the button is its height plus 10, so 22 + 10 = 32 pixels. Only the
            // nearest scroll area around the button is moved.
            scrollArea->ensureWidgetVisible(m_btnAdd, 0, m_btnAdd->height() + 10);
            break;
        }
    }
    addItemAtIndex(m_model->rowCount());
}

void VLMeetingTypesViewController::addItemAtIndex(int row)
{
    VLProject& project = *document()->project();
    // With three types the row ends up between 0 and 3, where 3 appends.
    row = std::clamp(row, 0, int(project.meetingTypes().size()));
    auto type = std::make_shared<VLMeetingType>();
    type->setUid(project.nextMeetingTypeId());
    type->setProject(&project);
    type->setName(type->makeDisplayName(text(u"NewMeetingType"_s)));
    // While the panel is not observing, no notification brings the new type into the model, which
    // is why its row is checked below.
    document()->insertMeetingTypeAtIndex(type, row);
    setUndoActionName(u"UndoMeetingTypeAddition"_s);
    // Shown or not, the new type has its row before its name is edited.
    if (m_model->meetingTypeAt(row) != type)
        reloadData();
    selectRows({row});
    const QModelIndex index = m_model->index(row, 0);
    m_table->setCurrentIndex(index);
    m_table->edit(index);
    // The open editor is found as the index's widget. With all its text selected, typing replaces
    // the suggested name.
    if (auto* field = qobject_cast<QLineEdit*>(m_table->indexWidget(index)))
        field->selectAll();
}

// The new type takes the place of the first selected row, or of row 0 when nothing is selected.
bool VLMeetingTypesViewController::insertBefore(QAbstractItemView*)
{
    focusTable();
    const QList<int> rows = selectedRows();
    addItemAtIndex(rows.isEmpty() ? 0 : rows.first());
    return true;
}

// With rows 2 and 4 selected the new type goes to row 3, after the first selected row and not the
// last. Without a selection it goes to row 0.
bool VLMeetingTypesViewController::insertAfter(QAbstractItemView*)
{
    const QList<int> rows = selectedRows();
    addItemAtIndex(rows.isEmpty() ? 0 : rows.first() + 1);
    return true;
}

void VLMeetingTypesViewController::onButtonRemoveClicked()
{
    // The rows are read before the focus moves, so that nothing the focus change sets off can
    // alter what gets deleted.
    const QList<int> rows = targetRows();
    focusTable();
    removeItemAtIndexes(rows);
}

bool VLMeetingTypesViewController::deleteSelection(QAbstractItemView*)
{
    onButtonRemoveClicked();
    return true;
}

void VLMeetingTypesViewController::removeItemAtIndexes(const QList<int>& indexes)
{
    // Callers may pass rows in any order, twice or out of range: of five types, {4, 1, 4, 9}
    // becomes {1, 4}. The sorted order also makes the first entry the lowest row, which
    // reloadData() needs for the new selection.
    QList<int> rows = indexes;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // A copy of the list, so the row numbers keep naming the same types while the project's own
    // list shrinks.
    const auto types = document()->project()->meetingTypes();
    rows.removeIf([&types](int row) { return row < 0 || row >= types.size(); });
    if (rows.isEmpty())
        return;
    m_firstDeletedIndex = rows.first();
    {
        m_ignoreReload = true;
        // Locals are destroyed in reverse order: the batch closes first, while reloads are still
        // held off, and only then does the guard allow them again, even when a removal throws. The
        // single reload for the whole deletion follows below the block.
        const auto reloadAgain = qScopeGuard([this] { m_ignoreReload = false; });
        const VLChangeBatch batch(*document(), text(u"UndoMeetingTypeDeletion"_s),
                                  VLChangeBatch::Notifications::Posted);
        for (auto row = rows.crbegin(); row != rows.crend(); ++row)
            document()->removeMeetingType(types.at(*row));
    }
    reloadData();
}

void VLMeetingTypesViewController::onNameDidChange(int row, const QString& name)
{
    const auto type = m_model->meetingTypeAt(row);
    // A row that no longer exists gives no type, and while more than one row is selected no name
    // is changed.
    if (!type || selectedRows().size() > 1 || name == type->name())
        return;
    document()->changeMeetingTypeValueForKey(type, kx::isNullOrEmpty(name) ? type->name() : name,
                                             u"name"_s);
    setUndoActionName(u"UndoMeetingTypeNameChange"_s);
}

bool VLMeetingTypesViewController::validateMenuItem(const QAction& item) const
{
    switch (kx::menuItemTag(item)) {
    case DeleteMeetingType:
        // A right-clicked row is enough here, even with nothing selected.
        return !targetRows().isEmpty();
    default:
        return true;
    }
}

bool VLMeetingTypesViewController::acceptsDrop(const QMimeData& data, const QPoint& position,
                                               const QObject* source) const
{
    // Only this table's own drag: row numbers from anywhere else name other rows.
    if (source != m_table || !data.hasFormat(MeetingTypesTableModel::mimeType) ||
        !TableRowDrag::dropRowAt(*m_table, position)) {
        return false;
    }
    const QList<int> rows =
        TableRowDrag::rowsFromMimeData(data, MeetingTypesTableModel::mimeType, INT_MAX);
    // The last row is held against the current model: with four rows a drag ending in row 3
    // passes, and one ending in row 4 is refused.
    return !rows.isEmpty() && rows.last() < m_model->rowCount();
}

bool VLMeetingTypesViewController::dropRows(const QMimeData& data, const QPoint& position,
                                            const QObject* source)
{
    // The same check as while hovering. It also guarantees that dropRowAt() has a value, which is
    // dereferenced below without another test.
    if (!acceptsDrop(data, position, source))
        return false;
    const QList<int> rows =
        TableRowDrag::rowsFromMimeData(data, MeetingTypesTableModel::mimeType, INT_MAX);
    document()->moveMeetingTypesAtIndexesToIndex(QList<qsizetype>(rows.cbegin(), rows.cend()),
                                                 *TableRowDrag::dropRowAt(*m_table, position));
    setUndoActionName(u"UndoMeetingTypeOrder"_s);
    return true;
}

bool VLMeetingTypesViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_tableViewport)
        return VLDisclosureViewController::eventFilter(watched, event);
    using Self = VLMeetingTypesViewController;
    // Drop events are offered to acceptsDrop() and dropRows() first; one that is handled there
    // does not reach the view.
    if (TableRowDrag::handleDropEvent(*event, std::bind_front(&Self::acceptsDrop, this),
                                      std::bind_front(&Self::dropRows, this))) {
        return true;
    }
    switch (event->type()) {
    // Returning true keeps the press from the table. The menu still opens, since Qt sends the
    // context menu request as an event of its own.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A right-click opens the context menu for its row without selecting it.
        return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    // Only watched: the filter returns false, so the table still handles the resize itself.
    case QEvent::Resize:
        tableFrameDidChange();
        break;
    default:
        break;
    }
    return false;
}

// Fills the document's own list in place, after clearing what an earlier drag may have left. The
// list holds the types themselves, while a drop on this table works with the row numbers in the
// mime data.
void VLMeetingTypesViewController::beginDrag()
{
    QList<std::shared_ptr<VLDataObject>>& dragged = document()->currentDraggedItems();
    dragged.clear();
    for (int row : selectedRows())
        dragged << m_model->meetingTypeAt(row);
}

// Left in the list, the shared pointers would keep a type alive after its deletion.
void VLMeetingTypesViewController::endDrag()
{
    document()->currentDraggedItems().clear();
}

// A notification that names its item refreshes that row alone, which leaves the selection
// untouched; one without an item gives no row to refresh, so everything is loaded again.
void VLMeetingTypesViewController::meetingTypesPropsDidChange(const Notification& notification)
{
    if (!notification.userInfo.contains(u"item"_s)) {
        reloadData();
        return;
    }
    const auto type =
        notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLMeetingType>>();
    m_model->rowDidChange(m_model->rowOf(type.get()));
}

// Clearing the selection also disables the remove button, through selectionChanged and
// updateRemoveButton().
void VLMeetingTypesViewController::firstResponderDidChange(const Notification& notification)
{
    if (kx::focusLeftView(notification.userInfo, *m_table))
        m_table->clearSelection();
}

void VLMeetingTypesViewController::tableFrameDidChange()
{
    const QHeaderView* header = m_table->horizontalHeader();
    // A hidden header still has a size hint, so it is counted as 0 explicitly.
    const int tableHeight = (header->isHidden() ? 0 : header->sizeHint().height()) +
                            m_table->verticalHeader()->length() + 2 * m_table->frameWidth();
    const int containerHeight = std::max(minimumTableContainerHeight, tableHeight);
    // Set only on a change: a new height resizes the viewport, and eventFilter() then calls this
    // method again. The two comparisons let that second round come to rest.
    if (m_tableContainer->maximumHeight() != containerHeight)
        m_tableContainer->setFixedHeight(containerHeight);
    // A table 50 high gets the minimum container of 68, which makes the panel 68 + 24 + 17 = 109
    // and the tiles 109 - 17 = 92. A table 200 high gives 241 and 224.
    const double height = containerHeight + footerHeight + bottomMargin;
    if (height != contentHeight())
        setContentHeight(height);
    m_cvDocuments->setFixedHeight(int(contentHeight()) - bottomMargin);
}

void VLMeetingTypesViewController::showContextMenu(const QPoint& position)
{
    // m_clickedRow gets its value through this call alone, and targetRows() reads it while the
    // menu runs.
    tablerows::popUpRowMenu(*m_contextMenu, *m_table, position, m_clickedRow, this);
}

// Takes a key of the panel's strings table, not the finished text. Deletions do not come through
// here, as their change batch carries the name.
void VLMeetingTypesViewController::setUndoActionName(const QString& key)
{
    document()->undoManager().setActionName(text(key));
}
