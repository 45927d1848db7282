/*
 * Keeps the whole layout as fractional positions in m_geometry and copies them to the widgets in
 * applyGeometry(). Width setters, drags and expansions place a divider, and tile() then derives
 * the pane widths and the content's share from it; an animation step computes its own positions
 * instead. An event filter on the application turns presses, moves and releases into mouseDown(),
 * trackMouseMove() and endDrag(). A side pane's hidden flag is its collapsed state, and its width
 * in m_geometry outlives the collapse. The panes have to be set before viewDidLoad(), since grab
 * rectangles stay empty until then.
 */
#include "controls/rwhorizontalsplitviewcontroller.h"

#include "controls/rwdividerview.h"
#include "controls/rwsplitview.h"
#include "kit/notificationcenter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

// A Will name is posted before the pane moves, and a Did name after the closing tile(). The
// DidResize names come once per drag, from endDrag(), not with each move.
const QString RWHorizontalSplitViewController::leftPaneWillCollapse = u"RWLeftPaneWillCollapse"_s;
const QString RWHorizontalSplitViewController::leftPaneDidCollapse = u"RWLeftPaneDidCollapse"_s;
const QString RWHorizontalSplitViewController::leftPaneWillExpand = u"RWLeftPaneWillExpand"_s;
const QString RWHorizontalSplitViewController::leftPaneDidExpand = u"RWLeftPaneDidExpand"_s;
const QString RWHorizontalSplitViewController::rightPaneWillCollapse = u"RWRightPaneWillCollapse"_s;
const QString RWHorizontalSplitViewController::rightPaneDidCollapse = u"RWRightPaneDidCollapse"_s;
const QString RWHorizontalSplitViewController::rightPaneWillExpand = u"RWRightPaneWillExpand"_s;
const QString RWHorizontalSplitViewController::rightPaneDidExpand = u"RWRightPaneDidExpand"_s;
const QString RWHorizontalSplitViewController::leftPaneDidResize = u"RWLeftPaneDidResize"_s;
const QString RWHorizontalSplitViewController::rightPaneDidResize = u"RWRightPaneDidResize"_s;

namespace {

constexpr int animationMilliseconds = 300;
constexpr int animationMarks = 10; // progress marks at 0.0, 0.1, ... 1.0
// A shown pane's grab rectangle starts 2 before the divider and is 5 wide: a divider at 200 is
// grabbed from 198 to 203.
constexpr double grabMargin = 2;
constexpr double grabWidth = 5;

// A width given to a side pane stays within the limits a drag keeps to (0: no limit).
double withinLimits(double width, double minWidth, double maxWidth)
{
    if (maxWidth > 0)
        width = std::min(width, maxWidth);
    // The minimum is applied last and so wins over a smaller maximum: with minimum 150 and maximum
    // 100, any width becomes 150.
    return std::max(width, minWidth);
}

} // namespace

RWHorizontalSplitViewController::RWHorizontalSplitViewController(QWidget* parent)
    : m_view(new RWSplitView(parent))
    , m_leftPaneDivider(new RWDividerView(m_view))
    , m_rightPaneDivider(new RWDividerView(m_view))
    , m_animation(new QVariantAnimation(this))
{
    setParent(m_view);
    m_view->setController(this);
    for (RWDividerView* divider : {m_leftPaneDivider, m_rightPaneDivider}) {
        // Only a starting geometry: applyGeometry() replaces it. The dividers stay hidden until
        // setPaneShown() shows them along with their pane.
        divider->setGeometry(0, 0, 1, 500);
        divider->hide();
    }
    m_animation->setDuration(animationMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::InQuad);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { animateToProgress(value.toDouble()); });
    // Emitted when the animation runs out by itself. An early stop() does not emit it, so
    // finishRunningAnimation() repeats these two steps.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        animateToProgress(1.0);
        animationDidEnd();
    });
}

RWHorizontalSplitViewController::~RWHorizontalSplitViewController()
{
    // The root view may be half destroyed here (it owns the controller), so only the
    // application-wide state is cleaned up.
    qApp->removeEventFilter(this);
    if (m_cursorOverridden)
        QApplication::restoreOverrideCursor();
}

// Takes each side pane's present width as its first width, without applying the drag limits. In a
// view 1000 wide with side panes of 200 and 150, the dividers go to 200 and 849, the content runs
// from 201 with width 648, and the right pane starts at 850. Further calls do nothing.
void RWHorizontalSplitViewController::viewDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const double width = viewWidth();
    double contentX = 0;
    double contentWidth = width;
    if (m_leftPane) {
        m_leftPane->setParent(m_view);
        const double leftWidth = m_leftPane->width();
        contentX += leftWidth + 1;
        contentWidth -= leftWidth + 1;
        m_geometry.leftDividerPos = leftWidth;
        m_geometry.leftPanePos = 0;
        m_geometry.leftPaneWidth = leftWidth;
        setPaneShown(m_leftPane, true);
    }
    if (m_rightPane)
        contentWidth -= m_rightPane->width() + 1;
    if (m_contentPane) {
        m_contentPane->setParent(m_view);
        // Changing a widget's parent hides it, so the pane has to be shown explicitly;
        // setPaneShown() does the same for the side panes.
        m_contentPane->show();
    }
    m_geometry.contentPanePos = contentX;
    m_geometry.contentPaneWidth = std::max(0.0, contentWidth);
    if (m_rightPane) {
        m_rightPane->setParent(m_view);
        const double rightWidth = m_rightPane->width();
        m_geometry.rightPanePos = width - rightWidth;
        m_geometry.rightPaneWidth = rightWidth;
        m_geometry.rightDividerPos = width - rightWidth - 1;
        setPaneShown(m_rightPane, true);
    }
    applyGeometry();
    qApp->installEventFilter(this);
}

double RWHorizontalSplitViewController::leftPaneWidth() const
{
    return m_leftPane ? m_geometry.leftPaneWidth : 0;
}

double RWHorizontalSplitViewController::rightPaneWidth() const
{
    return m_rightPane ? m_geometry.rightPaneWidth : 0;
}

// Ignores a negative width or a missing pane. Otherwise only the divider is moved here, within the
// limits, and tile() turns its position into the pane's width, directly or through expandPane().
void RWHorizontalSplitViewController::setLeftPaneWidth(double width)
{
    if (width < 0 || !m_leftPane)
        return;
    if (width == 0) {
        collapsePane(m_leftPane);
        return;
    }
    m_geometry.leftDividerPos = withinLimits(width, m_leftPaneMinWidth, m_leftPaneMaxWidth);
    if (isLeftPaneCollapsed())
        expandPane(m_leftPane);
    else
        tile();
}

void RWHorizontalSplitViewController::setRightPaneWidth(double width)
{
    if (width < 0 || !m_rightPane)
        return;
    if (width == 0) {
        collapsePane(m_rightPane);
        return;
    }
    const double viewW = viewWidth();
    // The right divider is measured from the view's right edge, so it can't be placed while the
    // view has no width.
    if (viewW <= 0)
        return;
    // The divider takes 1 of the space: in a view 1000 wide, a pane of 200 puts it at 799 and the
    // pane at 800.
    m_geometry.rightDividerPos =
        viewW - withinLimits(width, m_rightPaneMinWidth, m_rightPaneMaxWidth) - 1;
    if (isRightPaneCollapsed())
        expandPane(m_rightPane);
    else
        tile();
}

// isHidden() reports the pane's own flag, not whether it is on screen. A pane therefore doesn't
// count as collapsed merely because its window isn't shown yet.
bool RWHorizontalSplitViewController::isLeftPaneCollapsed() const
{
    return m_leftPane && m_leftPane->isHidden();
}

bool RWHorizontalSplitViewController::isRightPaneCollapsed() const
{
    return m_rightPane && m_rightPane->isHidden();
}

// A running animation is finished first, because an animated collapse hides its pane only at the
// end and the hidden test would otherwise see a state in between. Null, foreign and already hidden
// panes are ignored without a notification, which lets trackMouseMove() call this on every move.
// The divider position is left alone, so expandPane() can return to it.
void RWHorizontalSplitViewController::collapsePane(QWidget* pane)
{
    finishRunningAnimation();
    // The null test matters when there is no left pane: a null argument would otherwise equal the
    // null m_leftPane.
    const bool left = pane && pane == m_leftPane;
    if (!pane || (!left && pane != m_rightPane) || pane->isHidden())
        return;
    post(left ? leftPaneWillCollapse : rightPaneWillCollapse);
    setPaneShown(pane, false);
    tile();
    post(left ? leftPaneDidCollapse : rightPaneDidCollapse);
}

void RWHorizontalSplitViewController::expandPane(QWidget* pane)
{
    finishRunningAnimation();
    const bool left = pane && pane == m_leftPane;
    if (!pane || (!left && pane != m_rightPane) || !pane->isHidden())
        return;
    post(left ? leftPaneWillExpand : rightPaneWillExpand);
    // An animated collapse leaves the divider at the view's edge; the pane comes back with
    // the width it kept.
    if (left && m_geometry.leftDividerPos <= 0)
        m_geometry.leftDividerPos = m_geometry.leftPaneWidth;
    if (!left && m_geometry.rightDividerPos >= viewWidth())
        m_geometry.rightDividerPos = viewWidth() - m_geometry.rightPaneWidth - 1;
    setPaneShown(pane, true);
    tile();
    post(left ? leftPaneDidExpand : rightPaneDidExpand);
}

// The animated way slides the divider to 0 while the pane keeps its width. The pane is hidden, and
// the Did notification posted, only in animationDidEnd().
void RWHorizontalSplitViewController::collapseLeftPaneAnimated(bool animated)
{
    finishRunningAnimation();
    if (!m_leftPane || isLeftPaneCollapsed())
        return;
    if (!animated) {
        collapsePane(m_leftPane);
        return;
    }
    post(leftPaneWillCollapse);
    startAnimation(m_leftPane, m_geometry.leftDividerPos, 0);
}

void RWHorizontalSplitViewController::showLeftPaneAnimated(bool shown)
{
    if (shown)
        expandLeftPaneAnimated(true);
    else
        collapseLeftPaneAnimated(true);
}

void RWHorizontalSplitViewController::expandLeftPaneAnimated(bool animated)
{
    finishRunningAnimation();
    if (!m_leftPane || !isLeftPaneCollapsed())
        return;
    if (!animated) {
        expandPane(m_leftPane);
        return;
    }
    // The pane must be visible while it slides in, since the animation steps only move it.
    // Listeners to the Will notification thus already find isLeftPaneCollapsed() false.
    setPaneShown(m_leftPane, true);
    post(leftPaneWillExpand);
    startAnimation(m_leftPane, 0, m_geometry.leftPaneWidth);
}

void RWHorizontalSplitViewController::collapseRightPaneAnimated(bool animated)
{
    finishRunningAnimation();
    if (!m_rightPane || isRightPaneCollapsed())
        return;
    if (!animated) {
        collapsePane(m_rightPane);
        return;
    }
    post(rightPaneWillCollapse);
    // A divider at the view's width lies just outside the right edge; animationDidEnd() recognises
    // a collapse by this target.
    startAnimation(m_rightPane, m_geometry.rightDividerPos, viewWidth());
}

void RWHorizontalSplitViewController::expandRightPaneAnimated(bool animated)
{
    finishRunningAnimation();
    if (!m_rightPane || !isRightPaneCollapsed())
        return;
    if (!animated) {
        expandPane(m_rightPane);
        return;
    }
    setPaneShown(m_rightPane, true);
    post(rightPaneWillExpand);
    const double viewW = viewWidth();
    // In a view 1000 wide with a kept width of 200, the divider travels from 1000 to 799.
    startAnimation(m_rightPane, viewW, viewW - m_geometry.rightPaneWidth - 1);
}

bool RWHorizontalSplitViewController::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

// Recomputes the layout from the divider positions and the hidden flags. With a view of 1000 and
// the left divider at 200, the content first gets everything from 201 on, 799 wide;
// placeRightPaneBesideContent() then takes off the right pane and its divider. A collapsed left
// pane is parked outside the left edge with its width unchanged.
void RWHorizontalSplitViewController::tile()
{
    // Keeps viewFrameDidChange() from starting a second layout if it is called while this one
    // runs.
    m_inTile = true;
    const double viewW = viewWidth();
    m_geometry.contentPanePos = 0;
    m_geometry.contentPaneWidth = viewW;
    if (m_leftPane) {
        if (isLeftPaneCollapsed()) {
            m_geometry.leftPanePos = -m_geometry.leftPaneWidth;
        } else {
            m_geometry.leftPanePos = 0;
            m_geometry.leftPaneWidth = m_geometry.leftDividerPos;
            m_geometry.contentPanePos = m_geometry.leftDividerPos + 1;
            m_geometry.contentPaneWidth = viewW - m_geometry.leftDividerPos - 1;
        }
    }
    placeRightPaneBesideContent();
    applyGeometry();
    m_inTile = false;
}

QSize RWHorizontalSplitViewController::leastSize() const
{
    QSize least;
    const auto addPane = [&least](const QWidget* pane, double minWidth, int divider) {
        // A collapsed pane asks for no room, and neither does its divider.
        if (!pane || pane->isHidden())
            return;
        const QSize needed = pane->minimumSizeHint().expandedTo(pane->minimumSize());
        // Fractional minimums are rounded up so that the pane is never given less: a minimum of
        // 150.5 counts as 151 if the pane itself needs only 120.
        least.rwidth() += std::max(int(std::ceil(minWidth)), needed.width()) + divider;
        least.setHeight(std::max(least.height(), needed.height()));
    };
    addPane(m_leftPane, m_leftPaneMinWidth, 1);
    addPane(m_contentPane, m_contentPaneLeastWidth, 0);
    addPane(m_rightPane, m_rightPaneMinWidth, 1);
    return least;
}

bool RWHorizontalSplitViewController::isInDividerRect(const QPointF& point, QWidget** pane) const
{
    // grabRect() gives a null rectangle for a missing pane, and that contains no point. The pane
    // handed back on success is therefore never null, which cursorForPoint() relies on; on failure
    // the argument is left untouched.
    for (bool left : {true, false}) {
        if (grabRect(left).contains(point)) {
            if (pane)
                *pane = left ? m_leftPane : m_rightPane;
            return true;
        }
    }
    return false;
}

RWHorizontalSplitViewController::Cursor
RWHorizontalSplitViewController::cursorForPoint(const QPointF& point) const
{
    QWidget* pane = nullptr;
    if (!isInDividerRect(point, &pane))
        return Cursor::Arrow;
    const bool left = pane == m_leftPane;
    const double limit = left ? m_leftPaneMaxWidth : m_rightPaneMaxWidth;
    const double maxWidth = limit > 0 ? limit : viewWidth();
    // A collapsed pane can only be opened, so the cursor points into the view.
    if (pane->isHidden())
        return left ? Cursor::ResizeRight : Cursor::ResizeLeft;
    const double width = left ? m_geometry.leftDividerPos : m_geometry.rightPaneWidth;
    if (width < maxWidth)
        return Cursor::ResizeLeftRight;
    // At its maximum the pane can only shrink: a left pane limited to 300 and standing at 300
    // gives ResizeLeft.
    return left ? Cursor::ResizeLeft : Cursor::ResizeRight;
}

// Records the pane, its width and its limits for the whole drag; a non-null m_drag.pane is what
// marks a drag as running. A result of true makes the event filter swallow the press.
bool RWHorizontalSplitViewController::mouseDown(const QPointF& point)
{
    QWidget* pane = nullptr;
    if (isDragging() || !isInDividerRect(point, &pane))
        return false;
    const bool left = pane == m_leftPane;
    const double viewW = viewWidth();
    const double minWidth = left ? m_leftPaneMinWidth : m_rightPaneMinWidth;
    const double maxLimit = left ? m_leftPaneMaxWidth : m_rightPaneMaxWidth;
    const bool hasMin = minWidth > 0;
    Drag drag;
    drag.pane = pane;
    drag.oldWidth = left ? m_geometry.leftPaneWidth : m_geometry.rightPaneWidth;
    drag.minWidth = minWidth;
    drag.maxWidth = maxLimit > 0 ? maxLimit : viewW;
    drag.start = point.x();
    if (left) {
        // Half the minimum is the collapse point. With a minimum of 200, a left pane collapses at
        // x 100 or less and changes width only beyond 200; in between it stays open with its width
        // unchanged.
        drag.threshold = hasMin ? minWidth / 2 : 0;
        drag.moveLimit = hasMin ? minWidth : 0;
        // A press on a collapsed pane's strip counts from the minimum width. With minimum and kept
        // width both 200, a press at 2 dragged to 220 gives 220; without this it would give 418.
        drag.start = std::max(drag.start, minWidth);
    } else {
        drag.threshold = hasMin ? viewW - minWidth / 2 : viewW;
        drag.moveLimit = hasMin ? viewW - minWidth : viewW;
        drag.start = std::min(drag.start, viewW - minWidth);
    }
    m_drag = drag;
    return true;
}

void RWHorizontalSplitViewController::trackMouseMove(double x)
{
    if (!isDragging())
        return;
    // A copy, so the values stay steady even if m_drag is reset while the calls below run.
    const Drag drag = m_drag;
    const bool left = drag.pane == m_leftPane;
    const bool collapse = left ? x <= drag.threshold : x >= drag.threshold;
    if (collapse) {
        collapsePane(drag.pane);
        setCursor(left ? Cursor::ResizeRight : Cursor::ResizeLeft);
    } else {
        expandPane(drag.pane);
        setCursor(Cursor::ResizeLeftRight);
    }
    const bool moves = left ? x > drag.moveLimit : x < drag.moveLimit;
    if (!moves)
        return;
    // Rounding down makes the width change in whole steps: from start 200 and old width 200, x
    // 230.4 gives a distance of -31 and a width of 231.
    const double distance = std::floor(drag.start - x);
    double width = left ? drag.oldWidth - distance : drag.oldWidth + distance;
    Cursor cursor = Cursor::ResizeLeftRight;
    if (width <= drag.minWidth) {
        width = drag.minWidth;
        cursor = left ? Cursor::ResizeRight : Cursor::ResizeLeft;
    } else if (width >= drag.maxWidth) {
        width = drag.maxWidth;
        cursor = left ? Cursor::ResizeLeft : Cursor::ResizeRight;
    }
    setCursor(cursor);
    setWidthOfPane(width, drag.pane);
}

void RWHorizontalSplitViewController::endDrag()
{
    if (!isDragging())
        return;
    // The side is read before the reset clears the pane. Resetting before the post means listeners
    // find isDragging() false.
    const bool left = m_drag.pane == m_leftPane;
    m_drag = {};
    setCursor(Cursor::Arrow);
    post(left ? leftPaneDidResize : rightPaneDidResize);
}

// Lets the right pane keep its width while the content absorbs the change: with a right pane of
// 150, growing the view from 1000 to 1100 moves the divider from 849 to 949. A width of 0 is
// skipped, as it would push the divider below zero.
void RWHorizontalSplitViewController::viewFrameDidChange()
{
    const double viewW = viewWidth();
    if (!m_loaded || viewW == 0)
        return;
    if (m_rightPane && !isRightPaneCollapsed())
        m_geometry.rightDividerPos = viewW - m_geometry.rightPaneWidth - 1;
    if (!m_inTile)
        tile();
}

bool RWHorizontalSplitViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Qt also sends mouse events to window objects that are not widgets. Skipping those avoids
    // handling an event twice and makes the casts to QWidget below valid.
    if (!watched->isWidgetType())
        return false;
    if (isDragging())
        return trackDragEvent(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return handleApplicationPress(watched, event);
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Hovering is only observed: the event still goes on to its widget. Over widgets outside
        // the root view, a resize cursor left from before is taken back.
        if (mouse->buttons() == Qt::NoButton) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget == m_view || m_view->isAncestorOf(widget))
                updateHoverCursor(m_view->mapFromGlobal(mouse->globalPosition()));
            else if (m_cursorOverridden)
                setCursor(Cursor::Arrow);
        }
        return false;
    }
    default:
        return false;
    }
}

// While a drag runs, the moves and the release go to whichever widget got the press; they
// are taken here and go no further. Deactivation of the window ends the drag.
bool RWHorizontalSplitViewController::trackDragEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        trackMouseMove(
            m_view->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition()).x());
        return true;
    case QEvent::MouseButtonRelease:
        // The release of another button is swallowed too, but the drag goes on.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            endDrag();
        return true;
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
        endDrag();
        return false;
    default:
        return false;
    }
}

// A press up to 2 pt inside a pane next to its divider starts a drag, although the pane's
// own views lie there; only in the active window and while the view is shown.
bool RWHorizontalSplitViewController::handleApplicationPress(QObject* watched, QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    if (mouse->button() != Qt::LeftButton || !m_isViewVisible ||
        widget->window() != m_view->window() || !m_view->window()->isActiveWindow()) {
        return false;
    }
    return mouseDown(m_view->mapFromGlobal(mouse->globalPosition()));
}

double RWHorizontalSplitViewController::viewWidth() const
{
    return m_view->width();
}

// A collapsed pane leaves a strip of 5 at its edge of the view, 995 to 1000 on the right of a view
// 1000 wide, from which it can be dragged open.
QRectF RWHorizontalSplitViewController::grabRect(bool left) const
{
    QWidget* pane = left ? m_leftPane : m_rightPane;
    if (!m_loaded || !pane)
        return {};
    const double height = m_view->height();
    double x = 0;
    if (left)
        x = pane->isHidden() ? 0 : m_geometry.leftDividerPos - grabMargin;
    else
        x = pane->isHidden() ? viewWidth() - grabWidth : m_geometry.rightDividerPos - grabMargin;
    return {x, 0, grabWidth, height};
}

// Rounds to whole pixels only here, so m_geometry keeps its fractions. Panes that are missing or
// already destroyed are skipped, and a negative width becomes 0.
void RWHorizontalSplitViewController::applyGeometry()
{
    const int height = m_view->height();
    auto place = [height](QWidget* widget, double x, double width) {
        if (widget)
            widget->setGeometry(qRound(x), 0, std::max(0, qRound(width)), height);
    };
    place(m_leftPane, m_geometry.leftPanePos, m_geometry.leftPaneWidth);
    place(m_contentPane, m_geometry.contentPanePos, m_geometry.contentPaneWidth);
    place(m_rightPane, m_geometry.rightPanePos, m_geometry.rightPaneWidth);
    place(m_leftPaneDivider, m_geometry.leftDividerPos, 1);
    place(m_rightPaneDivider, m_geometry.rightDividerPos, 1);
}

// The right side of tile() and of a left-pane animation step. The content width never goes
// below 0, whatever widths were restored.
void RWHorizontalSplitViewController::placeRightPaneBesideContent()
{
    const double viewW = viewWidth();
    if (m_rightPane) {
        if (isRightPaneCollapsed()) {
            m_geometry.rightPanePos = viewW;
        } else {
            m_geometry.rightPanePos = m_geometry.rightDividerPos + 1;
            m_geometry.rightPaneWidth = viewW - m_geometry.rightPanePos;
            // Expects contentPaneWidth to hold all the space from the content's start to the right
            // edge: 799 less a pane of 150 and its divider leaves 648.
            m_geometry.contentPaneWidth -= m_geometry.rightPaneWidth + 1;
        }
    }
    m_geometry.contentPaneWidth = std::max(0.0, m_geometry.contentPaneWidth);
}

void RWHorizontalSplitViewController::setWidthOfPane(double width, QWidget* pane)
{
    double& divider = pane == m_leftPane ? m_geometry.leftDividerPos : m_geometry.rightDividerPos;
    const double position = pane == m_leftPane ? width : viewWidth() - width - 1;
    // Moves that give the same width again cause no new layout.
    if (position == divider)
        return;
    divider = position;
    tile();
}

void RWHorizontalSplitViewController::setPaneShown(QWidget* pane, bool shown)
{
    pane->setVisible(shown);
    (pane == m_leftPane ? m_leftPaneDivider : m_rightPaneDivider)->setVisible(shown);
}

void RWHorizontalSplitViewController::post(const QString& name)
{
    NotificationCenter::defaultCenter().post(name, this);
}

void RWHorizontalSplitViewController::startAnimation(QWidget* pane, double initialPos,
                                                     double finalPos)
{
    // These have to be set before start(), which can already deliver the first value.
    m_curAnimatedPane = pane;
    m_initialPos = initialPos;
    m_finalPos = finalPos;
    m_nextMark = 0;
    m_animation->start();
}

// Applies every mark passed since the last call, in order and once each, however unevenly the
// timer fires: at progress 0.35 with mark 2 next, marks 2 and 3 run. The small tolerance accepts a
// product that rounding left just under a whole number.
void RWHorizontalSplitViewController::animateToProgress(double progress)
{
    while (m_curAnimatedPane && m_nextMark <= animationMarks &&
           m_nextMark <= progress * animationMarks + 1e-9) {
        applyAnimationMark(double(m_nextMark++) / animationMarks);
    }
}

// The pane slides without changing width, so the kept width survives a collapse. For a left pane
// of 200 closing in a view 1000 wide, mark 0.5 puts the divider at 100, the pane at -100 and the
// content at 101, 899 wide.
void RWHorizontalSplitViewController::applyAnimationMark(double mark)
{
    const double position = (1 - mark) * m_initialPos + mark * m_finalPos;
    const double viewW = viewWidth();
    if (m_curAnimatedPane == m_leftPane) {
        m_geometry.leftDividerPos = position;
        m_geometry.leftPanePos = position - m_geometry.leftPaneWidth;
        m_geometry.contentPanePos = position + 1;
        m_geometry.contentPaneWidth = viewW - position - 1;
        placeRightPaneBesideContent();
    } else {
        m_geometry.rightDividerPos = position;
        m_geometry.rightPanePos = position + 1;
        m_geometry.contentPaneWidth =
            std::max(0.0, m_geometry.rightPanePos - 1 - m_geometry.contentPanePos);
    }
    applyGeometry();
}

void RWHorizontalSplitViewController::animationDidEnd()
{
    QWidget* pane = m_curAnimatedPane;
    // Cleared before anything is posted, so that a repeated end finds no pane and returns.
    m_curAnimatedPane = nullptr;
    if (!pane)
        return;
    const bool left = pane == m_leftPane;
    const bool collapsed = left ? m_finalPos == 0 : m_finalPos >= viewWidth();
    if (collapsed)
        setPaneShown(pane, false);
    // Runs after the hiding, because tile() chooses its layout by the hidden flag.
    tile();
    if (left)
        post(collapsed ? leftPaneDidCollapse : leftPaneDidExpand);
    else
        post(collapsed ? rightPaneDidCollapse : rightPaneDidExpand);
}

// Jumps a running animation to its end, with its remaining marks and its Did notification, so the
// caller starts from a settled state.
void RWHorizontalSplitViewController::finishRunningAnimation()
{
    if (!isAnimating())
        return;
    m_animation->stop();
    animateToProgress(1.0);
    animationDidEnd();
}

// Override cursors form an application-wide stack. At most one entry is pushed here, later changes
// replace it, and Arrow pops it, so m_cursorOverridden has to match what was pushed.
void RWHorizontalSplitViewController::setCursor(Cursor cursor)
{
    m_cursor = cursor;
    if (cursor == Cursor::Arrow) {
        if (m_cursorOverridden)
            QApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
        return;
    }
    // Qt has no one-way resize cursors; every direction shows the split cursor.
    if (m_cursorOverridden)
        QApplication::changeOverrideCursor(Qt::SplitHCursor);
    else
        QApplication::setOverrideCursor(Qt::SplitHCursor);
    m_cursorOverridden = true;
}

void RWHorizontalSplitViewController::updateHoverCursor(const QPointF& point)
{
    const Cursor cursor = cursorForPoint(point);
    if (cursor != m_cursor || (cursor != Cursor::Arrow) != m_cursorOverridden)
        setCursor(cursor);
}
