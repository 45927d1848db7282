#include "kit/processfolder.h"

#include "kit/holderrecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

// Locked by the folder's process while it lives. It holds that process's record, written once
// the lock is taken, so that a lock file without content belongs to a folder still being made.
const QString lockFileName = u".lock"_s;

enum class Lock { Taken, Refused, Unavailable };

struct LockFile
{
    int descriptor = -1;
    Lock state = Lock::Unavailable;
};

// The folder's lock file, opened and locked without waiting; where the file system refuses
// locks, opened without one. Unavailable, with no descriptor, when the file is missing (and not
// to be made) or another descriptor holds the lock. The descriptor is not inherited by the
// programs the application starts.
LockFile lockFolder(const QString& folder, bool make, ProcessFolder::LockCall lockCall)
{
    const QByteArray path = QFile::encodeName(folder + u'/' + lockFileName);
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (make ? O_CREAT | O_EXCL : 0);
    const int descriptor = ::open(path.constData(), flags, 0600);
    if (descriptor < 0)
        return {};
    if (lockCall(descriptor, LOCK_EX | LOCK_NB) == 0)
        return {descriptor, Lock::Taken};
    if (locksAreRefused(errno))
        return {descriptor, Lock::Refused};
    ::close(descriptor);
    return {};
}

QByteArray content(int descriptor)
{
    char buffer[256];
    const ssize_t size = ::pread(descriptor, buffer, sizeof buffer, 0);
    return QByteArray(buffer, std::max<ssize_t>(size, 0));
}

// Whether a folder whose lock file this is was left by a process that has ended.
bool isLeftBehind(const LockFile& file)
{
    switch (file.state) {
    case Lock::Taken:
        return !content(file.descriptor).isEmpty();
    case Lock::Refused:
        return recordedHolder(content(file.descriptor)) == RecordedHolder::Ended;
    case Lock::Unavailable:
        break;
    }
    return false;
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
    const int lock = lockFolder(made.path(), true, m_lockCall).descriptor;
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
    // Locked until it is gone, so that no other process's sweep takes it meanwhile.
    QDir(m_path).removeRecursively();
    ::close(m_lock);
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
        const LockFile lock = lockFolder(folder.absoluteFilePath(), false, m_lockCall);
        if (isLeftBehind(lock))
            QDir(folder.absoluteFilePath()).removeRecursively();
        if (lock.descriptor >= 0)
            ::close(lock.descriptor);
    }
}

} // namespace kx
