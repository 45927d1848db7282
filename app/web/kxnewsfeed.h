#pragma once

#include "app/web/kxnewsfeeditem.h"
#include "app/web/webdownload.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class KXError;
class QTimer;

// The news of the web service: downloads its RSS feed on request and, while
// "KXDefaultAutomaticallyCheckForNews" is on, on a timer; keeps the items of the last download,
// newest first, and remembers the newest item ever seen, items dated after now left aside.
// Announces every download's end ("VLNewsDownloadFinished") and news newer than any seen
// before ("VLNewNewsAvailable") to the default notification centre, with the feed as the
// sender.
class KXNewsFeed : public QObject
{
    Q_OBJECT

public:
    static const QString downloadFinishedNotification;
    static const QString newNewsAvailableNotification;
    // User information of "VLNewsDownloadFinished": a bool, and the KXError on failure.
    static const QString successKey;
    static const QString errorKey;
    static const QString lastNewsDateKey;
    static const QString lastCheckTimeKey;
    static const QString automaticChecksKey;
    static const QString feedPath;
    // Domain "VelmoraErrorDomain", code 1, of the errors the completion is given.
    static const QString errorDomain;
    static constexpr int errorCode = 1;

    static constexpr std::chrono::minutes firstCheckDelay{30};
    static constexpr std::chrono::minutes checkDelayAfterEarlierChecks{2};
    static constexpr std::chrono::minutes checkInterval{60};

    using Completion = std::function<void(const KXError& error)>;

    // Reads the stored dates and, while periodic checks are on, arms the first check: 30
    // minutes from now when the feed was never checked, else 2 minutes.
    explicit KXNewsFeed(WebDownload::Limits limits = {}, QObject* parent = nullptr);
    ~KXNewsFeed() override;

    // After the periodic-checks setting changed: on, a check starts at once unless one is
    // running or pending; off, the pending check is dropped.
    void userDefaultsDidChange();
    // A check: notes its time, downloads, and afterwards arms the next one while periodic
    // checks are on. Nothing happens while a download runs.
    void performDownload();
    // Downloads the feed; completion hears of the end, with a null error on success. Refused,
    // without calling completion, while a download runs.
    void fetchNewsFeedWithCompletionBlock(Completion completion);

    // The items of an RSS feed, newest first, those without a date last; null, with the
    // parse error (the feed's domain and code), when the text is no RSS feed.
    static std::optional<QList<KXNewsFeedItem>> itemsFromFeed(const QByteArray& data,
                                                              KXError* error);

    bool downloadActive() const { return m_download.isActive(); }
    // The pending check, or null.
    QTimer* checkTimer() const { return m_checkTimer.get(); }
    KXDateTime lastNewsDate() const { return m_lastNewsDate; }
    KXDateTime lastCheckTime() const { return m_lastCheckTime; }
    const QList<KXNewsFeedItem>& items() const { return m_items; }

private:
    void armCheckTimer(std::chrono::minutes delay);
    void dropCheckTimer();
    void timerFireMethod();
    void downloadDidFinish(const QByteArray& body);
    void downloadDidFailWithError(const KXError& error);
    void reportError(const KXError& error);
    void checkDidFinish(const KXError& error);
    static bool automaticChecks();

    WebDownload m_download;
    std::unique_ptr<QTimer> m_checkTimer;
    Completion m_completion;
    KXDateTime m_lastNewsDate = kx::nullDate;
    KXDateTime m_lastCheckTime = kx::nullDate;
    QList<KXNewsFeedItem> m_items;
};
