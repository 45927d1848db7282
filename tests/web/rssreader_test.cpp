/*
 * Checks how a news feed's XML becomes a list of items. The date table calls rss::dateFromString
 * alone; the other tests go through KXNewsFeed::itemsFromFeed, which gives either a list, perhaps
 * empty, or no value and an error. They pin the order of the items, the reading of their fields,
 * the wall clock time of their dates and what counts as a malformed feed.
 */
#include "app/web/kxnewsfeed.h"
#include "app/web/rssreader.h"
#include "kit/kxclock.h"
#include "kit/kxerror.h"
#include "tests/web/webtestsupport.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

KXDateTime minutes(const QDateTime& utc)
{
    return kx::KXDateTimeFromDate(utc);
}

struct DateCase
{
    const char* name;
    QString text;
    // Invalid when the text is no date.
    QDateTime expected;
};

void PrintTo(const DateCase& date, std::ostream* out)
{
    *out << date.name;
}

class RssDates : public ::testing::TestWithParam<DateCase>
{};

TEST_P(RssDates, AreReadWithTwentyFourHoursAndTheirZone)
{
    const DateCase& date = GetParam();
    const QDateTime read = rss::dateFromString(date.text);
    // Validity is compared first, as the values are worth comparing only when a date is expected.
    // Equality of QDateTime is that of the instant, so the zone of the result doesn't matter.
    EXPECT_EQ(read.isValid(), date.expected.isValid()) << date.text.toStdString();
    if (date.expected.isValid()) {
        EXPECT_EQ(read, date.expected) << read.toString(Qt::ISODate).toStdString();
    }
}

const QDate day(2026, 12, 14);

// The expected times are in UTC: 20:05:09 at -0530 is 5 hours 30 minutes behind, so it becomes
// 01:35:09 on the next day, and 10:00 EST becomes 15:00. CET is not among the zone names of RFC
// 822 and gives no date rather than a guess. 14 December 2026 is a Monday, so the row with Fri
// shows that the day name has no say.
INSTANTIATE_TEST_SUITE_P(
    Rfc822, RssDates,
    ::testing::Values(DateCase{"AfternoonGmt", u"Mon, 14 Dec 2026 15:30:00 GMT"_s,
                               QDateTime(day, QTime(15, 30), QTimeZone::utc())},
                      DateCase{"MorningGmt", u"Mon, 14 Dec 2026 03:30:00 GMT"_s,
                               QDateTime(day, QTime(3, 30), QTimeZone::utc())},
                      DateCase{"NumericZoneEast", u"Mon, 14 Dec 2026 15:30:00 +0100"_s,
                               QDateTime(day, QTime(14, 30), QTimeZone::utc())},
                      DateCase{"NumericZoneWest", u"Mon, 14 Dec 2026 20:05:09 -0530"_s,
                               QDateTime(day.addDays(1), QTime(1, 35, 9), QTimeZone::utc())},
                      DateCase{"AmericanZone", u"Mon, 14 Dec 2026 10:00:00 EST"_s,
                               QDateTime(day, QTime(15, 0), QTimeZone::utc())},
                      DateCase{"NoDayNameNoSecondsLowerCase", u"4 dec 2026 23:59 gmt"_s,
                               QDateTime(QDate(2026, 12, 4), QTime(23, 59), QTimeZone::utc())},
                      DateCase{"WrongDayNameIsIgnored", u"Fri, 14 Dec 2026 15:30:00 GMT"_s,
                               QDateTime(day, QTime(15, 30), QTimeZone::utc())},
                      DateCase{"Empty", u""_s, {}},
                      DateCase{"HourBeyondTheDay", u"Mon, 14 Dec 2026 25:30:00 GMT"_s, {}},
                      DateCase{"NoSuchDay", u"Mon, 32 Dec 2026 15:30:00 GMT"_s, {}},
                      DateCase{"NoSuchMonth", u"Mon, 14 Dez 2026 15:30:00 GMT"_s, {}},
                      DateCase{"UnknownZone", u"Mon, 14 Dec 2026 15:30:00 CET"_s, {}},
                      DateCase{"NoTime", u"Mon, 14 Dec 2026"_s, {}},
                      DateCase{"Iso", u"2026-12-14T15:30:00Z"_s, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RssReader, ReadsChildNamesWithoutRegardToCaseAndTrimsTheirTexts)
{
    // The CDATA section keeps the b tags as text, the category child is passed over, and the
    // blanks and line breaks around the title and the link go.
    const auto items = KXNewsFeed::itemsFromFeed(
        rssFeed({u"<item><TITLE>\n  Release 2  \n</TITLE><Description><![CDATA[<b>New</b>]]>"
                 "</Description><LINK> https://example.org/news/2 </LINK><GUID>n2</GUID>"
                 "<PUBDATE>Mon, 14 Dec 2026 15:30:00 GMT</PUBDATE><category>x</category>"
                 "</item>"_s}),
        nullptr);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1);
    const KXNewsFeedItem& item = items->front();
    EXPECT_EQ(item.title(), u"Release 2");
    EXPECT_EQ(item.desc(), u"<b>New</b>");
    EXPECT_EQ(item.link(), u"https://example.org/news/2");
    EXPECT_EQ(item.guid(), u"n2");
    EXPECT_EQ(item.date(), minutes(QDateTime(day, QTime(15, 30), QTimeZone::utc())));
}

TEST(RssReader, SortsNewestFirstAndItemsWithoutADateLast)
{
    const auto items = KXNewsFeed::itemsFromFeed(
        rssFeed({u"<item><title>undated</title></item>"_s,
                 u"<item><title>morning</title><pubDate>Mon, 14 Dec 2026 09:00:00 GMT</pubDate>"
                 "</item>"_s,
                 u"<item><title>broken</title><pubDate>yesterday</pubDate></item>"_s,
                 u"<item><title>afternoon</title><pubDate>Mon, 14 Dec 2026 14:00:00 GMT"
                 "</pubDate></item>"_s,
                 u"<item></item>"_s,
                 u"<item><title>last year</title><pubDate>Sun, 14 Dec 2025 23:00:00 GMT"
                 "</pubDate></item>"_s}),
        nullptr);
    ASSERT_TRUE(items);
    // Items without a usable date keep their feed order, undated before broken. A pubDate of
    // "yesterday" can't be read, so that item gets nullDate and sorts like one with no pubDate.
    QStringList titles;
    for (const KXNewsFeedItem& item : *items)
        titles << item.title();
    EXPECT_EQ(titles, (QStringList{u"afternoon"_s, u"morning"_s, u"last year"_s, u"undated"_s,
                                   u"broken"_s}))
        << "an item without children is left out";
    EXPECT_EQ(items->back().date(), kx::nullDate);
}

TEST(RssReader, DatesAreShownOnTheUsersWallClock)
{
    // The zone is global, so it is put back as soon as the feed is read. The comparison comes
    // after that and still finds Berlin's 16:30, one hour ahead of 15:30 GMT in winter: the date
    // is fixed while reading.
    kx::Clock::setSystemTimeZone(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    const auto items = KXNewsFeed::itemsFromFeed(
        rssFeed({u"<item><pubDate>Mon, 14 Dec 2026 15:30:00 GMT</pubDate></item>"_s}), nullptr);
    kx::Clock::setSystemTimeZone(std::nullopt);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->front().date(), minutes(QDateTime(day, QTime(16, 30), QTimeZone::utc())));
}

TEST(RssReader, AnEmptyChannelIsNoError)
{
    KXError error;
    const auto items = KXNewsFeed::itemsFromFeed(rssFeed({}), &error);
    // An empty list counts as success; a missing list means failure.
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->isEmpty());
    EXPECT_TRUE(error.isNull());
}

TEST(RssReader, MalformedOrOtherXmlIsAParseErrorNamingWhere)
{
    // In turn: an end tag that doesn't match, well-formed XML with a root other than rss, no input
    // at all, and a second root element after the first.
    const QByteArray documents[] = {
        "<rss><channel><item><title>open</channel></rss>",
        "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry/></feed>",
        "",
        "<rss><channel/></rss><rss/>",
    };
    for (const QByteArray& document : documents) {
        KXError error;
        EXPECT_FALSE(KXNewsFeed::itemsFromFeed(document, &error)) << document.constData();
        EXPECT_EQ(error.domain(), u"VelmoraErrorDomain");
        EXPECT_EQ(error.code(), 1);
        EXPECT_EQ(error.localizedDescription(), u"An error occurred while parsing the news feed.");
        EXPECT_TRUE(error.localizedFailureReason().contains(u"line")) << document.constData();
    }
}

TEST(RssReader, ExternalEntitiesAreNeverRead)
{
    // The entity's file is not read, and the reference to it doesn't make the feed invalid. The
    // item stays because it has a title child, though the title's text is empty.
    const auto items = KXNewsFeed::itemsFromFeed(
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
        "<rss><channel><item><title>&secret;</title></item></channel></rss>",
        nullptr);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1);
    EXPECT_EQ(items->front().title(), QString());
}

} // namespace
