#pragma once

#include <QString>

// What the application shell tells the user, shown through the error presenter
// (kit/errorpresenter.h) as an error of its own domain.
namespace shell {

extern const QString errorDomain;

enum MessageCode {
    ReadWarning = 1,
    SaveFailed,
    NotRecovered,
    NoWebSite,
    WebSiteNotHttps,
    PageNotOpened,
    PdfNotPrinted,
    SmtpPasswordDropped,
    RemovedFilesLost,
};

// The text of a key of the table "LocalizeableStrings".
QString text(const QString& key);
void presentMessage(MessageCode code, const QString& description, const QString& reason = {});
// Shows every presented error in a message box over the active window, its texts as plain
// text.
void installErrorAlert();

} // namespace shell
