/*
 * Sizes a blank toolbar widget from the gap between the preceding toolbar item and the right edge
 * of a splitter pane, so that it follows the divider. Divider moves and the pane's resize, show
 * and hide events reach splitViewDidResizeSubviews, which calls invalidateSizes unless a visible
 * pane still has its last measured width. Both edges are taken in window coordinates, so toolbar
 * and splitter must share a window.
 */
#include "controls/kxtrackingseparatortoolbaritem.h"

#include <QEvent>
#include <QSplitter>
#include <QToolBar>

#include <algorithm>

namespace {

constexpr int initialWidth = 5;
constexpr int itemHeight = 25;

} // namespace

KXTrackingSeparatorToolbarItem*
KXTrackingSeparatorToolbarItem::trackingSeparatorToolbarItemWithIdentifierSplitViewDividerIndex(
    const QString& identifier, QSplitter* splitView, int dividerIndex, QObject* parent)
{
    auto* item = new KXTrackingSeparatorToolbarItem(identifier, parent);
    // The index has to be set before the splitter, because setSplitView uses it to choose the pane
    // to observe.
    item->setDividerIndex(dividerIndex);
    item->setSplitView(splitView);
    item->invalidateSizes();
    return item;
}

KXTrackingSeparatorToolbarItem::KXTrackingSeparatorToolbarItem(const QString& identifier,
                                                               QObject* parent)
    : QWidgetAction(parent)
{
    setObjectName(identifier);
    auto* view = new QWidget;
    view->setFixedSize(initialWidth, itemHeight);
    setDefaultWidget(view);
}

void KXTrackingSeparatorToolbarItem::setSplitView(QSplitter* splitView)
{
    // The old splitter and pane are let go first, or their changes would go on resizing this item.
    if (m_splitView)
        disconnect(m_splitView, nullptr, this, nullptr);
    if (m_observedPane)
        m_observedPane->removeEventFilter(this);
    m_splitView = splitView;
    m_observedPane = trackedPane();
    if (!splitView)
        return;
    connect(splitView, &QSplitter::splitterMoved, this,
            &KXTrackingSeparatorToolbarItem::splitViewDidResizeSubviews);
    // splitterMoved reports divider moves; the filter adds resizes, shows and hides of the pane
    // that come without one.
    if (m_observedPane)
        m_observedPane->installEventFilter(this);
}

int KXTrackingSeparatorToolbarItem::width() const
{
    return defaultWidget()->width();
}

// Only what changed the pane's width (or its showing) measures again.
void KXTrackingSeparatorToolbarItem::splitViewDidResizeSubviews()
{
    QWidget* pane = trackedPane();
    if (pane && !pane->isHidden() && m_lastWidth >= 0 && pane->width() == m_lastWidth)
        return;
    invalidateSizes();
}

void KXTrackingSeparatorToolbarItem::invalidateSizes()
{
    if (!m_splitView || m_dividerIndex >= m_splitView->count())
        return;
    m_lastWidth = 0;
    QWidget* pane = trackedPane();
    int width = 0;
    if (pane && !pane->isHidden()) {
        m_lastWidth = pane->width();
        if (m_dividerIndex == 0) {
            const int paneRight = pane->mapTo(pane->window(), QPoint(pane->width(), 0)).x();
            // With the pane ending at 250 and the preceding item at 180 the width is 250 - 180 - 5
            // = 65; a preceding item ending at 248 would give -3, so 0 is used.
            width = std::max(0, paneRight - precedingItemRightEdge() - initialWidth);
        }
    }
    defaultWidget()->setFixedWidth(width);
}

bool KXTrackingSeparatorToolbarItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_observedPane &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
         event->type() == QEvent::Hide)) {
        splitViewDidResizeSubviews();
    }
    // The pane still has to handle the event itself.
    return false;
}

QWidget* KXTrackingSeparatorToolbarItem::trackedPane() const
{
    if (!m_splitView)
        return nullptr;
    // Divider 0 tracks the pane before it, a later one the pane after it: divider 1 gives pane 2.
    // QSplitter returns null for an index out of range.
    return m_splitView->widget(m_dividerIndex == 0 ? 0 : m_dividerIndex + 1);
}

// The right edge, in window coordinates, of the visible toolbar item before this one; 0 when
// none precedes it.
int KXTrackingSeparatorToolbarItem::precedingItemRightEdge() const
{
    auto* toolbar = qobject_cast<QToolBar*>(defaultWidget()->parentWidget());
    if (!toolbar)
        return 0;
    QWidget* preceding = nullptr;
    for (QAction* action : toolbar->actions()) {
        if (action == this)
            break;
        QWidget* widget = toolbar->widgetForAction(action);
        // Later visible items overwrite earlier ones, so the nearest one remains when the loop
        // reaches this item.
        if (action->isVisible() && widget)
            preceding = widget;
    }
    return preceding ? preceding->mapTo(preceding->window(), QPoint(preceding->width(), 0)).x() : 0;
}
