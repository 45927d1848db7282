/*
 * Shows a content widget in a window of its own beside an anchor rectangle, and closes it again on
 * Escape, on clicks elsewhere or when the anchor is destroyed. Showing picks an edge with room,
 * builds the window and its background and moves the content widget inside; closing starts in
 * beginClose and ends in finishClose, which takes the widget out before the window is deleted. The
 * m_closing flag and a generation counter stop a late fade from finishing a close that is already
 * over. The delegate is told at each stage. Positions are worked out with y growing upwards and
 * flipped for Qt when the window is placed.
 */
#include "controls/kxpopover.h"

#include "controls/kitgeometry.h"
#include "controls/kxanimation.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/screencompositing.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace {

using Edge = KXPopoverBackgroundView::Edge;

// Screen rectangles are worked out bottom-up, flipped about y = 0.
QRectF toBottomUp(const QRectF& rect)
{
    // The flip turns a rectangle's lower edge into its y: one from 100 to 150 down the screen gets
    // y = -150 and keeps its height of 50.
    return kx::flippedRect(rect, 0);
}

QRect toTopDown(const QRectF& rect)
{
    // The same flip undoes itself; the result is rounded to whole pixels.
    return kx::flippedRect(rect, 0).toRect();
}

} // namespace

// The popover owns the content widget, which must not be null, and deletes it in the destructor.
KXPopover::KXPopover(QWidget* contentView, QObject* parent)
    : QObject(parent)
    , m_contentView(contentView)
{
    // Its window title becomes the popover window's.
    m_contentView->installEventFilter(this);
}

KXPopover::~KXPopover()
{
    removeEventMonitor();
    if (m_popoverWindow) {
        // Deleting the window would delete its children too, so the content widget leaves first;
        // otherwise it would be deleted twice.
        m_contentView->setParent(nullptr);
        delete m_popoverWindow;
    }
    delete m_contentView;
}

KXPopoverBackgroundView* KXPopover::backgroundView() const
{
    return m_backgroundView;
}

void KXPopover::showRelativeToRectOfViewPreferredEdge(const QRect& rect, QWidget* view,
                                                      unsigned preferredEdge)
{
    if (!view)
        return;
    // A fade-out still running is ended at once, so that the content widget is free for the new
    // window.
    if (m_closing)
        finishClose();
    // An empty rectangle stands for the whole view.
    const QRect anchorRect = rect.isEmpty() ? view->rect() : rect;
    QScreen* screen = view->window()->screen();
    // Without a screen the rectangle is empty, no edge fits in it and the preferred edge is taken.
    m_screenVisibleRect = screen ? toBottomUp(screen->availableGeometry()) : QRectF();
    const QRectF anchor =
        toBottomUp(QRectF(view->mapToGlobal(anchorRect.topLeft()), anchorRect.size()));
    const QSizeF contentSize =
        m_contentSize.isEmpty() ? QSizeF(m_contentView->size()) : m_contentSize;
    unsigned edge = preferredEdge;
    const QRectF frame = popoverRectForContentSizeScreenPositioningRectPreferredEdgePopoverEdge(
        contentSize, anchor, preferredEdge, &edge, m_screenVisibleRect);
    // Done before the check below, since a popover on screen may be shown again for another view.
    watchAnchor(view);

    // A popover already on screen is only moved: it keeps its window, and the delegate hears
    // nothing.
    if (isShown()) {
        m_backgroundView->setScreenOriginRect(anchor);
        m_popoverWindow->setGeometry(
            toTopDown(windowFrame(frame, edge, m_backgroundView->drawsOpaqueFrame())));
        m_backgroundView->update();
        return;
    }
    // The widget is about to be resized to the content size; finishClose gives it this size back.
    m_originalViewSize = m_contentView->size();
    if (m_delegate)
        m_delegate->popoverWillShow(this);
    if (m_behavior == Transient || m_behavior == SemiTransient)
        installEventMonitor();

    // Where the screen cannot blend the window over what lies behind, its transparent parts
    // would show black: the popover is then an opaque frame.
    const bool translucent = kx::screenComposites();
    auto* window = new KXPopoverWindow(m_canBecomeKey, translucent);
    window->setWindowTitle(m_contentView->windowTitle());
    connect(window, &KXPopoverWindow::escapePressed, this, &KXPopover::close);
    // The keyboard leaving a transient popover closes it, as a click elsewhere does.
    window->setTabLeaves(m_behavior == Transient);
    connect(window, &KXPopoverWindow::tabbedOut, this, &KXPopover::close);
    const QRectF shownFrame = windowFrame(frame, edge, !translucent);
    auto* background = new KXPopoverBackgroundView(shownFrame.size(), edge, anchor, window);
    background->setPopoverAppearance(m_popoverAppearance);
    background->setDrawsOpaqueFrame(!translucent);
    m_contentView->resize(contentSize.toSize());
    m_contentView->setParent(background);
    m_contentView->show();
    window->setGeometry(toTopDown(shownFrame));
    window->setWindowOpacity(m_animates ? 0.0 : 1.0);
    // Asking for the id creates the native window. Without it windowHandle() would be null below,
    // and the transient parent should be set before the window is shown.
    window->winId();
    if (QWindow* parentWindow = view->window()->windowHandle())
        window->windowHandle()->setTransientParent(parentWindow);
    m_popoverWindow = window;
    m_backgroundView = background;
    window->show();
    if (m_canBecomeKey)
        takeFocus(*window);

    // Without a fade the delegate is told before this method returns, otherwise when the fade has
    // ended.
    if (!m_animates) {
        if (m_delegate)
            m_delegate->popoverDidShow(this);
        return;
    }
    // The popover may be destroyed during the fade, so the end is guarded by a QPointer.
    kx::animateWithDuration(
        m_fadeDuration, [window] { kx::kxAnimator(window).setProperty("windowOpacity", 1.0); },
        [self = QPointer(this)] {
            if (self && self->m_delegate)
                self->m_delegate->popoverDidShow(self);
        });
}

void KXPopover::close()
{
    closeReturningFocus(true);
}

void KXPopover::closeReturningFocus(bool giveFocusBack)
{
    // The delegate is asked last, so it hears the question only when the popover is shown and not
    // already closing.
    if (!isShown() || m_closing || (m_delegate && !m_delegate->popoverShouldClose(this)))
        return;
    // This has to come before the close begins: returnFocus needs the popover's window to be still
    // the active one.
    if (giveFocusBack)
        returnFocus();
    m_focusToReturn = nullptr;
    beginClose(m_animates);
}

void KXPopover::takeFocus(KXPopoverWindow& window)
{
    // Read before the window is activated, because activation moves the focus.
    m_focusToReturn = QApplication::focusWidget();
    window.activateWindow();
    if (const QList<QWidget*> chain = window.tabChain(); !chain.isEmpty())
        chain.first()->setFocus(Qt::PopupFocusReason);
}

// Only while the keyboard is still in the popover: the user may have taken it elsewhere.
void KXPopover::returnFocus()
{
    const QPointer<QWidget> target = m_focusToReturn;
    if (!target || !m_popoverWindow || QApplication::activeWindow() != m_popoverWindow)
        return;
    // The window is activated first, since a widget in an inactive window does not receive the
    // keyboard.
    target->activateWindow();
    target->setFocus(Qt::PopupFocusReason);
}

// Closes without asking popoverShouldClose, which is what the loss of the anchor needs. Clicks are
// no longer watched from here on, even while the window fades.
void KXPopover::beginClose(bool animated)
{
    removeEventMonitor();
    if (m_delegate)
        m_delegate->popoverWillClose(this);
    if (!animated) {
        finishClose();
        return;
    }
    m_closing = true;
    // Say this fade carries 5. Showing the popover again ends the close and makes the counter 6,
    // and the next close makes it 7. When the first fade reports its end, 5 no longer matches and
    // the second close is left alone.
    const int generation = ++m_closeGeneration;
    kx::animateWithDuration(
        m_fadeDuration,
        [window = m_popoverWindow] { kx::kxAnimator(window).setProperty("windowOpacity", 0.0); },
        [self = QPointer(this), generation] {
            if (self && self->m_closing && self->m_closeGeneration == generation)
                self->finishClose();
        });
}

void KXPopover::performClose()
{
    close();
}

// This also holds during a fade-out, so callers that care check m_closing as well.
bool KXPopover::isShown() const
{
    return m_popoverWindow && m_popoverWindow->isVisible();
}

// Gives the edge to try after one without room: first the opposite of the preferred edge, then the
// two across from it. With MinXEdge preferred the order is MinXEdge, MaxXEdge, MaxYEdge, MinYEdge.
// An unknown edge is returned as it is.
unsigned KXPopover::nextEdgeForEdgePreferredEdge(unsigned edge, unsigned preferredEdge)
{
    switch (edge) {
    case Edge::MinXEdge:
        return preferredEdge == Edge::MaxXEdge ? Edge::MaxYEdge : Edge::MaxXEdge;
    case Edge::MinYEdge:
        return preferredEdge == Edge::MaxYEdge ? Edge::MaxXEdge : Edge::MaxYEdge;
    case Edge::MaxXEdge:
        return preferredEdge == Edge::MinXEdge ? Edge::MaxYEdge : Edge::MinXEdge;
    case Edge::MaxYEdge:
        return preferredEdge == Edge::MinYEdge ? Edge::MaxXEdge : Edge::MinYEdge;
    default:
        return edge;
    }
}

// Places a popover flush against one side of the anchor and centred along it, then moves it onto
// the screen. Only the size of the proposed rectangle counts. For an anchor at x = 100 that is 40
// wide and a popover 101 wide, x is 100 + 20 - 50 = 70.
QRectF KXPopover::popoverRectForEdgeScreenPositioningRectProposedRect(unsigned edge,
                                                                      const QRectF& anchor,
                                                                      const QRectF& proposed,
                                                                      const QRectF& screen)
{
    const double w = proposed.width(), h = proposed.height();
    QPointF origin;
    switch (edge) {
    case Edge::MinXEdge:
        origin = {anchor.x() - w, anchor.y() + anchor.height() / 2 - std::floor(h / 2)};
        break;
    // With y growing upwards, subtracting the height puts the popover below the anchor; MaxYEdge
    // puts it above.
    case Edge::MinYEdge:
        origin = {anchor.x() + anchor.width() / 2 - std::floor(w / 2), anchor.y() - h};
        break;
    case Edge::MaxXEdge:
        origin = {anchor.x() + anchor.width(),
                  anchor.y() + anchor.height() / 2 - std::floor(h / 2)};
        break;
    case Edge::MaxYEdge:
        origin = {anchor.x() + anchor.width() / 2 - std::floor(w / 2),
                  anchor.y() + anchor.height()};
        break;
    default:
        return {};
    }
    return fitRectToScreenRect(QRectF(origin, proposed.size()), screen);
}

QRectF KXPopover::fitRectToScreenRect(const QRectF& rect, const QRectF& screen)
{
    QRectF fitted = rect;
    fitted.moveLeft(std::max(fitted.x(), screen.x()));
    fitted.moveTop(std::max(fitted.y(), screen.y())); // bottom-up: y is the lower edge
    // The right and upper edges are corrected last, so they win when the rectangle is larger than
    // the screen. On a screen from 0 to 1000, a width of 1200 ends up at x = -200, cut off on the
    // left.
    if (fitted.x() + fitted.width() > screen.x() + screen.width())
        fitted.moveLeft(screen.x() + screen.width() - fitted.width());
    if (fitted.y() + fitted.height() > screen.y() + screen.height())
        fitted.moveTop(screen.y() + screen.height() - fitted.height());
    return fitted;
}

bool KXPopover::checkPopoverSizeForScreenWithPopoverEdge(const QSizeF& contentSize,
                                                         const QRectF& anchor, unsigned edge,
                                                         const QRectF& screen)
{
    // The size is computed anew for each edge, as the background around the content depends on it.
    const QSizeF size =
        KXPopoverBackgroundView::sizeForBackgroundViewWithContentSizePopoverEdge(contentSize, edge);
    // Rectangles that merely touch do not intersect, so a popover flush against its anchor passes
    // the test below.
    const QRectF rect = popoverRectForEdgeScreenPositioningRectProposedRect(
        edge, anchor, QRectF(QPointF(), size), screen);
    // Fitting slides a popover without room on its side over what it was opened from.
    return screen.contains(rect) && !rect.intersects(anchor);
}

QRectF KXPopover::popoverRectForContentSizeScreenPositioningRectPreferredEdgePopoverEdge(
    const QSizeF& contentSize, const QRectF& anchor, unsigned preferredEdge, unsigned* edge,
    const QRectF& screen)
{
    unsigned taken = preferredEdge;
    bool fits = checkPopoverSizeForScreenWithPopoverEdge(contentSize, anchor, taken, screen);
    for (int attempt = 0; attempt < 4 && !fits; ++attempt) {
        taken = nextEdgeForEdgePreferredEdge(taken, preferredEdge);
        fits = checkPopoverSizeForScreenWithPopoverEdge(contentSize, anchor, taken, screen);
    }
    // With no room on any side the preferred edge is used after all; the popover is then kept on
    // the screen even if it covers its anchor.
    if (!fits)
        taken = preferredEdge;
    if (edge)
        *edge = taken;
    const QSizeF size = KXPopoverBackgroundView::sizeForBackgroundViewWithContentSizePopoverEdge(
        contentSize, taken);
    const QRectF rect = popoverRectForEdgeScreenPositioningRectProposedRect(
        taken, anchor, QRectF(QPointF(), size), screen);
    return fits ? rect : fitRectToScreenRect(rect, screen);
}

QRectF KXPopover::windowFrame(const QRectF& frame, unsigned edge, bool opaqueFrame)
{
    // The opaque frame goes without the strip for the arrow, so the window shrinks by it.
    return opaqueFrame ? KXPopoverBackgroundView::frameWithoutArrowStrip(frame, edge) : frame;
}

// Serves two watches: the content widget for its title and, while the monitor is installed, the
// whole application for clicks. It returns false throughout, so a click that closes the popover
// still reaches what was clicked.
bool KXPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_contentView) {
        if (event->type() == QEvent::WindowTitleChange && m_popoverWindow)
            m_popoverWindow->setWindowTitle(m_contentView->windowTitle());
        return false;
    }
    // Presses and releases reach a window once, before its widgets.
    if (!watched->isWindowType())
        return false;
    // A transient popover reacts when the button goes down, a semi-transient one when it comes up.
    const bool transientPress =
        m_behavior == Transient && event->type() == QEvent::MouseButtonPress;
    const bool semiTransientRelease =
        m_behavior == SemiTransient && event->type() == QEvent::MouseButtonRelease;
    if (transientPress || semiTransientRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
            checkOutsideClick(mouse->globalPosition());
    }
    return false;
}

void KXPopover::installEventMonitor()
{
    // Removing first keeps the filter and the connections from being installed twice.
    removeEventMonitor();
    qApp->installEventFilter(this);
    m_monitoring = true;
    if (m_behavior == Transient) {
        // Switching to another application closes the popover too, and the delegate may refuse
        // that as it may refuse a click.
        m_monitorConnections << connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                        [this](Qt::ApplicationState state) {
                                            if (state != Qt::ApplicationActive)
                                                close();
                                        });
    } else {
        // Only noted here; checkOutsideClick uses it to let one click pass.
        m_monitorConnections << connect(qApp, &QGuiApplication::focusWindowChanged, this,
                                        [this] { m_parentWindowResignedKey = true; });
    }
}

// Does nothing when no monitor is installed, so the destructor can call it after a close has
// already done so.
void KXPopover::removeEventMonitor()
{
    if (m_monitoring)
        qApp->removeEventFilter(this);
    m_monitoring = false;
    for (const QMetaObject::Connection& connection : std::as_const(m_monitorConnections))
        disconnect(connection);
    m_monitorConnections.clear();
}

// Transient: any click outside closes. Semi-transient: only a click inside the key parent
// window closes, and not the first one after another window held the key status.
void KXPopover::checkOutsideClick(const QPointF& globalPosition)
{
    if (!m_popoverWindow)
        return;
    // The click puts the keyboard where the user wants it.
    const bool outside = !m_popoverWindow->frameGeometry().contains(globalPosition.toPoint());
    if (m_behavior == Transient) {
        if (outside)
            closeReturningFocus(false);
        return;
    }
    QWidget* parentWindow = m_anchorView ? m_anchorView->window() : nullptr;
    if (!parentWindow || !parentWindow->isActiveWindow())
        return;
    // The flag is read and cleared together. After another window had the focus, the first click
    // in the parent window only clears it, and the second one closes the popover.
    const bool resigned = m_parentWindowResignedKey;
    m_parentWindowResignedKey = false;
    if (parentWindow->frameGeometry().contains(globalPosition.toPoint()) && outside && !resigned)
        closeReturningFocus(false);
}

void KXPopover::finishClose()
{
    m_closing = false;
    // Makes the end of any fade still under way count as outdated.
    ++m_closeGeneration;
    const QPoint origin = m_contentView->pos();
    m_contentView->hide();
    // The widget leaves the window before the window is deleted, and it is hidden first so that it
    // does not appear as a window of its own.
    m_contentView->setParent(nullptr);
    m_contentView->setGeometry(QRect(origin, m_originalViewSize));
    if (m_popoverWindow) {
        m_popoverWindow->hide();
        // Deleted later because the close may come from one of this window's own events, such as
        // Escape.
        m_popoverWindow->deleteLater();
    }
    m_popoverWindow = nullptr;
    m_backgroundView = nullptr;
    disconnect(m_anchorConnection);
    m_anchorView = nullptr;
    // Told last, when the state is reset and the popover counts as closed.
    if (m_delegate)
        m_delegate->popoverDidClose(this);
}

void KXPopover::watchAnchor(QWidget* view)
{
    if (view == m_anchorView)
        return;
    // The former anchor is let go, so that its destruction no longer closes a popover that has
    // moved to another view.
    disconnect(m_anchorConnection);
    m_anchorView = view;
    // A popover never outlives its anchor: it closes at once, whatever its delegate says.
    m_anchorConnection = connect(view, &QObject::destroyed, this, [this] {
        if (m_closing)
            finishClose();
        else if (isShown())
            beginClose(false);
    });
}
