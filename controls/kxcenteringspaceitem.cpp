/*
 * Sizes an empty toolbar widget so that the item after it sits in the middle of the toolbar. The
 * view calls updateWidth when it is shown or reparented or its window resizes; that reads the
 * neighbour's current width, lets centeringWidth do the arithmetic and fixes the view to the
 * result. As the view's size is fixed, minSize and maxSize agree.
 */
#include "controls/kxcenteringspaceitem.h"

#include "controls/kxcenteringspaceview.h"

#include "controls/kxtoolbarstatusview.h"
#include "kit/strings.h"

#include <QEvent>
#include <QToolBar>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double statusViewMinimumWidth = 500;
constexpr double spacing = 6;

} // namespace

KXCenteringSpaceItem::KXCenteringSpaceItem(const QString& identifier, QObject* parent)
    : QWidgetAction(parent)
{
    setObjectName(identifier);
    setDefaultWidget(new KXCenteringSpaceView(this));
}

QString KXCenteringSpaceItem::paletteLabel() const
{
    return Strings::text(u"LocalizeableStrings"_s, u"Centering Space Item"_s);
}

QSize KXCenteringSpaceItem::minSize() const
{
    return view()->minimumSize();
}

QSize KXCenteringSpaceItem::maxSize() const
{
    return view()->maximumSize();
}

KXCenteringSpaceView* KXCenteringSpaceItem::view() const
{
    return static_cast<KXCenteringSpaceView*>(defaultWidget());
}

double KXCenteringSpaceItem::centeringWidth(double toolbarWidth, double ownX, bool hasFollowing,
                                            double followingWidth, bool followingIsStatusView)
{
    if (!hasFollowing)
        return 0;
    const double width =
        followingIsStatusView ? std::max(followingWidth, statusViewMinimumWidth) : followingWidth;
    // The neighbour should start at (toolbarWidth - width) / 2; what lies before the space and the
    // gap after it come off that. Toolbar 1000, neighbour 300, ownX 100: 350 - 100 - 6 = 244. The
    // result is 0 when the items before already reach too far.
    return std::max(0.0, (toolbarWidth - width) / 2 - ownX - spacing);
}

void KXCenteringSpaceItem::updateWidth()
{
    KXCenteringSpaceView* space = view();
    auto* toolbar = qobject_cast<QToolBar*>(space->parentWidget());
    const QList<QAction*> actions = toolbar ? toolbar->actions() : QList<QAction*>();
    const qsizetype index = actions.indexOf(this);
    // An x of zero or less leaves the width as it is, as does an item that is not in a toolbar.
    if (index < 0 || space->x() <= 0)
        return;
    QWidget* following =
        index + 1 < actions.size() ? toolbar->widgetForAction(actions[index + 1]) : nullptr;
    const double width = centeringWidth(toolbar->width(), space->x(), following != nullptr,
                                        following ? following->width() : 0,
                                        qobject_cast<KXToolbarStatusView*>(following) != nullptr);
    space->setFixedWidth(qRound(width));
}
