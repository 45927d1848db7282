/*
 * Swaps the contents of two folder trees by renaming single files, and repairs a swap that was cut
 * short. exchange() runs bringIn, which pairs the folders recursively and fills two lists, then
 * works through those lists to send the package's former entries to the tree. Each rename and each
 * new folder is noted in m_done, so a failure replays that list backwards in undo, while success
 * ends in finish. putBackInFlight and rollBack have no such list: they work out what had moved
 * from what lies in the three folders.
 */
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

bool isFile(int folder, const char* name)
{
    // A missing entry gives nullopt, which differs from false, so it does not count as a file; a
    // link does, since its own status is read.
    return isFolder(folder, name) == false;
}

bool exists(int folder, const char* name)
{
    return isFolder(folder, name).has_value();
}

FileDescriptor openFolderAt(int folder, const char* name)
{
    // A link or a file at that name fails to open. putBack relies on this to pass over a record,
    // whose place in the package holds a file.
    return FileDescriptor(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::vector<QByteArray> entryNames(int folder)
{
    return folderlisting::entryNames(folder).value_or(std::vector<QByteArray>());
}

int moveEntry(int fromFolder, const QByteArray& name, int toFolder)
{
    return FileSystemCalls::current().renameat(fromFolder, name.constData(), toFolder,
                                               name.constData());
}

int removeFolder(int parent, const QByteArray& name)
{
    return FileSystemCalls::current().unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

// Moves each file waiting in flight back where nothing lies at its place, but the one held
// back. True when any came back.
bool putBack(int package, int inFlight, const QByteArray& heldBack)
{
    bool any = false;
    for (const QByteArray& name : entryNames(inFlight)) {
        const auto folder = isFolder(inFlight, name.constData());
        if (folder == true) {
            // Only a folder of the package has files waiting; a record stands for a file.
            const FileDescriptor waiting = openFolderAt(inFlight, name.constData());
            const FileDescriptor place = openFolderAt(package, name.constData());
            // The recursive call stands left of the ||, so it runs even when any is already true;
            // swapped, folders after the first success would be skipped.
            any =
                (waiting.isValid() && place.isValid() && putBack(place.get(), waiting.get(), {})) ||
                any;
        } else if (folder == false && name != heldBack && !exists(package, name.constData()) &&
                   moveEntry(inFlight, name, package) == 0) {
            FileSystemCalls::current().fsync(package);
            any = true;
        }
    }
    return any;
}

} // namespace

bool EntryByEntryExchange::exchange(int package, int tree, int inFlight, const Options& options)
{
    EntryByEntryExchange exchange(options);
    bool moved = exchange.bringIn(package, tree, inFlight, {});
    // The list ends with the package's data and then its mark, because the top folder's call of
    // bringIn adds them last.
    for (std::size_t index = 0; moved && index < exchange.m_waiting.size(); ++index) {
        const Waiting& waiting = exchange.m_waiting[index];
        moved = exchange.move(waiting.entry.folder, waiting.entry.name, waiting.tree,
                              waiting.entry.name);
    }
    for (std::size_t index = 0; moved && index < exchange.m_packageOnly.size(); ++index) {
        const PackageOnly& packageOnly = exchange.m_packageOnly[index];
        moved = exchange.takeOut(packageOnly.entry, packageOnly.tree);
    }
    if (!moved) {
        const int failure = errno;
        exchange.undo();
        errno = failure;
        return false;
    }
    exchange.finish();
    return true;
}

bool EntryByEntryExchange::putBackInFlight(int package, int tree, int inFlight,
                                           const QByteArray& mark)
{
    // The package's mark comes back only with the data it marks, never beside the tree's data.
    return putBack(package, inFlight,
                   isDataInFlight(package, tree, inFlight, mark) ? QByteArray() : mark);
}

bool EntryByEntryExchange::isDataInFlight(int package, int tree, int inFlight,
                                          const QByteArray& mark)
{
    // With "a" in flight, absent from the package and still in the tree, the answer is true. Once
    // the tree's "a" has come in, the package has the name, so a file merely waiting to go to the
    // tree gives false.
    const auto names = entryNames(inFlight);
    return std::any_of(names.begin(), names.end(), [&](const QByteArray& name) {
        return name != mark && isFile(inFlight, name.constData()) &&
               !exists(package, name.constData()) && isFile(tree, name.constData());
    });
}

void EntryByEntryExchange::rollBack(int package, int tree, int inFlight)
{
    // Moves only a file and only onto a free name, so a step that the exchange had not reached, or
    // that an earlier call already reversed, is passed over.
    const auto moveBack = [](int from, const QByteArray& name, int to) {
        if (isFile(from, name.constData()) && !exists(to, name.constData()))
            moveEntry(from, name, to);
    };
    for (const QByteArray& name : entryNames(inFlight)) {
        const auto waitingFolder = isFolder(inFlight, name.constData());
        if (!waitingFolder)
            continue;
        if (!*waitingFolder) {
            // The tree's file that took its place goes back, then the package's file.
            moveBack(package, name, tree);
            moveBack(inFlight, name, package);
            continue;
        }
        if (isFolder(package, name.constData()) == true) {
            const FileDescriptor place = openFolderAt(package, name.constData());
            const FileDescriptor treeFolder = openFolderAt(tree, name.constData());
            const FileDescriptor waiting = openFolderAt(inFlight, name.constData());
            if (place.isValid() && treeFolder.isValid() && waiting.isValid())
                rollBack(place.get(), treeFolder.get(), waiting.get());
            // A folder that the exchange made is empty again.
            removeFolder(package, name);
        } else {
            // The record of a file that came in.
            moveBack(package, name, tree);
        }
        removeFolder(inFlight, name);
    }
    flush({package, tree, inFlight});
}

bool EntryByEntryExchange::bringIn(int package, int tree, int inFlight, const QByteArray& path)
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
    // Sorting fixes the order of arrival, and the binary_search at the end of this method depends
    // on it.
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
        const int waiting = to >= 0 ? makeFolder(inFlight, name, from) : -1;
        if (waiting < 0 || !bringIn(to, from, waiting, path + name + '/'))
            return false;
        // Once empty, the in-flight folder goes, and so does a folder the package lacked.
        m_emptied.push_back({{inFlight, name}, waiting});
        // When both sides have the folder, the tree's stays, because the package's files go into
        // it later. Entries are added after the recursive call, so m_emptied lists inner folders
        // before outer ones and finish can remove them in that order.
        if (!both)
            m_emptied.push_back({{tree, name}, from});
    }
    const auto packageHas = [&inPackage](const QByteArray& name) -> std::optional<bool> {
        const auto found = inPackage.find(name);
        return found == inPackage.end() ? std::nullopt : std::optional(found->second);
    };
    const bool top = path.isEmpty();
    const QByteArray& mark = m_options.mark;
    // The mark leaves the list before the last name is picked as the data, or it could be picked
    // itself or come in too early. Below the top, a file of that name is an ordinary one.
    const bool treeMark = top && std::erase(treeFiles, mark) > 0;
    const bool packageMark = top && packageHas(mark) == false;
    std::optional<QByteArray> data;
    // The data is simply the last name in byte order: from "a", "b" and "c" it is "c", and "a" and
    // "b" come in first.
    if (top && !treeFiles.empty()) {
        data = treeFiles.back();
        treeFiles.pop_back();
    }
    for (const QByteArray& name : treeFiles) {
        if (!bringInFile(package, tree, inFlight, name, packageHas(name)))
            return false;
    }
    if (top) {
        // The data and the mark of the package leave together, and the tree's mark comes in
        // right before its data.
        const auto packageData = data ? packageHas(*data) : std::nullopt;
        if (packageData == true) {
            errno = EISDIR;
            return false;
        }
        // The order of these conditions is the order of the moves, and the first failure ends
        // them. A package that had a file of the data's name lacks it between the first move and
        // the last, the state isDataInFlight looks for.
        if ((packageData && !move(package, *data, inFlight, *data)) ||
            (packageMark && !move(package, mark, inFlight, mark)) ||
            (treeMark && !packageMark && !recordArrival(inFlight, mark)) ||
            (treeMark && !move(tree, mark, package, mark)) ||
            (data && !packageData && !recordArrival(inFlight, *data)) ||
            (data && !move(tree, *data, package, *data)))
            return false;
        if (packageData)
            m_waiting.push_back({{inFlight, *data}, tree});
        if (packageMark)
            m_waiting.push_back({{inFlight, mark}, tree});
    }
    for (const auto& [name, folder] : inPackage) {
        const bool inTree = std::binary_search(treeNames->begin(), treeNames->end(), name);
        const bool travelled = packageMark && name == mark;
        // keptInPlace is asked for files only, by path: in the folder "a/" a file "b" is looked up
        // as "a/b". A folder listed there still goes out.
        if (!inTree && !travelled && !(!folder && m_options.keptInPlace.contains(path + name)))
            m_packageOnly.push_back({{package, name}, tree});
    }
    return true;
}

bool EntryByEntryExchange::bringInFile(int package, int tree, int inFlight, const QByteArray& name,
                                       std::optional<bool> packageFolder)
{
    // The record comes before the move: a crash in between leaves a record without a file, which
    // rollBack copes with, whereas the reverse order could leave a file in the package that
    // nothing marks as new.
    if (!packageFolder)
        return recordArrival(inFlight, name) && move(tree, name, package, name);
    if (*packageFolder) {
        errno = EISDIR;
        return false;
    }
    // renameat replaces a file at the target, so the package's own file must leave before the
    // tree's comes in, or it would be lost.
    if (!move(package, name, inFlight, name) || !move(tree, name, package, name))
        return false;
    m_waiting.push_back({{inFlight, name}, tree});
    return true;
}

// Works down a folder by making its twin in the tree and moving the entries one by one.
// keptInPlace is not consulted here, so a kept path counts only where the tree has the folder
// above it.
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
    // The mask drops the file type and keeps the permission bits: 040755 becomes 0755. The
    // process's umask may still clear some of them in mkdirat.
    const mode_t mode = ::fstat(like, &status) == 0 ? status.st_mode & 07777 : 0700;
    if (::mkdirat(parent, name.constData(), mode) != 0)
        return -1;
    // Noted before the folder is opened, so that undo removes it even if opening it fails.
    m_done.push_back({true, parent, name, -1, {}});
    m_changedFolders.push_back(parent);
    return openFolder(parent, name);
}

bool EntryByEntryExchange::recordArrival(int inFlight, const QByteArray& name)
{
    if (::mkdirat(inFlight, name.constData(), 0700) != 0)
        return false;
    m_done.push_back({true, inFlight, name, -1, {}});
    m_changedFolders.push_back(inFlight);
    m_emptied.push_back({{inFlight, name}, -1});
    return true;
}

int EntryByEntryExchange::openFolder(int parent, const QByteArray& name)
{
    FileDescriptor folder = openFolderAt(parent, name.constData());
    const int descriptor = folder.get();
    // The lists keep bare descriptor numbers, which stay valid only as long as m_openFolders owns
    // the open folders.
    if (folder.isValid())
        m_openFolders.push_back(std::move(folder));
    return descriptor;
}

void EntryByEntryExchange::undo()
{
    const FileSystemCalls& calls = FileSystemCalls::current();
    // Backwards, a folder is reached after the files that were moved into it, so they have left by
    // the time it is to be removed. A step that fails does not stop the remaining ones.
    for (auto step = m_done.rbegin(); step != m_done.rend(); ++step) {
        if (step->madeFolder)
            calls.unlinkat(step->fromFolder, step->from.constData(), AT_REMOVEDIR);
        else
            calls.renameat(step->toFolder, step->to.constData(), step->fromFolder,
                           step->from.constData());
    }
    flush(m_changedFolders);
}

void EntryByEntryExchange::finish()
{
    // What moved is on the disk before the folders it left go.
    flush(m_changedFolders);
    std::vector<int> parents;
    std::vector<int> removed;
    for (const Emptied& emptied : m_emptied) {
        removeFolder(emptied.entry.folder, emptied.entry.name);
        parents.push_back(emptied.entry.folder);
        removed.push_back(emptied.folder);
    }
    // A folder that was itself removed needs no flush. With "b" inside "a" in flight, the parents
    // are "a" and the in-flight folder; "a" is among the removed, so only the in-flight folder is
    // flushed.
    std::erase_if(parents, [&removed](int folder) {
        return std::find(removed.begin(), removed.end(), folder) != removed.end();
    });
    flush(std::move(parents));
}

void EntryByEntryExchange::flush(std::vector<int> folders)
{
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const int folder : folders)
        FileSystemCalls::current().fsync(folder);
}
