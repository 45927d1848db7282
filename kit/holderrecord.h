#pragma once

#include <QByteArray>

#include <sys/types.h>

// What a process writes into the mark of a folder it holds, so that where the file system
// keeps no locks (a network folder without a lock manager) another process can still tell
// whether the holder has ended: this machine, its boot, the process and its start.
namespace kx {

// Whether an flock that failed with this errno failed because the file system keeps no locks,
// rather than because another process holds the lock or the file is unusable.
bool locksAreRefused(int error);

// The record of a process of this machine that runs; empty when no such process can be seen.
QByteArray holderRecord(pid_t process);
// The record of this process.
const QByteArray& thisHolderRecord();

enum class RecordedHolder {
    // A process of this machine that no longer runs, or ran before the machine started again.
    Ended,
    ThisProcess,
    // A process that runs, one of another machine, or no record at all: it may be in use.
    MayRun,
};
// Who the record that a mark holds names.
RecordedHolder recordedHolder(const QByteArray& record);

} // namespace kx
