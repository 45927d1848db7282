#include "document/entrybyentryexchange.h"

#include "document/folderlisting.h"
#include "model/filesystemcalls.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the entry is a folder (never a link to one); nullopt with errno when it is missing.
std::optional<bool> isFolder(int folder, const char* name)
{
    struct stat status = {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return S_ISDIR(status.st_mode);
}

FileDescriptor openFolderAt(int folder, const char* name)
{
    return FileDescriptor(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace

bool EntryByEntryExchange::exchange(int package, int tree, int inFlight)
{
    EntryByEntryExchange exchange;
    bool moved = exchange.bringIn(package, tree, inFlight);
    for (std::size_t index = 0; moved && index < exchange.m_packageOnly.size(); ++index) {
        const PackageOnly& packageOnly = exchange.m_packageOnly[index];
        moved = exchange.takeOut(packageOnly.entry, packageOnly.tree);
    }
    if (moved)
        return exchange.finish();
    const int failure = errno;
    exchange.undo();
    errno = failure;
    return false;
}

bool EntryByEntryExchange::putBackInFlight(int inFlight, int package)
{
    const auto names = folderlisting::entryNames(inFlight);
    bool putBack = false;
    for (const QByteArray& name : names.value_or(std::vector<QByteArray>())) {
        if (isFolder(inFlight, name.constData()).value_or(false)) {
            const FileDescriptor waiting = openFolderAt(inFlight, name.constData());
            const FileDescriptor place = openFolderAt(package, name.constData());
            putBack = (waiting.isValid() && place.isValid() &&
                       putBackInFlight(waiting.get(), place.get())) ||
                      putBack;
        } else if (!isFolder(package, name.constData()).has_value() &&
                   FileSystemCalls::current().renameat(inFlight, name.constData(), package,
                                                       name.constData()) == 0) {
            ::fsync(package);
            putBack = true;
        }
    }
    return putBack;
}

bool EntryByEntryExchange::bringIn(int package, int tree, int inFlight)
{
    const auto packageNames = folderlisting::entryNames(package);
    auto treeNames = folderlisting::entryNames(tree);
    if (!packageNames || !treeNames)
        return false;
    std::map<QByteArray, bool> inPackage;
    for (const QByteArray& name : *packageNames) {
        const auto folder = isFolder(package, name.constData());
        if (!folder)
            return false;
        inPackage.emplace(name, *folder);
    }
    std::sort(treeNames->begin(), treeNames->end());
    std::vector<QByteArray> treeFiles;
    // Folders first, so that the files at the top come last.
    for (const QByteArray& name : *treeNames) {
        const auto folder = isFolder(tree, name.constData());
        if (!folder)
            return false;
        if (!*folder) {
            treeFiles.push_back(name);
            continue;
        }
        const auto found = inPackage.find(name);
        if (found != inPackage.end() && !found->second) {
            errno = ENOTDIR;
            return false;
        }
        const int from = openFolder(tree, name);
        if (from < 0)
            return false;
        const bool both = found != inPackage.end();
        const int to = both ? openFolder(package, name) : makeFolder(package, name, from);
        const int waiting = both && to >= 0 ? makeFolder(inFlight, name, from) : -1;
        if (to < 0 || (both && waiting < 0) || !bringIn(to, from, waiting))
            return false;
        // Once empty, the in-flight folder goes, and so does a folder the package lacked.
        m_emptied.push_back(both ? Emptied{{inFlight, name}, waiting}
                                 : Emptied{{tree, name}, from});
    }
    for (const QByteArray& name : treeFiles) {
        const auto found = inPackage.find(name);
        if (found == inPackage.end()) {
            if (!move(tree, name, package, name))
                return false;
            continue;
        }
        if (found->second) {
            errno = EISDIR;
            return false;
        }
        if (!move(package, name, inFlight, name) || !move(tree, name, package, name) ||
            !move(inFlight, name, tree, name))
            return false;
    }
    for (const auto& [name, folder] : inPackage) {
        if (!std::binary_search(treeNames->begin(), treeNames->end(), name))
            m_packageOnly.push_back({{package, name}, tree});
    }
    return true;
}

bool EntryByEntryExchange::takeOut(const Entry& entry, int tree)
{
    const auto folder = isFolder(entry.folder, entry.name.constData());
    if (!folder)
        return false;
    if (!*folder)
        return move(entry.folder, entry.name, tree, entry.name);
    const int from = openFolder(entry.folder, entry.name);
    const int to = from < 0 ? -1 : makeFolder(tree, entry.name, from);
    const auto names = to < 0 ? std::nullopt : folderlisting::entryNames(from);
    if (!names)
        return false;
    for (const QByteArray& name : *names) {
        if (!takeOut({from, name}, to))
            return false;
    }
    m_emptied.push_back({entry, from});
    return true;
}

bool EntryByEntryExchange::move(int fromFolder, const QByteArray& from, int toFolder,
                                const QByteArray& to)
{
    if (FileSystemCalls::current().renameat(fromFolder, from.constData(), toFolder,
                                            to.constData()) != 0)
        return false;
    m_done.push_back({false, fromFolder, from, toFolder, to});
    m_changedFolders.push_back(fromFolder);
    m_changedFolders.push_back(toFolder);
    return true;
}

int EntryByEntryExchange::makeFolder(int parent, const QByteArray& name, int like)
{
    struct stat status = {};
    const mode_t mode = ::fstat(like, &status) == 0 ? status.st_mode & 07777 : 0700;
    if (::mkdirat(parent, name.constData(), mode) != 0)
        return -1;
    m_done.push_back({true, parent, name, -1, {}});
    m_changedFolders.push_back(parent);
    return openFolder(parent, name);
}

int EntryByEntryExchange::openFolder(int parent, const QByteArray& name)
{
    FileDescriptor folder = openFolderAt(parent, name.constData());
    const int descriptor = folder.get();
    if (folder.isValid())
        m_openFolders.push_back(std::move(folder));
    return descriptor;
}

void EntryByEntryExchange::undo()
{
    const FileSystemCalls& calls = FileSystemCalls::current();
    for (auto step = m_done.rbegin(); step != m_done.rend(); ++step) {
        if (step->madeFolder)
            calls.unlinkat(step->fromFolder, step->from.constData(), AT_REMOVEDIR);
        else
            calls.renameat(step->toFolder, step->to.constData(), step->fromFolder,
                           step->from.constData());
    }
    flush(m_changedFolders);
}

bool EntryByEntryExchange::finish()
{
    // What moved is on the disk before the folders it left go.
    int failure = flush(m_changedFolders);
    std::vector<int> parents;
    std::vector<int> removed;
    for (const Emptied& emptied : m_emptied) {
        if (FileSystemCalls::current().unlinkat(emptied.entry.folder,
                                                emptied.entry.name.constData(), AT_REMOVEDIR) != 0)
            failure = errno;
        parents.push_back(emptied.entry.folder);
        removed.push_back(emptied.folder);
    }
    std::erase_if(parents, [&removed](int folder) {
        return std::find(removed.begin(), removed.end(), folder) != removed.end();
    });
    if (const int parentsFailure = flush(std::move(parents)))
        failure = parentsFailure;
    errno = failure;
    return failure == 0;
}

int EntryByEntryExchange::flush(std::vector<int> folders)
{
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    int failure = 0;
    for (const int folder : folders) {
        if (::fsync(folder) != 0)
            failure = errno;
    }
    return failure;
}
