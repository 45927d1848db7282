#include "document/folderhold.h"

#include "kit/holderrecord.h"
#include "model/filesystemcalls.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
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

// Whether the holder recorded in the mark has ended, this process counting as ended when it
// has the mark open nowhere else.
bool holderHasEnded(int mark)
{
    char buffer[256];
    const ssize_t size = ::pread(mark, buffer, sizeof buffer, 0);
    switch (kx::recordedHolder(QByteArray(buffer, std::max<ssize_t>(size, 0)))) {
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
    FileDescriptor mark(
        ::openat(folder, markName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!mark.isValid())
        return {};
    switch (lockMark(mark.get())) {
    case Lock::Taken:
    case Lock::Refused: {
        // The new mark is empty: its record is written once, never truncated and written
        // again (a FUSE file system for FAT was seen to hang on that sequence).
        const QByteArray line = kx::thisHolderRecord() + '\n';
        [[maybe_unused]] const ssize_t written =
            ::write(mark.get(), line.constData(), size_t(line.size()));
        return FolderHold(std::move(mark));
    }
    case Lock::HeldElsewhere:
        return {};
    case Lock::Failed:
        break;
    }
    const int failure = errno;
    mark = FileDescriptor();
    FileSystemCalls::current().unlinkat(folder, markName, 0);
    errno = failure;
    return {};
}

FolderHold FolderHold::takeOver(int folder)
{
    FileDescriptor mark(::openat(folder, markName, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!mark.isValid())
        return errno == ENOENT ? markNew(folder) : FolderHold();
    const Lock lock = lockMark(mark.get());
    if (lock == Lock::HeldElsewhere || lock == Lock::Failed ||
        (lock == Lock::Refused && !holderHasEnded(mark.get())))
        return {};
    // The ended holder's mark gives way to a new one, written once rather than truncated and
    // written again. Without locks, the first to move the ended holder's mark aside takes the
    // folder over; a mark that another process put there meanwhile goes back.
    const QByteArray aside = markName + QByteArray("-") +
                             QByteArray::number(QRandomGenerator::system()->generate64(), 36);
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
