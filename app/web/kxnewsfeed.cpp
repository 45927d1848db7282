/*
 * Fetches the news feed, turns it into sorted items and tells observers how the check went. A
 * check starts from the timer, a changed setting or a direct call, and its download ends in one of
 * two handlers that update the items before calling the stored completion. For a check that
 * completion compares dates, arms the next timer and posts the notifications. There is one
 * completion slot, so a second download is refused while one is active.
 */
#include "app/web/kxnewsfeed.h"

#include "app/web/rssreader.h"
#include "app/web/webparameters.h"
#include "app/web/webservice.h"
#include "kit/defaults.h"
#include "kit/kxerror.h"
#include "kit/notificationcenter.h"
#include "kit/strings.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

const QString KXNewsFeed::downloadFinishedNotification = u"VLNewsDownloadFinished"_s;
const QString KXNewsFeed::newNewsAvailableNotification = u"VLNewNewsAvailable"_s;
const QString KXNewsFeed::successKey = u"Success"_s;
const QString KXNewsFeed::errorKey = u"Error"_s;
const QString KXNewsFeed::lastNewsDateKey = u"KXLastNewsfeedItemDate"_s;
const QString KXNewsFeed::lastCheckTimeKey = u"KXLastNewsfeedUpdateDate"_s;
const QString KXNewsFeed::automaticChecksKey = u"KXDefaultAutomaticallyCheckForNews"_s;
const QString KXNewsFeed::feedPath = u"/services/newscast.ashx"_s;
const QString KXNewsFeed::errorDomain = u"VelmoraErrorDomain"_s;

namespace {

const QString underlyingErrorKey = u"UnderlyingError"_s;

QString text(const QString& key)
{
    return Strings::text(u"WebServiceStrings"_s, key);
}

KXDateTime storedDate(const QString& key)
{
    const Defaults& defaults = Defaults::shared();
    // A key that was never stored has to give nullDate, which the constructor uses to tell a first
    // run from a later one.
    return defaults.hasStoredValue(key) ? defaults.integerValue(key) : kx::nullDate;
}

// The date of the newest item published by now, or nullDate. An item dated later would
// otherwise become the newest ever seen and keep every real item after it from counting as new.
KXDateTime newestPublishedDate(const QList<KXNewsFeedItem>& itemsNewestFirst)
{
    const KXDateTime now = kx::now();
    // With the newest first, the first item not after now is the one wanted: at time 100, dates
    // 120, 90 and 80 give 90. An empty list, or one with later dates only, gives nullDate.
    const auto published =
        std::find_if(itemsNewestFirst.cbegin(), itemsNewestFirst.cend(),
                     [now](const KXNewsFeedItem& item) { return item.date() <= now; });
    return published == itemsNewestFirst.cend() ? kx::nullDate : published->date();
}

} // namespace

KXNewsFeed::KXNewsFeed(WebDownload::Limits limits, QObject* parent)
    : QObject(parent)
    , m_download(limits)
    , m_lastNewsDate(storedDate(lastNewsDateKey))
    , m_lastCheckTime(storedDate(lastCheckTimeKey))
{
    connect(&m_download, &WebDownload::finished, this,
            [this](const QByteArray& body, const KXError& error) {
                if (error.isNull())
                    downloadDidFinish(body);
                else
                    downloadDidFailWithError(error);
            });
    if (automaticChecks())
        armCheckTimer(m_lastCheckTime == kx::nullDate ? firstCheckDelay
                                                      : checkDelayAfterEarlierChecks);
}

KXNewsFeed::~KXNewsFeed() = default;

bool KXNewsFeed::automaticChecks()
{
    return Defaults::shared().boolValue(automaticChecksKey);
}

void KXNewsFeed::armCheckTimer(std::chrono::minutes delay)
{
    // Assigning destroys a timer still held here at once, so a timer that is firing must be
    // released through dropCheckTimer() beforehand.
    m_checkTimer = std::make_unique<QTimer>();
    m_checkTimer->setSingleShot(true);
    m_checkTimer->setInterval(delay);
    connect(m_checkTimer.get(), &QTimer::timeout, this, &KXNewsFeed::timerFireMethod);
    m_checkTimer->start();
}

void KXNewsFeed::dropCheckTimer()
{
    // The timer may be the one whose signal is being delivered.
    if (QTimer* timer = m_checkTimer.release()) {
        // Deletion waits for the event loop, so the timer is stopped now; release() has already
        // made checkTimer() null.
        timer->stop();
        timer->deleteLater();
    }
}

void KXNewsFeed::timerFireMethod()
{
    // performDownload() returns before its own drop when a download is active, so the fired timer
    // is let go here.
    dropCheckTimer();
    performDownload();
}

void KXNewsFeed::userDefaultsDidChange()
{
    // A running download is left to finish; checkDidFinish() reads the setting again before it
    // arms another timer.
    if (!automaticChecks())
        dropCheckTimer();
    else if (!downloadActive() && !m_checkTimer)
        performDownload();
}

void KXNewsFeed::performDownload()
{
    // The fetch below has the same guard, but by then a refused check would have dropped the timer
    // and changed the last check time.
    if (downloadActive())
        return;
    dropCheckTimer();
    // The time is noted at the start, so a check that fails counts as well.
    m_lastCheckTime = kx::now();
    Defaults::shared().setValue(lastCheckTimeKey, m_lastCheckTime);
    fetchNewsFeedWithCompletionBlock([this](const KXError& error) { checkDidFinish(error); });
}

void KXNewsFeed::fetchNewsFeedWithCompletionBlock(Completion completion)
{
    // Going on would overwrite the completion that the running download still has to call.
    if (downloadActive())
        return;
    m_completion = std::move(completion);
    m_download.start(feedPath, web::commonParameters(), rss::acceptedTypes);
}

std::optional<QList<KXNewsFeedItem>> KXNewsFeed::itemsFromFeed(const QByteArray& data,
                                                               KXError* error)
{
    QList<KXNewsFeedItem> items;
    // Each item is made as soon as it is read, and its map goes.
    const auto add = [&items](QVariantMap&& values) {
        // The date text is replaced by a QDateTime, or removed when it cannot be read, so the item
        // is made without it. Only the first matching key is handled, and the loop must stop there
        // because erase() invalidates the iterator.
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (!KXNewsFeedItem::isChildNamed(it.key(), u"pubDate"))
                continue;
            const QDateTime date = rss::dateFromString(it.value().toString());
            if (date.isValid())
                it.value() = date;
            else
                values.erase(it);
            break;
        }
        items.append(KXNewsFeedItem(values));
    };
    QString message;
    // A failed read discards the items gathered so far, while a feed read successfully without
    // items gives an empty list and not null.
    if (!rss::forEachItem(data, add, &message)) {
        KXError::report(error,
                        KXError(errorDomain, errorCode,
                                {{KXError::localizedDescriptionKey, text(u"NewsParseError"_s)},
                                 {KXError::localizedFailureReasonKey, message}}));
        return std::nullopt;
    }
    // The stable sort keeps items of equal date in the order of the feed.
    std::stable_sort(
        items.begin(), items.end(),
        [](const KXNewsFeedItem& a, const KXNewsFeedItem& b) { return a.date() > b.date(); });
    return items;
}

void KXNewsFeed::downloadDidFinish(const QByteArray& body)
{
    KXError error;
    std::optional<QList<KXNewsFeedItem>> items = itemsFromFeed(body, &error);
    // The items must be in place before the completion runs, since checkDidFinish() reads them. A
    // feed that cannot be parsed leaves the list empty.
    m_items = items ? std::move(*items) : QList<KXNewsFeedItem>();
    if (!items) {
        reportError(error);
        return;
    }
    if (Completion completion = std::exchange(m_completion, {}))
        completion({});
}

void KXNewsFeed::downloadDidFailWithError(const KXError& error)
{
    // The items of the previous download are not kept after a failure.
    m_items.clear();
    reportError(error);
}

void KXNewsFeed::reportError(const KXError& error)
{
    Completion completion = std::exchange(m_completion, {});
    if (!completion)
        return;
    // The cause is wrapped: its description becomes the failure reason, the error itself goes in
    // as the underlying one, and its failing URL is copied up to the outer error.
    completion(
        KXError(errorDomain, errorCode,
                {{KXError::localizedDescriptionKey, text(u"NewsRetrievalError"_s)},
                 {KXError::localizedFailureReasonKey, error.localizedDescription()},
                 {underlyingErrorKey, QVariant::fromValue(error)},
                 {WebService::failingUrlKey, error.userInfo().value(WebService::failingUrlKey)}}));
}

void KXNewsFeed::checkDidFinish(const KXError& error)
{
    if (!error.isNull()) {
        // No service configured is no failure to tell of.
        if (!WebService::isNotConfigured(
                error.userInfo().value(underlyingErrorKey).value<KXError>()))
            qWarning().noquote() << u"Error: %1"_s.arg(error.localizedFailureReason());
    } else if (const KXDateTime newest = newestPublishedDate(m_items); newest > m_lastNewsDate) {
        // Only a strictly later date counts: with 90 remembered, 90 again is silent and 95 is
        // news. The date is stored before the post, so observers already read the new value.
        m_lastNewsDate = newest;
        Defaults::shared().setValue(lastNewsDateKey, m_lastNewsDate);
        NotificationCenter::defaultCenter().post(newNewsAvailableNotification, this);
    }
    // This follows failures too, so one failed check does not end the series. The timer is armed
    // before the final post, and observers of it can find the next check pending.
    if (automaticChecks())
        armCheckTimer(checkInterval);
    QVariantMap userInfo{{successKey, error.isNull()}};
    if (!error.isNull())
        userInfo.insert(errorKey, QVariant::fromValue(error));
    NotificationCenter::defaultCenter().post(downloadFinishedNotification, this, userInfo);
}
