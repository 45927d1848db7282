/*
 * Checks the image helpers on small generated pictures: scaling, conversion, encoding, drawing,
 * drag images and the pasteboard form. Filled images make expected pixels easy to name, while the
 * noisy one gives the JPEG encoder enough detail for quality to show in the data size. Lossless
 * formats are read back and compared through samePixels; JPEG is checked by its header and size,
 * because its pixels may change.
 */
#include "kit/kximage.h"

#include <QMimeData>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QImage filledImage(int width, int height, const QColor& color = Qt::red)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QImage noisyImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // The fixed seed gives the same noise on each run, which keeps the size comparisons
    // repeatable. The alpha byte is set below so that the pixels are opaque.
    QRandomGenerator generator(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, generator.generate() | 0xff000000u);
    return image;
}

// Pixel by pixel: QImage's == also compares the colour space a file may carry.
bool samePixels(const QImage& a, const QImage& b)
{
    // Compared first, since the loops use the size of one image to read from both.
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

} // namespace

TEST(KXImage, MaximumSizeScalesByTheSmallerFactor)
{
    struct Case
    {
        QSize image;
        QSize maximum;
        QSize expected;
    };
    // The smaller of the two factors applies to both sides: for 300 x 100 in 200 x 20 it is 20 /
    // 100 = 0.2, giving 60 x 20. The last case would shrink to a height of 0.1, and one pixel has
    // to remain.
    const Case cases[] = {
        {{200, 100}, {100, 100}, {100, 50}},
        {{100, 300}, {150, 150}, {50, 150}},
        {{90, 90}, {100, 100}, {90, 90}},
        {{200, 100}, {300, 50}, {100, 50}}, // wider image, height limits
        {{100, 100}, {50, 200}, {50, 50}},
        {{100, 400}, {300, 100}, {25, 100}},
        {{300, 100}, {200, 20}, {60, 20}},
        {{101, 100}, {50, 50}, {50, 50}}, // 49.5 rounds up
        {{1000, 1}, {100, 100}, {100, 1}},
    };
    for (const Case& c : cases) {
        const QImage scaled =
            kx::imageWithMaxSize(filledImage(c.image.width(), c.image.height()), c.maximum);
        EXPECT_EQ(scaled.size(), c.expected) << c.image.width() << "x" << c.image.height();
        EXPECT_LE(scaled.width(), c.maximum.width());
        EXPECT_LE(scaled.height(), c.maximum.height());
        EXPECT_EQ(scaled.pixelColor(scaled.width() / 2, scaled.height() / 2), QColor(Qt::red));
    }
    const QImage small = filledImage(90, 90);
    // An image that fits comes back sharing its data, without being scaled or copied.
    EXPECT_EQ(kx::imageWithMaxSize(small, {100, 100}).cacheKey(), small.cacheKey());
}

TEST(KXImage, BitmapRepresentation)
{
    const QImage bitmap = kx::bitmapImageRepresentation(filledImage(3, 2, QColor(10, 20, 30, 40)));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(bitmap.size(), QSize(3, 2));
    // The colour has to survive the conversion at a low alpha, which would be lost to rounding if
    // it were stored premultiplied.
    EXPECT_EQ(bitmap.pixelColor(2, 1), QColor(10, 20, 30, 40));
    EXPECT_TRUE(kx::bitmapImageRepresentation(QImage()).isNull());
}

TEST(KXImage, EncodedDataReadsBack)
{
    QImage image = filledImage(40, 30, QColor(0, 128, 255));
    // One transparent pixel shows whether PNG and TIFF keep the alpha channel.
    image.setPixelColor(5, 5, QColor(0, 0, 0, 0));
    for (const QByteArray& data : {kx::pngData(image), kx::tiffData(image)})
        EXPECT_TRUE(samePixels(QImage::fromData(data), image))
            << data.left(4).toHex().toStdString();
    EXPECT_TRUE(kx::pngData(image).startsWith("\x89PNG"));
    const QByteArray tiff = kx::tiffData(image);
    // TIFF data may have either byte order, II for little endian or MM for big endian.
    EXPECT_TRUE(tiff.startsWith("II*") || tiff.startsWith("MM"));
    const QByteArray jpeg = kx::jpgData(filledImage(40, 30, Qt::blue));
    EXPECT_TRUE(jpeg.startsWith("\xff\xd8"));
    EXPECT_EQ(QImage::fromData(jpeg, "JPEG").size(), QSize(40, 30));

    const QImage noisy = noisyImage(64, 64);
    EXPECT_LT(kx::jpgDataWithCompression(noisy, 0.2).size(),
              kx::jpgDataWithCompression(noisy, 0.85).size());
    // Without a given quality the encoder has to keep more detail than at 0.85.
    EXPECT_LT(kx::jpgDataWithCompression(noisy, 0.85).size(), kx::jpgData(noisy).size());
}

TEST(KXImage, DrawsWithOpacityAndLeavesThePainterAsItWas)
{
    QImage canvas = filledImage(20, 20, Qt::white);
    QPainter painter(&canvas);
    kx::drawFlippedInRect(painter, filledImage(4, 4, Qt::black), QRectF(0, 0, 10, 10),
                          QPainter::CompositionMode_SourceOver, 0.5);
    kx::drawFlippedAtPoint(painter, filledImage(4, 4, Qt::black), QPointF(12, 12));
    // Read while the painter is still active, because its state is no longer available after
    // end().
    EXPECT_EQ(painter.opacity(), 1.0);
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
    painter.end();
    // Half-opaque black on white gives about 127. The rectangle covers pixels 0 to 9, and the
    // image drawn at 12 with 4 pixels covers 12 to 15, so 10 and 16 stay white.
    EXPECT_NEAR(canvas.pixelColor(9, 9).red(), 127, 1);
    EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(15, 15), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(16, 16), QColor(Qt::white));
}

TEST(KXImage, DragImageShowsIconAndTitle)
{
    const QImage icon = filledImage(16, 40, Qt::green);
    // Without a title the icon itself is returned.
    EXPECT_EQ(kx::draggingIconWithTitle(QString(), icon).cacheKey(), icon.cacheKey());

    const QImage drag = kx::draggingIconWithTitle(u"Minutes.pdf"_s, icon);
    // The width of the title depends on the font, so this is a lower limit and not an exact value.
    EXPECT_GT(drag.width(), 16 + 2 + 4 + 20);
    EXPECT_EQ(drag.height(), 40);
    EXPECT_EQ(drag.pixelColor(8, 20), QColor(Qt::green));
    EXPECT_EQ(drag.pixelColor(16, 20).alpha(), 0) << "gap between icon and title";
    EXPECT_GT(drag.pixelColor(19, 20).alpha(), 0) << "title highlight";
}

TEST(KXImage, PasteboardGetsTheTiffForm)
{
    const QImage image = filledImage(5, 5, Qt::blue);
    QMimeData pasteboard;
    // The return value counts the forms added: one for TIFF, and none once TIFF is excluded.
    EXPECT_EQ(kx::addDataToPasteboard(image, pasteboard), 1);
    EXPECT_TRUE(samePixels(QImage::fromData(pasteboard.data(u"image/tiff"_s)), image));

    QMimeData excluded;
    EXPECT_EQ(kx::addDataToPasteboard(image, excluded, {u"image/tiff"_s}), 0);
    EXPECT_TRUE(excluded.formats().isEmpty());
}

TEST(KXImage, UnknownNamedImageIsNull)
{
    // A name that is not found gives a null image, which callers can test for.
    EXPECT_TRUE(kx::imageNamed(u"NoSuchImage"_s).isNull());
}
