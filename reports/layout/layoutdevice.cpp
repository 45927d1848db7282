/*
 * Gives layout a one-pixel image that only serves to carry a resolution.
 */
#include "reports/layout/layoutdevice.h"

#include <QImage>

#include <cmath>

const QPaintDevice* reportLayoutDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 72 / 0.0254 is about 2834.6, rounded to 2835 because QImage keeps whole dots per metre.
        const int dotsPerMeter = int(std::lround(reportLayoutResolution / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}
