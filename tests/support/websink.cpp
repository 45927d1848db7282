/*
 * Runs the Python sink as a child process and talks to it over its pipes. The first line the child
 * prints is its port, which the constructor reads before a command can be sent. After that
 * setAnswer(), requests() and clearRequests() each write one line of JSON through command(), which
 * blocks until one line comes back, so commands and replies stay paired.
 */
#include "tests/support/websink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int answerTimeout = 10000;

} // namespace

WebSink::WebSink()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(u"/usr/bin/python3"_s, {QStringLiteral(VELMORA_WEB_SINK)});
    if (!m_process.waitForStarted(answerTimeout))
        return;
    // Output may arrive in pieces, so this loops until a whole line is there. A child that ends or
    // stays silent ends the loop too, and the empty read leaves the port 0.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(answerTimeout)) {}
    m_port = m_process.readLine().trimmed().toUShort();
}

WebSink::~WebSink()
{
    // The end of its input tells the child to finish; it is killed if it has not done so in time.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(answerTimeout))
        m_process.kill();
}

QString WebSink::url() const
{
    return u"http://127.0.0.1:%1"_s.arg(m_port);
}

void WebSink::setAnswer(const Answer& answer)
{
    QJsonObject headers;
    for (auto it = answer.headers.cbegin(); it != answer.headers.cend(); ++it)
        headers.insert(it.key(), it.value());
    // The durations go over in seconds: 300 ms becomes 0.3.
    QJsonObject json{{u"status"_s, answer.status},
                     {u"headers"_s, headers},
                     {u"delay"_s, answer.delay.count() / 1000.0},
                     {u"drop"_s, answer.drop},
                     {u"readDelay"_s, answer.readDelay.count() / 1000.0},
                     {u"trickle"_s, answer.trickle.count() / 1000.0}};
    if (answer.size)
        json.insert(u"size"_s, *answer.size);
    else
        json.insert(u"body"_s, QString::fromUtf8(answer.body));
    command(QJsonDocument(QJsonObject{{u"answer"_s, json}}).toJson(QJsonDocument::Compact));
}

QList<WebSink::Request> WebSink::requests()
{
    const QJsonArray recorded =
        QJsonDocument::fromJson(command(R"({"requests": true})"))[u"requests"_s].toArray();
    QList<Request> requests;
    for (const QJsonValue& value : recorded) {
        Request request{value[u"method"_s].toString(),
                        value[u"path"_s].toString(),
                        {},
                        {},
                        QByteArray::fromBase64(value[u"body"_s].toString().toLatin1()),
                        {}};
        for (const QJsonValue& part : value[u"form"_s].toArray())
            request.form.append({part[u"name"_s].toString(), part[u"filename"_s].toString(),
                                 part[u"type"_s].toString(),
                                 QByteArray::fromBase64(part[u"data"_s].toString().toLatin1())});
        for (const QJsonValue& item : value[u"query"_s].toArray())
            request.query.append({item[0].toString(), item[1].toString()});
        const QJsonObject headers = value[u"headers"_s].toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            request.headers.insert(it.key(), it.value().toString());
        requests.append(request);
    }
    return requests;
}

void WebSink::clearRequests()
{
    command(R"({"clear": true})");
}

// Returns an empty line when no reply comes in time, which requests() turns into an empty list.
QByteArray WebSink::command(const QByteArray& json)
{
    m_process.write(json + '\n');
    m_process.waitForBytesWritten(answerTimeout);
    while (!m_process.canReadLine() && m_process.waitForReadyRead(answerTimeout)) {}
    return m_process.readLine();
}
