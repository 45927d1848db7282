// The main of every test executable: a private home folder, the offscreen platform, a
// fixed locale and time zone, the test font, and the process globals of the application.
#include "kit/processglobals.h"

#include <QFont>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

#ifdef VELMORA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char* argv[])
{
    // Settings, application data and temporary files of a test stay in its own folder.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QStandardPaths::setTestModeEnabled(true);
    TestApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 12));

    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("Velmora"));
    kx::initProcessGlobals();

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
