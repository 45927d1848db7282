/*
 * Runs update checks against the web sink and follows each result from the appcast to the message
 * box. UpdateChecker fetches the feed, picks the newest version above the running one and emits
 * checkFinished; UpdateAnnouncer decides whether the user sees anything. That depends on who
 * asked: a background check speaks up for an update but stays silent when nothing is new or the
 * check fails. The last tests cover the check at launch and the hourly timer, both ruled by a
 * setting.
 */
#include "app/web/updatechecker.h"
#include "app/web/webparameters.h"
#include "app/webui/updateannouncer.h"
#include "app/webui/webservices.h"
#include "controls/kithooks.h"
#include "kit/defaults.h"
#include "tests/support/loggedwarnings.h"
#include "tests/support/outsidetext.h"
#include "tests/web/webtestsupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The values go into the XML as given, so a title with markup must be escaped by the caller.
QString versionItem(const QString& version, const QString& title = u"Velmora"_s,
                    const QString& link = u"https://example.org/download"_s)
{
    return u"<item><title>%1</title><Version>%2</Version><link>%3</link></item>"_s.arg(
        title, version, link);
}

UpdateChecker::Result check(UpdateChecker& checker, bool userInitiated)
{
    // The spy has to exist before the check starts. wait() counts just the signals that arrive
    // while it runs, so checkFinished must come from the event loop, even when the check fails
    // without a request. A timeout is recorded as a failure and gives an empty Result.
    QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
    if (userInitiated)
        checker.checkForUpdates();
    else
        checker.checkForUpdatesInBackground();
    EXPECT_TRUE(finished.wait(15000));
    return finished.isEmpty() ? UpdateChecker::Result{}
                              : finished.front().front().value<UpdateChecker::Result>();
}

class UpdateChecks : public WebServiceTest
{};

TEST_F(UpdateChecks, AskTheAppcastWithTheSevenParametersInOrder)
{
    sink.setAnswer(WebSink::Answer().withBody(rssFeed({})));
    UpdateChecker checker;
    const UpdateChecker::Result result = check(checker, false);
    EXPECT_TRUE(result.error.isNull());
    EXPECT_FALSE(result.update);

    const QList<WebSink::Request> requests = sink.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.front().path, u"/services/appcast.ashx");
    EXPECT_EQ(requests.front().query, web::updateParameters());
    EXPECT_EQ(requests.front().headers.value(u"cache-control"_s), u"no-cache");
}

TEST(UpdateFeed, OnlyAVersionAboveOursIsAnUpdate)
{
    // The keys are written in different cases, and the lookup must find all three.
    const auto items = [](const QStringList& versions) {
        QList<QVariantMap> list;
        for (const QString& version : versions)
            list.append(QVariantMap{{u"VERSION"_s, version},
                                    {u"title"_s, QString(u"Velmora "_s + version)},
                                    {u"Link"_s, QString(u"https://example.org/"_s + version)}});
        return list;
    };
    // 1.4.0 counts as equal to 1.4 and 1.3.9 as older, so there is no update.
    EXPECT_FALSE(UpdateChecker::newestUpdate(items({u"1.4"_s, u"1.4.0"_s, u"1.3.9"_s}), u"1.4"_s));
    // Neither "soon" nor an empty text is a version, so both are passed over.
    EXPECT_FALSE(UpdateChecker::newestUpdate(items({u"soon"_s, u""_s}), u"1.4"_s));
    // The greatest version wins wherever it stands: 2.0.1 is neither first nor last here.
    const auto update =
        UpdateChecker::newestUpdate(items({u"1.5"_s, u"2.0.1"_s, u"1.10"_s}), u"1.4"_s);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->version, u"2.0.1");
    EXPECT_EQ(update->title, u"Velmora 2.0.1");
    EXPECT_EQ(update->link, QUrl(u"https://example.org/2.0.1"_s));

    // An unusable link doesn't hide the update: 9 is still above 1.4, but the link comes back
    // empty.
    const auto local = UpdateChecker::newestUpdate(
        {QVariantMap{{u"version"_s, u"9"_s}, {u"link"_s, u"file:///usr/bin/evil"_s}}}, u"1.4"_s);
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->link.isEmpty()) << "only web pages are offered";
}

TEST_F(UpdateChecks, ANewerVersionIsAnnouncedAndItsPageOpensOnlyOnRequest)
{
    QList<QUrl> opened;
    kx::setOpenUrlHook([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    sink.setAnswer(
        WebSink::Answer().withBody(rssFeed({versionItem(u"99.1"_s, u"Velmora 99.1 is here"_s),
                                            versionItem(web::applicationVersion())})));
    UpdateChecker checker;
    // Made before the check, so that it learns of the result, and after the checker it is given,
    // so that it is destroyed first.
    UpdateAnnouncer announcer(checker);
    const UpdateChecker::Result result = check(checker, false);
    ASSERT_TRUE(result.update);
    EXPECT_EQ(result.update->version, u"99.1");

    QMessageBox* message = announcer.message();
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(u"99.1"));
    EXPECT_TRUE(shownTexts(*message).contains(u"Velmora 99.1 is here"_s));
    EXPECT_TRUE(opened.isEmpty());
    QAbstractButton* show = nullptr;
    for (QAbstractButton* button : message->buttons()) {
        if (button->text() == u"Show Page")
            show = button;
    }
    ASSERT_TRUE(show);
    show->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://example.org/download"_s)});
    kx::setOpenUrlHook({});
}

TEST_F(UpdateChecks, AnUpdateTitleWithMarkupIsShownAsWrittenAndReadsNothing)
{
    FifoTrap trap;
    ASSERT_TRUE(trap.isMade());
    // Escaped in the feed, the markup arrives as characters of the title, and the box must show
    // them just so.
    const QString title = u"Velmora 99.1 "_s + trap.markup();
    sink.setAnswer(
        WebSink::Answer().withBody(rssFeed({versionItem(u"99.1"_s, title.toHtmlEscaped())})));
    UpdateChecker checker;
    UpdateAnnouncer announcer(checker);
    ASSERT_TRUE(check(checker, false).update);
    QMessageBox* message = announcer.message();
    ASSERT_TRUE(message);
    // A label may load what its text refers to only when it is laid out and shown, so the trap is
    // asked after the box is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(message));
    EXPECT_TRUE(shownTexts(*message).contains(title));
    EXPECT_FALSE(trap.wasRead());
}

TEST_F(UpdateChecks, OnlyTheUsersOwnCheckSaysThatNothingIsNew)
{
    sink.setAnswer(WebSink::Answer().withBody(rssFeed({versionItem(web::applicationVersion())})));
    UpdateChecker checker;
    UpdateAnnouncer announcer(checker);
    // The same answer serves both checks, so who asked is the one difference between no message
    // and a message.
    EXPECT_FALSE(check(checker, false).update);
    EXPECT_EQ(announcer.message(), nullptr);

    const UpdateChecker::Result result = check(checker, true);
    EXPECT_TRUE(result.userInitiated);
    EXPECT_FALSE(result.update);
    ASSERT_TRUE(announcer.message());
    EXPECT_EQ(announcer.message()->text(), u"Velmora is up to date.");
}

TEST_F(UpdateChecks, WithoutAWebServiceNothingIsSentAndTheUserIsTold)
{
    // The check fails before a request goes out, which the empty list of requests at the end
    // confirms. Both kinds of check get the error, but just the user's own shows it.
    Defaults::shared().setValue(u"VLWebServiceURL"_s, QString());
    UpdateChecker checker;
    UpdateAnnouncer announcer(checker);
    EXPECT_FALSE(check(checker, false).error.isNull());
    EXPECT_EQ(announcer.message(), nullptr) << "a background check fails quietly";

    const UpdateChecker::Result result = check(checker, true);
    EXPECT_EQ(result.error.localizedDescription(), u"No web service is configured.");
    ASSERT_TRUE(announcer.message());
    EXPECT_TRUE(shownTexts(*announcer.message()).contains(u"No web service is configured."_s));
    EXPECT_TRUE(sink.requests().isEmpty());
}

TEST_F(UpdateChecks, AServiceNotConfiguredIsNoFailureToLog)
{
    struct Case
    {
        const char* name;
        QString url;
        bool logged;
    };
    sink.setAnswer(WebSink::Answer().withStatus(500));
    // The sink would answer 500 in both rows, but with no address set it isn't asked, and that
    // error has to leave the log empty.
    const Case cases[] = {
        {"a failing server", sink.url(), true},
        {"no service configured", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().setValue(u"VLWebServiceURL"_s, c.url);
        UpdateChecker checker;
        const QStringList warnings =
            warningsDuring([&checker] { EXPECT_FALSE(check(checker, false).error.isNull()); });
        EXPECT_EQ(!warnings.isEmpty(), c.logged) << warnings.join(u'\n').toStdString();
    }
}

TEST_F(UpdateChecks, AFailingServerIsReportedToTheUser)
{
    sink.setAnswer(WebSink::Answer().withStatus(500));
    UpdateChecker checker;
    UpdateAnnouncer announcer(checker);
    const UpdateChecker::Result result = check(checker, true);
    EXPECT_FALSE(result.update);
    EXPECT_TRUE(result.error.localizedDescription().contains(u"500"));
    ASSERT_TRUE(announcer.message());
    EXPECT_EQ(announcer.message()->text(), u"Velmora could not check for updates.");
}

TEST_F(UpdateChecks, TheLaunchChecksInTheBackgroundOnlyWhileAutomaticChecksAreOn)
{
    sink.setAnswer(WebSink::Answer().withBody(rssFeed({})));
    Defaults::shared().setValue(UpdateChecker::automaticChecksKey, false);
    WebServices services;
    // The setting is read at each launch call, so the same services object can be used with it off
    // and then on.
    services.applicationDidFinishLaunching();
    EXPECT_FALSE(services.updates().isChecking());

    Defaults::shared().setValue(UpdateChecker::automaticChecksKey, true);
    services.applicationDidFinishLaunching();
    EXPECT_TRUE(services.updates().isChecking());
    ASSERT_TRUE(QTest::qWaitFor([&services] { return !services.updates().isChecking(); }));
    const QList<WebSink::Request> requests = sink.requests();
    // One request in all also shows that the first launch sent none.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.front().path, u"/services/appcast.ashx");
}

TEST(UpdateCycle, ChecksHourlyWhileTheSettingIsOn)
{
    Defaults::shared().setValue(UpdateChecker::automaticChecksKey, true);
    UpdateChecker checker;
    EXPECT_TRUE(checker.cycleTimer().isActive());
    EXPECT_EQ(checker.cycleTimer().intervalAsDuration(), 3600s);
    EXPECT_FALSE(checker.cycleTimer().isSingleShot());

    Defaults::shared().setValue(UpdateChecker::automaticChecksKey, false);
    // A change of the setting reaches a living checker through resetUpdateCycle; a new one reads
    // it when built, as the last line shows.
    checker.resetUpdateCycle();
    EXPECT_FALSE(checker.cycleTimer().isActive());
    EXPECT_FALSE(UpdateChecker().cycleTimer().isActive());
}

} // namespace
