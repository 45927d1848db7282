/*
 * Fills the whole widget with half-transparent black and accepts mouse presses, mouse moves and
 * key presses, so that Qt does not pass them on to the parent widget.
 */
#include "controls/kxprogressoverlayview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

KXProgressOverlayView::KXProgressOverlayView(QWidget* parent)
    : QWidget(parent)
{}

void KXProgressOverlayView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.5f));
}

void KXProgressOverlayView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void KXProgressOverlayView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void KXProgressOverlayView::keyPressEvent(QKeyEvent* event)
{
    event->accept();
}
