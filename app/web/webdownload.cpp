/*
 * Carries out one GET at a time and ends each accepted start() with one finished() signal. start()
 * sends the request, readAvailable() gathers the body as it arrives, and replyFinished() sorts the
 * outcome into a body or an error for finish(). The size cap and the deadline both work by setting
 * a flag and aborting the reply, so these ends pass through replyFinished() too.
 */
#include "app/web/webdownload.h"

#include "kit/kxerror.h"
#include "kit/strings.h"

#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"WebServiceStrings"_s, key);
}

double seconds(std::chrono::milliseconds duration)
{
    return std::chrono::duration<double>(duration).count();
}

} // namespace

WebDownload::WebDownload(Limits limits, QObject* parent)
    : QObject(parent)
    , m_limits(limits)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(m_limits.deadline);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Set before the abort, which can emit the reply's finished() at once; replyFinished()
        // tells the cause by this flag.
        m_pastDeadline = true;
        if (m_reply)
            m_reply->abort();
    });
}

WebDownload::~WebDownload()
{
    if (m_reply) {
        // Disconnected first, or the abort would call replyFinished() and emit finished() from an
        // object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

bool WebDownload::start(const QString& path, const WebParameters& query, const QByteArray& accept)
{
    if (m_active)
        return false;
    // Set before the address is checked, so a second start() is refused even while only a deferred
    // error is pending.
    m_active = true;
    m_body.clear();
    m_tooLarge = false;
    m_pastDeadline = false;

    KXError problem;
    const QUrl url = WebService::urlForPath(path, query, &problem);
    if (!url.isValid()) {
        // Nothing is sent; the caller hears of it after returning, as of any other end.
        QTimer::singleShot(0, this, [this, problem] { finish({}, problem); });
        return true;
    }
    QNetworkRequest request = WebService::request(url, m_limits.timeout);
    request.setRawHeader("Accept", accept);
    // Kept for requestError(), which names the address in its errors.
    m_url = url;
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &WebDownload::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &WebDownload::replyFinished);
    m_deadline.start();
    return true;
}

void WebDownload::readAvailable()
{
    // A missing length reads as 0 and passes; the count of bytes received then decides.
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // One byte beyond the cap is enough to show that the answer is too large, so no more than that
    // is held.
    if (announced <= m_limits.maximumSize)
        m_body += m_reply->read(m_limits.maximumSize + 1 - m_body.size());
    if (announced > m_limits.maximumSize || m_body.size() > m_limits.maximumSize) {
        m_tooLarge = true;
        m_reply->abort();
    }
}

void WebDownload::replyFinished()
{
    // The member is cleared before finish(), whose signal may lead to a new start(). The reply is
    // deleted later because its own signal is still being handled.
    QNetworkReply* reply = m_reply;
    reply->deleteLater();
    m_reply = nullptr;
    if (!m_tooLarge && reply->error() == QNetworkReply::NoError)
        m_body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The two flags come first because both aborts also show up as OperationCanceledError. A
    // cancellation with neither flag set is reported as the timeout.
    if (m_tooLarge || m_body.size() > m_limits.maximumSize) {
        finish({}, requestError(WebService::AnswerTooLarge,
                                text(u"AnswerTooLargeFormat"_s)
                                    .arg(QLocale().formattedDataSize(m_limits.maximumSize))));
    } else if (m_pastDeadline) {
        finish({},
               requestError(WebService::RequestFailed,
                            text(u"AnswerNotDoneInTimeFormat"_s).arg(seconds(m_limits.deadline))));
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        finish({}, requestError(WebService::RequestFailed,
                                text(u"NoAnswerInTimeFormat"_s).arg(seconds(m_limits.timeout))));
    } else if (status >= 300) {
        // Tested before the general error, since Qt reports a status such as 404 as an error too,
        // and the message should give the status and its phrase.
        const QString phrase =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        finish({}, requestError(WebService::RequestFailed,
                                text(u"HttpStatusFormat"_s).arg(status).arg(phrase)));
    } else if (reply->error() != QNetworkReply::NoError) {
        finish({}, requestError(WebService::RequestFailed, reply->errorString()));
    } else {
        // Hands the body over and leaves m_body empty, so the memory is not held until the next
        // download.
        finish(std::exchange(m_body, {}), {});
    }
}

KXError WebDownload::requestError(int code, const QString& reason) const
{
    return KXError(
        WebService::errorDomain, code,
        {{KXError::localizedDescriptionKey, reason}, {WebService::failingUrlKey, m_url}});
}

void WebDownload::finish(const QByteArray& body, const KXError& error)
{
    // The state is settled before the signal, so a connected slot can call start() again straight
    // away.
    m_deadline.stop();
    m_active = false;
    Q_EMIT finished(body, error);
}
