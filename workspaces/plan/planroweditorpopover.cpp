/*
 * Runs the popover that edits one row of a table section, and keeps a registry with one live
 * editor per subclass. The section sets itself as controller and picks a row; the record there is
 * loaded into the subclass's fields. The buttons first move the keyboard focus, which ends the
 * edit in progress, and then act through the section, whose selection decides which row is shown.
 * When the section reloads it calls noteNumberOfRowsDidChange(), which follows the selection or
 * closes. Closing drops the editor from the registry and deletes it later.
 */
#include "workspaces/plan/planroweditorpopover.h"

#include "controls/editingveto.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/newnameselection.h"
#include "controls/popovertitle.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/touchbar.h"
#include "controls/vlpopover.h"
#include "controls/vlwindow.h"
#include "kit/strings.h"
#include "model/vldataobject.h"
#include "workspaces/plan/plantablesection.h"

#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keyed by the address of the subclass's static meta-object. The QPointer turns null if an editor
// is destroyed, so a stale entry reads as no editor.
QHash<const QMetaObject*, QPointer<PlanRowEditorPopover>>& sharedEditors()
{
    static QHash<const QMetaObject*, QPointer<PlanRowEditorPopover>> editors;
    return editors;
}

QPushButton* makeButton(const QString& title, const QString& tooltipKey)
{
    auto* button = new QPushButton(title);
    const QString tooltip = Strings::text(u"LocalizeableStrings"_s, tooltipKey);
    // The button's title is a bare symbol, so the tooltip also serves as the name for screen
    // readers.
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setFixedWidth(32);
    return button;
}

} // namespace

PlanRowEditorPopover* PlanRowEditorPopover::sharedOfKind(const QMetaObject& kind)
{
    // An unknown kind yields a null QPointer, hence a null result.
    return sharedEditors().value(&kind);
}

void PlanRowEditorPopover::setShared(PlanRowEditorPopover* editor, const QMetaObject& kind)
{
    sharedEditors().insert(&kind, editor);
}

PlanRowEditorPopover* PlanRowEditorPopover::editorOfSection(const PlanTableSection* section)
{
    for (const QPointer<PlanRowEditorPopover>& editor : std::as_const(sharedEditors())) {
        // The test of section matters: an editor without a controller would otherwise match a null
        // section.
        if (editor && section && editor->controller() == section)
            return editor;
    }
    return nullptr;
}

// The popover wraps m_content and the members initialize in the order of their declaration, so
// m_content has to stay declared before m_popover.
PlanRowEditorPopover::PlanRowEditorPopover(QString doneItemIdentifier)
    : m_content(new QWidget)
    , m_btnPrior(makeButton(u"\u25C0"_s, u"RowEditorPrevious"_s))
    , m_btnNext(makeButton(u"\u25B6"_s, u"RowEditorNext"_s))
    , m_btnAdd(makeButton(u"+"_s, u"RowEditorNew"_s))
    , m_btnDelete(makeButton(u"\u2212"_s, u"RowEditorDelete"_s))
    , m_btnDone(new QPushButton(Strings::text(u"LocalizeableStrings"_s, u"Done"_s)))
    , m_popover(new VLPopover(m_content, this))
    , m_doneItemIdentifier(std::move(doneItemIdentifier))
{
    m_btnDone->setDefault(true);

    m_popover->setBehavior(KXPopover::SemiTransient);
    m_popover->setCanBecomeKey(true);
    m_popover->setDelegate(this);

    connect(m_btnPrior, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { step(1); });
    connect(m_btnAdd, &QPushButton::clicked, this, &PlanRowEditorPopover::onAdd);
    connect(m_btnDelete, &QPushButton::clicked, this, &PlanRowEditorPopover::onDelete);
    connect(m_btnDone, &QPushButton::clicked, this, &PlanRowEditorPopover::onDone);
    // Escape reaches the content when the focused field leaves it to its parents.
    m_content->installEventFilter(this);
}

PlanRowEditorPopover::~PlanRowEditorPopover()
{
    // Repeats what closing already did, for an editor that is deleted without having been closed.
    dropShared();
    // The fields go with the popover while the subclass's connections are gone already.
    delete m_popover;
}

void PlanRowEditorPopover::setFieldsView(QWidget* fields, const QString& title)
{
    // Laid out after the fields, the buttons follow them in the Tab order: the popover's first
    // control, which takes the keyboard as it opens, is a field.
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(fields);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(m_btnPrior);
    buttons->addWidget(m_btnNext);
    buttons->addSpacing(8);
    buttons->addWidget(m_btnAdd);
    buttons->addWidget(m_btnDelete);
    buttons->addStretch();
    buttons->addWidget(m_btnDone);
    column->addLayout(buttons);
    m_content->setWindowTitle(kx::popoverTitleForMenuItemTitle(title));
    m_content->adjustSize();
}

void PlanRowEditorPopover::setController(PlanTableSection* section)
{
    m_controller = section;
}

// Needs a controller set beforehand, else nothing is loaded. While loadRecord() fills the fields,
// m_inInit makes noteFieldEdited() ignore their signals; the edited bits are cleared afterwards,
// so no edit of the former record is taken for one of the new. The record is held weakly: record()
// turns null once its owners let it go.
void PlanRowEditorPopover::setSelectedIndex(int row)
{
    if (!m_controller)
        return;
    m_selectedIndex = row;
    m_record = m_controller->recordAtRow(row);
    m_inInit = true;
    loadRecord();
    m_inInit = false;
    m_editedFields = 0;
    updateStepButtons();
}

void PlanRowEditorPopover::selectNewName()
{
    QWidget* name = firstField();
    // Prepared before the focus moves, so that it is in place when the name field receives it.
    // With the popover still hidden, only the preparation is done.
    kx::selectNewNameWhenFocused(*name);
    if (popoverVisible())
        takeFocus(name);
}

void PlanRowEditorPopover::showRelativeToRectOfView(const QRect& rect, QWidget* view,
                                                    unsigned preferredEdge)
{
    m_popover->showRelativeToRectOfViewPreferredEdge(rect, view, preferredEdge);
}

void PlanRowEditorPopover::noteNumberOfRowsDidChange()
{
    const QList<int> selected = m_controller ? m_controller->selectedRows() : QList<int>();
    if (selected.isEmpty()) {
        hidePopover();
        return;
    }
    const int row = selected.first();
    // After an undo the row may hold another record than the one loaded.
    if (row != m_selectedIndex || m_controller->recordAtRow(row) != record())
        setSelectedIndex(row);
    else
        updateStepButtons();
    RWDeleteKeyEnabledTableView& table = m_controller->tableView();
    const QRect cell = table.visualRect(table.model()->index(row, 0));
    // The popover moves along only while the row's cell is at least partly inside the viewport;
    // otherwise it stays where it is.
    if (popoverVisible() && table.viewport()->rect().intersects(cell))
        m_popover->showRelativeToRectOfViewPreferredEdge(cell, table.viewport(),
                                                         KXPopoverBackgroundView::MaxXEdge);
}

void PlanRowEditorPopover::hidePopover()
{
    // Released first, so that create() makes a new editor even while this one is still closing. A
    // shown popover leads to popoverDidClose(), which schedules the deletion; one that was not
    // shown is deleted from here.
    dropShared();
    if (popoverVisible())
        m_popover->close();
    else
        deleteLater();
}

bool PlanRowEditorPopover::popoverVisible() const
{
    return m_popover->isShown();
}

std::unique_ptr<TouchBar> PlanRowEditorPopover::makeTouchBar()
{
    return std::make_unique<TouchBar>(
        QStringList{m_doneItemIdentifier, TouchBar::otherItemsProxyItemIdentifier},
        [done = m_doneItemIdentifier,
         guard = QPointer(this)](const QString& identifier) -> std::unique_ptr<TouchBarItem> {
            if (identifier != done)
                return nullptr;
            return std::make_unique<TouchBarButtonItem>(
                identifier, Strings::text(u"LocalizeableStrings"_s, u"Done"_s), [guard] {
                    if (guard)
                        guard->onDone();
                });
        });
}

bool PlanRowEditorPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Goes the way of the Done button, so a field that refuses to end its edit also keeps the
        // popover open. The event is consumed either way.
        onDone();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void PlanRowEditorPopover::popoverDidClose(KXPopover*)
{
    dropShared();
    deleteLater();
}

void PlanRowEditorPopover::noteFieldEdited(int field)
{
    if (!m_inInit)
        m_editedFields |= 1u << field;
}

bool PlanRowEditorPopover::takeFocus(QWidget* responder)
{
    QWidget* window = responder->window();
    // A document window does its own asking of the focused field. In another window, such as one
    // of the popover's own, the field is asked here before the focus is moved.
    if (auto* documentWindow = qobject_cast<VLWindow*>(window))
        return documentWindow->makeFirstResponder(responder);
    QWidget* focused = window->focusWidget();
    if (focused && focused != responder && !kx::canEndEditing(focused))
        return false;
    responder->setFocus(Qt::OtherFocusReason);
    return true;
}

void PlanRowEditorPopover::dropShared()
{
    // erase() returns the next entry, so the iterator advances only when nothing was removed.
    // Entries of destroyed editors go too.
    for (auto it = sharedEditors().begin(); it != sharedEditors().end();) {
        if (!*it || *it == this)
            it = sharedEditors().erase(it);
        else
            ++it;
    }
}

int PlanRowEditorPopover::rowCount() const
{
    return m_controller ? m_controller->tableView().model()->rowCount() : 0;
}

void PlanRowEditorPopover::updateStepButtons()
{
    // Without a row, -1 disables both buttons. With three rows, row 0 allows only next, row 1 both
    // and row 2 only previous.
    const int row = m_selectedIndex.value_or(-1);
    m_btnPrior->setEnabled(row > 0);
    m_btnNext->setEnabled(row >= 0 && row < rowCount() - 1);
}

void PlanRowEditorPopover::step(int direction)
{
    const QList<int> selected = m_controller ? m_controller->selectedRows() : QList<int>();
    if (selected.isEmpty())
        return;
    const int row = selected.first() + direction;
    if (row < 0 || row >= rowCount())
        return;
    // The edit must end before the selection changes, because the new selection loads another
    // record into the same fields.
    if (!takeFocus(direction < 0 ? m_btnPrior : m_btnNext))
        return;
    // The section shows the editor for its new selection.
    m_controller->selectRows({row});
    takeFocus(firstField());
    updateStepButtons();
}

void PlanRowEditorPopover::onAdd()
{
    if (!m_controller || !takeFocus(m_btnAdd))
        return;
    // The focus has already left the fields, so the former record's edit is finished before the
    // section makes a new one.
    m_controller->addRow();
    takeFocus(firstField());
}

void PlanRowEditorPopover::onDelete()
{
    if (!m_controller || !takeFocus(m_btnDelete))
        return;
    // The editor does not pick its next row here; that happens when the reloaded section calls
    // noteNumberOfRowsDidChange().
    m_controller->removeRows(m_controller->selectedRows());
}

void PlanRowEditorPopover::onDone()
{
    if (!takeFocus(m_btnDone))
        return;
    hidePopover();
}
