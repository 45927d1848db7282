#include "kit/holderrecord.h"
#include "kit/processfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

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

// Where locks are refused, the process's folder is still made, and a sweep tells the folders
// left behind by the processes recorded in them: it takes those of ended processes of this
// machine and keeps every folder whose process may still run.
TEST(ProcessFolder, WhereLocksAreRefusedASweepTakesOnlyTheFoldersOfEndedProcesses)
{
    QTemporaryDir location;
    ASSERT_TRUE(location.isValid());
    parentFolder() = location.path();
    kx::ProcessFolder folder(parent, u"velmora-"_s, refuseLocks);

    const QString own = folder.path();
    ASSERT_FALSE(own.isEmpty()) << "no folder where locks are refused";
    EXPECT_EQ(lockText(own), kx::thisHolderRecord());

    QProcess running;
    running.start(u"sleep"_s, {u"30"_s});
    ASSERT_TRUE(running.waitForStarted());
    const QByteArray machine = QSysInfo::machineUniqueId();
    const QByteArray boot = QSysInfo::bootUniqueId();
    const QByteArray thisProcess = QByteArray::number(QCoreApplication::applicationPid());
    struct Case
    {
        const char* name;
        QByteArray record;
        bool leftBehind;
    };
    const Case cases[] = {
        {"before the last boot", machine + " another-boot " + thisProcess + " 1", true},
        {"a number now used by another process", machine + ' ' + boot + ' ' + thisProcess + " 1",
         true},
        {"a running process", kx::holderRecord(pid_t(running.processId())), false},
        {"another machine", "another-machine " + boot + ' ' + thisProcess + " 1", false},
        {"still being made", "", false},
        {"an older version's process number", thisProcess, false},
    };
    for (const Case& leftover : cases) {
        const QString path = location.filePath(u"velmora-"_s + QString::fromLatin1(leftover.name));
        ASSERT_TRUE(QDir().mkpath(path));
        QFile lock(path + u"/.lock"_s);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(leftover.record);
    }

    folder.removeStale();
    for (const Case& leftover : cases) {
        const QString path = location.filePath(u"velmora-"_s + QString::fromLatin1(leftover.name));
        EXPECT_EQ(QFileInfo::exists(path), !leftover.leftBehind) << leftover.name;
    }
    EXPECT_TRUE(QFileInfo::exists(own)) << "this process's own folder went";

    folder.remove();
    EXPECT_FALSE(QFileInfo::exists(own));
    running.kill();
    running.waitForFinished();
}

} // namespace
