/*
 * Checks the icons looked up by file type and the previews made from files. The fixture chooses an
 * icon theme before each test and offers a temporary folder for the files the tests write. A file
 * that can be read as an image is scaled down to the given size; a text file gets the icon of its
 * type instead.
 */
#include "kit/kxfileicons.h"

#include <QFile>
#include <QIcon>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The offscreen platform names no icon theme and no place to look for one; the lookups need
// a theme with file-type icons.
class KXFileIcons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QIcon::setThemeSearchPaths({u"/usr/share/icons"_s});
        QIcon::setThemeName(u"Adwaita"_s);
    }

    QString writeImage(const QString& name, const QSize& size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString path = m_folder.filePath(name);
        image.save(path);
        return path;
    }

    // Each test has its own fixture object, so the folder and its files are removed when the test
    // ends.
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(KXFileIcons, IconsOfFileTypesAreKept)
{
    const QImage text = kx::imageForFileType(u"txt"_s);
    ASSERT_FALSE(text.isNull());
    EXPECT_EQ(text.size(), QSize(32, 32));
    // Equal cache keys mean that both images share the same data, so the second lookup did not
    // build a new icon.
    EXPECT_EQ(kx::imageForFileType(u"txt"_s).cacheKey(), text.cacheKey());
    EXPECT_FALSE(kx::imageForFileType(u"image/png"_s).isNull());
    EXPECT_TRUE(kx::imageForFileType(QString()).isNull());
}

TEST_F(KXFileIcons, PreviewOfAnImageFitsTheSize)
{
    const QString path = writeImage(u"wide.png"_s, {400, 200});
    const QImage preview = kx::imageWithPreviewOfFileAtPath(path, {100, 100}, false);
    // 400 x 200 is limited by its width: 100 / 400 = 0.25 gives 100 x 50.
    EXPECT_EQ(preview.size(), QSize(100, 50));
    EXPECT_EQ(preview.pixelColor(50, 25), QColor(Qt::red));

    const QImage icon = kx::imageWithPreviewOfFileAtPath(path, {100, 100}, true);
    EXPECT_EQ(icon.size(), QSize(100, 100));
    // As an icon the result has the full size asked for, and the area the picture leaves free
    // stays transparent.
    EXPECT_EQ(icon.pixelColor(50, 5).alpha(), 0);
    EXPECT_EQ(icon.pixelColor(50, 50), QColor(Qt::red));

    const QString small = writeImage(u"small.png"_s, {20, 10});
    // An image that already fits is not enlarged.
    EXPECT_EQ(kx::imageWithPreviewOfFileAtPath(small, {100, 100}, false).size(), QSize(20, 10));
}

TEST_F(KXFileIcons, FilesWithoutPreviewShowTheirTypeIcon)
{
    const QString path = m_folder.filePath(u"notes.txt"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Agenda\n");
    file.close();
    for (const QSize& size : {QSize(64, 64), QSize(100, 100)})
        EXPECT_EQ(kx::imageWithPreviewOfFileAtPath(path, size, true).size(), size);
    EXPECT_TRUE(kx::imageWithPreviewOfFileAtPath(QString(), {64, 64}, true).isNull());
}
