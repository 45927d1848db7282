#pragma once

#include "app/mail/smtpaccount.h"
#include "app/mail/vlmailmanagerprogress.h"

#include <QString>

#include <functional>
#include <optional>

class VLMailMesage;
class VLSMTPMail;

// How a mail delivery task ends: its state (2 error, 3 cancelled, 4 done), its status text
// when that changes, and its last error.
struct SendMailEnding
{
    enum State { Error = 2, Cancelled = 3, Done = 4 };
    State state = Error;
    std::optional<QString> statusString;
    QString lastError;
};

// The status rule of a delivery that has ended. A mail the server took is done, whatever came
// after; when it refused some recipients, the task fails naming them. A delivery that did not
// go out after a cancel request is cancelled; any other failure says in plain words what failed
// with the server's answer after them, else shows the server's reply, the client's reason or
// the general text, or the problem found before connecting.
SendMailEnding sendMailEnding(const VLSMTPMail& mail, bool sent, bool cancelRequested);

// The work of a delivery task on its worker thread: folders packed into a private folder
// (removed afterwards), the message sent with a fresh VLSMTPMail, the ending by the rule
// above. attempts, when not empty, replaces the account's connections (tests).
struct SendMailWork
{
    SmtpAccount account;
    QList<SmtpAttempt> attempts;
    // The recipients who got the mail: all but those refused when the server took it, else
    // none, however many recipients it accepted before the mail itself failed.
    QStringList deliveredTo;
    // Whether the server refused the account's user name or password.
    bool credentialsRefused = false;

    SendMailEnding run(const VLMailMesage& message, const std::function<bool()>& shouldCancel,
                       VLMailManagerProgress::PercentHandler progress);
};
