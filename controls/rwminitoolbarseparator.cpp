/*
 * Fills the leftmost column over the full height and leaves the remaining width as spacing.
 */
#include "controls/rwminitoolbarseparator.h"

#include "controls/kitcolors.h"

#include <QPainter>

RWMiniToolbarSeparator::RWMiniToolbarSeparator(QWidget* parent)
    : QWidget(parent)
{}

void RWMiniToolbarSeparator::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(0, 0, 1, height(), KitColors::grid());
}
