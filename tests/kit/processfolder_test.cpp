#include "kit/holderrecord.h"
#include "kit/processfolder.h"
#include "tests/support/holderrecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString& parentFolder()
{
    static QString folder;
    return folder;
}

QString parent()
{
    return parentFolder();
}

// A file system that keeps no locks, as a network home without a lock manager.
int refuseLocks(int, int)
{
    errno = ENOLCK;
    return -1;
}

QByteArray lockText(const QString& folder)
{
    QFile lock(folder + u"/.lock"_s);
    return lock.open(QIODevice::ReadOnly) ? lock.readAll() : QByteArray("(unreadable)");
}

struct Locks
{
    const char* name;
    kx::ProcessFolder::LockCall call;
    friend void PrintTo(const Locks& locks, std::ostream* out) { *out << locks.name; }
};

class ProcessFolderSweep : public ::testing::TestWithParam<Locks>
{};

// Whether locks are granted (where they may be kept on each machine only, as on a network home
// mounted without a lock manager) or refused, the process's folder is made, and a sweep takes
// only the folders whose recorded process is known to have ended; every folder whose process
// may still run stays, however old: one of another machine, of a cloned machine with another
// host name, of a container on this machine, or recorded as an older version did.
TEST_P(ProcessFolderSweep, TakesOnlyTheFoldersOfProcessesKnownToHaveEnded)
{
    QTemporaryDir location;
    ASSERT_TRUE(location.isValid());
    parentFolder() = location.path();
    kx::ProcessFolder folder(parent, u"velmora-"_s, GetParam().call);

    const QString own = folder.path();
    ASSERT_FALSE(own.isEmpty()) << "no folder";
    EXPECT_EQ(lockText(own), kx::thisHolderRecord());

    const HolderRecords records;
    for (const auto& leftover : records.all()) {
        const QString path = location.filePath(u"velmora-"_s + QString::fromLatin1(leftover.name));
        ASSERT_TRUE(QDir().mkpath(path));
        QFile lock(path + u"/.lock"_s);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(leftover.text);
    }

    folder.removeStale();
    for (const auto& leftover : records.all()) {
        const QString path = location.filePath(u"velmora-"_s + QString::fromLatin1(leftover.name));
        EXPECT_EQ(QFileInfo::exists(path), !leftover.ended) << leftover.name;
    }
    EXPECT_TRUE(QFileInfo::exists(own)) << "this process's own folder went";

    folder.remove();
    EXPECT_FALSE(QFileInfo::exists(own));
}

INSTANTIATE_TEST_SUITE_P(Locks, ProcessFolderSweep,
                         ::testing::Values(Locks{"Granted", ::flock},
                                           Locks{"Refused", refuseLocks}),
                         [](const auto& info) { return std::string(info.param.name); });

// A network file system keeps the name of a file still open (as ".nfsXXXX") until it is
// closed, and so would keep the folder: the lock file is closed before its name goes.
TEST(ProcessFolder, RemovingClosesTheLockFileBeforeItsNameGoes)
{
    QTemporaryDir location;
    ASSERT_TRUE(location.isValid());
    parentFolder() = location.path();
    kx::ProcessFolder folder(parent, u"velmora-"_s);
    const QString own = folder.path();
    ASSERT_FALSE(own.isEmpty());
    const int events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(events, 0);
    ASSERT_GE(::inotify_add_watch(events, QFile::encodeName(own).constData(), IN_CLOSE | IN_DELETE),
              0);

    folder.remove();
    EXPECT_FALSE(QFileInfo::exists(own));
    QStringList seen;
    alignas(inotify_event) char buffer[4096];
    const ssize_t size = ::read(events, buffer, sizeof buffer);
    for (ssize_t at = 0; at < size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && QByteArray(event->name) == ".lock")
            seen << ((event->mask & IN_DELETE) ? u"removed"_s : u"closed"_s);
        at += ssize_t(sizeof(inotify_event) + event->len);
    }
    ::close(events);
    EXPECT_EQ(seen, (QStringList{u"closed"_s, u"removed"_s}));
}

} // namespace
