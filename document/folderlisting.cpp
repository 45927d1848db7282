/*
 * Reads a folder's entry names through a duplicate of the caller's descriptor, so that closing the
 * listing leaves the caller's own open.
 */
#include "document/folderlisting.h"

#include "model/filesystemcalls.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

std::optional<std::vector<QByteArray>> folderlisting::entryNames(int folder)
{
    // The duplicate shares its read position with the original, hence the rewind before reading.
    const int descriptor = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* listing = descriptor >= 0 ? FileSystemCalls::current().fdopendir(descriptor) : nullptr;
    if (!listing) {
        if (descriptor >= 0)
            ::close(descriptor);
        return std::nullopt;
    }
    ::rewinddir(listing);
    std::vector<QByteArray> names;
    // The end of the listing and a failure both answer null; only a failure sets errno.
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    const int failure = errno;
    ::closedir(listing);
    // closedir may change errno, so the result of reading is put back.
    errno = failure;
    return failure == 0 ? std::optional(std::move(names)) : std::nullopt;
}
