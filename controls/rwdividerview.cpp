/*
 * Fills the area to be redrawn with the grid colour, and tells Qt to skip the background behind
 * it.
 */
#include "controls/rwdividerview.h"

#include "controls/kitcolors.h"

#include <QPainter>
#include <QPaintEvent>

RWDividerView::RWDividerView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RWDividerView::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(event->rect(), KitColors::grid());
}
