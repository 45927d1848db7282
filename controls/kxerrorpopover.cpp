#include "controls/kxerrorpopover.h"

#include "controls/kitfonts.h"
#include "controls/kxpopoverbackgroundview.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double wrapWidth = 200;
constexpr double textMargin = 5;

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
    popover->m_closeTimer.stop();
    popover->m_errorView->setErrorString(errorString);
    popover->showRelativeToRectOfViewPreferredEdge(rect, view, KXPopoverBackgroundView::MinYEdge);
    popover->m_closeTimer.start();
}

void KXErrorPopover::closePopover()
{
    if (KXErrorPopover* popover = sharedInstance()) {
        popover->m_closeTimer.stop();
        popover->close();
    }
}

int KXErrorPopover::remainingTime() const
{
    return m_closeTimer.remainingTime();
}

KXErrorDisplayView::KXErrorDisplayView(QWidget* parent)
    : QWidget(parent)
{
    setFont(kx::smallSystemFont());
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void KXErrorDisplayView::setErrorString(const QString& errorString)
{
    m_errorString = errorString;
    tile();
}

void KXErrorDisplayView::tile()
{
    const QFontMetricsF metrics(font());
    QSizeF size = metrics.size(Qt::TextSingleLine, m_errorString);
    if (size.width() > wrapWidth)
        size = metrics.boundingRect(QRectF(0, 0, wrapWidth, 1000), Qt::TextWordWrap, m_errorString)
                   .size();
    resize(int(std::ceil(std::max(size.width(), 60.0) + 2 * textMargin)),
           int(std::ceil(std::max(size.height(), 13.0) + 2 * textMargin)));
    update();
}

void KXErrorDisplayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(rect()).adjusted(textMargin, textMargin, -textMargin, -textMargin),
                     Qt::TextWordWrap, m_errorString);
}
