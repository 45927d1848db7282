/*
 * Builds the name and value pairs that identify this installation in web requests.
 * updateParameters() appends the version, system and screen pairs to the list from
 * commonParameters(), which in turn calls primaryMACAddress(). That function reduces Qt's
 * interfaces to plain summaries and passes them to the overload that chooses one, so the choice
 * itself depends on its argument alone.
 */
#include "app/web/webparameters.h"

#include <QGuiApplication>
#include <QNetworkInterface>
#include <QScreen>
#include <QSysInfo>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace web {

const QString applicationIdentifier = u"falkenrod.velmora"_s;
const QString languageCode = u"en"_s;

QString applicationVersion()
{
    return QStringLiteral(VELMORA_VERSION);
}

QString buildNumber()
{
    return QStringLiteral(VELMORA_BUILD_NUMBER);
}

WebParameters commonParameters()
{
    return {{u"FRAppIdentifier"_s, applicationIdentifier},
            {u"FRLanguageCode"_s, languageCode},
            {u"FRMacAddress"_s, primaryMACAddress()},
            {u"FROSName"_s, u"MAC"_s}};
}

WebParameters updateParameters()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the size is sent as "0x0", so the parameter is present either way.
    const QSize size = screen ? screen->size() : QSize(0, 0);
    return commonParameters() +
           WebParameters{{u"FRAppVersion"_s, u"%1 (%2)"_s.arg(applicationVersion(), buildNumber())},
                         {u"FROSVersion"_s, QSysInfo::productVersion()},
                         {u"FRScreenSize"_s, u"%1x%2"_s.arg(size.width()).arg(size.height())}};
}

QString primaryMACAddress(const QList<NetworkInterfaceSummary>& interfaces)
{
    for (const NetworkInterfaceSummary& interface : interfaces) {
        if (!interface.ethernet || !interface.running || interface.loopback)
            continue;
        // An address counts only with six parts of two characters that each parse as hexadecimal:
        // "00:1a:2b:3c:4d:5e" is returned as "00:1A:2B:3C:4D:5E". An empty address splits into one
        // part and an eight-byte one into eight, so both are passed over and the search goes on.
        const QStringList bytes = interface.hardwareAddress.split(u':');
        const bool isMac =
            bytes.size() == 6 && std::all_of(bytes.begin(), bytes.end(), [](const QString& byte) {
                bool ok = false;
                return byte.size() == 2 && (byte.toUInt(&ok, 16), ok);
            });
        if (isMac)
            return bytes.join(u':').toUpper();
    }
    return {};
}

QString primaryMACAddress()
{
    QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // The overload takes the first match, so this order decides which address is reported when
    // several interfaces qualify.
    std::sort(interfaces.begin(), interfaces.end(),
              [](const QNetworkInterface& a, const QNetworkInterface& b) {
                  return a.index() < b.index();
              });
    QList<NetworkInterfaceSummary> summaries;
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        summaries.append({interface.type() == QNetworkInterface::Ethernet,
                          flags.testFlag(QNetworkInterface::IsRunning),
                          flags.testFlag(QNetworkInterface::IsLoopBack),
                          interface.hardwareAddress()});
    }
    return primaryMACAddress(summaries);
}

} // namespace web
