#pragma once

#include "controls/kxpopover.h"

#include <QTimer>

class KXErrorDisplayView;

// The one shared, dark popover that shows a short error text below a control and closes
// itself after 5 seconds. It belongs to no window, closes when its anchor goes, and is made
// again when needed after the application let it go.
class KXErrorPopover : public KXPopover
{
    Q_OBJECT

public:
    static constexpr int closeDelayMilliseconds = 5000;

    KXErrorPopover();

    static KXErrorPopover* sharedPopover();
    // Shows the text below rect of view (its bounds when empty); a second showing restarts
    // the 5 seconds.
    static void showRelativeToRectOfViewErrorString(const QRect& rect, QWidget* view,
                                                    const QString& errorString);
    static void closePopover();

    KXErrorDisplayView* errorView() const { return m_errorView; }
    // Milliseconds until the popover closes itself; -1 when no close is pending.
    int remainingTime() const;

private:
    KXErrorDisplayView* m_errorView;
    QTimer m_closeTimer;
};
