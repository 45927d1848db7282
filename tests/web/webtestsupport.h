#pragma once

#include "app/web/kxnewsfeed.h"
#include "kit/defaults.h"
#include "kit/kxclock.h"
#include "tests/support/websink.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

// An RSS document whose channel holds the given items' XML.
inline QByteArray rssFeed(const QStringList& items)
{
    return (QStringLiteral(
                "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Velmora</title>") +
            items.join(QString()) + QStringLiteral("</channel></rss>"))
        .toUtf8();
}

// A web-service test: the local stand-in runs and is the configured web service, the news
// feed was never checked and checks periodically, and the clock stands at a fixed time until
// the test ends.
class WebServiceTest : public ::testing::Test
{
protected:
    WebServiceTest()
    {
        kx::Clock::setNowProvider([this] { return m_now; });
        Defaults& defaults = Defaults::shared();
        defaults.setValue(QStringLiteral("VLWebServiceURL"), sink.url());
        for (const QString& key : {KXNewsFeed::lastNewsDateKey, KXNewsFeed::lastCheckTimeKey,
                                   KXNewsFeed::automaticChecksKey})
            defaults.removeValue(key);
    }
    ~WebServiceTest() override
    {
        kx::Clock::setNowProvider({});
        kx::Clock::setSystemTimeZone(std::nullopt);
    }

    void SetUp() override { ASSERT_TRUE(sink.isRunning()); }

    void setNow(const QDateTime& now) { m_now = now; }
    void advanceClock(std::chrono::minutes minutes) { m_now = m_now.addSecs(minutes.count() * 60); }

    WebSink sink;

private:
    QDateTime m_now{QDate(2026, 12, 14), QTime(9, 0), QTimeZone::utc()};
};
