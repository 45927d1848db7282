/*
 * Paints from two flags and two colours: the setters that affect painting store a value and
 * schedule a repaint, and paintEvent fills the exposed rectangle first, so the edge line lands on
 * top.
 */
#include "controls/rwfooterview.h"

#include "controls/accessiblerole.h"
#include "controls/kitcolors.h"

#include <QPainter>
#include <QPaintEvent>

RWFooterView::RWFooterView(QWidget* parent)
    : QWidget(parent)
    , m_backgroundColor(KitColors::controlBackground())
    , m_borderColor(KitColors::grid())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RWFooterView::setToolBarName(const QString& name)
{
    kx::setAccessibleRole(*this, QAccessible::ToolBar);
    setAccessibleName(name);
}

void RWFooterView::setDrawsFooter(bool draws)
{
    m_drawsFooter = draws;
    update();
}

void RWFooterView::setDrawsBackground(bool draws)
{
    m_drawsBackground = draws;
    // The opaque attribute tells Qt that paintEvent covers every pixel. It has to go off together
    // with the fill, or old pixels would stay behind the bar.
    setAttribute(Qt::WA_OpaquePaintEvent, draws);
    update();
}

void RWFooterView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void RWFooterView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void RWFooterView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (m_drawsBackground)
        painter.fillRect(dirty, m_backgroundColor);
    if (m_drawsFooter) {
        painter.setPen(m_borderColor);
        painter.drawLine(dirty.left(), 0, dirty.right(), 0);
    }
}
