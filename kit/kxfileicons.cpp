/*
 * Turns a file type or a path into a picture. A type is resolved to a MIME type and then to a
 * theme icon, which is kept in a table without a lock; a path is first read as an image and falls
 * back to the icon of its MIME type. Both ways share iconImage, which gives a null image when the
 * theme has nothing to offer.
 */
#include "kit/kxfileicons.h"

#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QSize fileTypeIconSize(32, 32);

QMimeType mimeTypeForFileType(const QString& type)
{
    const QMimeDatabase database;
    // A slash marks a MIME type name. An extension such as "pdf" becomes "file.pdf" and is matched
    // by name alone, so no such file has to exist.
    if (type.contains(u'/'))
        return database.mimeTypeForName(type);
    return database.mimeTypeForFile(u"file."_s + type, QMimeDatabase::MatchExtension);
}

QImage iconImage(const QMimeType& mimeType, const QSize& size)
{
    if (!mimeType.isValid())
        return {};
    QIcon icon = QIcon::fromTheme(mimeType.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mimeType.genericIconName());
    if (icon.isNull())
        return {};
    // A theme may lack the size; the nearest smaller one is scaled up to it.
    const QImage image = icon.pixmap(size).toImage();
    if (image.isNull() || image.size() == size)
        return image;
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage thumbnail(const QString& path, const QSize& size)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return {};
    const QSize imageSize = reader.size();
    // Only larger images are scaled, so small ones keep their size. A 4000 x 10 image for 100 x
    // 100 would come out as 100 x 0, which expandedTo raises to 100 x 1.
    if (imageSize.isValid() &&
        (imageSize.width() > size.width() || imageSize.height() > size.height()))
        reader.setScaledSize(imageSize.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

QImage centredOnCanvas(const QImage& image, const QSize& size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage((size.width() - image.width()) / 2, (size.height() - image.height()) / 2,
                      image);
    return canvas;
}

} // namespace

namespace kx {

QImage imageForFileType(const QString& type)
{
    if (type.isEmpty())
        return {};
    static QHash<QString, QImage> icons;
    auto it = icons.constFind(type);
    if (it == icons.constEnd())
        it = icons.insert(type, iconImage(mimeTypeForFileType(type), fileTypeIconSize));
    return *it;
}

QImage imageWithPreviewOfFileAtPath(const QString& path, const QSize& size, bool asIcon)
{
    if (path.isEmpty())
        return {};
    const QImage preview = thumbnail(path, size);
    if (preview.isNull())
        return iconImage(QMimeDatabase().mimeTypeForFile(path), size);
    return asIcon ? centredOnCanvas(preview, size) : preview;
}

} // namespace kx
