#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// Keeps Velmora to one instance per user, so that no two processes save over each other's
// packages. The first start holds a lock in the user's runtime folder and listens on a local
// socket beside it; a later start hands its files over that socket and ends. The kernel
// releases the lock of an instance that crashed, and the next start replaces the socket it
// left behind.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    // The folder of the lock and the socket, by default the user's runtime folder.
    explicit InstanceChannel(const QString& folder = defaultFolder());
    ~InstanceChannel() override;

    static QString defaultFolder();

    // True when this process is the one instance and listens for the files of later starts;
    // false when another instance holds the lock.
    bool becomePrimary();
    // Hands the absolute paths to the running instance; false when it cannot be reached.
    bool sendFiles(const QStringList& paths);

Q_SIGNALS:
    // Absolute paths a later start handed over; empty when it was started without files.
    void filesReceived(const QStringList& paths);

private:
    void readFiles(QLocalSocket* socket);

    QString m_lockPath;
    QString m_socketPath;
    int m_lockFile = -1;
    QLocalServer* m_server = nullptr;
};
