/*
 * Checks that of several instances started on one folder only the first becomes primary, and that
 * it receives the file paths of later ones over a local socket. handOver() plays the later start
 * within the same process: it is refused the lock, sends its paths and waits for the running
 * channel's signal. Each test has a temporary folder of its own, so no lock or socket reaches the
 * next.
 */
#include "app/instancechannel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// What an instance that crashed leaves behind: a socket file that nobody listens on.
bool leaveSocketWithoutListener(const QString& path)
{
    // Zeroed, so the name copied below, which is shorter than sun_path, ends in a null byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Closing the descriptor does not remove the bound file, which is the state wanted here.
    if (socket >= 0)
        ::close(socket);
    return bound && QFile::exists(path);
}

QStringList handOver(InstanceChannel& running, const QString& folder, const QStringList& paths)
{
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    InstanceChannel later(folder);
    EXPECT_FALSE(later.becomePrimary()) << "the lock is held";
    EXPECT_TRUE(later.sendFiles(paths));
    EXPECT_TRUE(received.wait(5000));
    // The marker text keeps a missing signal apart from an empty list, which is a valid delivery.
    return received.isEmpty() ? QStringList{u"nothing received"_s}
                              : received.constFirst().constFirst().toStringList();
}

TEST(InstanceChannel, ALaterStartHandsItsFilesToTheRunningInstance)
{
    QTemporaryDir folder;
    const QStringList paths{u"/home/user/Weekly.velmora"_s, u"/home/user/Ältere Notizen.vlmd"_s};
    {
        InstanceChannel running(folder.path());
        ASSERT_TRUE(running.becomePrimary());
        EXPECT_EQ(handOver(running, folder.path(), paths), paths);
        EXPECT_EQ(handOver(running, folder.path(), {}), QStringList()) << "a start without files";
    }
    InstanceChannel next(folder.path());
    EXPECT_TRUE(next.becomePrimary()) << "the lock went with the instance that held it";
}

TEST(InstanceChannel, TheSocketOfACrashedInstanceIsReplaced)
{
    QTemporaryDir folder;
    ASSERT_TRUE(leaveSocketWithoutListener(folder.filePath(u"velmora.socket"_s)));
    QFile staleLock(folder.filePath(u"velmora.lock"_s));
    ASSERT_TRUE(staleLock.open(QIODevice::WriteOnly));

    InstanceChannel running(folder.path());
    ASSERT_TRUE(running.becomePrimary());
    const QStringList paths{u"/tmp/x.velmora"_s};
    EXPECT_EQ(handOver(running, folder.path(), paths), paths);
}

} // namespace
