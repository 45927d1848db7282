#include "document/folderhold.h"

#include "kit/holderrecord.h"
#include "model/filesystemcalls.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

enum class Lock { Taken, HeldElsewhere, Refused, Failed };

Lock lockMark(int mark)
{
    if (FileSystemCalls::current().flock(mark, LOCK_EX | LOCK_NB) == 0)
        return Lock::Taken;
    if (errno == EWOULDBLOCK)
        return Lock::HeldElsewhere;
    return kx::locksAreRefused(errno) ? Lock::Refused : Lock::Failed;
}

// A name beside the mark, for a mark on its way in or out.
QByteArray nameBesideMark()
{
    return FolderHold::markName + QByteArray("-") +
           QByteArray::number(QRandomGenerator::system()->generate64(), 36);
}

// Left without a record when it cannot be written: where the file system keeps no locks,
// nobody can then tell that the holder ended, and the folder stays as it is.
void recordHolder(int mark)
{
    const QByteArray line = kx::thisHolderRecord() + '\n';
    [[maybe_unused]] const ssize_t written =
        ::pwrite(mark, line.constData(), size_t(line.size()), 0);
}

// Gives the mark written under the draft's name its own name, unless a mark has it already
// (EEXIST).
bool publishMark(int folder, const char* draft)
{
    FileSystemCalls& calls = FileSystemCalls::current();
    if (calls.renameat2(folder, draft, folder, FolderHold::markName, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // Network and FUSE file systems may not keep a rename from replacing a name: the mark is
    // looked for first.
    struct stat status = {};
    if (::fstatat(folder, FolderHold::markName, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return calls.renameat(folder, draft, folder, FolderHold::markName) == 0;
}

// Whether another descriptor of this process is open on the mark.
bool isOpenElsewhereInThisProcess(int mark)
{
    struct stat markStatus = {};
    DIR* descriptors = ::fstat(mark, &markStatus) == 0 ? ::opendir("/proc/self/fd") : nullptr;
    if (!descriptors)
        return true;
    bool open = false;
    while (const dirent* entry = ::readdir(descriptors)) {
        const int descriptor = std::atoi(entry->d_name);
        struct stat status = {};
        open = open || (descriptor != mark && descriptor != ::dirfd(descriptors) &&
                        ::fstat(descriptor, &status) == 0 && status.st_dev == markStatus.st_dev &&
                        status.st_ino == markStatus.st_ino);
    }
    ::closedir(descriptors);
    return open;
}

// Whether the holder recorded in the mark is known to have ended, this process counting as
// ended when it has the mark open nowhere else.
bool holderHasEnded(int mark)
{
    switch (kx::recordedHolder(kx::readHolderRecord(mark))) {
    case kx::RecordedHolder::Ended:
        return true;
    case kx::RecordedHolder::ThisProcess:
        return !isOpenElsewhereInThisProcess(mark);
    case kx::RecordedHolder::MayRun:
        break;
    }
    return false;
}

} // namespace

FolderHold::FolderHold(FileDescriptor mark)
    : m_mark(std::move(mark))
{}

FolderHold FolderHold::markNew(int folder)
{
    // The record is in the mark before the mark has its name, so that a holder cut short at
    // any moment leaves either no mark, and the folder to whoever comes next, or a mark that
    // tells who held it.
    const QByteArray draft = nameBesideMark();
    FileDescriptor mark(::openat(folder, draft.constData(),
                                 O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!mark.isValid())
        return {};
    const Lock lock = lockMark(mark.get());
    if (lock == Lock::Taken || lock == Lock::Refused) {
        recordHolder(mark.get());
        if (publishMark(folder, draft.constData()))
            return FolderHold(std::move(mark));
    }
    const int failure = errno;
    mark = FileDescriptor();
    FileSystemCalls::current().unlinkat(folder, draft.constData(), 0);
    errno = failure;
    return {};
}

FolderHold FolderHold::takeOver(int folder)
{
    FileDescriptor mark(::openat(folder, markName, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!mark.isValid())
        return errno == ENOENT ? markNew(folder) : FolderHold();
    // A lock that nobody holds is not enough where locks are kept on each machine only (a
    // network folder without a lock manager): the record must say that its holder ended.
    const Lock lock = lockMark(mark.get());
    if (lock == Lock::HeldElsewhere || lock == Lock::Failed || !holderHasEnded(mark.get()))
        return {};
    // The first to move the ended holder's mark aside takes the folder over with a mark of its
    // own; a mark that another process put there meanwhile goes back.
    const QByteArray aside = nameBesideMark();
    if (::renameat(folder, markName, folder, aside.constData()) != 0)
        return {};
    struct stat checked = {};
    struct stat moved = {};
    const bool same = ::fstat(mark.get(), &checked) == 0 &&
                      ::fstatat(folder, aside.constData(), &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
                      checked.st_dev == moved.st_dev && checked.st_ino == moved.st_ino;
    mark = FileDescriptor();
    if (!same) {
        ::renameat(folder, aside.constData(), folder, markName);
        return {};
    }
    FileSystemCalls::current().unlinkat(folder, aside.constData(), 0);
    return markNew(folder);
}

bool FolderHold::markStatus(struct stat& status) const
{
    return FileSystemCalls::current().fstat(m_mark.get(), &status) == 0;
}

void FolderHold::release(int folder)
{
    if (!m_mark.isValid())
        return;
    m_mark = FileDescriptor();
    FileSystemCalls::current().unlinkat(folder, markName, 0);
}
