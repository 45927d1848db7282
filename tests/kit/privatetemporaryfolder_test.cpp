/*
 * Checks how a process's private temporary folder is made and removed, and which folders left by
 * other processes a sweep clears. The fixture points TMPDIR at a directory of its own, so that the
 * sweep meets only folders the test put there. Tests build leftovers with makeFolder, mark one as
 * in use with holdLock, run the sweep and then look at what is still on disk.
 */
#include "kit/privatetemporaryfolder.h"
#include "kit/vlcommon.h"
#include "tests/support/holderrecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The private folder made in a temporary location of the test's own.
class PrivateTemporaryFolderTest : public ::testing::Test
{
protected:
    // The private folder is kept for the whole process, so one made earlier has to go before
    // TMPDIR changes; otherwise the next path could still lie in the old location.
    PrivateTemporaryFolderTest()
    {
        kx::removePrivateTemporaryFolder();
        qputenv("TMPDIR", location.path().toUtf8());
    }
    ~PrivateTemporaryFolderTest() override
    {
        kx::removePrivateTemporaryFolder();
        // A null value means TMPDIR was not set at all, which differs from set but empty, so it is
        // unset again.
        if (m_savedLocation.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedLocation);
        for (const int descriptor : m_locks)
            ::close(descriptor);
    }

    // A folder as another process of this user leaves it, its lock file holding the text.
    QString makeFolder(const QString& name, const QByteArray& lockText)
    {
        const QString path = location.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        QFile lock(path + u"/.lock"_s);
        EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(lockText);
        QFile content(path + u"/Minutes.pdf"_s);
        EXPECT_TRUE(content.open(QIODevice::WriteOnly));
        return path;
    }
    // Holds the folder's lock as its running process does.
    void holdLock(const QString& folder)
    {
        // An flock belongs to the open file description, so it conflicts with a lock attempt
        // through a separate open, even in this same process. Closing the descriptor would drop
        // the lock, so it stays in m_locks until the destructor.
        const int descriptor =
            ::open(QFile::encodeName(folder + u"/.lock"_s).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::flock(descriptor, LOCK_EX | LOCK_NB), 0);
        m_locks << descriptor;
    }

    QTemporaryDir location;

private:
    // Initialised before the constructor body runs, so it holds the value from before qputenv
    // replaced it.
    QByteArray m_savedLocation = qgetenv("TMPDIR");
    QList<int> m_locks;
};

TEST_F(PrivateTemporaryFolderTest, QuitRemovesTheFolderWithItsFiles)
{
    const QString mail = kx::pathForTemporaryFile(u"Mail"_s, u".eml"_s);
    const QString folder = QFileInfo(mail).absolutePath();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(location.path()).absoluteFilePath());
    QFile file(mail);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    kx::removePrivateTemporaryFolder();
    EXPECT_FALSE(QFileInfo::exists(folder));
    const QString next = kx::pathForTemporaryFile(u"Mail"_s, u".eml"_s);
    EXPECT_NE(QFileInfo(next).absolutePath(), folder);
    EXPECT_TRUE(QFileInfo(QFileInfo(next).absolutePath()).isDir())
        << "a new folder for later files";
}

// Only this user's folders whose process is known to have ended go.
TEST_F(PrivateTemporaryFolderTest, StartRemovesTheFoldersOfEndedProcessesOnly)
{
    const QString ended = makeFolder(u"velmora-ended"_s, HolderRecords::endedInAnEarlierBoot());
    const QString running = makeFolder(u"velmora-running"_s, "4243");
    holdLock(running);
    // An empty lock file names no process, so nothing shows that its owner has ended.
    const QString beingMade = makeFolder(u"velmora-making"_s, "");
    const QString withoutLock = location.filePath(u"velmora-unmarked"_s);
    ASSERT_TRUE(QDir().mkpath(withoutLock));
    const QString own = QFileInfo(kx::pathForTemporaryFile(u"Mail"_s, u".eml"_s)).absolutePath();
    // A link to a folder that looks ended, and a folder that is no folder of this kind.
    const QString target = makeFolder(u"elsewhere"_s, HolderRecords::endedInAnEarlierBoot());
    const QString link = location.filePath(u"velmora-link"_s);
    ASSERT_TRUE(QFile::link(target, link));
    const QString other = makeFolder(u"other-4245"_s, HolderRecords::endedInAnEarlierBoot());

    kx::removeStaleTemporaryFolders();
    EXPECT_FALSE(QFileInfo::exists(ended));
    for (const QString& kept : {running, beingMade, withoutLock, own, target, link, other})
        EXPECT_TRUE(QFileInfo(kept).isDir()) << kept.toStdString();
    // The isDir checks would pass for an emptied folder, so this one makes sure the sweep did not
    // delete files through the link.
    EXPECT_TRUE(QFileInfo::exists(target + u"/Minutes.pdf"_s));
}

TEST_F(PrivateTemporaryFolderTest, StartKeepsTheFoldersOfOtherUsers)
{
    const QString foreign = makeFolder(u"velmora-foreign"_s, HolderRecords::endedInAnEarlierBoot());
    // Only the superuser can give a folder away.
    if (::chown(QFile::encodeName(foreign).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "the folder cannot be given to another user here";
    // The record alone would let this folder go; only its owner speaks for keeping it.
    kx::removeStaleTemporaryFolders();
    EXPECT_TRUE(QFileInfo::exists(foreign + u"/Minutes.pdf"_s));
}

} // namespace
