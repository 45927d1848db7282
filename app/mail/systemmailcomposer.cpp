#include "app/mail/systemmailcomposer.h"

#include <QProcess>

using namespace Qt::Literals::StringLiterals;

void composeWithSystemMail(const QString& subject, const QString& plainBody,
                           const QStringList& recipients, const QStringList& attachments,
                           std::function<void(const QString& reason)> failed)
{
    QStringList arguments{u"--subject"_s, subject, u"--body"_s, plainBody};
    for (const QString& path : attachments)
        arguments << u"--attach"_s << path;
    arguments << recipients;

    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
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
