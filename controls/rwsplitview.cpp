/*
 * Passes a widget's events on to a controller, which also supplies the minimum size. The
 * controller is held by a QPointer, so the handlers fall back to plain QWidget behaviour before
 * one is set and after it is deleted. On resize, show and hide the base class runs first.
 */
#include "controls/rwsplitview.h"

#include "controls/rwhorizontalsplitviewcontroller.h"

#include <QMouseEvent>

RWSplitView::RWSplitView(QWidget* parent)
    : QWidget(parent)
{}

void RWSplitView::setController(RWHorizontalSplitViewController* controller)
{
    m_controller = controller;
}

QSize RWSplitView::minimumSizeHint() const
{
    return m_controller ? m_controller->leastSize() : QWidget::minimumSizeHint();
}

// A pane shown, hidden or asking for another size asks the view's owners again.
bool RWSplitView::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

void RWSplitView::mousePressEvent(QMouseEvent* event)
{
    // The controller is asked last and for left presses alone. If it answers false, the base class
    // ignores the press, which then goes on to the parent widget.
    if (!m_controller || event->button() != Qt::LeftButton ||
        !m_controller->mouseDown(event->position())) {
        QWidget::mousePressEvent(event);
    }
}

void RWSplitView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_controller)
        m_controller->viewFrameDidChange();
}

void RWSplitView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_controller)
        m_controller->setViewVisible(true);
}

void RWSplitView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_controller)
        m_controller->setViewVisible(false);
}
