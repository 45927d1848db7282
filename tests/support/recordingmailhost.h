#pragma once

#include "app/mail/smtppasswordstore.h"
#include "app/mail/vlmeetingmail.h"
#include "app/tasks/vltasklist.h"

#include <QString>
#include <QStringList>

// The application's side of a meeting's mails, recorded: the send sheet answers as told and
// tasks go to a list of their own.
class RecordingMailHost : public MeetingMailHost
{
public:
    void showSendSheet(VLDocument&, const QString& pdfPath, const QStringList& recipients,
                       std::function<void(const QStringList&)> send) override
    {
        ++sheetShown;
        sheetPdf = pdfPath;
        sheetRecipients = recipients;
        if (!sheetAnswer.isEmpty())
            send(sheetAnswer);
    }
    VLTaskList& taskList() override { return list; }
    // One store for the whole run, as in the application: a store that goes while its reads
    // are pending in the secret service library takes their callbacks with it.
    SmtpPasswordStore& smtpPasswordStore() override
    {
        static auto* store = new SmtpPasswordStore;
        return *store;
    }

    int sheetShown = 0;
    QString sheetPdf;
    QStringList sheetRecipients;
    // What the user sends to; empty: the sheet is cancelled.
    QStringList sheetAnswer;
    VLTaskList list;
};
