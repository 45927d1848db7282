/*
 * Fits an image into a report cell with one factor for both directions and leaves the painter's
 * state as it was.
 */
#include "reports/layout/imagecell.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <algorithm>

void drawImageInCell(QPainter& painter, const QImage& image, const QRectF& cell)
{
    if (image.isNull() || cell.isEmpty())
        return;
    const QSizeF size = image.size();
    // The 1 keeps small images at their size. An image of 200 x 100 in a cell of 100 x 80 takes
    // min(1, 0.5, 0.8) = 0.5.
    const qreal scale =
        std::min({qreal(1), cell.width() / size.width(), cell.height() / size.height()});
    const QSizeF shown = size * scale;
    const QRectF target(cell.x() + (cell.width() - shown.width()) / 2, cell.y(), shown.width(),
                        shown.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}
