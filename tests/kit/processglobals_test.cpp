#include "kit/kxcalendar.h"
#include "kit/processglobals.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

TEST(ProcessGlobals, MetricConversionUnitFollowsTheLocale)
{
    EXPECT_DOUBLE_EQ(
        kx::metricConversionUnitForLocale(QLocale(QLocale::English, QLocale::UnitedStates)), 72.0);
    EXPECT_DOUBLE_EQ(kx::metricConversionUnitForLocale(QLocale(QLocale::German, QLocale::Germany)),
                     28.3464566929134);
    // The test main pins en_US.
    EXPECT_DOUBLE_EQ(kx::metricConversionUnit(), 72.0);
}

TEST(ProcessGlobals, StartUpMadeTheFolderAndCalendar)
{
    const QFileInfo folder(kx::applicationSupportDir());
    EXPECT_EQ(folder.fileName(), QStringLiteral("Velmora"));
    EXPECT_TRUE(folder.isDir());
    EXPECT_TRUE(folder.absoluteFilePath().startsWith(QDir::homePath()));
    EXPECT_EQ(kx::sharedCalendar().firstWeekday(), 1);
    EXPECT_EQ(kx::sharedCalendar().firstWeekRule(), 0);
    EXPECT_EQ(kx::sharedEventStore(), nullptr);
}
