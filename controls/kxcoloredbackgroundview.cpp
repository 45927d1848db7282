/*
 * Fills its whole area with one colour and draws the separator over the bottom row of pixels when
 * asked to.
 */
#include "controls/kxcoloredbackgroundview.h"

#include "controls/kitcolors.h"

#include <QPainter>

KXColoredBackgroundView::KXColoredBackgroundView(QWidget* parent)
    : QWidget(parent)
{
    // Qt then skips erasing the background, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void KXColoredBackgroundView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void KXColoredBackgroundView::setDrawsBorder(bool draws)
{
    m_drawsBorder = draws;
    update();
}

void KXColoredBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
    if (m_drawsBorder) {
        painter.setPen(KitColors::separator());
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
}
