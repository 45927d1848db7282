/*
 * Shows a thinly bordered box with a spinner in its middle, which starts and stops with the
 * widget's own show and hide calls and is centred again on each resize.
 */
#include "reports/preview/kxprintpreviewprogressview.h"

#include "controls/kitcolors.h"
#include "controls/kxprogressspinner.h"

#include <QPainter>
#include <QPaintEvent>

namespace {

constexpr int spinnerSide = 32;

} // namespace

KXPrintPreviewProgressView::KXPrintPreviewProgressView(QWidget* parent)
    : QWidget(parent)
    , m_borderColor(KitColors::grid())
    , m_progress(new KXProgressSpinner(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_progress->resize(spinnerSide, spinnerSide);
    tile();
}

// QWidget's show() and hide() both come through here, so callers need not handle the spinner. Qt
// does not call it when the widget merely appears or vanishes with its parent.
void KXPrintPreviewProgressView::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible)
        m_progress->start();
    else
        m_progress->stop();
}

bool KXPrintPreviewProgressView::isSpinning() const
{
    return m_progress->isSpinning();
}

void KXPrintPreviewProgressView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void KXPrintPreviewProgressView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void KXPrintPreviewProgressView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_backgroundColor);
    painter.setPen(QPen(m_borderColor, 0.25));
    // The inset puts the lines on pixel centres inside the widget: a width of 180 is drawn from
    // 0.5 to 179.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.drawLine(frame.topRight(), frame.bottomRight());
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
}

void KXPrintPreviewProgressView::resizeEvent(QResizeEvent*)
{
    tile();
}

void KXPrintPreviewProgressView::tile()
{
    // A box of 180 by 80 puts the spinner at 74, 24. One narrower than the spinner gives a
    // negative offset, which clips it on both sides.
    m_progress->move((width() - spinnerSide) / 2, (height() - spinnerSide) / 2);
}
