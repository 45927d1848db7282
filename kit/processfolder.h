#pragma once

#include <QMutex>
#include <QString>

#include <sys/file.h>

namespace kx {

// A folder of this process's own inside a parent folder: readable by its user only, named
// "<prefix>XXXXXX" and marked as in use by a lock on a file inside it, which ends with the
// process, and by the process's record in that file (kit/holderrecord.h). A later process takes
// the folder only when nobody holds the lock and the record says that its process has ended:
// where locks are kept on each machine only (a network home without a lock manager), a free
// lock tells nothing of other machines. Where the file system refuses locks, the folder is still
// made, and the record alone tells. Any thread.
class ProcessFolder
{
public:
    // Where the folder goes, asked each time it is needed; made when missing.
    using ParentFolder = QString (*)();
    // How a lock is taken: flock, or what a test puts in its place.
    using LockCall = int (*)(int descriptor, int operation);

    ProcessFolder(ParentFolder parent, const QString& prefix, LockCall lock = ::flock);
    ~ProcessFolder();
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    // The folder, made at the first call (and at the first call after a removal); empty when it
    // cannot be made or marked.
    QString path();
    // Removes the folder with everything in it.
    void remove();
    // Removes this user's folders of this kind whose lock no process holds (or where locks are
    // refused) and whose recorded process is known to have ended. Folders of other users stay,
    // and so does every folder whose process may still run, however old: one of another
    // machine or container, one still being made, or one whose holder cannot be told.
    void removeStale() const;

private:
    const ParentFolder m_parent;
    const QString m_prefix;
    const LockCall m_lockCall;
    QMutex m_mutex;
    QString m_path;
    int m_lock = -1;
};

} // namespace kx
