/*
 * Shows error messages in one shared popover that closes itself after a delay. Each new message
 * replaces the text, moves the popover to the given view and starts the delay again.
 */
#include "controls/kxerrorpopover.h"

#include "controls/kxerrordisplayview.h"
#include "controls/kxpopoverbackgroundview.h"

#include <QApplication>

namespace {

// Returned by reference so that sharedPopover() can fill it, while closePopover() can look without
// creating a popover.
QPointer<KXErrorPopover>& sharedInstance()
{
    static QPointer<KXErrorPopover> popover;
    return popover;
}

} // namespace

KXErrorPopover::KXErrorPopover()
    : KXPopover(new KXErrorDisplayView)
    , m_errorView(static_cast<KXErrorDisplayView*>(contentView()))
{
    m_errorView->resize(0, 0);
    setPopoverAppearance(1);
    setBehavior(ApplicationDefined);
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setTimerType(Qt::PreciseTimer);
    m_closeTimer.setInterval(closeDelayMilliseconds);
    connect(&m_closeTimer, &QTimer::timeout, this, &KXErrorPopover::closePopover);
}

KXErrorPopover* KXErrorPopover::sharedPopover()
{
    QPointer<KXErrorPopover>& popover = sharedInstance();
    if (!popover) {
        popover = new KXErrorPopover;
        // Gone before the application, never with a window.
        connect(qApp, &QCoreApplication::aboutToQuit, popover, &QObject::deleteLater);
    }
    return popover;
}

void KXErrorPopover::showRelativeToRectOfViewErrorString(const QRect& rect, QWidget* view,
                                                         const QString& errorString)
{
    KXErrorPopover* popover = sharedPopover();
    // Stopped first, so the delay of an earlier message cannot close this one.
    popover->m_closeTimer.stop();
    // Set before showing, because it gives the view its size.
    popover->m_errorView->setErrorString(errorString);
    popover->showRelativeToRectOfViewPreferredEdge(rect, view, KXPopoverBackgroundView::MinYEdge);
    popover->m_closeTimer.start();
}

void KXErrorPopover::closePopover()
{
    if (KXErrorPopover* popover = sharedInstance()) {
        // Once stopped, remainingTime() answers -1.
        popover->m_closeTimer.stop();
        popover->close();
    }
}

int KXErrorPopover::remainingTime() const
{
    return m_closeTimer.remainingTime();
}
