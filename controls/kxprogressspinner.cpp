/*
 * An endless animation turns an angle from 0 to 360 degrees and requests a repaint at each new
 * value; paintEvent reads that angle and draws the ticks around the widget's centre.
 */
#include "controls/kxprogressspinner.h"

#include "controls/kitcolors.h"

#include <QPainter>

#include <algorithm>

KXProgressSpinner::KXProgressSpinner(QWidget* parent)
    : QWidget(parent)
{
    resize(16, 16);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(1000);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void KXProgressSpinner::start()
{
    m_turn.start();
}

void KXProgressSpinner::stop()
{
    m_turn.stop();
}

bool KXProgressSpinner::isSpinning() const
{
    return m_turn.state() == QAbstractAnimation::Running;
}

void KXProgressSpinner::paintEvent(QPaintEvent*)
{
    // Drawn for 16 points and scaled to the widget.
    const qreal scale = std::min(width(), height()) / 16.0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale, scale);
    painter.rotate(m_turn.currentValue().toDouble());
    for (int tick = 0; tick < 12; ++tick) {
        QColor color = KitColors::controlText();
        // Opacity rises with the tick: 0.15 for tick 0, 0.575 for tick 6 and about 0.93 for tick
        // 11, so the strongest tick leads the clockwise turn and the others fade behind it.
        color.setAlphaF(0.15f + 0.85f * float(tick) / 12);
        painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -4), QPointF(0, -7));
        painter.rotate(30);
    }
}
