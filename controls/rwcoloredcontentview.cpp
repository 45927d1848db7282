/*
 * Paints one colour over the area to be redrawn and offers Return and Enter to the delegate before
 * ordinary key handling.
 */
#include "controls/rwcoloredcontentview.h"

#include "controls/kitcolors.h"

#include <QKeyEvent>
#include <QPainter>

RWColoredContentView::RWColoredContentView(QWidget* parent)
    : QWidget(parent)
{
    setBackgroundColor(KitColors::controlBackground());
}

void RWColoredContentView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    // Qt skips painting what lies behind an opaque widget, so a translucent colour must clear this
    // attribute.
    setAttribute(Qt::WA_OpaquePaintEvent, isOpaque());
    update();
}

void RWColoredContentView::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(event->rect(), m_backgroundColor);
}

void RWColoredContentView::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && m_delegate && m_delegate->insertAfter(this))
        return;
    QWidget::keyPressEvent(event);
}
