/*
 * Checks values the process shares and how they follow the locale: the metric conversion unit, the
 * calendar, the support folder and the display locale. The tests read globals set up before they
 * run. The one that switches to the C locale rebuilds them with initProcessGlobals and has to put
 * them back for the tests after it.
 */
#include "kit/kxcalendar.h"
#include "kit/kxlocaletable.h"
#include "kit/processglobals.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(ProcessGlobals, MetricConversionUnitFollowsTheLocale)
{
    EXPECT_DOUBLE_EQ(
        kx::metricConversionUnitForLocale(QLocale(QLocale::English, QLocale::UnitedStates)), 72.0);
    // 72 points per inch divided by 2.54 centimetres per inch gives 28.3464566929134 points per
    // centimetre.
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
    // Weekdays count from Sunday as 1, so the pinned en_US week starts on Sunday; under the C
    // locale below the value is 2, Monday.
    EXPECT_EQ(kx::sharedCalendar().firstWeekday(), 1);
    EXPECT_EQ(kx::sharedCalendar().firstWeekRule(), 0);
    EXPECT_EQ(kx::sharedEventStore(), nullptr);
}

// Under LANG=C the times showed seconds ("15:00:00") and the calendar's weekday initials read
// "1" to "7".
TEST(ProcessGlobals, UnderTheCLocaleDatesAndTimesShowInEnglishWithoutSeconds)
{
    // Copies the current default locale, the one to restore.
    const QLocale pinned;
    QLocale::setDefault(QLocale::c());
    kx::initProcessGlobals();
    const QLocale shown;
    const QVariantMap table = kx::getStandardDateTimeFormats(shown, kx::sharedCalendar());
    const int firstWeekday = kx::sharedCalendar().firstWeekday();
    // Restored before the expectations, with the results already in locals, because the rebuild
    // changes what sharedCalendar gives.
    QLocale::setDefault(pinned);
    kx::initProcessGlobals();

    EXPECT_EQ(shown.toString(QTime(15, 0), QLocale::ShortFormat), QStringLiteral("15:00"));
    EXPECT_EQ(table.value(kx::KXVeryShortWeekDayNameArrayKey).toStringList(),
              QStringList({u"S"_s, u"M"_s, u"T"_s, u"W"_s, u"T"_s, u"F"_s, u"S"_s}));
    EXPECT_EQ(shown.monthName(12, QLocale::ShortFormat), QStringLiteral("Dec"));
    // What the C locale did right stays: the week from Monday, numbers and metric units.
    EXPECT_EQ(firstWeekday, 2);
    EXPECT_EQ(shown.toString(1234.5), QStringLiteral("1234.5"));
    EXPECT_DOUBLE_EQ(kx::metricConversionUnitForLocale(shown), kx::pointsPerCm);
}

TEST(ProcessGlobals, AnyOtherLocaleIsShownAsItIs)
{
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedStates)})
        EXPECT_EQ(kx::displayLocale(locale), locale) << locale.name().toStdString();
}
