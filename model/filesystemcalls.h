#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

// The system calls of storage whose answers differ between file systems: hard links, modes,
// locks, the owner a mount shows, renames of folders (exchanging ones among them), the removal
// of a file still open, flushing a folder's names to disk, and the descriptor a folder's
// listing reads through. Storage makes them through this table, so that a test can answer as a
// file system that refuses them does, or watch what they are given.
struct FileSystemCalls
{
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*fchmod)(int file, mode_t mode);
    int (*flock)(int file, int operation);
    int (*fstat)(int file, struct stat* status);
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
    int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned int flags);
    int (*unlinkat)(int folder, const char* name, int flags);
    int (*fsync)(int file);
    DIR* (*fdopendir)(int folder);

    // The system's own calls.
    static FileSystemCalls system();
    // The table in use: the system's calls, unless a test put others in.
    static FileSystemCalls& current();
};
