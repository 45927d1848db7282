/*
 * Fixes, by environment variables and static Qt setters, what the application object takes up when
 * it is built, so prepareTestEnvironment() has to run before it and startTestApplication() after
 * it.
 */
#include "tests/support/testenvironment.h"

#include "kit/processglobals.h"

#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QString>

#include <ctime>

void prepareTestEnvironment(const QString& homePath)
{
    qputenv("HOME", homePath.toUtf8());
    qputenv("XDG_CONFIG_HOME", (homePath + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (homePath + QStringLiteral("/.local/share")).toUtf8());
    // A platform already set in the environment is kept, for a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
}

void startTestApplication()
{
    QGuiApplication::setApplicationName(QStringLiteral("Velmora"));
    kx::initProcessGlobals();
}
