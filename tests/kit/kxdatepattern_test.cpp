#include "kit/kxcalendar.h"
#include "kit/kxdatepattern.h"
#include "kit/kxlocaletable.h"

#include "kxdatetesting.h"
#include "tests/support/loggedwarnings.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QVariantMap tableOf(const QLocale& locale)
{
    return kx::getStandardDateTimeFormats(locale, KXCalendar(locale));
}

const QVariantMap& americanTable()
{
    static const QVariantMap table = tableOf(QLocale(QLocale::English, QLocale::UnitedStates));
    return table;
}

const QVariantMap& germanTable()
{
    static const QVariantMap table = tableOf(QLocale(QLocale::German, QLocale::Germany));
    return table;
}

// 0001-01-01 at the given time: what a pattern without date fields parses to.
KXDateTime firstDayAt(int hour, int minute)
{
    return kxDate(1, 1, 1, hour, minute);
}

} // namespace

TEST(KXDatePattern, XmlFormRoundTrip)
{
    const KXDateTime value = kxDate(2024, 3, 5, 14, 7);
    EXPECT_EQ(kx::formatDateTimeForXML(value), u"2024-03-05T14:07:00"_s);
    EXPECT_EQ(kx::dateTimeFromXMLString(u"2024-03-05T14:07:00"), value);

    const QDateTime date = utcDate(2024, 3, 5, 14, 7, 59);
    EXPECT_EQ(kx::formatNSDateForXML(date), u"2024-03-05T14:07:00"_s);
    EXPECT_EQ(kx::nsDateFromXMLString(u"2024-03-05T14:07:00"), utcDate(2024, 3, 5, 14, 7));
    EXPECT_FALSE(kx::nsDateFromXMLString(u"2024-02-30T10:00:00").isValid());
    EXPECT_EQ(kx::formatNSDateForXML(QDateTime()), QString());
}

TEST(KXDatePattern, XmlFormPadsEveryField)
{
    const std::pair<KXDateTime, QString> cases[] = {
        {kxDate(1, 1, 1), u"0001-01-01T00:00:00"_s},
        {kxDate(999, 12, 31, 23, 59), u"0999-12-31T23:59:00"_s},
        {kxDate(1000, 1, 1, 0, 1), u"1000-01-01T00:01:00"_s},
        {kxDate(2024, 10, 9, 20, 30), u"2024-10-09T20:30:00"_s},
        {kxDate(9999, 12, 31, 23, 59), u"9999-12-31T23:59:00"_s},
        {kx::lastDate, QString()},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(kx::formatDateTimeForXML(value), text) << text.toStdString();
}

TEST(KXDatePattern, XmlFormDoesNotDependOnTheLocaleTable)
{
    // Neither the process table nor a German one changes the XML form.
    QVariantMap empty;
    const KXDateTime value = kxDate(1999, 12, 31, 23, 59);
    for (const QVariantMap* table :
         std::initializer_list<const QVariantMap*>{&empty, &germanTable(), &americanTable()})
        EXPECT_EQ(kx::formatDateTime(value, kx::xmlDatePattern, table), u"1999-12-31T23:59:00"_s);
}

TEST(KXDatePattern, XmlParsingAcceptsOnlyRealDates)
{
    const std::pair<QStringView, KXDateTime> cases[] = {
        {u"2024-02-29T23:59:00", kxDate(2024, 2, 29, 23, 59)},
        {u"0001-01-01T00:00:00", kxDate(1, 1, 1)},
        {u"9999-12-31T23:59:00", kxDate(9999, 12, 31, 23, 59)},
        // Every year that formatting writes parses back, 5001 and 6024 included.
        {u"5001-01-01T00:00:00", kxDate(5001, 1, 1)},
        {u"6024-03-05T10:00:00", kxDate(6024, 3, 5, 10, 0)},
        {u"2024-02-30T10:00:00", kx::nullDate},
        {u"2023-02-29T00:00:00", kx::nullDate},
        {u"2024-13-01T00:00:00", kx::nullDate},
        {u"2024-00-10T00:00:00", kx::nullDate},
        {u"2024-01-00T00:00:00", kx::nullDate},
        {u"2024-01-01T24:00:00", kx::nullDate},
        {u"2024-01-01T23:60:00", kx::nullDate},
        {u"0000-01-01T00:00:00", kx::nullDate},
        // Fields without their padding, as a file edited by hand may hold them.
        {u"2024-3-5T9:07:00", kxDate(2024, 3, 5, 9, 7)},
        {u"", kx::nullDate},
        {u"garbage", kx::nullDate},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(kx::dateTimeFromXMLString(text), value) << text.toString().toStdString();
    EXPECT_EQ(kx::formatDateTimeForXML(kxDate(6024, 3, 5, 10, 0)), u"6024-03-05T10:00:00"_s);
}

TEST(KXDatePattern, NoDateFormatsToNothing)
{
    for (const QStringView pattern : {kx::xmlDatePattern, kx::logDatePattern, QStringView(u"x")}) {
        EXPECT_EQ(kx::formatDateTime(kx::nullDate, pattern, &americanTable()), QString());
        EXPECT_EQ(kx::formatDateTime(kx::lastDate, pattern, &americanTable()), QString());
    }
}

TEST(KXDatePattern, FormattingDirectives)
{
    struct Case
    {
        KXDateTime value;
        QStringView pattern;
        QString expected;
    };
    const KXDateTime tuesday = kxDate(2024, 3, 5, 14, 7);
    const Case cases[] = {
        {tuesday, u"%y", u"24"_s},
        {kxDate(2005, 1, 1), u"%y/%Y", u"05/2005"_s},
        {kxDate(2024, 3, 5, 9, 5), u"%1H:%m", u"9:05"_s},
        {kxDate(2024, 3, 5, 10, 5), u"%1H:%m", u"10:05"_s},
        {kxDate(2024, 3, 5, 10, 5), u"%1m %1S %1d", u"5 0 05"_s},
        {kxDate(2024, 3, 5, 0, 30), u"%I", u"00"_s},
        {kxDate(2024, 3, 5, 12, 30), u"%I", u"12"_s},
        {kxDate(2024, 3, 5, 13, 30), u"%I %p", u"01 PM"_s},
        {kxDate(2024, 3, 5, 11, 59), u"%p", u"AM"_s},
        {tuesday, u"%a %A %w", u"Tue Tuesday 2"_s},
        {tuesday, u"%b %B %e", u"Mar March 05"_s},
        {tuesday, u"%j %S %F", u"065 00 000"_s},
        {tuesday, u"%R|%r", u"14:07|02:07:00 PM"_s},
        {tuesday, u"100%% %Q!", u"100% !"_s},
        {tuesday, u"%Y%", u"2024%"_s},
        {tuesday, u"%Y%1", u"2024%1"_s},
        {tuesday, kx::logDatePattern, u"Tue 05-03-2024 14:07:00"_s},
        {kxDate(1, 1, 1), u"%Y-%M-%d", u"0001-01-01"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kx::formatDateTime(c.value, c.pattern, &americanTable()), c.expected)
            << c.pattern.toString().toStdString();
    }
}

TEST(KXDatePattern, NamesFallBackToNumbers)
{
    QVariantMap table;
    table.insert(kx::KXMonthNameArrayKey, QStringList());
    table.insert(kx::KXShortWeekDayNameArrayKey, QStringList{u"Sun"_s, u"Mon"_s});
    const KXDateTime tuesday = kxDate(2024, 3, 5, 14, 7);
    EXPECT_EQ(kx::formatDateTime(tuesday, u"%B %b %a %p", &table), u"03 03 2 pm"_s);
    EXPECT_EQ(kx::formatDateTime(tuesday, u"%a %A %B", &germanTable()), u"Di. Dienstag März"_s);
}

TEST(KXDatePattern, LogFormIsEnglishWhateverTheLocale)
{
    EXPECT_EQ(kx::formatDateTimeForLog(kxDate(2024, 3, 5, 14, 7)), u"Tue 05-03-2024 14:07:00"_s);
    EXPECT_EQ(kx::formatNSDateForLog(utcDate(2024, 3, 10, 8, 0)), u"Sun 10-03-2024 08:00:00"_s);
}

TEST(KXDatePattern, ParsingFields)
{
    struct Case
    {
        QStringView text;
        QStringView pattern;
        KXDateTime expected;
    };
    const Case cases[] = {
        {u"70", u"%y", kxDate(1970, 1, 1)},
        {u"69", u"%y", kxDate(2069, 1, 1)},
        {u"2024-3-5", u"%Y-%M-%d", kxDate(2024, 3, 5)},
        // Literal mismatches are only logged; one character is consumed each time.
        {u"05.03.2024", u"%d-%M-%Y", kxDate(2024, 3, 5)},
        {u"12:30 pm", u"%I:%m %p", firstDayAt(12, 30)},
        {u"01:30 pm", u"%I:%m %p", firstDayAt(13, 30)},
        {u"01:30 AM", u"%I:%m %p", firstDayAt(1, 30)},
        {u"13:30 pm", u"%I:%m %p", kx::nullDate},
        {u"13:30", u"%I:%m", kx::nullDate},
        {u"9:05", u"%1H:%m", firstDayAt(9, 5)},
        // Whitespace in the pattern skips any run of it; fields skip leading blanks.
        {u"5   Mar  2024", u"%d %b %Y", kxDate(2024, 3, 5)},
        {u"Tue, 5 March 2024 14:07", u"%a, %d %B %Y %R", kxDate(2024, 3, 5, 14, 7)},
        {u"tUESDAY 05 mar 24", u"%A %d %b %y", kx::nullDate},
        {u"tue 05 mar 24", u"%a %d %b %y", kxDate(2024, 3, 5)},
        {u"05 Xyz 2024", u"%d %b %Y", kx::nullDate},
        {u"Xyz 05 Mar 2024", u"%a %d %b %Y", kx::nullDate},
        {u"2024 3", u"%Y %w", kx::nullDate},
        {u"2024 3", u"%Y %Q", kx::nullDate},
        {u"100% 2024", u"100%% %Y", kxDate(2024, 1, 1)},
        {u"2024%", u"%Y%", kxDate(2024, 1, 1)},
        {u"14:07:59.123 trailing", u"%H:%m:%S.%F", firstDayAt(14, 7)},
        {u"anything", u"", firstDayAt(0, 0)},
        {u"", u"", kx::nullDate},
        {u"", u"%Y", kx::nullDate},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kx::dateTimeFromString(c.text, c.pattern, &americanTable()), c.expected)
            << c.text.toString().toStdString() << " with " << c.pattern.toString().toStdString();
    }
}

TEST(KXDatePattern, ExpandingDirectivesStopAtADepth)
{
    // Table patterns that expand into each other must neither loop nor overflow the stack.
    QVariantMap table;
    table.insert(kx::KXShortDateFormatStringKey, u"<%X>"_s);
    table.insert(kx::KXTimeFormatStringKey, u"[%x]"_s);
    const QString formatted = kx::formatDateTime(kxDate(2024, 3, 5), u"%c", &table);
    EXPECT_TRUE(formatted.startsWith(u"[<[<"_s)) << formatted.toStdString();
    EXPECT_LT(formatted.size(), 100);
    EXPECT_EQ(kx::dateTimeFromString(u"[<[<", u"%x", &table), kx::nullDate);

    // Without table entries, parsing falls back to its own patterns.
    const QVariantMap empty;
    EXPECT_EQ(kx::dateTimeFromString(u"14-07-00 24-03-05", u"%c", &empty),
              kxDate(2024, 3, 5, 14, 7));
}

TEST(KXDatePattern, LongOutputsGrowPastTheStackBuffer)
{
    const QString pattern = u"%Y-"_s.repeated(400);
    const QString formatted = kx::formatDateTime(kxDate(2024, 3, 5), pattern);
    EXPECT_EQ(formatted, u"2024-"_s.repeated(400));
}

TEST(KXDatePattern, DefaultPatternAndTableAreTheProcessTables)
{
    const KXDateTime value = kxDate(2024, 3, 5);
    const QString shortPattern =
        kx::dateTimeFormats().value(kx::KXShortDateFormatStringKey).toString();
    // The table's entries are field-symbol patterns, which hold no directives.
    EXPECT_EQ(kx::formatDateTime(value), shortPattern);
    EXPECT_EQ(kx::formatDateTime(value, u"%B"), u"March"_s);
    EXPECT_EQ(kx::formatDateTime(value, {}, &germanTable()), u"dd.MM.yyyy"_s);
    const QVariantMap noPatterns;
    EXPECT_EQ(kx::formatDateTime(value, {}, &noPatterns), QString());
}

TEST(KXDatePattern, FormatTime)
{
    struct Case
    {
        qint64 minutes;
        QStringView pattern;
        QString expected;
    };
    const Case cases[] = {
        {847, kx::defaultTimePattern, u"14:07:00"_s},
        {30, u"%I:%m %p", u"00:30 AM"_s},
        {720, u"%I:%m %p", u"12:00 PM"_s},
        {810, u"%I:%m %p", u"01:30 PM"_s},
        {847, u"%H%F%Z%z", u"14"_s},
        {847, u"%Q 100%% %", u"%Q 100% %"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kx::formatTime(c.minutes, c.pattern, &americanTable()), c.expected)
            << c.pattern.toString().toStdString();
    }
    const QVariantMap noSymbols;
    EXPECT_EQ(kx::formatTime(810, u"%p", &noSymbols), u"pm"_s);
}

TEST(KXDatePattern, TimeFromString)
{
    EXPECT_EQ(kx::timeFromString(u"14:07:00"), 847);
    EXPECT_EQ(kx::timeFromString(u"9:5"), 545);
    EXPECT_EQ(kx::timeFromString(u""), -1);
    EXPECT_EQ(kx::timeFromString(u"14:07", u""), 0);
    EXPECT_EQ(kx::timeFromString(u"02:30 PM", u"%I:%m %p", &americanTable()), 870);
    EXPECT_EQ(kx::timeFromString(u"12:30 pm", u"%I:%m %p", &americanTable()), 750);
    EXPECT_EQ(kx::timeFromString(u"02:30 AM", u"%I:%m %p", &americanTable()), 150);
    // Not range-checked.
    EXPECT_EQ(kx::timeFromString(u"25:99", u"%H:%m"), 25 * 60 + 99);

    QString error;
    EXPECT_EQ(kx::timeFromString(u"14:07", u"%H:%Q", nullptr, &error), std::nullopt);
    EXPECT_EQ(error, u"Invalid NSCalendar date, specifier Q not recognized in format %H:%Q"_s);
}

TEST(KXDatePattern, YearsOutsideFourDigitsAreClamped)
{
    EXPECT_TRUE(kx::formatDateTime(kx::lastDate - 1, u"%Y %b %j %a", &americanTable())
                    .startsWith(u"9999 "_s));
    EXPECT_TRUE(kx::formatDateTime(kx::nullDate / 2, u"%y/%Y %B %j %A", &americanTable())
                    .startsWith(u"00/0000 "_s));
}

TEST(KXDatePattern, MismatchesLogLongTextsAndPatternsShortened)
{
    // Each mismatching literal logs the text and the pattern; copied whole, a long text with
    // a long pattern took time growing with the product of their lengths.
    const QStringList warnings =
        warningsDuring([] { kx::dateTimeFromString(QString(300, u'y'), QString(300, u'x')); });
    ASSERT_EQ(warnings.size(), 300);
    const QString shortened =
        QString(64, u'y') + u"\u2026' using '"_s + QString(64, u'x') + u"\u2026'"_s;
    for (const QString& message : warnings)
        EXPECT_TRUE(message.endsWith(shortened)) << qPrintable(message.left(120));

    EXPECT_EQ(
        warningsDuring([] { kx::dateTimeFromString(u"05.03x2024"_s, u"%d.%M.%Y"_s); }),
        QStringList{u"Expected literal '.' but got 'x' parsing'05.03x2024' using '%d.%M.%Y'"_s});
}
