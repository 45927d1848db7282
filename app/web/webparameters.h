#pragma once

#include "app/web/webservice.h"

// The parameters with which every request identifies this installation to the web service,
// and those the update feed adds. The service relies on their names and forms.
namespace web {

// "falkenrod.velmora".
extern const QString applicationIdentifier;
// The product's language, "en".
extern const QString languageCode;
// This build's version ("0.1") and build number.
QString applicationVersion();
QString buildNumber();

// "FRAppIdentifier", "FRLanguageCode", "FRMacAddress", "FROSName".
WebParameters commonParameters();
// The common ones, then "FRAppVersion", "FROSVersion", "FRScreenSize"; computed anew each call.
WebParameters updateParameters();

// What the choice of the primary interface needs to know of a network interface.
struct NetworkInterfaceSummary
{
    bool ethernet = false;
    bool running = false;
    bool loopback = false;
    // As Qt gives it: hexadecimal bytes joined by colons; empty when the interface has none.
    QString hardwareAddress;
};

// The hardware address of the first running Ethernet interface (not the loopback) that has
// one, as six upper-case two-digit hexadecimal bytes joined by colons; empty when there is
// none. The interfaces come in the system's index order.
QString primaryMACAddress(const QList<NetworkInterfaceSummary>& interfaces);
// The same over this computer's interfaces.
QString primaryMACAddress();

} // namespace web
