/*
 * Checks recipients, builds one argument list and hands it to an xdg-email process that nobody
 * waits for. composeWithSystemMail() returns at once; whatever goes wrong comes back through
 * failed, from the event loop or the process's signals.
 */
#include "app/mail/systemmailcomposer.h"

#include "app/mail/mailheaders.h"

#include <QProcess>
#include <QTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

bool isSystemMailRecipient(const QString& address)
{
    static const QString forbidden = u":?&=/%#"_s;
    return mail::isValidAddress(address) && !address.startsWith(u'-') &&
           std::none_of(address.cbegin(), address.cend(),
                        [](QChar c) { return forbidden.contains(c); });
}

void composeWithSystemMail(const QString& subject, const QString& plainBody,
                           const QStringList& recipients, const QStringList& attachments,
                           std::function<void(const QString& reason)> failed)
{
    const auto refused =
        std::find_if_not(recipients.cbegin(), recipients.cend(), isSystemMailRecipient);
    // One refused recipient stops the whole mail; the others do not get it either.
    if (refused != recipients.cend()) {
        const QString reason =
            u"xdg-email was not started: \u201c%1\u201d is no plain mail address."_s.arg(*refused);
        QTimer::singleShot(0, [failed, reason] { failed(reason); });
        return;
    }
    // Options come first and recipients last: one attachment and two recipients make eight
    // arguments.
    QStringList arguments{u"--subject"_s, subject, u"--body"_s, plainBody};
    for (const QString& path : attachments)
        arguments << u"--attach"_s << path;
    arguments << recipients;

    // The process has no parent; whichever handler sees its end deletes it.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Only a failed start is handled here, as no finished signal follows it. A crash raises both
    // signals and would otherwise be reported twice.
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         failed(process->errorString());
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit)
                             failed(u"xdg-email crashed."_s);
                         else if (exitCode != 0)
                             failed(u"xdg-email ended with code %1."_s.arg(exitCode));
                         process->deleteLater();
                     });
    process->start(u"xdg-email"_s, arguments);
}
