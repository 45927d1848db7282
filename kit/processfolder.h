#pragma once

#include <QMutex>
#include <QString>

namespace kx {

// A folder of this process's own inside a parent folder: readable by its user only, named
// "<prefix>XXXXXX" and marked as in use by a lock on a file inside it, which ends with the
// process, so that a later process can tell what an ended one left behind. Any thread.
class ProcessFolder
{
public:
    // Where the folder goes, asked each time it is needed; made when missing.
    using ParentFolder = QString (*)();

    ProcessFolder(ParentFolder parent, const QString& prefix);
    ~ProcessFolder();
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    // The folder, made at the first call (and at the first call after a removal); empty when it
    // cannot be made or marked.
    QString path();
    // Removes the folder with everything in it.
    void remove();
    // Removes this user's folders of this kind whose lock no process holds. Folders of other
    // users and of running processes stay, and so does a folder that is still being made or
    // whose lock cannot be told.
    void removeStale() const;

private:
    const ParentFolder m_parent;
    const QString m_prefix;
    QMutex m_mutex;
    QString m_path;
    int m_lock = -1;
};

} // namespace kx
