/*
 * Builds page addresses below the site that the user's setting names, and refuses plain http for
 * every host.
 */
#include "app/webservice.h"

#include "kit/defaults.h"

using namespace Qt::Literals::StringLiterals;

const QString WebService::urlKey = u"VLWebServiceURL"_s;

QUrl WebService::urlForPath(const QString& path, Problem* problem)
{
    const QString setting = Defaults::shared().stringValue(urlKey).trimmed();
    const QUrl site(setting, QUrl::StrictMode);
    Problem found = Problem::None;
    // An empty setting would also fail the next test, so it is told apart first.
    if (setting.isEmpty())
        found = Problem::NotConfigured;
    else if (!site.isValid() || site.scheme() != u"https" || site.host().isEmpty())
        found = Problem::NotHttps;
    if (problem)
        *problem = found;
    if (found != Problem::None)
        return {};
    QUrl page = site.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    // Plain concatenation: the path has to bring its leading slash.
    page.setPath(page.path() + path);
    return page;
}
