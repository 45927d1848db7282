/*
 * Fills the table in the order its members are declared and keeps one changeable copy for the
 * whole process.
 */
#include "model/filesystemcalls.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileSystemCalls FileSystemCalls::system()
{
    return {::linkat,    ::fchmod,   ::flock, ::fstat,    ::renameat,
            ::renameat2, ::unlinkat, ::fsync, ::fdopendir};
}

FileSystemCalls& FileSystemCalls::current()
{
    static FileSystemCalls calls = system();
    return calls;
}
