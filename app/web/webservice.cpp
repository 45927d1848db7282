/*
 * Turns the address in the user's setting into page addresses, errors and network requests. The
 * setting is read anew on each call and checked before an address is built from it. The overload
 * with a query builds on the plain one and turns its problem into a KXError, which
 * isNotConfigured() can later recognise by domain and code.
 */
#include "app/web/webservice.h"

#include "kit/defaults.h"
#include "kit/kxerror.h"
#include "kit/strings.h"

#include <QHostAddress>
#include <QNetworkRequest>

using namespace Qt::Literals::StringLiterals;

const QString WebService::urlKey = u"VLWebServiceURL"_s;
const QString WebService::errorDomain = u"VelmoraWebServiceErrorDomain"_s;
const QString WebService::failingUrlKey = u"FailingURL"_s;

namespace {

bool isLoopbackHost(const QString& host)
{
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

bool mayBeUsed(const QUrl& site)
{
    if (!site.isValid() || site.host().isEmpty())
        return false;
    return site.scheme() == u"https" || (site.scheme() == u"http" && isLoopbackHost(site.host()));
}

} // namespace

QUrl WebService::urlForPath(const QString& path, Problem* problem)
{
    const QString setting = Defaults::shared().stringValue(urlKey).trimmed();
    const QUrl site(setting, QUrl::StrictMode);
    Problem found = Problem::None;
    // Emptiness is tested first because an empty address is also invalid and would otherwise be
    // reported as NotHttps.
    if (setting.isEmpty())
        found = Problem::NotConfigured;
    else if (!mayBeUsed(site))
        found = Problem::NotHttps;
    if (problem)
        *problem = found;
    if (found != Problem::None)
        return {};
    QUrl page = site.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    // The path must begin with a slash, as the site's trailing one is gone: "/velmora" and
    // "/help/" give "/velmora/help/".
    page.setPath(page.path() + path);
    return page;
}

QUrl WebService::urlForPath(const QString& path, const WebParameters& query, KXError* error)
{
    Problem problem = Problem::None;
    QUrl url = urlForPath(path, &problem);
    if (problem != Problem::None) {
        KXError::report(error, errorForProblem(problem));
        return {};
    }
    QStringList pairs;
    // Encoding turns "&" and "=" inside a name or value into "%26" and "%3D", so they can't be
    // taken for the separators added here. A value "0.1 (5)" becomes "0.1%20%285%29".
    for (const auto& [name, value] : query)
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' +
                                     QUrl::toPercentEncoding(value, ":"));
    url.setQuery(pairs.join(u'&'), QUrl::StrictMode);
    return url;
}

KXError WebService::errorForProblem(Problem problem)
{
    const QString table = u"WebServiceStrings"_s;
    // Every problem but NotConfigured gets the https message, which quotes the setting as the user
    // typed it, untrimmed.
    const QString description = problem == Problem::NotConfigured
                                    ? Strings::text(table, u"NoWebServiceConfiguredMessage"_s)
                                    : Strings::text(table, u"WebServiceNotHttpsFormat"_s)
                                          .arg(Defaults::shared().stringValue(urlKey));
    return KXError(errorDomain, static_cast<int>(problem),
                   {{KXError::localizedDescriptionKey, description}});
}

bool WebService::isNotConfigured(const KXError& error)
{
    // A code has meaning only within its domain, so both must match.
    return error.domain() == errorDomain &&
           error.code() == static_cast<int>(Problem::NotConfigured);
}

QNetworkRequest WebService::request(const QUrl& url, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    // The two cache attributes are independent: this one keeps answers from being read from a
    // cache, the next from being stored in one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    return request;
}
