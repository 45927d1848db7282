#include "controls/vlbignumberview.h"

#include <QPainter>
#include <QPaintEvent>

void VLBigNumberView::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(event->rect(), QColor::fromRgbF(1, 1, 1, 0.4f));
}
