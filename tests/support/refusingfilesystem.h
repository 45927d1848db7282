#pragma once

#include "model/filesystemcalls.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// What a file system refuses of storage's system calls: each refusal is the errno that the
// call answers, 0 lets the call through.
struct FileSystemRefusals
{
    int link = 0;
    int fchmod = 0;
    int flock = 0;
    // Of renameat2 with RENAME_EXCHANGE.
    int exchange = 0;
    // The owner and group that every file shows; 0 shows the real ones.
    uid_t shownOwner = 0;
    // Removing a file that this process still holds open renames it to a hidden name
    // beside it instead, as FUSE file systems do until the file is closed.
    bool keepsOpenFilesOnRemoval = false;
    // Of renameat of a folder.
    int folderRename = 0;
    // Renaming a folder empties it, as a FUSE file system for FAT does.
    bool emptiesRenamedFolders = false;
    // Of fsync of a folder, and of the removal of a folder.
    int folderSync = 0;
    int folderRemoval = 0;
};

// What a FUSE file system for FAT refuses, with renamed folders emptied as one was seen to do.
inline constexpr FileSystemRefusals fatThroughFuse = {.link = EPERM,
                                                      .fchmod = ENOSYS,
                                                      .exchange = EINVAL,
                                                      .keepsOpenFilesOnRemoval = true,
                                                      .emptiesRenamedFolders = true};

// While it lives, storage's system calls answer as a file system that refuses some of them:
// FAT sticks through FUSE (no links, no modes, no exchanging rename, an open file's name kept
// until it is closed, or even renamed folders emptied), a mount that shows every file with
// another owner, a network folder without locks.
class RefusingFileSystem
{
public:
    using Refusals = FileSystemRefusals;

    explicit RefusingFileSystem(const Refusals& refusals)
    {
        s_refusals = refusals;
        FileSystemCalls& calls = FileSystemCalls::current();
        calls.linkat = [](int fromFolder, const char* from, int toFolder, const char* to,
                          int flags) {
            return refuse(s_refusals.link) ? -1 : ::linkat(fromFolder, from, toFolder, to, flags);
        };
        calls.fchmod = [](int file, mode_t mode) {
            return refuse(s_refusals.fchmod) ? -1 : ::fchmod(file, mode);
        };
        calls.flock = [](int file, int operation) {
            return refuse(s_refusals.flock) ? -1 : ::flock(file, operation);
        };
        calls.renameat = [](int fromFolder, const char* from, int toFolder, const char* to) {
            struct stat status = {};
            const bool folder = ::fstatat(fromFolder, from, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                                S_ISDIR(status.st_mode);
            if (folder && refuse(s_refusals.folderRename))
                return -1;
            const int result = ::renameat(fromFolder, from, toFolder, to);
            if (result == 0 && folder && s_refusals.emptiesRenamedFolders) {
                QDir(QString::fromLatin1("/proc/self/fd/%1/").arg(toFolder) + QFile::decodeName(to))
                    .removeRecursively();
                ::mkdirat(toFolder, to, 0700);
            }
            return result;
        };
        calls.renameat2 = [](int fromFolder, const char* from, int toFolder, const char* to,
                             unsigned int flags) {
            if ((flags & RENAME_EXCHANGE) && refuse(s_refusals.exchange))
                return -1;
            return ::renameat2(fromFolder, from, toFolder, to, flags);
        };
        calls.fstat = [](int file, struct stat* status) {
            const int result = ::fstat(file, status);
            if (result == 0 && s_refusals.shownOwner != 0) {
                status->st_uid = s_refusals.shownOwner;
                status->st_gid = s_refusals.shownOwner;
            }
            return result;
        };
        calls.fsync = [](int file) {
            struct stat status = {};
            if (::fstat(file, &status) == 0 && S_ISDIR(status.st_mode) &&
                refuse(s_refusals.folderSync))
                return -1;
            return ::fsync(file);
        };
        calls.unlinkat = [](int folder, const char* name, int flags) {
            if ((flags & AT_REMOVEDIR) && refuse(s_refusals.folderRemoval))
                return -1;
            if (flags == 0 && s_refusals.keepsOpenFilesOnRemoval && isOpen(folder, name)) {
                const QByteArray hidden =
                    ".fuse_hidden" + QByteArray::number(++s_hiddenCount).rightJustified(8, '0');
                return ::renameat(folder, name, folder, hidden.constData());
            }
            return ::unlinkat(folder, name, flags);
        };
    }
    ~RefusingFileSystem() { FileSystemCalls::current() = FileSystemCalls::system(); }
    RefusingFileSystem(const RefusingFileSystem&) = delete;
    RefusingFileSystem& operator=(const RefusingFileSystem&) = delete;

private:
    static bool refuse(int error)
    {
        errno = error;
        return error != 0;
    }

    // Whether a descriptor of this process is open on the regular file of that name.
    static bool isOpen(int folder, const char* name)
    {
        struct stat file = {};
        if (::fstatat(folder, name, &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode))
            return false;
        DIR* descriptors = ::opendir("/proc/self/fd");
        bool open = false;
        while (const dirent* entry = descriptors ? ::readdir(descriptors) : nullptr) {
            struct stat opened = {};
            open = open || (::fstatat(::dirfd(descriptors), entry->d_name, &opened, 0) == 0 &&
                            opened.st_dev == file.st_dev && opened.st_ino == file.st_ino);
        }
        if (descriptors)
            ::closedir(descriptors);
        return open;
    }

    static inline Refusals s_refusals;
    static inline std::atomic<int> s_hiddenCount = 0;
};
