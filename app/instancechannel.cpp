#include "app/instancechannel.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtDebug>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A message is the byte count of its text, then the paths in UTF-8, each ended by a NUL,
// which no path contains.
constexpr quint32 maximumMessageSize = 16 << 20;
constexpr qsizetype sizeFieldLength = sizeof(quint32);
// The running instance may hold the lock a moment before it listens.
constexpr int connectAttempts = 20;
constexpr int connectAttemptIntervalMs = 250;
constexpr int timeoutMs = 5000;

} // namespace

InstanceChannel::InstanceChannel(const QString& folder)
    : m_lockPath(folder + u"/velmora.lock"_s)
    , m_socketPath(folder + u"/velmora.socket"_s)
{}

InstanceChannel::~InstanceChannel()
{
    // The socket goes before the lock, so that it cannot take a later instance's socket along.
    if (m_server)
        m_server->close();
    if (m_lockFile >= 0)
        ::close(m_lockFile);
}

QString InstanceChannel::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool InstanceChannel::becomePrimary()
{
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    m_lockFile =
        ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFile < 0) {
        // Without a lock there is no telling; this start goes on alone.
        qWarning().noquote() << "Cannot create the instance lock" << m_lockPath;
        return true;
    }
    if (::flock(m_lockFile, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_lockFile);
        m_lockFile = -1;
        return false;
    }
    // What is left at the path belongs to an instance that ended without closing it.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath))
        qWarning().noquote() << "Later starts cannot reach this instance:"
                             << m_server->errorString();
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFiles(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            readFiles(socket);
        }
    });
    return true;
}

void InstanceChannel::readFiles(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < sizeFieldLength)
        return;
    quint32 size = 0;
    QDataStream(socket->peek(sizeFieldLength)) >> size;
    if (size > maximumMessageSize) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < sizeFieldLength + size)
        return;
    socket->skip(sizeFieldLength);
    const QString text = QString::fromUtf8(socket->read(size));
    socket->disconnectFromServer();
    QStringList paths;
    for (const QString& path : text.split(QChar(0), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(path))
            paths << path;
    }
    Q_EMIT filesReceived(paths);
}

bool InstanceChannel::sendFiles(const QStringList& paths)
{
    QLocalSocket socket;
    for (int attempt = 0; attempt < connectAttempts; ++attempt) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(timeoutMs))
            break;
        QThread::msleep(connectAttemptIntervalMs);
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return false;
    QByteArray text;
    for (const QString& path : paths)
        text += path.toUtf8() + '\0';
    if (text.size() > qsizetype(maximumMessageSize))
        return false;
    QByteArray message;
    QDataStream(&message, QIODevice::WriteOnly) << quint32(text.size());
    socket.write(message + text);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}
