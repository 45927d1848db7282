#pragma once

#include <QColor>
#include <QPointF>

// How a shadow is drawn behind a shape: its colour, its offset from the shape and the
// radius of its blur. The offset's y points up: a shadow below its shape has a negative y.
struct KXShadow
{
    KXShadow() = default;
    KXShadow(const QColor& color, const QPointF& offset, qreal blurRadius)
        : color(color)
        , offset(offset)
        , blurRadius(blurRadius)
    {}

    QColor color;
    QPointF offset;
    qreal blurRadius = 0.0;
};
