#include "document/folderhold.h"

#include "model/filesystemcalls.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Lock { Taken, HeldElsewhere, Refused, Failed };

Lock lockMark(int mark)
{
    if (FileSystemCalls::current().flock(mark, LOCK_EX | LOCK_NB) == 0)
        return Lock::Taken;
    switch (errno) {
    case EWOULDBLOCK:
        return Lock::HeldElsewhere;
    // The file system keeps no locks, as a network folder without a lock manager.
    case ENOLCK:
    case EOPNOTSUPP:
    case ENOSYS:
    case EINVAL:
        return Lock::Refused;
    default:
        return Lock::Failed;
    }
}

// When the process of that number started, in clock ticks since the boot; empty when it has
// ended and only waits to be reaped, nullopt when no such process can be seen.
std::optional<QByteArray> processStart(pid_t process)
{
    QFile status(u"/proc/%1/stat"_s.arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = status.readAll();
    // The name in brackets may hold blanks and brackets; the state is the first field after
    // it, the start the 20th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() <= 19)
        return std::nullopt;
    return fields.at(0) == "Z" || fields.at(0) == "X" ? QByteArray() : fields.at(19);
}

// This machine, its boot, this process and its start, as a mark records its holder.
const QByteArray& thisHolder()
{
    static const QByteArray holder = QSysInfo::machineUniqueId() + ' ' + QSysInfo::bootUniqueId() +
                                     ' ' + QByteArray::number(::getpid()) + ' ' +
                                     processStart(::getpid()).value_or(QByteArray());
    return holder;
}

// Left without a record when it cannot be written: where the file system keeps no locks,
// nobody can then tell that the holder ended, and the folder stays as it is.
void recordHolder(int mark)
{
    const QByteArray line = thisHolder() + '\n';
    if (::ftruncate(mark, 0) == 0) {
        [[maybe_unused]] const ssize_t written =
            ::pwrite(mark, line.constData(), size_t(line.size()), 0);
    }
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

// Whether the holder recorded in the mark has ended: a process of this machine that no longer
// runs, or ran before the machine started again, or this process without the mark open. A
// holder of another machine, or none recorded, cannot be told to have ended.
bool holderHasEnded(int mark)
{
    char buffer[256];
    const ssize_t size = ::pread(mark, buffer, sizeof buffer, 0);
    const QList<QByteArray> holder =
        QByteArray(buffer, std::max<ssize_t>(size, 0)).trimmed().split(' ');
    const QList<QByteArray> self = thisHolder().split(' ');
    if (holder.size() != 4 || holder.at(0).isEmpty() || holder.at(0) != self.at(0))
        return false;
    if (holder.at(1) != self.at(1))
        return true;
    if (holder.at(2) == self.at(2) && holder.at(3) == self.at(3))
        return !isOpenElsewhereInThisProcess(mark);
    bool isNumber = false;
    const pid_t process = holder.at(2).toInt(&isNumber);
    if (!isNumber || process <= 0)
        return false;
    if (const auto start = processStart(process))
        return *start != holder.at(3);
    return ::kill(process, 0) != 0 && errno == ESRCH;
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
    case Lock::Refused:
        recordHolder(mark.get());
        return FolderHold(std::move(mark));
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
    switch (lockMark(mark.get())) {
    case Lock::Taken:
        recordHolder(mark.get());
        return FolderHold(std::move(mark));
    case Lock::Refused:
        break;
    case Lock::HeldElsewhere:
    case Lock::Failed:
        return {};
    }
    if (!holderHasEnded(mark.get()))
        return {};
    // Without locks, the first to move the ended holder's mark aside takes the folder over;
    // a mark that another process put there meanwhile goes back.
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
