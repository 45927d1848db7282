/*
 * Runs update checks through a single WebDownload, started by the hourly timer or by a caller.
 * Both ways lead to check(), which starts a download unless one is running; downloadFinished()
 * then reads the feed, picks the newest version and emits checkFinished() once for that download.
 * m_userInitiated gathers, while a check runs, whether the user has asked for it.
 */
#include "app/web/updatechecker.h"

#include "app/web/rssreader.h"
#include "app/web/webparameters.h"
#include "app/web/webservice.h"
#include "kit/defaults.h"
#include "kit/strings.h"

#include <QVersionNumber>

using namespace Qt::Literals::StringLiterals;

const QString UpdateChecker::automaticChecksKey = u"KXDefaultAutomaticallyCheckForUpdates"_s;
const QString UpdateChecker::feedPath = u"/services/appcast.ashx"_s;

namespace {

QString valueOf(const QVariantMap& item, QStringView name)
{
    // The first match in the map's key order wins; a missing name gives an empty string.
    for (auto it = item.cbegin(); it != item.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    }
    return {};
}

} // namespace

UpdateChecker::UpdateChecker(WebDownload::Limits limits, QObject* parent)
    : QObject(parent)
    , m_download(limits)
{
    m_cycle.setInterval(checkInterval);
    connect(&m_cycle, &QTimer::timeout, this, &UpdateChecker::checkForUpdatesInBackground);
    connect(&m_download, &WebDownload::finished, this, &UpdateChecker::downloadFinished);
    resetUpdateCycle();
}

bool UpdateChecker::automaticallyChecksForUpdates() const
{
    return Defaults::shared().boolValue(automaticChecksKey);
}

void UpdateChecker::checkForUpdatesInBackground()
{
    check(false);
}

void UpdateChecker::checkForUpdates()
{
    check(true);
}

void UpdateChecker::resetUpdateCycle()
{
    // Starting a running timer begins its interval anew, so the next automatic check is a full
    // hour away.
    if (automaticallyChecksForUpdates())
        m_cycle.start();
    else
        m_cycle.stop();
}

void UpdateChecker::check(bool userInitiated)
{
    // Set even when a download is running, so that its result is reported as the user's. A
    // background request never takes the mark back.
    m_userInitiated = m_userInitiated || userInitiated;
    if (!isChecking())
        m_download.start(feedPath, web::updateParameters(), rss::acceptedTypes);
}

void UpdateChecker::downloadFinished(const QByteArray& body, const KXError& error)
{
    // The mark is cleared before the signal goes out, so a check started from a connected slot
    // begins with its own.
    Result result{std::exchange(m_userInitiated, false), std::nullopt, error};
    if (error.isNull()) {
        QString message;
        if (const auto items = rss::readItems(body, &message)) {
            result.update = newestUpdate(*items, web::applicationVersion());
        } else {
            result.error =
                KXError(WebService::errorDomain, WebService::RequestFailed,
                        {{KXError::localizedDescriptionKey,
                          Strings::text(u"WebServiceStrings"_s, u"UpdateFeedUnreadable"_s)},
                         {KXError::localizedFailureReasonKey, message}});
        }
    }
    // An unconfigured service is kept out of the log, but its error still reaches checkFinished().
    if (!result.error.isNull() && !WebService::isNotConfigured(result.error))
        qWarning().noquote() << u"Update check failed: %1"_s.arg(
            result.error.localizedDescription());
    Q_EMIT checkFinished(result);
}

std::optional<UpdateChecker::Update> UpdateChecker::newestUpdate(const QList<QVariantMap>& items,
                                                                 const QString& current)
{
    // Normalizing drops trailing zeros; otherwise "2.0.0" would count as newer than "2.0".
    QVersionNumber newest = QVersionNumber::fromString(current).normalized();
    std::optional<Update> update;
    for (const QVariantMap& item : items) {
        const QString version = valueOf(item, u"version");
        const QVersionNumber number = QVersionNumber::fromString(version);
        // Skips items without a readable version as well as those not above the best so far.
        if (number.isNull() || QVersionNumber::compare(number.normalized(), newest) <= 0)
            continue;
        // The bar rises with each find: from 1.2, the items 1.3, 1.4 and 1.3.5 leave 1.4. Of equal
        // versions the first stays.
        newest = number.normalized();
        QUrl link(valueOf(item, u"link"), QUrl::StrictMode);
        // The update is still reported, only without a link.
        if (link.scheme() != u"https" && link.scheme() != u"http")
            link.clear();
        update = Update{version, valueOf(item, u"title"), link};
    }
    return update;
}
