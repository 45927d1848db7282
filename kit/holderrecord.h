#pragma once

#include <QByteArray>

#include <sys/types.h>

// What a process writes into the mark of a folder it holds, so that another process can tell
// whether the holder has ended: a lock alone tells nothing where the file system refuses locks
// or keeps them on each machine only (a network folder without a lock manager). The record
// names this machine (its id and its host name, since cloned machines share an id), its boot,
// the pid namespace (a container on this machine sees other processes), the process and its
// start.
namespace kx {

// Whether an flock that failed with this errno failed because the file system keeps no locks,
// rather than because another process holds the lock or the file is unusable.
bool locksAreRefused(int error);

// The record of a process of this machine that runs; empty when no such process can be seen.
QByteArray holderRecord(pid_t process);
// The record of this process.
const QByteArray& thisHolderRecord();
// The record that the mark open at that descriptor holds; empty when it holds none.
QByteArray readHolderRecord(int mark);

enum class RecordedHolder {
    // A process known to have ended: one of this machine (its id and its host name both) in an
    // earlier boot, or one of this boot and this pid namespace that no longer runs.
    Ended,
    ThisProcess,
    // Anything else may still be in use: a process that runs, one of another machine, host
    // name or pid namespace, a record without all of these (as an older version wrote it), or
    // no record at all.
    MayRun,
};
// Who the record that a mark holds names.
RecordedHolder recordedHolder(const QByteArray& record);

} // namespace kx
