/*
 * Connects the meetings' mail operations to the application's send sheet, task list and password
 * store. Callers go through meetingMailHost(), which prefers an installed host and otherwise uses
 * the application's, made on first use.
 */
#include "app/meetingmailhost.h"

#include "app/appdelegate.h"
#include "app/vldocumentwindowcontroller.h"
#include "app/vlsendmailpanelcontroller.h"
#include "document/vldocument.h"

#include <QUrl>

namespace {

// Not owned; whoever installs a host must put null back before destroying it.
MeetingMailHost* installedHost = nullptr;

} // namespace

MeetingMailHost& meetingMailHost()
{
    return installedHost ? *installedHost : ApplicationMeetingMailHost::shared();
}

void setMeetingMailHost(MeetingMailHost* host)
{
    installedHost = host;
}

ApplicationMeetingMailHost& ApplicationMeetingMailHost::shared()
{
    static ApplicationMeetingMailHost host;
    return host;
}

void ApplicationMeetingMailHost::showSendSheet(VLDocument& document, const QString& pdfPath,
                                               const QStringList& recipients,
                                               std::function<void(const QStringList&)> send)
{
    VLSendMailPanelController& sheet = VLSendMailPanelController::sharedController();
    sheet.beginSheetModalForWindow(
        VLDocumentWindowController::windowOfDocument(document), *document.project(),
        QUrl::fromLocalFile(pdfPath), recipients, [&sheet, send = std::move(send)](int returnCode) {
            // Read when the sheet ends, so the list is the one the sheet holds then, not the one
            // passed in. Without a Sent result and at least one recipient, send is not called.
            const QStringList chosen = sheet.recipients();
            if (returnCode == VLSendMailPanelController::Sent && !chosen.isEmpty())
                send(chosen);
        });
}

VLTaskList& ApplicationMeetingMailHost::taskList()
{
    return sharedAppDelegate()->taskList();
}

SmtpPasswordStore& ApplicationMeetingMailHost::smtpPasswordStore()
{
    return sharedAppDelegate()->smtpPasswordStore();
}
