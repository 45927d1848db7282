/*
 * Collects one piece of feedback and turns it into a job for the worker thread. The setters fill
 * the members, and makeWork copies them into a FeedbackUpload, so later changes to the task do not
 * reach a job already made. While running, that upload calls back into the static helpers here for
 * the boundary and the multipart body, which use no task state.
 */
#include "app/feedback/vlfeedbacktask.h"

#include "app/feedback/feedbackkind.h"
#include "app/feedback/feedbackupload.h"
#include "app/web/webparameters.h"
#include "kit/kxerror.h"
#include "kit/kximage.h"
#include "kit/strings.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

const QString VLFeedbackTask::servicePath = u"/services/feedback.ashx"_s;
const QString VLFeedbackTask::attachmentsFieldName = u"FRFeedbackAttachments"_s;

namespace {

// The type must be 0 to 2: kind() gives null for others, and the result is used unchecked.
QIcon imageOfKind(qint32 type)
{
    return QIcon(QPixmap::fromImage(kx::imageNamed(feedback::kind(type)->taskImage)));
}

// A quoted parameter value of a form part's header: quotes and backslashes escaped, line
// breaks dropped, so that no name can end the header or start another.
QByteArray quotedHeaderValue(const QString& value)
{
    QString text = value;
    text.remove(u'\r').remove(u'\n');
    // Backslashes go first; the other way round, those added before quotes would be doubled too.
    // The name a"b\c becomes "a\"b\\c".
    text.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
    return '"' + text.toUtf8() + '"';
}

QHttpPart fieldPart(const QString& name, const QString& value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + quotedHeaderValue(name));
    part.setBody(value.toUtf8());
    return part;
}

} // namespace

VLFeedbackTask::VLFeedbackTask(VLTaskDelegate* delegate)
    : VLTask(delegate)
{
    setImage(imageOfKind(feedback::Praise));
    setTitle(Strings::text(u"LocalizeableStrings"_s, u"Feedback"_s));
}

void VLFeedbackTask::setType(qint32 type)
{
    // An unknown number is kept even though the image stays: 7 would be sent as 8.
    m_type = type;
    if (feedback::kind(type))
        setImage(imageOfKind(type));
}

WebParameters VLFeedbackTask::formParameters() const
{
    WebParameters parameters = web::commonParameters();
    // The service counts from 1, so Praise goes out as 1 and SupportRequest as 3.
    parameters.append({u"FRFeedbackType"_s, QString::number(m_type + 1)});
    if (!m_message.isEmpty())
        parameters.append({u"FRFeedbackMessage"_s, m_message});
    if (!m_emailAddress.isEmpty())
        parameters.append({u"FRFeedbackEmail"_s, m_emailAddress});
    return parameters;
}

QString VLFeedbackTask::generateBoundaryString()
{
    return u"Boundary-%1"_s.arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

QString VLFeedbackTask::mimeTypeForPath(const QString& path)
{
    // The extension alone decides, as for a file that is not there to be looked into.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isDefault() ? u"application/octet-stream"_s : type.name();
}

QHttpMultiPart* VLFeedbackTask::createBodyWithBoundaryParametersFilesFieldName(
    const QString& boundary, const WebParameters& parameters, const QStringList& files,
    const QString& fieldName)
{
    auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // Must be the same boundary the request's Content-Type header names, or the receiver cannot
    // split the parts.
    body->setBoundary(boundary.toLatin1());
    for (const auto& [name, value] : parameters)
        body->append(fieldPart(name, value));
    for (const QString& path : files) {
        // Being a child of the body keeps the file open until the body is destroyed, as the part
        // reads from it during sending.
        auto* file = new QFile(path, body);
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            continue;
        }
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          "form-data; name=" + quotedHeaderValue(fieldName) +
                              "; filename=" + quotedHeaderValue(QFileInfo(path).fileName()));
        part.setRawHeader("Content-Type", mimeTypeForPath(path).toLatin1());
        part.setBodyDevice(file);
        body->append(part);
    }
    return body;
}

VLTask::Work VLFeedbackTask::makeWork()
{
    setStatusString(u"Sending..."_s);
    const QString table = u"WebServiceStrings"_s;
    FeedbackUpload upload;
    WebService::Problem problem = WebService::Problem::None;
    upload.url = WebService::urlForPath(servicePath, &problem);
    // A bad address does not stop the job here. The reason travels along, and run() reports it as
    // the task's failure.
    if (problem != WebService::Problem::None)
        upload.problem = WebService::errorForProblem(problem).localizedDescription();
    upload.fields = formParameters();
    upload.attachments = m_attachments;
    upload.transferTimeout = m_transferTimeout;
    upload.httpStatusFormat = Strings::text(table, u"HttpStatusFormat"_s);
    upload.noAnswerInTimeFormat = Strings::text(table, u"NoAnswerInTimeFormat"_s);
    // The closure holds its own copy of the upload, so the worker does not read the task's
    // members.
    return [upload](VLTaskWorkContext& context) {
        return upload.run(context);
    };
}
