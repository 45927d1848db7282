/*
 * Tests the news feed against the local web sink: the request it sends, the items, errors and
 * notifications that come of different answers, and when its check timer is armed. A typical test
 * sets the sink's answer, starts a download by a fetch, by performDownload() or by firing the
 * check timer, waits until none is active and then looks at the feed and at what the sink
 * recorded. The service address, the switch for automatic checks and the last check and news dates
 * live in the shared defaults, so what one feed stores there is seen by the next feed of the same
 * test.
 */
#include "app/web/kxnewsfeed.h"
#include "app/web/webparameters.h"
#include "app/web/webservice.h"
#include "kit/defaults.h"
#include "kit/kxerror.h"
#include "kit/notificationcenter.h"
#include "tests/support/loggedwarnings.h"
#include "tests/support/notificationrecorder.h"
#include "tests/support/testtimers.h"
#include "tests/web/webtestsupport.h"

#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Both published before the tests' clock, 09:00 on 14 December 2026.
const QString olderItem =
    u"<item><title>Older</title><pubDate>Sun, 13 Dec 2026 16:00:00 GMT</pubDate></item>"_s;
const QString newerItem =
    u"<item><title>Newer</title><pubDate>Mon, 14 Dec 2026 08:00:00 GMT</pubDate></item>"_s;
// The older item stands first in the text, so finding "Newer" at the front of items() shows that
// the feed does not just keep the text's order.
const QByteArray twoItems = rssFeed({olderItem, newerItem});
const KXDateTime olderDate =
    kx::KXDateTimeFromDate(QDateTime(QDate(2026, 12, 13), QTime(16, 0), QTimeZone::utc()));
const KXDateTime newerDate =
    kx::KXDateTimeFromDate(QDateTime(QDate(2026, 12, 14), QTime(8, 0), QTimeZone::utc()));

// Runs the event loop while it waits, so replies and timers are handled. Returns false if the
// download is still active after 15 seconds, well beyond the 3-second deadline the failure tests
// set.
bool waitUntilIdle(const KXNewsFeed& feed)
{
    return QTest::qWaitFor([&feed] { return !feed.downloadActive(); }, 15000);
}

// Fetches once and hands back the error the completion was given.
KXError fetch(KXNewsFeed& feed)
{
    // Starts as an error of its own, so that a completion that was never called does not pass for
    // a success. The block writes to it by reference, hence the wait before returning.
    KXError given(u"not called"_s, -1);
    feed.fetchNewsFeedWithCompletionBlock([&given](const KXError& error) { given = error; });
    EXPECT_TRUE(waitUntilIdle(feed));
    return given;
}

// The user information of each "VLNewsDownloadFinished" the feed posts.
class FinishedRecorder
{
public:
    explicit FinishedRecorder(const KXNewsFeed& feed)
        : m_token(NotificationCenter::defaultCenter().addObserver(
              KXNewsFeed::downloadFinishedNotification, &feed,
              [this](const Notification& n) { userInfos << n.userInfo; }))
    {}
    QList<QVariantMap> userInfos;

private:
    // Declared after userInfos and so destroyed before it: the observer's token goes while the
    // list the callback fills still exists.
    ObserverToken m_token;
};

class NewsFeed : public WebServiceTest
{};

TEST_F(NewsFeed, AsksForTheFeedWithTheCommonParametersBypassingCaches)
{
    sink.setAnswer(WebSink::Answer().withBody(twoItems));
    KXNewsFeed feed;
    EXPECT_TRUE(fetch(feed).isNull());

    const QList<WebSink::Request> requests = sink.requests();
    ASSERT_EQ(requests.size(), 1);
    const WebSink::Request& request = requests.front();
    EXPECT_EQ(request.method, u"GET");
    EXPECT_EQ(request.path, u"/services/newscast.ashx");
    // Compared as an ordered list, so an extra, missing or moved parameter fails as well. The MAC
    // address differs between machines and is therefore asked for rather than written out.
    const QList<std::pair<QString, QString>> expected{
        {u"FRAppIdentifier"_s, u"falkenrod.velmora"_s},
        {u"FRLanguageCode"_s, u"en"_s},
        {u"FRMacAddress"_s, web::primaryMACAddress()},
        {u"FROSName"_s, u"MAC"_s}};
    EXPECT_EQ(request.query, expected);
    EXPECT_EQ(request.headers.value(u"accept"_s), u"application/rss+xml,*/*;q=0.1");
    EXPECT_EQ(request.headers.value(u"cache-control"_s), u"no-cache");

    ASSERT_EQ(feed.items().size(), 2);
    EXPECT_EQ(feed.items().front().title(), u"Newer");
}

TEST_F(NewsFeed, ASecondFetchWhileOneRunsIsRefused)
{
    // The delayed answer keeps the first download active when the second call comes. The refused
    // call's block is dropped rather than given an error, and the sink sees one request.
    sink.setAnswer(WebSink::Answer().withBody(twoItems).withDelay(300ms));
    KXNewsFeed feed;
    int firstCalls = 0;
    int secondCalls = 0;
    feed.fetchNewsFeedWithCompletionBlock([&](const KXError&) { ++firstCalls; });
    feed.fetchNewsFeedWithCompletionBlock([&](const KXError&) { ++secondCalls; });
    ASSERT_TRUE(waitUntilIdle(feed));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(sink.requests().size(), 1);
}

struct FailureCase
{
    const char* name;
    WebSink::Answer answer;
    // Part of the failure reason.
    QString reason;
    // Sends the feed to a port where nothing listens instead of to the sink, which makes answer
    // irrelevant.
    bool refused = false;
};

// GoogleTest finds this by argument-dependent lookup and shows the name for a failing case instead
// of the bytes of the struct.
void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.name;
}

class NewsFeedFailures : public WebServiceTest, public ::testing::WithParamInterface<FailureCase>
{};

// The items of the first, successful fetch must be gone after the failure. The one finished
// notification carries success as false and an error whose description is the same in all cases,
// while its failure reason tells the cause.
TEST_P(NewsFeedFailures, LeaveNoItemsAndReportBothTexts)
{
    const FailureCase& failure = GetParam();
    if (failure.refused) {
        // The system picks a free port for the server; once the server is closed, connecting to
        // that port is refused.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        Defaults::shared().setValue(WebService::urlKey, u"http://127.0.0.1:%1"_s.arg(port));
    }
    // A feed that fetched news once and then fails.
    sink.setAnswer(WebSink::Answer().withBody(twoItems));
    WebDownload::Limits limits;
    // Short enough to keep the run quick, long enough that a loaded machine still answers the
    // first fetch in time.
    limits.timeout = 1500ms;
    // The timeout bounds the wait for an answer, the deadline the whole download. The trickled
    // answer sends a byte every 100 ms and so is never silent for 1.5 seconds, but 3 seconds let
    // through only about 30 bytes, far fewer than twoItems has.
    limits.deadline = 3s;
    KXNewsFeed feed(limits);
    // The refused case has no server for a first fetch, so the short circuit skips it.
    ASSERT_TRUE(failure.refused || fetch(feed).isNull());
    sink.setAnswer(failure.answer);
    // Made after the first fetch, so that nothing posted by that one is counted below.
    FinishedRecorder finished(feed);
    feed.performDownload();
    ASSERT_TRUE(waitUntilIdle(feed));

    EXPECT_TRUE(feed.items().isEmpty());
    ASSERT_EQ(finished.userInfos.size(), 1);
    const QVariantMap& userInfo = finished.userInfos.front();
    EXPECT_EQ(userInfo.value(KXNewsFeed::successKey), QVariant(false));
    const KXError error = userInfo.value(KXNewsFeed::errorKey).value<KXError>();
    EXPECT_EQ(error.domain(), u"VelmoraErrorDomain");
    EXPECT_EQ(error.code(), 1);
    EXPECT_EQ(error.localizedDescription(),
              u"An error occurred in retrieving news information. Please try again later.");
    EXPECT_TRUE(error.localizedFailureReason().contains(failure.reason))
        << error.localizedFailureReason().toStdString();
}

// The reasons depend on the limits set in the test: a 5-second delay outlasts the 1.5-second
// timeout. 4 * 1024 * 1024 + 1 is 4194305 bytes, one more than the size AFeedOfExactlyTheCapIsRead
// gets through. "NotRss" is well-formed XML, so it must fail for not being a feed. The names end
// up in the test names, so they have to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, NewsFeedFailures,
    ::testing::Values(FailureCase{"Refused", WebSink::Answer(), u"refused"_s, true},
                      FailureCase{"Timeout", WebSink::Answer().withBody(twoItems).withDelay(5000ms),
                                  u"did not answer within 1.5"_s},
                      FailureCase{"Trickling",
                                  WebSink::Answer().withBody(twoItems).withTrickle(100ms),
                                  u"did not finish its answer within 3"_s},
                      FailureCase{"NotFound", WebSink::Answer().withStatus(404), u"404"_s},
                      FailureCase{"ServerError", WebSink::Answer().withStatus(500), u"500"_s},
                      FailureCase{"Dropped", WebSink::Answer().dropped(), u"closed"_s},
                      FailureCase{"OverTheCap", WebSink::Answer().withSize(4 * 1024 * 1024 + 1),
                                  u"more than 4"_s},
                      FailureCase{"Malformed", WebSink::Answer().withBody("<rss><channel><item>"),
                                  u"parsing the news feed"_s},
                      FailureCase{"NotRss",
                                  WebSink::Answer().withBody("<html><body>Hello</body></html>"),
                                  u"parsing the news feed"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewsFeed, AFeedOfExactlyTheCapIsRead)
{
    QByteArray feedText = rssFeed({u"<item><title>Big</title></item>"_s});
    // Blanks between two tags change nothing in the feed's content. Their number is worked out
    // from the size before the insertion: a feed of 200 bytes would get 4194104 of them, 4194304
    // in all.
    feedText.insert(feedText.indexOf("<channel>"),
                    QByteArray(4 * 1024 * 1024 - feedText.size(), ' '));
    ASSERT_EQ(feedText.size(), 4 * 1024 * 1024);
    sink.setAnswer(WebSink::Answer().withBody(feedText));
    KXNewsFeed feed;
    EXPECT_TRUE(fetch(feed).isNull());
    EXPECT_EQ(feed.items().size(), 1);
}

TEST_F(NewsFeed, WithoutAWebServiceNothingIsSentAndTheErrorSaysSo)
{
    Defaults::shared().setValue(WebService::urlKey, QString());
    KXNewsFeed feed;
    const KXError error = fetch(feed);
    EXPECT_EQ(error.localizedFailureReason(), u"No web service is configured.");
    EXPECT_TRUE(sink.requests().isEmpty());

    Defaults::shared().setValue(WebService::urlKey, u"http://example.org"_s);
    EXPECT_TRUE(fetch(feed).localizedFailureReason().contains(u"no https address"));
}

TEST_F(NewsFeed, AServiceNotConfiguredIsNoFailureToLog)
{
    sink.setAnswer(WebSink::Answer().withStatus(500));
    // Both checks fail, but just the one that reached a server should leave a warning. The check
    // is started by the timer, as it would be in the running application, and not by a fetch with
    // a completion block.
    const std::pair<QString, bool> cases[] = {{sink.url(), true}, {QString(), false}};
    for (const auto& [url, logged] : cases) {
        SCOPED_TRACE(url.toStdString());
        Defaults::shared().setValue(WebService::urlKey, url);
        KXNewsFeed feed;
        ASSERT_TRUE(feed.checkTimer());
        const QStringList warnings = warningsDuring([&feed] {
            EXPECT_TRUE(fireTimer(*feed.checkTimer()));
            EXPECT_TRUE(waitUntilIdle(feed));
        });
        EXPECT_EQ(!warnings.isEmpty(), logged) << warnings.join(u'\n').toStdString();
    }
}

TEST_F(NewsFeed, TheFirstCheckComesThirtyMinutesAfterStartWhenNeverChecked)
{
    KXNewsFeed feed;
    ASSERT_TRUE(feed.checkTimer());
    EXPECT_TRUE(feed.checkTimer()->isActive());
    EXPECT_TRUE(feed.checkTimer()->isSingleShot());
    EXPECT_EQ(feed.checkTimer()->intervalAsDuration(), 30min);
    // Arming the timer does not count as a check.
    EXPECT_EQ(feed.lastCheckTime(), kx::nullDate);
}

TEST_F(NewsFeed, ACheckNotesItsTimeAndArmsTheNextAnHourLater)
{
    // With an earlier check on record a new feed waits 2 minutes, not the 30 of one that never
    // checked. It must be stored before the feed is built, which arms the timer.
    Defaults::shared().setValue(KXNewsFeed::lastCheckTimeKey, kx::now() - 24 * 60);
    sink.setAnswer(WebSink::Answer().withBody(twoItems));
    KXNewsFeed feed;
    ASSERT_TRUE(feed.checkTimer());
    EXPECT_EQ(feed.checkTimer()->intervalAsDuration(), 2min);

    // fireTimer() ends the timer without time passing, so the clock is moved by hand. The time
    // noted below is then that of the check and differs from that of the feed's construction.
    advanceClock(2min);
    ASSERT_TRUE(fireTimer(*feed.checkTimer()));
    EXPECT_TRUE(feed.downloadActive());
    EXPECT_EQ(feed.checkTimer(), nullptr) << "no check is pending while one runs";
    EXPECT_EQ(feed.lastCheckTime(), kx::now());
    EXPECT_EQ(Defaults::shared().integerValue(KXNewsFeed::lastCheckTimeKey), kx::now());
    ASSERT_TRUE(waitUntilIdle(feed));

    ASSERT_TRUE(feed.checkTimer());
    EXPECT_EQ(feed.checkTimer()->intervalAsDuration(), 60min);
    EXPECT_EQ(sink.requests().size(), 1);
    EXPECT_EQ(KXNewsFeed(WebDownload::Limits{}).checkTimer()->intervalAsDuration(), 2min)
        << "a later start knows of the check";
}

// With no check pending, switching on starts a download at once, and the hourly timer is armed
// when it ends. The last call changes no setting and finds that timer pending, so it must start
// nothing.
TEST_F(NewsFeed, SwitchingChecksOffDropsTheTimerAndOnFetchesAtOnce)
{
    KXNewsFeed feed;
    Defaults::shared().setValue(KXNewsFeed::automaticChecksKey, false);
    feed.userDefaultsDidChange();
    EXPECT_EQ(feed.checkTimer(), nullptr);
    EXPECT_FALSE(feed.downloadActive());

    sink.setAnswer(WebSink::Answer().withBody(twoItems));
    Defaults::shared().setValue(KXNewsFeed::automaticChecksKey, true);
    feed.userDefaultsDidChange();
    EXPECT_TRUE(feed.downloadActive());
    ASSERT_TRUE(waitUntilIdle(feed));
    EXPECT_EQ(sink.requests().size(), 1);
    ASSERT_TRUE(feed.checkTimer());
    EXPECT_EQ(feed.checkTimer()->intervalAsDuration(), 60min);

    feed.userDefaultsDidChange();
    EXPECT_FALSE(feed.downloadActive()) << "a pending check is not started early";
}

TEST_F(NewsFeed, WithChecksOffNoCheckIsArmed)
{
    Defaults::shared().setValue(KXNewsFeed::automaticChecksKey, false);
    sink.setAnswer(WebSink::Answer().withBody(twoItems));
    KXNewsFeed feed;
    EXPECT_EQ(feed.checkTimer(), nullptr);
    // A download asked for directly runs even with checks off, but its end must not arm the next
    // check.
    feed.performDownload();
    ASSERT_TRUE(waitUntilIdle(feed));
    EXPECT_EQ(feed.checkTimer(), nullptr);
}

TEST_F(NewsFeed, OnlyAnItemNewerThanAnySeenIsNewNews)
{
    sink.setAnswer(WebSink::Answer().withBody(twoItems));
    KXNewsFeed feed;
    NotificationRecorder posted(&feed);
    feed.performDownload();
    ASSERT_TRUE(waitUntilIdle(feed));
    EXPECT_EQ(posted.names(), (QStringList{u"VLNewNewsAvailable"_s, u"VLNewsDownloadFinished"_s}));
    EXPECT_EQ(feed.lastNewsDate(), newerDate);
    EXPECT_EQ(Defaults::shared().integerValue(KXNewsFeed::lastNewsDateKey), newerDate);

    // The same items come again and the newest date now equals the stored one, so an equal date is
    // not new news: only the finished notification follows.
    posted.clear();
    feed.performDownload();
    ASSERT_TRUE(waitUntilIdle(feed));
    EXPECT_EQ(posted.names(), QStringList{u"VLNewsDownloadFinished"_s});

    // A stored date just past the newest item must be kept, not moved back to newerDate. It is set
    // before the second feed is built, so that this feed starts from it.
    Defaults::shared().setValue(KXNewsFeed::lastNewsDateKey, newerDate + 1);
    KXNewsFeed later;
    NotificationRecorder laterPosted(&later);
    later.performDownload();
    ASSERT_TRUE(waitUntilIdle(later));
    EXPECT_EQ(laterPosted.names(), QStringList{u"VLNewsDownloadFinished"_s});
    EXPECT_EQ(later.lastNewsDate(), newerDate + 1);
}

TEST_F(NewsFeed, AnItemDatedInTheFutureKeepsNoLaterItemFromCountingAsNew)
{
    const QString futureItem =
        u"<item><title>Someday</title><pubDate>Tue, 01 Jan 2030 12:00:00 GMT</pubDate></item>"_s;
    KXNewsFeed feed;
    NotificationRecorder posted(&feed);
    sink.setAnswer(WebSink::Answer().withBody(rssFeed({futureItem, olderItem})));
    feed.performDownload();
    ASSERT_TRUE(waitUntilIdle(feed));
    // On the tests' clock of 14 December 2026 the 2030 item lies ahead and is passed over, which
    // leaves the older item's 13 December as the last news date. Had 2030 been stored, the item of
    // 14 December added next could not count as new.
    EXPECT_EQ(feed.lastNewsDate(), olderDate);
    EXPECT_EQ(posted.names(), (QStringList{u"VLNewNewsAvailable"_s, u"VLNewsDownloadFinished"_s}));

    posted.clear();
    sink.setAnswer(WebSink::Answer().withBody(rssFeed({futureItem, olderItem, newerItem})));
    feed.performDownload();
    ASSERT_TRUE(waitUntilIdle(feed));
    EXPECT_EQ(feed.lastNewsDate(), newerDate);
    EXPECT_EQ(posted.names(), (QStringList{u"VLNewNewsAvailable"_s, u"VLNewsDownloadFinished"_s}));
}

} // namespace
