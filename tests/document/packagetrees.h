#pragma once

#include "model/filesystemcalls.h"
#include "model/filewrapper.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

#include <climits>
#include <functional>
#include <map>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// What a package folder holds: each file's contents by its path inside, and each folder by
// its path and a slash.
using Tree = std::map<QString, QByteArray>;

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

// The files of the tree, without its folders.
inline Tree filesOf(Tree tree)
{
    std::erase_if(tree, [](const auto& entry) { return entry.first.endsWith(u'/'); });
    return tree;
}

inline QByteArray contentsIn(const Tree& tree, const QString& path)
{
    const auto found = tree.find(path);
    return found == tree.end() ? QByteArray() : found->second;
}

inline Tree treeAt(const QString& root)
{
    Tree tree;
    QDirIterator entries(root,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString inside = path.mid(root.size() + 1);
        if (entries.fileInfo().isDir())
            tree[inside + u'/'] = {};
        else
            tree[inside] = fileContents(path);
    }
    return tree;
}

inline std::shared_ptr<FileWrapper> wrapperOf(const Tree& tree)
{
    auto root = FileWrapper::directory();
    for (const auto& [path, contents] : tree) {
        const QStringList names = path.split(u'/', Qt::SkipEmptyParts);
        FileWrapper* folder = root.get();
        for (qsizetype index = 0; index + 1 < names.size(); ++index)
            folder = folder->child(names[index]).get();
        auto entry = path.endsWith(u'/') ? FileWrapper::directory()
                                         : FileWrapper::regularFileWithContents(contents);
        entry->setPreferredFilename(names.constLast());
        folder->addChild(entry);
    }
    return root;
}

// Renames of files go through, until the one that is cut: it fails, or ends the process as a
// crash would.
struct FileRenameCut
{
    static inline int renamesBeforeTheCut = INT_MAX;
    static inline bool crashes = false;
    static inline decltype(FileSystemCalls::renameat) next = nullptr;

    // Put in front of the renames of the file system in use.
    static void install(int renames, bool crash)
    {
        renamesBeforeTheCut = renames;
        crashes = crash;
        next = FileSystemCalls::current().renameat;
        FileSystemCalls::current().renameat = rename;
    }
    static void uninstall() { FileSystemCalls::current().renameat = next; }
    static int rename(int fromFolder, const char* from, int toFolder, const char* to)
    {
        struct stat status = {};
        const bool file = ::fstatat(fromFolder, from, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                          !S_ISDIR(status.st_mode);
        if (file && renamesBeforeTheCut-- == 0) {
            if (crashes)
                ::_exit(0);
            errno = EIO;
            return -1;
        }
        return next(fromFolder, from, toFolder, to);
    }
    // How many files the action renames.
    static int renamesOf(const std::function<void()>& action)
    {
        install(INT_MAX, false);
        action();
        uninstall();
        return INT_MAX - renamesBeforeTheCut;
    }
    // Runs the action in a child process that ends as a crash would at that rename, or right
    // after the action when it renames fewer files. False when the child failed otherwise.
    static bool crashAt(int cut, const std::function<void()>& action)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            install(cut, true);
            action();
            ::_exit(0);
        }
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }
};
