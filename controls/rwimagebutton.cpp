/*
 * Paints an image through an elliptical clip; paintEvent passes the whole widget as the rectangle.
 */
#include "controls/rwimagebutton.h"

#include <QPainter>
#include <QPainterPath>

void RWImageButton::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void RWImageButton::drawRoundImage(QPainter& painter, const QImage& image, const QRectF& rect)
{
    if (image.isNull())
        return;
    // Saving and restoring keeps the clip and render hints from affecting what the caller draws
    // next with the same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath oval;
    oval.addEllipse(rect);
    painter.setClipPath(oval);
    painter.drawImage(rect, image);
    painter.restore();
}

void RWImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawRoundImage(painter, m_image, rect());
}
