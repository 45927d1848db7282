/*
 * Gives a Plan section its table, footer buttons, row editor and context menu, leaving the records
 * and the commands on them to subclasses. Changes run inside a batch that holds back reloads; then
 * reloadData() refills the rows, restores a selection, and updates the editor and the panel's
 * height once. The selection drives the rest: it moves or closes the open editor and enables the
 * footer buttons. loadTable() must come first, since most methods use the table without checking
 * for it. Appearing, disappearing and a change of meeting bring columns, buttons and editor back
 * in step.
 */
#include "workspaces/plan/plantablesection.h"

#include "controls/buttonbarfocus.h"
#include "controls/kithooks.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/menubutton.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfooterview.h"
#include "document/vldocument.h"
#include "kit/kxexception.h"
#include "kit/strings.h"
#include "kit/textmeasuring.h"
#include "workspaces/common/tablerows.h"
#include "workspaces/plan/planroweditorpopover.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int footerHeight = 24;

} // namespace

PlanTableSection::PlanTableSection(VLDocument& document, QObject* parent)
    : PlanSection(document, parent)
{
    m_editorOpeningTimer.setSingleShot(true);
    m_editorOpeningTimer.setInterval(editorOpeningDelayMs);
    // The row may be gone by the time the timer fires; showEditorForRow() then only beeps, and
    // there may be no editor whose name could be selected.
    connect(&m_editorOpeningTimer, &QTimer::timeout, this, [this] {
        showEditorForRow(m_pendingEditorRow);
        if (PlanRowEditorPopover* editor = openEditor())
            editor->selectNewName();
    });
}

PlanTableSection::~PlanTableSection()
{
    // The editor lives apart from the section, so it has to be closed here or it would stay open
    // without a controller.
    hideEditor();
}

// Builds the content from top to bottom: the table, the footer, then the optional widget below. A
// subclass can pass its own content widget, which must not have a layout yet. The model is
// connected here once, so it has to stay the same for the section's life.
void PlanTableSection::loadTable(QAbstractItemModel* model, QWidget* below, QWidget* content)
{
    if (!content)
        content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_tableContainer = new QWidget(content);
    auto* container = new QVBoxLayout(m_tableContainer);
    container->setContentsMargins(0, 0, 0, 0);
    m_table = new RWDeleteKeyEnabledTableView(m_tableContainer);
    m_table->setModel(model);
    m_table->setAccessibleName(title());
    m_table->setKeyDelegate(this);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The table shows all its rows; the workspace's scroll area scrolls.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tableViewport = m_table->viewport();
    m_table->viewport()->installEventFilter(this);
    container->addWidget(m_table);

    m_footer = new RWFooterView(content);
    m_footer->setFixedHeight(footerHeight);
    m_footer->setDrawsBackground(false);
    m_footer->setBorderColor(QColor::fromRgbF(190 / 255.0, 193 / 255.0, 198 / 255.0));
    m_footer->setToolBarName(title());
    // A press on the footer or its buttons leaves the keyboard with the table, which the
    // workspace behind them would take otherwise.
    m_footer->setFocusPolicy(Qt::ClickFocus);
    m_footer->setFocusProxy(m_table);

    column->addWidget(m_tableContainer);
    column->addWidget(m_footer);
    if (below) {
        m_below = below;
        column->addWidget(below);
    }
    column->addStretch();

    connect(m_table, &QWidget::customContextMenuRequested, this,
            &PlanTableSection::showContextMenu);
    // The selection model exists only since setModel(), which is why this connection cannot be
    // made earlier.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PlanTableSection::tableSelectionChanged);
    connect(m_table, &RWDeleteKeyEnabledTableView::dragWillBegin, this,
            &PlanTableSection::dragWillBegin);
    connect(m_table, &RWDeleteKeyEnabledTableView::dragDidEnd, this,
            [this] { document()->currentDraggedItems().clear(); });
    // The table does not scroll, so whatever changes the number or height of its rows must also
    // change the height of the panel.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &PlanTableSection::updatePanelHeight);
    connect(model, &QAbstractItemModel::modelReset, this, &PlanTableSection::updatePanelHeight);
    connect(m_table->verticalHeader(), &QHeaderView::sectionResized, this,
            &PlanTableSection::updatePanelHeight);

    loadView(content);
    updatePanelHeight();
}

// Refills the rows and carries the selection across. Does nothing before loadTable() or during
// runBatch(), which reloads by itself afterwards if asked to.
void PlanTableSection::reloadData()
{
    if (m_ignoreReload || !m_table)
        return;
    const QList<int> remembered = selectedRows();
    QList<std::shared_ptr<VLDataObject>> records;
    // The records are fetched before reloadRows(), while the remembered row numbers still point at
    // them.
    if (m_keepsSelectedRecords) {
        for (int row : remembered)
            records << recordAtRow(row);
    }
    // Refilling can empty the selection for a moment. Unmuted, that would close the open editor
    // and disable the buttons before the rows are selected again.
    m_selectionMuted = true;
    reloadRows();
    measureRows();
    selectRows(rowsToSelectAfterReload(remembered, records));
    m_selectionMuted = false;
    // Stands in for the muted signals: one call, and only if the selection really ended up
    // different.
    if (selectedRows() != remembered)
        tableSelectionChanged();
    // Told even when the selected row numbers are unchanged, since the same row may now hold
    // another record. The editor is looked up only now because the call before may have closed it.
    if (PlanRowEditorPopover* editor = openEditor())
        editor->noteNumberOfRowsDidChange();
    m_footer->setDrawsFooter(m_table->model()->rowCount() > 0);
    updatePanelHeight();
}

// Chooses in this order: rows still holding the remembered records, the row above the first
// deleted one, the same row numbers as before. After deleting rows 3 and 4 row 2 is selected;
// after deleting row 0 it is the new row 0, and in an emptied table nothing. The deletion mark is
// used up by whichever choice is made, so it cannot affect a later reload.
QList<int>
PlanTableSection::rowsToSelectAfterReload(const QList<int>& remembered,
                                          const QList<std::shared_ptr<VLDataObject>>& records)
{
    const int count = m_table->model()->rowCount();
    if (!records.isEmpty()) {
        QList<int> kept;
        for (int row = 0; row < count; ++row) {
            if (records.contains(recordAtRow(row)))
                kept << row;
        }
        if (!kept.isEmpty()) {
            m_firstDeletedIndex.reset();
            return kept;
        }
    }
    QList<int> rows = remembered;
    if (m_firstDeletedIndex)
        rows = {std::max(*m_firstDeletedIndex - 1, 0)};
    m_firstDeletedIndex.reset();
    rows.removeIf([count](int row) { return row < 0 || row >= count; });
    return rows;
}

QList<int> PlanTableSection::selectedRows() const
{
    return m_table ? tablerows::selectedRows(*m_table) : QList<int>();
}

void PlanTableSection::selectRows(const QList<int>& rows)
{
    tablerows::selectRows(*m_table, rows);
}

QList<int> PlanTableSection::targetRows() const
{
    return tablerows::targetRows(selectedRows(), m_clickedRow);
}

void PlanTableSection::showEditorForRow(int row)
{
    // Guards against a row that vanished between the request and now, as with the delayed opening.
    if (!m_table || row < 0 || row >= m_table->model()->rowCount()) {
        kx::beep();
        return;
    }
    PlanRowEditorPopover* editor = openEditor();
    if (!editor)
        editor = makeEditor();
    // The controller comes before the index, because setSelectedIndex() loads through it.
    // Scrolling comes before showing, because the popover is anchored to where the cell lies
    // afterwards.
    editor->setController(this);
    editor->setSelectedIndex(row);
    scrollRowIntoView(row);
    editor->showRelativeToRectOfView(m_table->visualRect(m_table->model()->index(row, 0)),
                                     m_table->viewport(), KXPopoverBackgroundView::MaxXEdge);
}

void PlanTableSection::showEditorForNewRowLater(int row)
{
    m_pendingEditorRow = row;
    // Starting a running timer begins the delay again, so of two rows added in quick succession
    // only the later one opens the editor.
    m_editorOpeningTimer.start();
}

void PlanTableSection::scrollRowIntoView(int row)
{
    // A row just added has grown the table and the views around it only once their layouts
    // have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect cell = m_table->visualRect(m_table->model()->index(row, 0));
    // A hidden or missing row has no rectangle to scroll to.
    if (cell.isEmpty())
        return;
    // Looks for the nearest enclosing scroll area, since the table itself never scrolls.
    for (QWidget* view = m_table->parentWidget(); view; view = view->parentWidget()) {
        if (auto* scrollArea = qobject_cast<QScrollArea*>(view);
            scrollArea && scrollArea->widget()) {
            const QPoint centre = m_table->viewport()->mapTo(scrollArea->widget(), cell.center());
            // The margin reaches from the cell's centre just past its edges: a cell 20 high asks
            // for 11 above and below its centre, so the whole row comes into view. The horizontal
            // margin is zero.
            scrollArea->ensureVisible(centre.x(), centre.y(), 0, cell.height() / 2 + 1);
            return;
        }
    }
}

PlanRowEditorPopover* PlanTableSection::openEditor() const
{
    return PlanRowEditorPopover::editorOfSection(this);
}

void PlanTableSection::viewDidAppear()
{
    PlanSection::viewDidAppear();
    // The header is the section's own by now.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this,
            &PlanTableSection::keepColumnsWhole, Qt::UniqueConnection);
    keepColumnsWhole();
    updatePanelHeight();
    updateButtons();
}

void PlanTableSection::viewDidDisappear()
{
    // Stopped first, so that no editor opens for a section that is no longer shown.
    m_editorOpeningTimer.stop();
    hideEditor();
    PlanSection::viewDidDisappear();
}

QString PlanTableSection::measuringText(int) const
{
    // Empty text means the default row height; a subclass with wrapping text overrides this.
    return {};
}

void PlanTableSection::setMeasuredColumn(int column)
{
    // Meant to be called once, after loadTable(): each call adds another connection. The slot
    // measures with the width the signal brings, whereas measureRows() asks the table.
    m_measuredColumn = column;
    // A column that stretches with the table tells of its new width before it has it.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int resized, int, int width) {
                if (resized == m_measuredColumn)
                    measureRowsInColumnOfWidth(width);
            });
}

void PlanTableSection::measureRow(int row)
{
    measureRowInColumnOfWidth(row, m_table->columnWidth(m_measuredColumn));
}

void PlanTableSection::measureRowInColumnOfWidth(int row, int columnWidth)
{
    const QString text = measuringText(row);
    QHeaderView* rows = m_table->verticalHeader();
    // A cell's text keeps the focus frame's margin and a point on either side.
    const int textMargins =
        2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1);
    // With a focus margin of 2 the text gets the column's width less 2 * (2 + 1) = 6. If it then
    // needs 31.2, the row becomes 32 + 2 = 34 high, or 35 with the grid line.
    const int height = text.isEmpty() ? rows->defaultSectionSize()
                                      : int(std::ceil(kx::heightForWidthFont(
                                            text, columnWidth - textMargins, m_table->font()))) +
                                            2 + (m_table->showGrid() ? 1 : 0);
    // An unchanged height is left alone, sparing the sectionResized signal and the panel layout
    // that hangs on it.
    if (rows->sectionSize(row) != height)
        rows->resizeSection(row, height);
}

void PlanTableSection::measureRows()
{
    measureRowsInColumnOfWidth(m_table->columnWidth(m_measuredColumn));
}

void PlanTableSection::measureRowsInColumnOfWidth(int columnWidth)
{
    for (int row = 0; row < m_table->model()->rowCount(); ++row)
        measureRowInColumnOfWidth(row, columnWidth);
}

// Runs the work as one named batch of changes with reloads held back, then reloads once if asked.
// A KXException from the work is logged and goes no further, so the reload still takes place.
void PlanTableSection::runBatch(const QString& actionName,
                                VLChangeBatch::Notifications notifications,
                                const std::function<void()>& work, ReloadAfterBatch reload)
{
    m_ignoreReload = true;
    try {
        // Lives only inside the try block, so it has ended before reloads are allowed again;
        // notifications it sends on ending cause no extra reload.
        const VLChangeBatch batch(*document(), actionName, notifications);
        work();
    } catch (const KXException& exception) {
        qWarning("A batch of changes ended early: %s", exception.what());
    }
    m_ignoreReload = false;
    if (reload == ReloadAfterBatch::Yes)
        reloadData();
}

void PlanTableSection::removeRecordsAtRows(
    const QList<int>& rows, const QString& actionName,
    const std::function<void(const std::shared_ptr<VLDataObject>&)>& remove)
{
    if (!currentMeeting() || rows.isEmpty())
        return;
    // The records are collected before the first removal, as removing one may shift the rows of
    // the others. They go last row first: rows 2, 5 and 7 are removed as 7, 5, 2.
    QList<std::shared_ptr<VLDataObject>> removed;
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        if (auto record = recordAtRow(*row))
            removed << record;
    }
    runBatch(actionName, VLChangeBatch::Notifications::Posted, [&] {
        // Tells the next reload which row to select. It assumes that rows is in ascending order.
        setFirstDeletedIndex(rows.first());
        for (const auto& record : std::as_const(removed))
            remove(record);
    });
}

void PlanTableSection::onDeleteRows()
{
    // Read before the focus moves, so that nothing the move sets off can change which rows are
    // deleted.
    const QList<int> rows = targetRows();
    focusTable();
    removeRows(rows);
}

void PlanTableSection::onEditRows()
{
    const QList<int> rows = targetRows();
    if (!currentMeeting() || rows.isEmpty())
        return;
    // The editor steps and deletes by the section's selection, so a row targeted without being
    // selected has to be selected first. If the targets are the selection, it stays whole and its
    // first row is edited.
    if (rows != selectedRows())
        selectRows({rows.first()});
    showEditorForRow(rows.first());
}

bool PlanTableSection::canMoveRow(const QList<int>& rows, int direction) const
{
    // Only a single row can move; several rows, or none, cannot.
    if (rows.size() != 1)
        return false;
    const int destination = rows.first() + direction;
    return destination >= 0 && destination < m_table->model()->rowCount();
}

void PlanTableSection::moveTargetRow(int direction,
                                     const std::function<void(int row, int toIndex)>& move)
{
    const QList<int> rows = targetRows();
    if (!currentMeeting() || !canMoveRow(rows, direction))
        return;
    const int row = rows.first();
    // The target is the index to insert before, counted while the row is still in place. Row 3
    // moves up with index 2 and down with index 5, ending at 4 once its old place closes up; the
    // selection follows it there.
    move(row, direction < 0 ? row - 1 : row + 2);
    selectRows({row + direction});
}

void PlanTableSection::rowDoubleClicked(const QModelIndex&)
{
    // Needs a selection, which eventFilter() checks before calling.
    showEditorForRow(selectedRows().first());
}

void PlanTableSection::currentMeetingDidChange()
{
    // Closed before the reload, so that the editor is not loaded with a record of the new meeting.
    hideEditor();
    reloadData();
    updateButtons();
}

bool PlanTableSection::deleteSelection(QAbstractItemView*)
{
    removeRows(selectedRows());
    return true;
}

bool PlanTableSection::cancelOperation(QAbstractItemView*)
{
    hideEditor();
    return true;
}

// A right-click opens the context menu for its row without selecting it; a double click
// selects its row and goes to rowDoubleClicked().
bool PlanTableSection::eventFilter(QObject* watched, QEvent* event)
{
    if (!isTableViewport(watched) || (event->type() != QEvent::MouseButtonPress &&
                                      event->type() != QEvent::MouseButtonDblClick)) {
        return PlanSection::eventFilter(watched, event);
    }
    const auto* click = static_cast<QMouseEvent*>(event);
    // The press is kept from the table, which would select the row; the menu request reaches the
    // table as a separate event.
    if (click->button() == Qt::RightButton)
        return true;
    // Other clicks, and double clicks without a meeting or rows, get the usual handling.
    if (event->type() != QEvent::MouseButtonDblClick || click->button() != Qt::LeftButton ||
        !currentMeeting() || m_table->model()->rowCount() == 0) {
        return PlanSection::eventFilter(watched, event);
    }
    const QModelIndex index = m_table->indexAt(click->position().toPoint());
    // A double click below the last row has no valid index; the present selection is kept, and the
    // call still goes out if there is one.
    if (index.isValid())
        selectRows({index.row()});
    if (!selectedRows().isEmpty())
        rowDoubleClicked(index);
    return true;
}

void PlanTableSection::tableSelectionChanged()
{
    if (m_selectionMuted)
        return;
    editorFollowsSelection();
    updateButtons();
}

void PlanTableSection::editorFollowsSelection()
{
    const QList<int> rows = selectedRows();
    // A new selection moves an editor that is open but does not open one; an empty selection
    // closes it.
    if (rows.isEmpty())
        hideEditor();
    else if (openEditor())
        showEditorForRow(rows.first());
}

void PlanTableSection::dragWillBegin()
{
    // The editor goes first, then the records are put in the document's list in row order. They
    // stay there until dragDidEnd clears them.
    hideEditor();
    QList<std::shared_ptr<VLDataObject>>& dragged = document()->currentDraggedItems();
    dragged.clear();
    for (int row : selectedRows()) {
        if (auto record = recordAtRow(row))
            dragged << std::move(record);
    }
}

void PlanTableSection::showContextMenu(const QPoint& position)
{
    if (QMenu* menu = tableContextMenu())
        tablerows::popUpRowMenu(*menu, *m_table, position, m_clickedRow, this);
}

// Sizes the table to show all its rows and passes the section's total height on. With a header of
// 22, three rows of 20 and a frame of 1, the table needs 22 + 60 + 2 = 84; unless the minimum is
// larger, the footer's 24 makes 108, plus the lower widget and any extra height.
void PlanTableSection::updatePanelHeight()
{
    if (!m_table)
        return;
    const QHeaderView* header = m_table->horizontalHeader();
    const int tableHeight = (header->isHidden() ? 0 : header->sizeHint().height()) +
                            m_table->verticalHeader()->length() + 2 * m_table->frameWidth();
    const int containerHeight = std::max(minimumTableContainerHeight, tableHeight);
    if (m_tableContainer->maximumHeight() != containerHeight) {
        m_tableContainer->setFixedHeight(containerHeight);
        // The panel is laid out again at once: left to a later pass, its button bar was seen
        // to stay where the old height put it, over the rows or below a gap.
        QLayout* panel = m_tableContainer->parentWidget()->layout();
        panel->invalidate();
        panel->activate();
    }
    const double height = containerHeight + footerHeight +
                          (m_below ? m_below->sizeHint().height() : 0) + extraContentHeight();
    // Set only when different, so that repeated signals do not lay the section out again for
    // nothing.
    if (height != contentHeight())
        setContentHeight(height);
}

// Sets the table's minimum width so that no shown column is cut off, there being no horizontal
// scroll bar. Fixed columns count with their present width, a stretching one with the header's
// minimum: widths of 40 and 100, a stretching column with a minimum of 30 and a frame of 1 give
// 172.
void PlanTableSection::keepColumnsWhole()
{
    const QHeaderView* header = m_table->horizontalHeader();
    // The last shown column has to be known first, because it is the one that stretchLastSection()
    // widens.
    int lastShown = -1;
    for (int column = 0; column < header->count(); ++column) {
        if (!header->isSectionHidden(column))
            lastShown = column;
    }
    int width = 2 * m_table->frameWidth();
    for (int column = 0; column <= lastShown; ++column) {
        if (header->isSectionHidden(column))
            continue;
        const bool stretches = header->sectionResizeMode(column) == QHeaderView::Stretch ||
                               (header->stretchLastSection() && column == lastShown);
        width += stretches ? header->minimumSectionSize() : header->sectionSize(column);
    }
    if (m_table->minimumWidth() != width)
        m_table->setMinimumWidth(width);
}

void PlanTableSection::hideEditor()
{
    if (PlanRowEditorPopover* editor = openEditor())
        editor->hidePopover();
}

QToolButton* PlanTableSection::addFooterButton(const QString& title, const QString& tooltip,
                                               QMenu* menu)
{
    // The first button creates the row, which ends in a stretch.
    auto* buttons = qobject_cast<QHBoxLayout*>(m_footer->layout());
    if (!buttons) {
        buttons = new QHBoxLayout(m_footer);
        buttons->setContentsMargins(2, 1, 2, 1);
        buttons->setSpacing(0);
        buttons->addStretch();
    }
    auto* button = new MenuButton(m_footer);
    button->setText(title);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setFixedSize(24, 22);
    if (menu) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
    }
    // Inserted just before the stretch, which stays last and keeps the buttons on the left: with
    // two buttons there are three items, and the new one goes in at index 2.
    buttons->insertWidget(buttons->count() - 1, button);
    return button;
}

void PlanTableSection::setFooterButtons(const FooterButtons& buttons)
{
    m_buttons = buttons;
    updateButtons();
}

// Only the remove button is connected here. The add and move buttons are for the caller to
// connect, through the set that is returned.
const PlanTableSection::FooterButtons&
PlanTableSection::addStandardFooterButtons(const QString& stringsTable, MoveButtons moves)
{
    FooterButtons buttons;
    buttons.add = addFooterButton(u"+"_s, Strings::text(stringsTable, u"AddButtonTooltip"_s));
    buttons.remove =
        addFooterButton(u"\u2212"_s, Strings::text(stringsTable, u"DeleteButtonTooltip"_s));
    if (moves == MoveButtons::Yes) {
        const QString planStrings = u"VLPlanViewStrings"_s;
        buttons.up = addFooterButton(u"\u25B2"_s, Strings::text(planStrings, u"MoveUp"_s));
        buttons.down = addFooterButton(u"\u25BC"_s, Strings::text(planStrings, u"MoveDown"_s));
    }
    connect(buttons.remove, &QToolButton::clicked, this, &PlanTableSection::onDeleteRows);
    setFooterButtons(buttons);
    return m_buttons;
}

void PlanTableSection::validateItemsWhenShown(QMenu& menu)
{
    // The connection has the menu as its sender and ends with it, so the captured reference cannot
    // outlive the menu.
    connect(&menu, &QMenu::aboutToShow, this, [this, &menu] {
        for (QAction* item : menu.actions()) {
            if (!item->isSeparator())
                item->setEnabled(validateMenuItem(*item));
        }
    });
}

void PlanTableSection::editorFollowsChangedRow(int row)
{
    const QList<int> selected = selectedRows();
    // The editor shows the first selected row, so a change to another row does not concern it.
    // Showing it again reloads the fields and fits the popover to the row's new place.
    if (openEditor() && !selected.isEmpty() && selected.first() == row)
        showEditorForRow(row);
}

void PlanTableSection::updateButtons()
{
    // Without a meeting the rows count as none, which turns off remove, up and down along with
    // add.
    const QList<int> rows = currentMeeting() ? selectedRows() : QList<int>();
    kx::setBarButtonsEnabled({{m_buttons.add, currentMeeting() != nullptr},
                              {m_buttons.remove, !rows.isEmpty()},
                              {m_buttons.up, canMoveRow(rows, -1)},
                              {m_buttons.down, canMoveRow(rows, 1)}});
}

void PlanTableSection::focusTable()
{
    tablerows::focusTable(*m_table);
}

QVariantMap PlanTableSection::viewState() const
{
    QVariantMap state = PlanSection::viewState();
    // Saved only by sections that set a key; the others leave the selection out of their state.
    if (!m_selectionStateKey.isEmpty())
        state.insert(m_selectionStateKey, tablerows::stateValue(selectedRows()));
    return state;
}

void PlanTableSection::setViewState(const QVariantMap& state)
{
    PlanSection::setViewState(state);
    // An open row editor has already followed the rows to what they hold now (after an undo,
    // for one); a selection kept from before it opened would close it or move it elsewhere.
    if (m_selectionStateKey.isEmpty() || !state.contains(m_selectionStateKey) || openEditor())
        return;
    const QList<int> rows = tablerows::rowsFromStateValue(state.value(m_selectionStateKey));
    // Selecting the same rows again is skipped, so that an unchanged state causes no selection
    // signals.
    if (rows != selectedRows())
        selectRows(rows);
}
