/*
 * Copies, links, moves, replaces and removes files on Linux, partly through Qt and partly through
 * system calls, and describes failures with the KXError that error() builds. The variants of
 * copyFile() open their source first and hand the descriptor to copyOpenFile(), which creates the
 * destination, tries a clone and falls back to copyBytes(). moveFile() and linkOrCopyFile() try
 * the cheap call first and end in copyFile() when it does not serve. Files below a folder's
 * descriptor are reached through openWithoutLinks(), which linkFile() shares with the copy.
 */
#include "model/filesystem.h"

#include "kit/kxerror.h"
#include "kit/privatetemporaryfolder.h"
#include "model/filedescriptor.h"
#include "model/filesystemcalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString systemErrorText(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// Whether a failure to set a file's mode says that the file system keeps no modes (FAT,
// many shares) rather than that something went wrong.
bool modesAreNotKept(int error)
{
    // For these errors copyOpenFile() goes on with the mode the file was created with; another
    // errno ends the copy.
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

// Copies the rest of one open file into another, a slice at a time so that a stop is seen
// soon: inside the kernel where it can, else through a buffer. Answers 0, or the errno of the
// failure (ECANCELED when stopped).
int copyBytes(int source, int destination, const std::stop_token& stop)
{
    // The stop is looked at between slices, so these sizes bound how much is copied after a
    // request. A file of 20 MiB takes at least four kernel calls: 8, 8 and 4 MiB, then one that
    // copies 0 and ends the loop.
    constexpr size_t kernelSlice = 8 * 1024 * 1024;
    constexpr size_t bufferSize = 1024 * 1024;
    bool inKernel = true;
    std::vector<char> buffer;
    while (!stop.stop_requested()) {
        if (inKernel) {
            // Null offsets make the call move both files' own positions, so the buffered path can
            // take over in the middle of a file where the kernel stopped.
            const ssize_t copied =
                ::copy_file_range(source, nullptr, destination, nullptr, kernelSlice, 0);
            if (copied >= 0 || errno == EINTR) {
                // Zero is the end of the source; an interrupted call, which gives -1, goes round
                // again.
                if (copied == 0)
                    return 0;
                continue;
            }
            // Between these file systems, or on this kernel, the bytes pass through a buffer.
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return errno;
            // The switch is made once and for the rest of the file, and the buffer takes up memory
            // only from here on.
            inKernel = false;
            buffer.resize(bufferSize);
        }
        const ssize_t read = ::read(source, buffer.data(), buffer.size());
        if (read == 0)
            return 0;
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write may take less than it was given: of 1000 bytes read, a first step of 600 leaves
        // 400 to write from offset 600.
        for (ssize_t written = 0; written < read;) {
            const ssize_t step =
                ::write(destination, buffer.data() + written, size_t(read - written));
            if (step < 0 && errno != EINTR)
                return errno;
            // An interrupted write gives -1, which counts as no bytes, so the same piece is tried
            // again.
            written += std::max<ssize_t>(step, 0);
        }
    }
    // Reached only by a stop, also by one requested before the first slice.
    return ECANCELED;
}

} // namespace

const QString FileSystem::errorDomain = u"VLFileErrorDomain"_s;

bool FileSystem::fileExists(const QString& path)
{
    // A link counts by its target, so a dangling one answers false.
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool FileSystem::isRegularFileWithoutLinks(const QString& path, int folderLevels)
{
    const QFileInfo file(path);
    // isFile() follows a link to its target, so the link itself has to be asked about separately.
    if (!file.isFile() || file.isSymLink())
        return false;
    // Walks upwards from the enclosing folder: for /a/b/c/f.txt and two levels it checks /a/b/c
    // and then /a/b, but not /a.
    QDir folder = file.absoluteDir();
    for (int level = 0; level < folderLevels; ++level) {
        if (QFileInfo(folder.absolutePath()).isSymLink())
            return false;
        folder.setPath(QFileInfo(folder.absolutePath()).absolutePath());
    }
    return true;
}

bool FileSystem::isSameFile(const QString& first, const QString& second)
{
    const QString canonical = QFileInfo(first).canonicalFilePath();
    // The canonical path of a missing file is empty, so without the first test two missing files
    // would count as the same.
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
}

bool FileSystem::makeFolder(const QString& path, KXError* error)
{
    if (QDir().mkpath(path))
        return true;
    KXError::report(error,
                    FileSystem::error(CannotCreateFolder, u"Cannot create the folder"_s, path));
    return false;
}

bool FileSystem::removeFile(const QString& path, KXError* error)
{
    QFile file(path);
    if (file.remove())
        return true;
    KXError::report(error, FileSystem::error(CannotRemove, file.errorString(), path));
    return false;
}

bool FileSystem::copyFile(const QString& from, const QString& to, KXError* error)
{
    // An empty stop token never asks for a stop.
    return copyFile(from, to, error, {});
}

bool FileSystem::copyFile(const QString& from, const QString& to, KXError* error,
                          std::stop_token stop)
{
    // Not blocking: a pipe put in the file's place must not hold the copy.
    const FileDescriptor source(
        ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    // A failed open needs no check here: copyOpenFile() reports a negative descriptor as
    // NoSuchFile.
    return copyOpenFile(source.get(), from, to, error, std::move(stop));
}

namespace {

// A file below the folder, every folder on the way and the file itself opened without following
// a link; the folder that holds it goes into parent.
FileDescriptor openWithoutLinks(const FileSystem::FileInFolder& file, FileDescriptor& parent)
{
    // O_NOFOLLOW guards only the last component of a path, so each name is opened by itself: for
    // "a/b/c.txt", a is opened from the folder, b from a, and c.txt from b.
    const QStringList names = file.path.split(u'/');
    // A duplicate, because parent closes what it holds at each step down, and the caller's
    // descriptor must stay open.
    parent = FileDescriptor(::fcntl(file.folder, F_DUPFD_CLOEXEC, 0));
    for (qsizetype index = 0; parent.isValid() && index + 1 < names.size(); ++index)
        parent = FileDescriptor(::openat(parent.get(), QFile::encodeName(names[index]).constData(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return FileDescriptor(
        parent.isValid() ? ::openat(parent.get(), QFile::encodeName(names.constLast()).constData(),
                                    O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)
                         : -1);
}

} // namespace

FileSystem::Linking FileSystem::linkFile(const FileInFolder& from, const QString& to,
                                         KXError* error)
{
    // Filled by openWithoutLinks() and kept open, since the link below is made from a name inside
    // this folder.
    FileDescriptor folder;
    const FileDescriptor source = openWithoutLinks(from, folder);
    struct stat status = {};
    if (!source.isValid() || ::fstat(source.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        KXError::report(error, FileSystem::error(NoSuchFile, u"No such file"_s, from.shownPath));
        return Linking::Unreachable;
    }
    const QByteArray target = QFile::encodeName(to);
    if (FileSystemCalls::current().linkat(
            folder.get(), QFile::encodeName(from.path.section(u'/', -1)).constData(), AT_FDCWD,
            target.constData(), 0) != 0)
        return Linking::NotLinked;
    // The link is to the file opened, unless its name was replaced meanwhile.
    struct stat linked = {};
    // linkat() goes by name, not by the open descriptor, so device and inode are compared with
    // those read from the descriptor. When they differ, the new link is taken away again and the
    // destination is free for a copy.
    if (::lstat(target.constData(), &linked) == 0 && linked.st_dev == status.st_dev &&
        linked.st_ino == status.st_ino)
        return Linking::Linked;
    ::unlink(target.constData());
    return Linking::NotLinked;
}

bool FileSystem::copyFile(const FileInFolder& from, const QString& to, KXError* error)
{
    FileDescriptor folder;
    const FileDescriptor source = openWithoutLinks(from, folder);
    return copyOpenFile(source.get(), from.shownPath, to, error, {});
}

bool FileSystem::copyOpenFile(int source, const QString& from, const QString& to, KXError* error,
                              std::stop_token stop)
{
    struct stat status = {};
    // The open descriptor is examined rather than the path, so the file checked is the very one
    // whose bytes are copied.
    if (source < 0 || ::fstat(source, &status) != 0 || !S_ISREG(status.st_mode)) {
        KXError::report(error, FileSystem::error(NoSuchFile, u"No such file"_s, from));
        return false;
    }
    const QByteArray target = QFile::encodeName(to);
    // O_EXCL makes creating the file and finding it absent one step. Mode 0600 keeps other users
    // out until the source's mode is set.
    FileDescriptor destination(
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
    if (destination.get() < 0) {
        const int failure = errno;
        // Returns before the unlink further down, which must only remove a file created by this
        // call.
        KXError::report(error, failure == EEXIST
                                   ? FileSystem::error(Exists, u"The file exists already"_s, to)
                                   : FileSystem::error(CannotCopy, systemErrorText(failure), to));
        return false;
    }
    // Only the permission bits are carried over: 04755 becomes 0755, without the set-user-ID bit.
    // Unlike the mode given to open(), this one is not cut by the umask.
    int failure =
        FileSystemCalls::current().fchmod(destination.get(), status.st_mode & 0777) == 0 ||
                modesAreNotKept(errno)
            ? 0
            : errno;
    // A successful clone leaves nothing to copy. When a stop is already requested the clone is
    // skipped, and copyBytes() answers ECANCELED at once.
    if (failure == 0 && (stop.stop_requested() || ::ioctl(destination.get(), FICLONE, source) != 0))
        failure = copyBytes(source, destination.get(), stop);
    // Closing may report a write that failed late, so it counts as a failure of the copy, but an
    // earlier errno is kept.
    if (!destination.close() && failure == 0)
        failure = errno;
    if (failure == 0)
        return true;
    ::unlink(target.constData());
    KXError::report(error, FileSystem::error(CannotCopy,
                                             failure == ECANCELED ? u"The copy was stopped"_s
                                                                  : systemErrorText(failure),
                                             to));
    return false;
}

bool FileSystem::moveFile(const QString& from, const QString& to, KXError* error)
{
    // rename() would silently replace an existing file.
    if (fileExists(to)) {
        KXError::report(error, FileSystem::error(Exists, u"The file exists already"_s, to));
        return false;
    }
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (errno != EXDEV) {
        KXError::report(error, FileSystem::error(CannotWrite, systemErrorText(errno), to));
        return false;
    }
    // The original is removed only after the copy succeeded, so a failed copy loses nothing.
    return copyFile(from, to, error) && removeFile(from, error);
}

bool FileSystem::replaceFile(const QString& from, const QString& to, KXError* error)
{
    QFile source(from);
    if (!QFileInfo(from).isFile() || !source.open(QIODevice::ReadOnly)) {
        KXError::report(error, FileSystem::error(NoSuchFile, u"No such file"_s, from));
        return false;
    }
    QSaveFile destination(to);
    // Writing beside a file of a folder we may not write to must fail, not write in place.
    destination.setDirectWriteFallback(false);
    if (!destination.open(QIODevice::WriteOnly)) {
        KXError::report(error, FileSystem::error(CannotWrite, destination.errorString(), to));
        return false;
    }
    constexpr qint64 chunkSize = 64 * 1024;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(chunkSize);
        // read() gives an empty array for a failure too, so error() has to tell the two apart.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            KXError::report(error, FileSystem::error(CannotRead, source.errorString(), from));
            return false;
        }
        if (destination.write(chunk) != chunk.size()) {
            KXError::report(error, FileSystem::error(CannotWrite, destination.errorString(), to));
            return false;
        }
    }
    // Only commit() puts the new file in place; the returns above leave without it, and the
    // destination keeps its old content.
    if (!destination.commit()) {
        KXError::report(error, FileSystem::error(CannotWrite, destination.errorString(), to));
        return false;
    }
    return true;
}

bool FileSystem::linkOrCopyFile(const QString& from, const QString& to, KXError* error)
{
    // Whatever keeps the file system from linking (none, across file systems, too many
    // links), a copy does.
    if (FileSystemCalls::current().linkat(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                                          QFile::encodeName(to).constData(), 0) == 0)
        return true;
    // An existing destination also fails to link and comes here, where the copy refuses it as
    // well.
    return copyFile(from, to, error);
}

bool FileSystem::syncToDisk(const QString& path, KXError* error)
{
    // Opening for reading is enough for fsync(), and it is the only way to open a folder.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // Kept before close(), which may change errno.
    const int failure = errno;
    if (fd >= 0)
        ::close(fd);
    if (synced)
        return true;
    KXError::report(error, FileSystem::error(CannotWrite, systemErrorText(failure), path));
    return false;
}

QString FileSystem::makePrivateTemporaryFolder()
{
    const QString parent = kx::privateTemporaryFolder();
    if (parent.isEmpty())
        return {};
    QTemporaryDir folder(parent + u"/XXXXXX"_s);
    if (!folder.isValid())
        return {};
    // Otherwise the destructor would delete the folder on return.
    folder.setAutoRemove(false);
    return folder.path();
}

QString FileSystem::pathExtension(const QString& path)
{
    const QString name = path.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // "report.tar.gz" gives "gz"; ".profile" has its dot at 0 and gives "".
    return dot > 0 ? name.mid(dot + 1) : u""_s;
}

QString FileSystem::deletingPathExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A slash after the last dot means the dot belongs to a folder, so "a.b/c" stays as it is,
    // while "report.tar.gz" becomes "report.tar".
    return dot > 0 && !name.mid(dot).contains(u'/') ? name.left(dot) : name;
}

bool FileSystem::isSingleComponentName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar ch : name) {
        // The backslash is refused too, although Linux allows it in names.
        if (ch == u'/' || ch == u'\\' || ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return false;
    }
    return true;
}

KXError FileSystem::error(ErrorCode code, const QString& description, const QString& path)
{
    QVariantMap userInfo;
    // Reads like "No such file: /a/b.txt".
    userInfo.insert(KXError::localizedDescriptionKey, QString(description + u": "_s + path));
    return KXError(errorDomain, code, userInfo);
}
