#include "reports/preview/droppedimage.h"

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
    for (const QString& format : data.formats()) {
        if (readable.contains(format.toLatin1()))
            return format;
    }
    return {};
}

QImage imageFromData(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}

// No wider than this a rendered page, so that an absurd page size costs no absurd memory.
constexpr qreal maximumRenderedPageWidth = 4096;

// The first page, rendered no higher than a band image is kept.
QImage firstPageOfPdf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return {};
    const QSizeF page = document.pagePointSize(0);
    if (page.isEmpty())
        return {};
    const qreal shrink = std::min({1.0, KXPrintInfo::maximumImageHeight / page.height(),
                                   maximumRenderedPageWidth / page.width()});
    return document.render(0, (page * shrink).toSize().expandedTo(QSize(1, 1)));
}

QImage imageFromFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    QImageReader reader(url.toLocalFile());
    return reader.read();
}

} // namespace

bool canProvideDroppedImage(const QMimeData& data)
{
    return data.hasImage() || !imageDataType(data).isEmpty() || data.hasFormat(pdfType) ||
           data.hasUrls();
}

QImage droppedImage(const QMimeData& data)
{
    if (const QString type = imageDataType(data); !type.isEmpty())
        return imageFromData(data.data(type));
    if (data.hasImage())
        return qvariant_cast<QImage>(data.imageData());
    if (data.hasFormat(pdfType))
        return firstPageOfPdf(data.data(pdfType));
    if (data.hasUrls()) {
        const QList<QUrl> urls = data.urls();
        return urls.isEmpty() ? QImage() : imageFromFile(urls.first());
    }
    return {};
}
