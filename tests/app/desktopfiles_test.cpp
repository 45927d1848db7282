// The project file types as the desktop learns them from the shared-mime-info file.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(DesktopFiles, TheMimeDatabaseNamesBothProjectTypesByFileName)
{
    // The database reads the user's data folder as a desktop session sets it, so the test
    // folders of Qt's test mode stay out of it.
    QTemporaryDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath(u"mime/packages"_s));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_DESKTOP_DIR "/falkenrod.velmora.xml"),
                            data.filePath(u"mime/packages/falkenrod.velmora.xml"_s)));
    const QByteArray testDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QStandardPaths::setTestModeEnabled(false);

    const QMimeDatabase database;
    const QMimeType package =
        database.mimeTypeForFile(u"Weekly.velmora"_s, QMimeDatabase::MatchExtension);
    const QMimeType legacy = database.mimeTypeForFile(u"Old.vlmd"_s, QMimeDatabase::MatchExtension);
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_DATA_HOME", testDataHome);

    EXPECT_EQ(package.name(), u"application/x-velmora-package");
    EXPECT_EQ(legacy.name(), u"application/x-velmora-legacy");
    EXPECT_FALSE(package.comment().isEmpty());
}

} // namespace
