#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures that stand for files: thumbnails of their contents and the icons of file types,
// taken from the desktop's icon theme. Main thread only.
namespace kx {

// The icon of a file type (an extension such as "pdf", or a MIME type name) at 32 x 32
// pixels, kept per type; a null image for an empty type or a type without an icon (which
// is remembered too).
QImage imageForFileType(const QString& type);

// A thumbnail of an image file fitted within the size; in icon mode it is centred on a
// transparent canvas of exactly that size. Files that give no thumbnail show their type's
// icon at that size. A null image for an empty path.
QImage imageWithPreviewOfFileAtPath(const QString& path, const QSize& size, bool asIcon);

} // namespace kx
