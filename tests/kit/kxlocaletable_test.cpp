/*
 * Builds date, time and number tables from locales through the kx functions and compares their
 * entries, key by key, with literal expectations. Two tests hand an explicit locale to tableOf, so
 * the process default does not matter to them. The process table and the locale dictionary do
 * follow that default, and the values expected of them are American, so the test process has to
 * start with such a locale. The tests that change the default QLocale or a Defaults value put it
 * back before they end, because both are shared by the whole process.
 */
#include "kit/defaults.h"
#include "kit/kxcalendar.h"
#include "kit/kxlocaletable.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QVariantMap tableOf(const QLocale& locale)
{
    // One locale feeds both the calendar and the table, so a case cannot mix the conventions of
    // two locales.
    return kx::getStandardDateTimeFormats(locale, KXCalendar(locale));
}

} // namespace

TEST(KXLocaleTable, TablesOfLocales)
{
    struct Case
    {
        QLocale locale;
        // The rows fix the numbering: 0 puts the month first, 1 the day and 2 the year.
        int dateOrder;
        // 0 goes with the 12-hour pattern that has an AM/PM part, 1 with the 24-hour pattern.
        int timeFormat;
        QString dateSeparator;
        QString shortDate;
        QString time;
        // Placeholders are not the patterns themselves: dd.MM.yyyy turns into dd.mm.yyyy, HH:mm
        // into hh:mm, and the pattern letter a into AM/PM.
        QString datePlaceholder;
        QString timePlaceholder;
        // Germany's 1 stands for Monday and the 0 of the other rows for Sunday, the same counting
        // as in the weekday name lists, which begin with Sunday.
        int weekStart;
        int firstWeekRule;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), 1, 1, u"."_s, u"dd.MM.yyyy"_s, u"HH:mm"_s,
         u"dd.mm.yyyy"_s, u"hh:mm"_s, 1, 1},
        {QLocale(QLocale::English, QLocale::UnitedStates), 0, 0, u"/"_s, u"MM/dd/yyyy"_s,
         u"hh:mm a"_s, u"mm/dd/yyyy"_s, u"hh:mm AM/PM"_s, 0, 0},
        {QLocale(QLocale::Chinese, QLocale::China), 2, 1, u"/"_s, u"yyyy/MM/dd"_s, u"HH:mm"_s,
         u"yyyy/mm/dd"_s, u"hh:mm"_s, 0, 0},
    };
    for (const Case& c : cases) {
        // The expectations below are shared by the rows, so a failure message needs the locale's
        // name to tell which row it came from.
        SCOPED_TRACE(c.locale.name().toStdString());
        const QVariantMap table = tableOf(c.locale);
        EXPECT_EQ(table.value(kx::KXDateOrderKey).toInt(), c.dateOrder);
        EXPECT_EQ(table.value(kx::KXTimeFormatKey).toInt(), c.timeFormat);
        EXPECT_EQ(table.value(kx::KXDateSeparatorKey).toString(), c.dateSeparator);
        EXPECT_EQ(table.value(kx::KXTimeSeparatorKey).toString(), u":"_s);
        EXPECT_EQ(table.value(kx::KXShortDateFormatStringKey).toString(), c.shortDate);
        EXPECT_EQ(table.value(kx::KXTimeFormatStringKey).toString(), c.time);
        // The long pattern has no field in Case because it is the short date, one blank and the
        // time, for Germany "dd.MM.yyyy HH:mm".
        EXPECT_EQ(table.value(kx::KXLongDateFormatStringKey).toString(),
                  c.shortDate + u' ' + c.time);
        EXPECT_EQ(table.value(kx::KXShortDatePlaceholderStringKey).toString(), c.datePlaceholder);
        EXPECT_EQ(table.value(kx::KXTimePlaceholderStringKey).toString(), c.timePlaceholder);
        EXPECT_EQ(table.value(kx::KXLongDatePlaceholderStringKey).toString(),
                  c.datePlaceholder + u' ' + c.timePlaceholder);
        EXPECT_EQ(table.value(kx::KXWeekStartDayKey).toInt(), c.weekStart);
        EXPECT_EQ(table.value(kx::KXFirstWeekStartKey).toInt(), c.firstWeekRule);
        EXPECT_FALSE(table.value(kx::KXDatesHaveTimeKey).toBool());
        // A missing key also reads as false through toBool, so the check above would pass without
        // the entry; this one proves that it is stored.
        EXPECT_TRUE(table.contains(kx::KXDatesHaveTimeKey));
        EXPECT_FALSE(table.contains(kx::KXWeekSymbolKey));
    }
}

TEST(KXLocaleTable, NamesAndSymbols)
{
    const QVariantMap american = tableOf(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(american.value(kx::KXAMDesignationKey).toString(), u"AM"_s);
    EXPECT_EQ(american.value(kx::KXPMDesignationKey).toString(), u"PM"_s);
    const QStringList weekdays = american.value(kx::KXWeekDayNameArrayKey).toStringList();
    // An assertion rather than an expectation, since front and back must not be called on an empty
    // list.
    ASSERT_EQ(weekdays.size(), 7);
    EXPECT_EQ(weekdays.front(), u"Sunday"_s);
    EXPECT_EQ(weekdays.back(), u"Saturday"_s);
    // The lists count from 0 with Sunday first, so index 1 is Monday; likewise index 11 of the
    // months is December.
    EXPECT_EQ(american.value(kx::KXShortWeekDayNameArrayKey).toStringList().at(1), u"Mon"_s);
    EXPECT_EQ(american.value(kx::KXVeryShortWeekDayNameArrayKey).toStringList().size(), 7);
    EXPECT_EQ(american.value(kx::KXShortMonthNameArrayKey).toStringList().at(11), u"Dec"_s);
    EXPECT_EQ(american.value(kx::KXQuarterNameArrayKey).toStringList().at(1), u"2nd quarter"_s);
    EXPECT_EQ(american.value(kx::KXShortQuarterNameArrayKey).toStringList().at(3), u"Q4"_s);

    const QVariantMap german = tableOf(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.value(kx::KXMonthNameArrayKey).toStringList().at(2), u"März"_s);
    EXPECT_EQ(german.value(kx::KXWeekDayNameArrayKey).toStringList().at(0), u"Sonntag"_s);
    EXPECT_EQ(german.value(kx::KXQuarterNameArrayKey).toStringList().at(0), u"1. Quartal"_s);
}

TEST(KXLocaleTable, ProcessTableIsBuiltOnceAndRebuiltOnRequest)
{
    const QVariantMap& table = kx::dateTimeFormats();
    // Addresses are compared, not contents: a second call has to return the very same table
    // instead of building an equal one.
    EXPECT_EQ(&table, &kx::dateTimeFormats());
    EXPECT_EQ(table, kx::getStandardDateTimeFormats());
    EXPECT_EQ(table.value(kx::KXDateOrderKey).toInt(), 0);

    // A default-constructed QLocale takes on the current default, which makes it the value to
    // restore further down.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Changing the default locale leaves the table as it was, month first; the explicit update on
    // the next line is what switches it to day first.
    EXPECT_EQ(kx::dateTimeFormats().value(kx::KXDateOrderKey).toInt(), 0);
    EXPECT_EQ(kx::updateDateTimeFormats().value(kx::KXDateOrderKey).toInt(), 1);
    QLocale::setDefault(previous);
    // The rebuild has to follow the restored default. In the opposite order the process would keep
    // a German table for the tests that run later.
    kx::updateDateTimeFormats();
    EXPECT_EQ(kx::dateTimeFormats().value(kx::KXDateOrderKey).toInt(), 0);
}

TEST(KXLocaleTable, LocaleDictionary)
{
    Defaults::shared().setValue(u"KXDefaultSMTPPort"_s, u"2525"_s);
    // The dictionary is held by value, so the default can be removed before the expectations run,
    // and a failing expectation cannot leave it behind.
    const QVariantMap dictionary = kx::localeDictionary();
    Defaults::shared().removeValue(u"KXDefaultSMTPPort"_s);

    EXPECT_EQ(dictionary.value(u"KXDefaultSMTPPort"_s).toString(), u"2525"_s);
    // This key is not set here, so its presence shows that the dictionary gathers more than the
    // value planted above.
    EXPECT_TRUE(dictionary.contains(u"KXDefaultParticipantsSortOrder"_s));
    EXPECT_EQ(dictionary.value(kx::KXShortDateFormatStringKey).toString(), u"MM/dd/yyyy"_s);
    EXPECT_EQ(dictionary.value(kx::KXCurrencySymbolKey).toString(), u"$"_s);
    EXPECT_EQ(dictionary.value(kx::KXDecimalSeparatorKey).toString(), u"."_s);
    EXPECT_EQ(dictionary.value(kx::KXThousandsSeparatorKey).toString(), u","_s);
}

TEST(KXLocaleTable, DateOrderingConverters)
{
    // Numbers outside 0 to 2 fall back to DMY, as 7 and -1 show.
    const std::pair<int, QString> from[] = {
        {0, u"MDY"_s}, {1, u"DMY"_s}, {2, u"YMD"_s}, {7, u"DMY"_s}, {-1, u"DMY"_s}};
    for (const auto& [order, text] : from)
        EXPECT_EQ(kx::KXConvertFromDateOrderings(order), text) << order;
    // The match is exact and case-sensitive: "ymd" gives 1, the day-first fallback, and not the 2
    // of "YMD". Incomplete and null text fall back the same way.
    const std::pair<QString, int> to[] = {{u"DMY"_s, 1}, {u"MDY"_s, 0}, {u"YMD"_s, 2},
                                          {u"ymd"_s, 1}, {u"DM"_s, 1},  {QString(), 1}};
    for (const auto& [text, order] : to)
        EXPECT_EQ(kx::KXConvertToDateOrderings(text), order) << text.toStdString();
}
