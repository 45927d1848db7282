#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

// The local stand-in for the web service, tests/tools/web_sink.py, run with /usr/bin/python3
// on 127.0.0.1: it records every request and answers as the test last said. Starting it is the
// constructor's, stopping it the destructor's.
class WebSink
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        // A body of that many bytes in place of body.
        std::optional<qint64> size;
        QMap<QString, QString> headers;
        std::chrono::milliseconds delay{0};
        // Closes the connection without an answer.
        bool drop = false;
        // Waits that long before reading the request's body, as a slow server.
        std::chrono::milliseconds readDelay{0};
        // Sends the body a byte at a time, this long apart, after the headers.
        std::chrono::milliseconds trickle{0};

        Answer& withStatus(int code) { return status = code, *this; }
        Answer& withBody(const QByteArray& text) { return body = text, *this; }
        Answer& withSize(qint64 bytes) { return size = bytes, *this; }
        Answer& withHeader(const QString& name, const QString& value)
        {
            return headers.insert(name, value), *this;
        }
        Answer& withDelay(std::chrono::milliseconds wait) { return delay = wait, *this; }
        Answer& dropped() { return drop = true, *this; }
        Answer& withReadDelay(std::chrono::milliseconds wait) { return readDelay = wait, *this; }
        Answer& withTrickle(std::chrono::milliseconds pause) { return trickle = pause, *this; }
    };

    // One part of a multipart/form-data body as Python's email package read it.
    struct FormPart
    {
        QString name;
        // Null for a field.
        QString filename;
        QString type;
        QByteArray data;
    };

    struct Request
    {
        QString method;
        QString path;
        // Decoded, in the order sent.
        QList<std::pair<QString, QString>> query;
        // By lower-case name.
        QMap<QString, QString> headers;
        QByteArray body;
        // The parts of a multipart/form-data body, in order; empty for other bodies.
        QList<FormPart> form;
    };

    WebSink();
    ~WebSink();
    WebSink(const WebSink&) = delete;
    WebSink& operator=(const WebSink&) = delete;

    // False when the sink did not start; the test should fail then.
    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>", the value tests give "VLWebServiceURL".
    QString url() const;

    void setAnswer(const Answer& answer);
    QList<Request> requests();
    void clearRequests();

private:
    QByteArray command(const QByteArray& json);

    QProcess m_process;
    quint16 m_port = 0;
};
