#pragma once

#include "app/web/webservice.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

class KXError;
class QNetworkAccessManager;
class QNetworkReply;

// How long a download may take and how large its answer may be.
struct WebDownloadLimits
{
    // Without any data moving.
    std::chrono::milliseconds timeout{30000};
    // From the request to the answer's end, however steadily data keeps coming.
    std::chrono::milliseconds deadline{120000};
    qint64 maximumSize = 4 * 1024 * 1024;
};

// One GET of a service of the configured web service, its answer read into memory up to a
// cap. It always ends with finished(), also when nothing could be sent: then the error tells
// why (WebService::errorForProblem). The request bypasses every cache.
class WebDownload : public QObject
{
    Q_OBJECT

public:
    using Limits = WebDownloadLimits;

    explicit WebDownload(Limits limits = {}, QObject* parent = nullptr);
    ~WebDownload() override;

    // Starts the request unless one is running; false when one is.
    bool start(const QString& path, const WebParameters& query, const QByteArray& accept);
    bool isActive() const { return m_active; }

Q_SIGNALS:
    // The answer's body, or an error of WebService::errorDomain whose description says what
    // went wrong (no body then).
    void finished(const QByteArray& body, const KXError& error);

private:
    void readAvailable();
    void replyFinished();
    void finish(const QByteArray& body, const KXError& error);
    KXError requestError(int code, const QString& reason) const;

    Limits m_limits;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_reply;
    QUrl m_url;
    QByteArray m_body;
    QTimer m_deadline;
    bool m_active = false;
    bool m_tooLarge = false;
    bool m_pastDeadline = false;
};
