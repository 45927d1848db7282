#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <utility>

class KXError;
class QNetworkRequest;

// Query parameters as sent, in order.
using WebParameters = QList<std::pair<QString, QString>>;

// Velmora's web site and web service, whose address the user gives in the setting
// "VLWebServiceURL" (empty unless set): the help pages, news, update checks and feedback.
// Only https addresses are used, and plain http only on the computer itself (loopback), where
// tests run their stand-in of the service.
class WebService
{
public:
    static const QString urlKey;

    enum class Problem { None, NotConfigured, NotHttps };

    // The address of a path on the site, such as "/help/" below "https://example.org/velmora"
    // giving "https://example.org/velmora/help/". Invalid, with the problem, when the setting
    // is empty or is no address that may be used: nothing else is opened or sent.
    static QUrl urlForPath(const QString& path, Problem* problem = nullptr);
    // The same with the query parameters in their order; each value is percent-encoded except
    // for colons (MAC addresses keep theirs).
    static QUrl urlForPath(const QString& path, const WebParameters& query, KXError* error);

    // A request of the address that always goes to the network, is never cached and gives up
    // when no data moves for the timeout.
    static QNetworkRequest request(const QUrl& url, std::chrono::milliseconds timeout);

    // Why nothing was sent, as an error of this service's domain with the problem as its code.
    static KXError errorForProblem(Problem problem);
    // Whether the error says only that no service is configured, which is no failure.
    static bool isNotConfigured(const KXError& error);

    static const QString errorDomain;
    // User-information key of the address a failed request was sent to.
    static const QString failingUrlKey;
    // Error codes beside the problems.
    enum ErrorCode { RequestFailed = 10, AnswerTooLarge };
};
