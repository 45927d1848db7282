#pragma once

#include "app/mail/vlmeetingmail.h"

// The application's side of the meetings' mail operations: the shared send sheet on the
// document's window, and the delegate's task list and SMTP password store.
class ApplicationMeetingMailHost final : public MeetingMailHost
{
public:
    static ApplicationMeetingMailHost& shared();

    void showSendSheet(VLDocument& document, const QString& pdfPath, const QStringList& recipients,
                       std::function<void(const QStringList&)> send) override;
    VLTaskList& taskList() override;
    SmtpPasswordStore& smtpPasswordStore() override;
};

// The host through which the workspaces send a meeting's mails: the application's, unless a
// test installed its own with its task list, send sheet and password store.
MeetingMailHost& meetingMailHost();
// Null puts the application's host back; an installed host stays the caller's.
void setMeetingMailHost(MeetingMailHost* host);
