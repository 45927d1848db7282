/*
 * Loads, limits, converts, encodes and draws images for the rest of the program. The encoders
 * share one in-memory writer, and the pasteboard function builds on the TIFF one. Named images are
 * read from the application's resources and kept in a table that has no lock. The drawing helpers
 * change the painter's state only between a save and a restore.
 */
#include "kit/kximage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QMimeData>
#include <QPalette>
#include <QtMath>

#include <algorithm>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qreal dragTitlePointSize = 12.0;

// Writes through a buffer into a byte array and gives an empty array when the save fails. A
// quality of -1 leaves the choice to the format's default.
QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        return {};
    return data;
}

QImage loadNamedImage(const QString& name)
{
    const QDir folder(u":/images"_s);
    // An exact file name wins. Otherwise the first match by name order is taken, so "logo" finds
    // logo.jpg before logo.png.
    if (QFile::exists(folder.filePath(name)))
        return QImage(folder.filePath(name));
    const QStringList matches = folder.entryList({name + u".*"_s}, QDir::Files, QDir::Name);
    return matches.isEmpty() ? QImage() : QImage(folder.filePath(matches.first()));
}

} // namespace

namespace kx {

QImage imageNamed(const QString& name)
{
    static QHash<QString, QImage> loaded;
    auto it = loaded.constFind(name);
    if (it == loaded.constEnd()) {
        const QImage image = loadNamedImage(name);
        // A miss is not stored, so an unknown name is looked up again on the next call.
        if (image.isNull())
            return {};
        it = loaded.insert(name, image);
    }
    return *it;
}

// The allocation limit counts megabytes at 4 bytes a pixel: 16777216 pixels give 64. The lower
// bound of 1 matters because 0 would switch Qt's limit off, as 100000 pixels would otherwise do
// after the shift.
QImage boundedImage(QImageReader& reader, qint64 maximumPixels)
{
    // The handlers that allocate through Qt refuse larger images themselves as well.
    reader.setAllocationLimit(int(std::max(maximumPixels * 4 >> 20, qint64(1))));
    const QSize size = reader.size();
    // The product is computed in 64 bits because two int sides can overflow an int. An unknown
    // size is refused here, before anything is decoded.
    if (!size.isValid() || qint64(size.width()) * size.height() > maximumPixels)
        return QImage();
    return reader.read();
}

QImage imageWithMaxSize(const QImage& image, const QSize& maximum)
{
    const int width = image.width();
    const int height = image.height();
    // A null image has sides of 0 and leaves here for any non-negative maximum, so the divisions
    // below do not meet a zero side.
    if (width <= maximum.width() && height <= maximum.height())
        return image;
    // The side with the smaller factor takes its limit; the other follows the ratio.
    const bool widthLimits = qint64(maximum.width()) * height <= qint64(maximum.height()) * width;
    // For a 400 x 200 image and a maximum of 100 x 100, 100 * 200 is at most 100 * 400, so the
    // width limits and the size becomes 100 x 50.
    const QSize size =
        widthLimits ? QSize(maximum.width(), qRound(double(maximum.width()) * height / width))
                    : QSize(qRound(double(maximum.height()) * width / height), maximum.height());
    // Rounding can bring a thin side to 0: 1000 x 1 within 10 x 10 gives 10 x 0, raised here to 10
    // x 1.
    return image.scaled(size.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

QImage bitmapImageRepresentation(const QImage& image)
{
    if (image.width() < 1 || image.height() < 1)
        return {};
    return image.convertToFormat(QImage::Format_RGBA8888);
}

QByteArray jpgDataWithCompression(const QImage& image, double compressionFactor)
{
    // Qt takes a quality from 0 to 100, so 0.75 becomes 75, and a factor outside the range is
    // clamped first.
    return encoded(image, "JPEG", qRound(qBound(0.0, compressionFactor, 1.0) * 100));
}

QByteArray jpgData(const QImage& image)
{
    return jpgDataWithCompression(image, 1.0);
}

QByteArray pngData(const QImage& image)
{
    return encoded(image, "PNG");
}

QByteArray tiffData(const QImage& image)
{
    return encoded(image, "TIFF");
}

void drawFlippedInRect(QPainter& painter, const QImage& image, const QRectF& rect,
                       QPainter::CompositionMode operation, qreal fraction)
{
    painter.save();
    painter.setCompositionMode(operation);
    // Multiplies rather than replaces, so a fraction of 0.5 on a painter already at 0.5 draws at
    // 0.25.
    painter.setOpacity(painter.opacity() * fraction);
    painter.drawImage(rect, image);
    painter.restore();
}

void drawFlippedAtPoint(QPainter& painter, const QImage& image, const QPointF& point,
                        QPainter::CompositionMode operation, qreal fraction)
{
    drawFlippedInRect(painter, image, QRectF(point, image.size()), operation, fraction);
}

QImage draggingIconWithTitle(const QString& title, const QImage& icon)
{
    if (title.isEmpty())
        return icon;
    QFont font = QGuiApplication::font();
    font.setPointSizeF(dragTitlePointSize);
    const QSizeF titleSize = QFontMetricsF(font).size(Qt::TextSingleLine, title);
    const qreal iconWidth = icon.width();
    // The highlight starts 2 pixels after the icon and reaches 2 pixels beyond the title on both
    // sides. A 32 pixel icon and a title 60 wide give 32 + 2 + 60 + 4 = 98, with the text starting
    // at 36.
    const qreal width = iconWidth + 2 + titleSize.width() + 4;
    const qreal height = qMax(titleSize.height() + 2, qreal(icon.height()));

    // Rounded up so that fractional text measures do not cut off the last pixel column or row.
    QImage result(qCeil(width), qCeil(height), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(QPointF(0, (height - icon.height()) / 2), icon);
    const QPalette palette = QGuiApplication::palette();
    QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    highlight.setAlphaF(0.5f);
    painter.fillRect(QRectF(iconWidth + 2, std::floor((height - (titleSize.height() + 2)) / 2),
                            titleSize.width() + 4, titleSize.height() + 2),
                     highlight);
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::Active, QPalette::Text));
    painter.drawText(QRectF(QPointF(iconWidth + 4, 1), titleSize), Qt::TextSingleLine, title);
    return result;
}

int addDataToPasteboard(const QImage& image, QMimeData& pasteboard, const QStringList& exceptTypes)
{
    const QString type = tiffPasteboardType.toString();
    // Tested before encoding, so an excluded format costs no TIFF conversion.
    if (exceptTypes.contains(type))
        return 0;
    pasteboard.setData(type, tiffData(image));
    return 1;
}

} // namespace kx
