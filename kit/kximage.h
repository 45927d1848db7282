#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QStringList>

class QImageReader;
class QMimeData;
class QPointF;
class QRectF;
class QSize;

// Image helpers: named images of the application, size limiting, encoded data, drawing and
// drag images.
namespace kx {

// The image of that name among the application's images (resources/images, with or
// without its extension), loaded once and kept; a null image when there is none.
// Main thread only.
QImage imageNamed(const QString& name);

// The image as it is when it fits within the maximum; otherwise scaled by the smaller of the
// two factors, so that neither side exceeds its limit (each side at least 1 pixel).
QImage imageWithMaxSize(const QImage& image, const QSize& maximum);

// What the reader gives when its size is known before decoding and holds at most
// maximumPixels, read within an allocation limit of as many 32-bit pixels; a null image
// otherwise, so that a small file cannot make a huge image.
QImage boundedImage(QImageReader& reader, qint64 maximumPixels);

// A copy as 8-bit RGBA; a null image when either side is below 1 pixel.
QImage bitmapImageRepresentation(const QImage& image);

// JPEG data with a compression factor from 0 (smallest) to 1 (best quality).
QByteArray jpgDataWithCompression(const QImage& image, double compressionFactor);
QByteArray jpgData(const QImage& image);
QByteArray pngData(const QImage& image);
QByteArray tiffData(const QImage& image);

// Draws the whole image upright into the rectangle, or with its top-left corner at the
// point, with the composition mode and the opacity fraction; the painter is left as it was.
void drawFlippedInRect(QPainter& painter, const QImage& image, const QRectF& rect,
                       QPainter::CompositionMode operation = QPainter::CompositionMode_SourceOver,
                       qreal fraction = 1.0);
void drawFlippedAtPoint(QPainter& painter, const QImage& image, const QPointF& point,
                        QPainter::CompositionMode operation = QPainter::CompositionMode_SourceOver,
                        qreal fraction = 1.0);

// A drag image: the icon, then the title on a half-transparent highlight; the icon alone
// when the title is empty.
QImage draggingIconWithTitle(const QString& title, const QImage& icon);

// The MIME format of TIFF image data on the pasteboard.
inline constexpr QStringView tiffPasteboardType = u"image/tiff";
// Puts the image's data on the pasteboard in each format not excluded and returns how many
// formats were added. An image here has only its TIFF form.
int addDataToPasteboard(const QImage& image, QMimeData& pasteboard,
                        const QStringList& exceptTypes = {});

} // namespace kx
