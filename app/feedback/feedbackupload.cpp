/*
 * Carries out one feedback upload from start to finish and turns the result into a task outcome.
 * run() filters and packs the attachments, posts the form, then waits in a local event loop while
 * a timer polls for cancellation. The calling thread is blocked until then, apart from the events
 * that loop handles.
 */
#include "app/feedback/feedbackupload.h"

#include "app/feedback/vlfeedbacktask.h"
#include "app/mail/mailattachments.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int cancelPollMilliseconds = 50;

const QString failedStatus = u"Error: The data could not be sent!"_s;

VLTask::Outcome failed(const QString& reason)
{
    return {VLTask::Error, failedStatus, reason};
}

VLTask::Outcome cancelled()
{
    return {VLTask::Cancelled, u"Canceled"_s, {}};
}

} // namespace

VLTask::Outcome FeedbackUpload::run(VLTaskWorkContext& context) const
{
    // Refused before a file is touched.
    if (!url.isValid())
        return failed(problem);
    const auto cancelRequested = [&context] {
        return context.isCancelRequested();
    };

    // Files as they are, folders as "<name>.zip"; what no longer exists stays out.
    QStringList existing = attachments;
    existing.removeIf([](const QString& path) { return !QFileInfo::exists(path); });
    // Must outlive the reply, since zip files in it are read while being sent.
    const AttachmentsWorkFolder workFolder(u"feedback"_s);
    const bool packsFolders =
        std::any_of(existing.cbegin(), existing.cend(),
                    [](const QString& path) { return QFileInfo(path).isDir(); });
    // Plain files need no work folder, so its absence matters just when there is a folder to pack.
    if (packsFolders && workFolder.path().isEmpty())
        return failed(u"No private folder for the zip files could be made."_s);
    QStringList files;
    QString error;
    // False stands for cancellation as well as failure, so the request is asked for again.
    if (!prepareAttachments(existing, workFolder.path(), cancelRequested, &files, &error))
        return cancelRequested() ? cancelled() : failed(error);

    // Made before anything that needs this thread's event dispatcher.
    QEventLoop loop;
    QNetworkAccessManager network;
    const QString boundary = VLFeedbackTask::generateBoundaryString();
    QNetworkRequest request = WebService::request(url, transferTimeout);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      u"multipart/form-data; boundary=%1"_s.arg(boundary).toLatin1());
    QHttpMultiPart* body = VLFeedbackTask::createBodyWithBoundaryParametersFilesFieldName(
        boundary, fields, files, VLFeedbackTask::attachmentsFieldName);
    std::unique_ptr<QNetworkReply> reply(network.post(request, body));
    // The reply now owns the body, and with it the open files.
    body->setParent(reply.get());

    bool stopped = false;
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress,
                     [&context](qint64 sent, qint64 total) {
                         // The total can be unknown or 0, which would spoil the division. 512 of
                         // 2048 bytes reports 25.
                         if (total > 0)
                             context.reportProgress(100.0 * double(sent) / double(total));
                     });
    // The answer's body means nothing here.
    QObject::connect(reply.get(), &QNetworkReply::readyRead,
                     [&reply] { reply->skip(reply->bytesAvailable()); });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer cancelPoll;
    QObject::connect(&cancelPoll, &QTimer::timeout, [&] {
        if (!stopped && cancelRequested()) {
            stopped = true;
            reply->abort();
        }
    });
    cancelPoll.start(cancelPollMilliseconds);
    // A quit() sent before exec() has no effect, so waiting for an already finished reply would
    // not end.
    if (!reply->isFinished())
        loop.exec();
    cancelPoll.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (stopped)
        return cancelled();
    // A transfer timeout ends with this same error; stopped, set before abort(), tells the two
    // apart. 30000 ms appears as 30.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return failed(
            noAnswerInTimeFormat.arg(std::chrono::duration<double>(transferTimeout).count()));
    // A 200 whose transfer then broke off falls through and fails with the status text.
    if (status == 200 && reply->error() == QNetworkReply::NoError)
        return {VLTask::Done, u"Done"_s, {}};
    if (status != 0)
        return failed(httpStatusFormat.arg(status).arg(
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    if (reply->error() != QNetworkReply::NoError)
        return failed(reply->errorString());
    return {VLTask::Done, u"Done"_s, {}};
}
