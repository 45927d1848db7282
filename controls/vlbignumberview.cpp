/*
 * Gives the view black text and paints 40 percent white over the area being redrawn, so the
 * background beneath shows through.
 */
#include "controls/vlbignumberview.h"

#include <QPainter>
#include <QPaintEvent>

VLBigNumberView::VLBigNumberView(QWidget* parent)
    : QWidget(parent)
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, Qt::black);
    setPalette(colors);
}

void VLBigNumberView::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(event->rect(), QColor::fromRgbF(1, 1, 1, 0.4f));
}
