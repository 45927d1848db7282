/*
 * Keeps one popover controller per class in a process-wide table and runs its life from the first
 * showing to its deferred deletion. showForRecord hands over the document, then the record, then
 * shows the popover beside a view. The Done button, the Touch Bar item, Escape and the end of the
 * document lead to hidePopover, which drops the table entry, tells the subclass and closes.
 * m_hiding lets that teardown run once, whether it starts there or in popoverDidClose.
 */
#include "workspaces/perform/sharedpopovercontroller.h"

#include "controls/popovertitle.h"
#include "controls/touchbar.h"
#include "controls/vlpopover.h"
#include "document/vldocument.h"

#include <QAbstractItemView>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keyed by the address of a class's static meta object, so each class has its own entry. The
// pointers are weak: the table owns no controller, and a deleted one reads as null.
QHash<const QMetaObject*, QPointer<SharedPopoverController>>& sharedPopovers()
{
    static QHash<const QMetaObject*, QPointer<SharedPopoverController>> popovers;
    return popovers;
}

} // namespace

SharedPopoverController* SharedPopoverController::sharedOfKind(const QMetaObject& kind)
{
    return sharedPopovers().value(&kind);
}

void SharedPopoverController::setShared(SharedPopoverController* shared, const QMetaObject& kind)
{
    sharedPopovers().insert(&kind, shared);
}

SharedPopoverController::SharedPopoverController(QString doneItemIdentifier,
                                                 const QString& doneTitle)
    : m_content(new QWidget)
    , m_btnDone(new QPushButton(doneTitle))
    , m_popover(new VLPopover(m_content, this))
    , m_doneItemIdentifier(std::move(doneItemIdentifier))
{
    m_btnDone->setObjectName(u"btnDone"_s);
    m_btnDone->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnDone);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(12, 12, 12, 12);
    column->addLayout(buttons);

    m_popover->setCanBecomeKey(true);
    m_popover->setDelegate(this);
    connect(m_btnDone, &QPushButton::clicked, this, &SharedPopoverController::hidePopover);
    // Escape reaches the content when the focused field leaves it to its parents.
    m_content->installEventFilter(this);
}

SharedPopoverController::~SharedPopoverController()
{
    dropShared();
    // The fields go with the popover while the subclass's connections are gone already.
    delete m_popover;
}

void SharedPopoverController::setFieldsView(QWidget* fields, const QString& title)
{
    static_cast<QVBoxLayout*>(m_content->layout())->insertWidget(0, fields);
    m_content->setWindowTitle(kx::popoverTitleForMenuItemTitle(title));
    m_content->adjustSize();
}

void SharedPopoverController::setDocument(VLDocument* document)
{
    if (document == m_document)
        return;
    // The subclass is told while document() still returns the old document. The old connection is
    // cut too, or the end of that document would close a popover that now shows another.
    documentWillChange();
    disconnect(m_documentGone);
    m_document = document;
    if (document)
        m_documentGone =
            connect(document, &QObject::destroyed, this, &SharedPopoverController::hidePopover);
}

void SharedPopoverController::showRelativeToView(QWidget* view, unsigned preferredEdge)
{
    showRelativeToRect(QRect(), view, preferredEdge);
}

void SharedPopoverController::showBesideRow(const QAbstractItemView& view,
                                            const QModelIndex& index, unsigned preferredEdge)
{
    // Only the vertical extent comes from the index: a cell at 40, 60 of 120 by 20 in a viewport
    // 300 wide becomes 0, 60 of 300 by 20.
    const QRect cell = view.visualRect(index);
    showRelativeToRect(QRect(0, cell.top(), view.viewport()->width(), cell.height()),
                       view.viewport(), preferredEdge);
}

void SharedPopoverController::showRelativeToRect(const QRect& rect, QWidget* view,
                                                 unsigned preferredEdge)
{
    // The fields stay out of the keyboard while the popover opens; the Done button takes it,
    // so that Escape and Return reach the popover.
    const QList<QWidget*> fields = m_content->findChildren<QWidget*>();
    QList<std::pair<QWidget*, Qt::FocusPolicy>> kept;
    for (QWidget* field : fields) {
        if (field != m_btnDone && field->focusPolicy() != Qt::NoFocus) {
            kept.append({field, field->focusPolicy()});
            field->setFocusPolicy(Qt::NoFocus);
        }
    }
    m_popover->showRelativeToRectOfViewPreferredEdge(rect, view, preferredEdge);
    for (const auto& [field, policy] : std::as_const(kept))
        field->setFocusPolicy(policy);
}

void SharedPopoverController::hidePopover()
{
    if (m_hiding)
        return;
    m_hiding = true;
    // The entry goes first, so that create() called from the hook below makes a new controller
    // instead of returning this one.
    dropShared();
    popoverWillHide();
    // A shown popover reaches deletion through popoverDidClose; with none shown there is nothing
    // to close, so the deletion is scheduled here.
    if (popoverVisible())
        m_popover->close();
    else
        deleteLater();
}

bool SharedPopoverController::popoverVisible() const
{
    return m_popover->isShown();
}

std::unique_ptr<TouchBar> SharedPopoverController::makeTouchBar()
{
    return std::make_unique<TouchBar>(
        QStringList{m_doneItemIdentifier, TouchBar::otherItemsProxyItemIdentifier},
        [done = m_doneItemIdentifier, title = m_btnDone->text(),
         guard = QPointer(this)](const QString& identifier) -> std::unique_ptr<TouchBarItem> {
            if (identifier != done)
                return nullptr;
            // The button may outlive the controller, so it holds a weak pointer and does nothing
            // afterwards.
            return std::make_unique<TouchBarButtonItem>(identifier, title, [guard] {
                if (guard)
                    guard->hidePopover();
            });
        });
}

bool SharedPopoverController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hidePopover();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SharedPopoverController::popoverDidClose(KXPopover*)
{
    // A close that did not start in hidePopover still needs the teardown; after hidePopover only
    // the deletion is left.
    if (!m_hiding) {
        m_hiding = true;
        dropShared();
        popoverWillHide();
    }
    // Deferred because the calling popover belongs to this controller, whose destructor deletes
    // it.
    deleteLater();
}

void SharedPopoverController::dropShared()
{
    // erase returns the next position, so the iterator advances by hand only past kept entries.
    // Entries whose controller is gone are swept out too.
    for (auto it = sharedPopovers().begin(); it != sharedPopovers().end();) {
        if (!*it || *it == this)
            it = sharedPopovers().erase(it);
        else
            ++it;
    }
}
