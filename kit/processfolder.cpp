#include "kit/processfolder.h"

#include "kit/holderrecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

// Locked by the folder's process while it lives. It holds that process's record, written once
// the lock is taken, so that a lock file without content belongs to a folder still being made.
const QString lockFileName = u".lock"_s;

// The folder's lock file, opened and locked without waiting; where the file system refuses
// locks, opened without one. -1 when the file is missing (and not to be made) or another
// descriptor holds the lock. The descriptor is not inherited by the programs the application
// starts.
int lockFolder(const QString& folder, bool make, ProcessFolder::LockCall lockCall)
{
    const QByteArray path = QFile::encodeName(folder + u'/' + lockFileName);
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (make ? O_CREAT | O_EXCL : 0);
    const int descriptor = ::open(path.constData(), flags, 0600);
    if (descriptor < 0 || lockCall(descriptor, LOCK_EX | LOCK_NB) == 0 || locksAreRefused(errno))
        return descriptor;
    ::close(descriptor);
    return -1;
}

} // namespace

ProcessFolder::ProcessFolder(ParentFolder parent, const QString& prefix, LockCall lock)
    : m_parent(parent)
    , m_prefix(prefix)
    , m_lockCall(lock)
{}

ProcessFolder::~ProcessFolder()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

QString ProcessFolder::path()
{
    const QMutexLocker locker(&m_mutex);
    if (!m_path.isEmpty())
        return m_path;
    const QString parent = m_parent();
    if (!QDir().mkpath(parent))
        return {};
    QTemporaryDir made(parent + u'/' + m_prefix + u"XXXXXX"_s);
    if (!made.isValid())
        return {};
    const int lock = lockFolder(made.path(), true, m_lockCall);
    if (lock < 0)
        return {};
    const QByteArray& record = thisHolderRecord();
    if (::write(lock, record.constData(), size_t(record.size())) != record.size()) {
        ::close(lock);
        return {};
    }
    made.setAutoRemove(false);
    m_path = made.path();
    m_lock = lock;
    return m_path;
}

void ProcessFolder::remove()
{
    const QMutexLocker locker(&m_mutex);
    if (m_path.isEmpty())
        return;
    // The lock goes first: a network file system keeps the name of a file still open (as
    // ".nfsXXXX") until it is closed, which would leave the folder behind. No other process's
    // sweep takes the folder meanwhile, since its record names this process, which runs.
    ::close(m_lock);
    QDir(m_path).removeRecursively();
    m_path.clear();
    m_lock = -1;
}

void ProcessFolder::removeStale() const
{
    const QDir parent(m_parent());
    const QFileInfoList folders =
        parent.entryInfoList({m_prefix + u'*'}, QDir::Dirs | QDir::NoSymLinks);
    for (const QFileInfo& folder : folders) {
        if (folder.ownerId() != ::geteuid())
            continue;
        // A lock that nobody holds is not enough where locks are kept on each machine only (a
        // network folder without a lock manager): the record must say that its holder ended.
        const int lock = lockFolder(folder.absoluteFilePath(), false, m_lockCall);
        if (lock < 0)
            continue;
        const bool ended = recordedHolder(readHolderRecord(lock)) == RecordedHolder::Ended;
        ::close(lock);
        if (ended)
            QDir(folder.absoluteFilePath()).removeRecursively();
    }
}

} // namespace kx
