#pragma once

#include <QImage>

#include <optional>

class QMimeData;

// What a header or footer image can be dropped as: image data, PDF data (its first page) or
// a local image file.
bool canProvideDroppedImage(const QMimeData& data);
// The image of dropped data, read within the image reader's allocation limit, and of at most
// maximumPixels pixels when that is given (see kx::boundedImage()); null when the data gives
// none (a remote file, a file that is no image, an image beyond a limit).
QImage droppedImage(const QMimeData& data, std::optional<qint64> maximumPixels = std::nullopt);
