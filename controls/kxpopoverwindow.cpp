/*
 * Holds a popover's background and turns Escape and Tab into signals, leaving the response to
 * whoever listens. The flag given at construction picks the window type and whether showing
 * activates it; together with the title it also decides the role screen readers get. Tab handling
 * compares the focused control with the ends of a chain gathered afresh each time.
 */
#include "controls/kxpopoverwindow.h"

#include "controls/accessiblefactory.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QResizeEvent>

namespace {

class PopoverWindowAccessible : public QAccessibleWidget
{
public:
    explicit PopoverWindowAccessible(KXPopoverWindow* window)
        : QAccessibleWidget(window)
    {}

    // A popover that offers controls has a title, also where the keyboard stays in the field
    // it serves (the date fields' calendar); an error message has none.
    QAccessible::Role role() const override
    {
        // Read at each query, so a title set after construction still counts.
        const auto& window = *static_cast<KXPopoverWindow*>(widget());
        return window.canBeKey() || !window.windowTitle().isEmpty() ? QAccessible::Dialog
                                                                    : QAccessible::ToolTip;
    }
};

} // namespace

KXPopoverWindow::KXPopoverWindow(bool canBeKey, bool translucent)
    : QWidget(nullptr, Qt::FramelessWindowHint | (canBeKey ? Qt::Tool : Qt::ToolTip))
    , m_canBeKey(canBeKey)
{
    kx::installAccessibleFactory<kx::accessibleOfClass<KXPopoverWindow, PopoverWindowAccessible>>();
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    if (!canBeKey)
        setAttribute(Qt::WA_ShowWithoutActivating);
}

QList<QWidget*> KXPopoverWindow::tabChain() const
{
    QList<QWidget*> chain;
    // Qt's focus chain is a ring that includes the window itself, so coming back to this ends the
    // walk.
    for (QWidget* widget = nextInFocusChain(); widget && widget != this;
         widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
            widget->isVisibleTo(this))
            chain << widget;
    }
    return chain;
}

bool KXPopoverWindow::focusNextPrevChild(bool next)
{
    const QList<QWidget*> chain = tabChain();
    // A single control is both first and last, so either direction leaves; with an empty chain Qt
    // decides.
    if (m_tabLeaves && !chain.isEmpty() && focusWidget() == (next ? chain.last() : chain.first())) {
        Q_EMIT tabbedOut();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void KXPopoverWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape with a modifier goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Q_EMIT escapePressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void KXPopoverWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizing the background makes it place its content again.
    if (QWidget* background = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        background->setGeometry(rect());
}
