#include "kit/processfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

// Locked by the folder's process while it lives. It holds that process's id, written once the
// lock is taken, so that a lock file without content belongs to a folder still being made.
const QString lockFileName = u".lock"_s;

// The descriptor holding the lock of the folder's lock file, taken without waiting; -1 when
// the file is missing (and not to be made) or another descriptor holds the lock. The
// descriptor is not inherited by the programs the application starts.
int lockFolder(const QString& folder, bool make)
{
    const QByteArray path = QFile::encodeName(folder + u'/' + lockFileName);
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (make ? O_CREAT | O_EXCL : 0);
    const int descriptor = ::open(path.constData(), flags, 0600);
    if (descriptor < 0)
        return -1;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

bool hasContent(int descriptor)
{
    char byte = 0;
    return ::pread(descriptor, &byte, 1, 0) == 1;
}

} // namespace

ProcessFolder::ProcessFolder(ParentFolder parent, const QString& prefix)
    : m_parent(parent)
    , m_prefix(prefix)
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
    const int lock = lockFolder(made.path(), true);
    if (lock < 0)
        return {};
    const QByteArray processId = QByteArray::number(qint64(::getpid()));
    if (::write(lock, processId.constData(), size_t(processId.size())) != processId.size()) {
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
        const int lock = lockFolder(folder.absoluteFilePath(), false);
        if (lock < 0)
            continue;
        if (hasContent(lock))
            QDir(folder.absoluteFilePath()).removeRecursively();
        ::close(lock);
    }
}

} // namespace kx
