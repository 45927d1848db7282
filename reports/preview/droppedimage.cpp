/*
 * Gets one image out of dropped data by trying its forms in a fixed order: encoded image data, a
 * ready-made image, a PDF, then the first URL. The first form present decides, so if it fails to
 * decode the result is null and the later forms are not tried. The check for whether data can be
 * dropped looks for the same forms without decoding them, so its yes can still end in a null
 * image.
 */
#include "reports/preview/droppedimage.h"

#include "kit/kximage.h"
#include "reportsettings/kxprintinfo.h"

#include <QBuffer>
#include <QImageReader>
#include <QMimeData>
#include <QPdfDocument>
#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString tiffType = u"image/tiff"_s;
const QString pdfType = u"application/pdf"_s;

// Image data in a format the reader knows, TIFF first.
QString imageDataType(const QMimeData& data)
{
    if (data.hasFormat(tiffType))
        return tiffType;
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    // Apart from TIFF, the order in which the data lists its formats decides.
    for (const QString& format : data.formats()) {
        if (readable.contains(format.toLatin1()))
            return format;
    }
    return {};
}

QImage readImage(QImageReader& reader, std::optional<qint64> maximumPixels)
{
    return maximumPixels ? kx::boundedImage(reader, *maximumPixels) : reader.read();
}

QImage imageFromData(const QByteArray& bytes, std::optional<qint64> maximumPixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readImage(reader, maximumPixels);
}

// No wider than this a rendered page, so that an absurd page size costs no absurd memory.
constexpr qreal maximumRenderedPageWidth = 4096;

// The first page, rendered no higher than a band image is kept.
QImage firstPageOfPdf(const QByteArray& bytes)
{
    // The document reads from the buffer, so the buffer is declared first and destroyed last.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return {};
    const QSizeF page = document.pagePointSize(0);
    // An empty page size would make the divisions below divide by zero.
    if (page.isEmpty())
        return {};
    // The 1.0 keeps small pages from being enlarged. A page 8192 wide gets a factor of at most
    // 4096 / 8192 = 0.5.
    const qreal shrink = std::min({1.0, KXPrintInfo::maximumImageHeight / page.height(),
                                   maximumRenderedPageWidth / page.width()});
    // A very flat page could round to a height of 0; it keeps at least one pixel each way.
    return document.render(0, (page * shrink).toSize().expandedTo(QSize(1, 1)));
}

QImage imageFromFile(const QUrl& url, std::optional<qint64> maximumPixels)
{
    if (!url.isLocalFile())
        return {};
    QImageReader reader(url.toLocalFile());
    return readImage(reader, maximumPixels);
}

// An image made before it could be bounded, when it keeps within the bound.
QImage withinBound(const QImage& image, std::optional<qint64> maximumPixels)
{
    // The product is taken in 64 bits, as 65536 by 65536 pixels would overflow an int.
    if (maximumPixels && qint64(image.width()) * image.height() > *maximumPixels)
        return {};
    return image;
}

} // namespace

bool canProvideDroppedImage(const QMimeData& data)
{
    return data.hasImage() || !imageDataType(data).isEmpty() || data.hasFormat(pdfType) ||
           data.hasUrls();
}

QImage droppedImage(const QMimeData& data, std::optional<qint64> maximumPixels)
{
    if (const QString type = imageDataType(data); !type.isEmpty())
        return imageFromData(data.data(type), maximumPixels);
    if (data.hasImage())
        return withinBound(qvariant_cast<QImage>(data.imageData()), maximumPixels);
    if (data.hasFormat(pdfType))
        return withinBound(firstPageOfPdf(data.data(pdfType)), maximumPixels);
    if (data.hasUrls()) {
        const QList<QUrl> urls = data.urls();
        // Further URLs are ignored, even when the first gives no image.
        return urls.isEmpty() ? QImage() : imageFromFile(urls.first(), maximumPixels);
    }
    return {};
}
