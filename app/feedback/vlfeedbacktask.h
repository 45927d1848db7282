#pragma once

#include "app/tasks/vltask.h"
#include "app/web/webservice.h"

#include <QStringList>

#include <chrono>

class QHttpMultiPart;

// A background task that sends one piece of feedback (praise, criticism or a support request)
// to the web service's "services/feedback.ashx" as a multipart form: the installation's common
// parameters, the kind plus 1, the message and reply address when given, and the attached
// files, folders zipped. The upload runs on the task's worker thread.
class VLFeedbackTask : public VLTask
{
    Q_OBJECT

public:
    static const QString servicePath;
    static const QString attachmentsFieldName;

    // The image of praise, the title "Feedback".
    explicit VLFeedbackTask(VLTaskDelegate* delegate = nullptr);

    qint32 type() const { return m_type; }
    // Kinds 0 to 2 also take their image; other values leave it.
    void setType(qint32 type);
    QString message() const { return m_message; }
    void setMessage(const QString& message) { m_message = message; }
    // Sent only when not empty.
    QString emailAddress() const { return m_emailAddress; }
    void setEmailAddress(const QString& address) { m_emailAddress = address; }
    // Paths of files and folders, sent in this order.
    QStringList attachments() const { return m_attachments; }
    void setAttachments(const QStringList& paths) { m_attachments = paths; }

    // How long the upload may go without any data moving (30 s unless set).
    void setTransferTimeout(std::chrono::milliseconds timeout) { m_transferTimeout = timeout; }

    // "Boundary-" and a new UUID.
    static QString generateBoundaryString();
    // The MIME type the file name's extension stands for; "application/octet-stream" for
    // none. Safe on any thread.
    static QString mimeTypeForPath(const QString& path);
    // The form as multipart/form-data: a part per parameter, then a part per file under
    // fieldName with its name and MIME type, its bytes read from disk while it is sent. A file
    // that cannot be opened is left out. Any thread; the caller owns the result.
    static QHttpMultiPart* createBodyWithBoundaryParametersFilesFieldName(
        const QString& boundary, const WebParameters& parameters, const QStringList& files,
        const QString& fieldName);

protected:
    Work makeWork() override;

private:
    // The form's fields in order: the common parameters, "FRFeedbackType", and
    // "FRFeedbackMessage" and "FRFeedbackEmail" when not empty.
    WebParameters formParameters() const;

    qint32 m_type = 0;
    QString m_message;
    QString m_emailAddress;
    QStringList m_attachments;
    std::chrono::milliseconds m_transferTimeout{30000};
};
