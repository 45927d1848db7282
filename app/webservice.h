#pragma once

#include <QString>
#include <QUrl>

// The product's web site, whose address the user gives in the setting "VLWebServiceURL"
// (empty unless set): the help pages, and the services that later talk to it.
class WebService
{
public:
    static const QString urlKey;

    enum class Problem { None, NotConfigured, NotHttps };

    // The address of a path on the site, such as "/help/" below "https://example.org/velmora"
    // giving "https://example.org/velmora/help/". Invalid, with the problem, when the setting
    // is empty or is no https address with a host: nothing else is opened for the user.
    static QUrl urlForPath(const QString& path, Problem* problem = nullptr);
};
