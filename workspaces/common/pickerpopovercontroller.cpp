/*
 * Runs a picker popover with a title, a search field, the lists handed to setListsView, and an
 * action and a Done button. The controller manages its own life: the constructor enters it in a
 * shared slot, and closing clears the slot, empties the lists and deletes it later. Done, Escape
 * and the end of the document all lead to hidePopover, the one place that lets the popover close.
 * The nested ListView starts drags, asking the picker for the data and telling it when the drag is
 * over.
 */
#include "workspaces/common/pickerpopovercontroller.h"

#include "controls/rwfilterfield.h"
#include "controls/touchbar.h"
#include "kit/strings.h"

#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// m_texts has to be initialised before the label and the buttons, because text() reads its string
// table from it. The argument has been moved from by then, so the action key is taken from m_texts
// as well.
PickerPopoverController::PickerPopoverController(QPointer<PickerPopoverController>& sharedSlot,
                                                 PickerPopoverTexts texts, VLDocument& document)
    : m_sharedSlot(sharedSlot)
    , m_texts(std::move(texts))
    , m_content(new QWidget)
    , m_lblTitle(new QLabel(text(u"Title"_s)))
    , m_edtSearch(new RWFilterField)
    , m_btnAction(new QPushButton(text(m_texts.actionKey)))
    , m_btnDone(new QPushButton(text(u"Done"_s)))
    , m_popover(new KXPopover(m_content, this))
{
    m_sharedSlot = this;
    QFont titleFont = m_lblTitle->font();
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);
    m_edtSearch->setObjectName(u"edtSearch"_s);
    m_edtSearch->setPlaceholderText(text(u"Search"_s));
    m_edtSearch->setAccessibleName(text(u"Search"_s));
    m_btnDone->setDefault(true);
    m_content->setWindowTitle(text(u"Title"_s));
    connect(m_btnAction, &QPushButton::clicked, this, [this] { assignSelection(); });
    connect(m_btnDone, &QPushButton::clicked, this, &PickerPopoverController::hidePopover);

    setDocument(&document);
    // With this behaviour and the delegate below, the popover stays open until hidePopover sets
    // m_hiding.
    m_popover->setBehavior(KXPopover::ApplicationDefined);
    m_popover->setCanBecomeKey(true);
    m_popover->setDelegate(this);
    // Escape that the focused control leaves to its parents reaches the content.
    m_content->installEventFilter(this);
}

PickerPopoverController::~PickerPopoverController()
{
    // Deleting the popover here, though it is a child of this object, makes it go while the
    // controller's members still exist, before QObject deletes its children.
    dropShared();
    delete m_popover;
}

QString PickerPopoverController::text(const QString& key) const
{
    return Strings::text(m_texts.stringsTable, key);
}

// To be called once per picker, since a widget can have only one layout. The layout also makes
// m_content the parent of the title, the search field, the lists and the buttons.
void PickerPopoverController::setListsView(QWidget* lists)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnAction);
    buttons->addWidget(m_btnDone);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(12, 10, 12, 10);
    column->addWidget(m_lblTitle);
    column->addWidget(m_edtSearch);
    column->addWidget(lists);
    column->addLayout(buttons);
}

void PickerPopoverController::setDocument(VLDocument* document)
{
    // Drops every connection from the old document to this object; otherwise the end of that
    // document would close a picker that shows another one by now.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    // The picker never outlives the document it shows.
    if (document)
        connect(document, &QObject::destroyed, this, &PickerPopoverController::hidePopover);
}

bool PickerPopoverController::popoverVisible() const
{
    return m_popover->isShown();
}

void PickerPopoverController::hidePopover()
{
    // The slot is cleared before closing, so code that looks there meanwhile finds no picker on
    // its way out.
    dropShared();
    if (popoverVisible()) {
        // Must be set before close(), as popoverShouldClose answers with it. The rest of the
        // cleanup then follows in popoverDidClose.
        m_hiding = true;
        m_popover->close();
        return;
    }
    // A popover that isn't shown has nothing to close, so the cleanup of popoverDidClose is done
    // here. Deletion waits for the event loop because the caller may be a button's signal or
    // eventFilter, still running inside this object.
    emptyLists();
    deleteLater();
}

bool PickerPopoverController::popoverShouldClose(KXPopover*)
{
    return m_hiding;
}

void PickerPopoverController::popoverDidClose(KXPopover*)
{
    emptyLists();
    dropShared();
    deleteLater();
}

void PickerPopoverController::dropShared()
{
    // The slot may already hold a newer picker, which must stay there when the older one goes.
    if (m_sharedSlot == this)
        m_sharedSlot = nullptr;
}

void PickerPopoverController::endDrag()
{
    if (m_document)
        m_document->currentDraggedItems().clear();
}

bool PickerPopoverController::performEnter(QAbstractItemView*)
{
    // Enter in a list does what the action button does, although Done is the default button of the
    // popover.
    assignSelection();
    return true;
}

bool PickerPopoverController::cancelOperation(QAbstractItemView*)
{
    hidePopover();
    return true;
}

bool PickerPopoverController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // hidePopover deletes the controller only later, so returning from here is still valid;
        // true stops the key from going on to other widgets.
        hidePopover();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

TouchBar& PickerPopoverController::touchBar()
{
    // Built on the first call and kept. The callbacks capture this, so the bar belongs to the
    // controller and goes with it.
    if (!m_touchBar) {
        m_touchBar = std::make_unique<TouchBar>(
            QStringList{m_texts.actionItemIdentifier, m_texts.doneItemIdentifier,
                        TouchBar::otherItemsProxyItemIdentifier},
            [this](const QString& identifier) -> std::unique_ptr<TouchBarItem> {
                if (identifier == m_texts.actionItemIdentifier) {
                    return std::make_unique<TouchBarButtonItem>(identifier, text(m_texts.actionKey),
                                                                [this] { assignSelection(); });
                }
                if (identifier == m_texts.doneItemIdentifier) {
                    return std::make_unique<TouchBarButtonItem>(identifier, text(u"Done"_s),
                                                                [this] { hidePopover(); });
                }
                // Identifiers other than the two buttons', such as the proxy for other items, get
                // no item from here.
                return nullptr;
            });
    }
    return *m_touchBar;
}

QList<int> PickerPopoverController::selectedRows(const QAbstractItemView& list)
{
    QList<int> rows;
    const QModelIndexList indexes = list.selectionModel()->selectedRows();
    for (const QModelIndex& index : indexes)
        rows << index.row();
    // The selection model gives no promise of list order, so rows selected as 5, 2, 9 come back as
    // 2, 5, 9. The list needs a model before this is called, or it has no selection model.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

PickerPopoverController::ListView::ListView(PickerPopoverController& picker)
    : m_picker(&picker)
{
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows can be dragged out of the list, but it takes no drops.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

void PickerPopoverController::ListView::startDrag(Qt::DropActions)
{
    QList<int> rows;
    // Selected rows that may not be dragged are left out: of 3, 4 and 5, with 3 lacking the flag,
    // 4 and 5 remain. The picker is asked even if none remain, and null from it means no drag.
    for (int row : selectedRows(*this)) {
        if (model()->flags(model()->index(row, 0)) & Qt::ItemIsDragEnabled)
            rows << row;
    }
    QMimeData* data = m_picker ? m_picker->beginListDrag(*this, rows) : nullptr;
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The drag is always a copy, whatever actions the view proposes. exec returns only after the
    // drop or a cancel, so endDrag clears the document's dragged items in both cases.
    drag->exec(Qt::CopyAction);
    if (m_picker)
        m_picker->endDrag();
}
