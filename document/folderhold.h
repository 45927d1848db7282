#pragma once

#include "model/filedescriptor.h"

#include <sys/stat.h>

// Marks a hidden folder beside a package as held by this process, through its file "held": an
// flock on it, and the holder's record (kit/holderrecord.h) written into it. A folder counts as
// no longer in use only when nobody holds the lock and the record says that the holder has
// ended, since where locks are kept on each machine only (a network folder without a lock
// manager) a free lock tells nothing of other machines. Where the file system refuses locks,
// the hold goes on without one, and the record alone tells.
class FolderHold
{
public:
    // The mark's name in the folder.
    static constexpr const char* markName = "held";

    FolderHold() = default;
    // Marks a folder that this process has just made. Invalid, with errno, when it cannot:
    // EEXIST when another process took the new folder for a leftover meanwhile.
    static FolderHold markNew(int folder);
    // Takes over the mark of a folder whose holder is known to have ended; one without a mark
    // is taken by whoever marks it. Invalid when the folder may be in use.
    static FolderHold takeOver(int folder);

    bool isValid() const { return m_mark.isValid(); }
    // The mark's status as the file system shows it: its owner is the one that the file
    // system shows for this user's new files. False with errno when it cannot be read.
    bool markStatus(struct stat& status) const;
    // Gives up the hold and removes the mark. Some file systems keep the name of a file that
    // is still open until it is closed, so the mark goes after everything else in the folder.
    void release(int folder);

private:
    explicit FolderHold(FileDescriptor mark);

    FileDescriptor m_mark;
};
