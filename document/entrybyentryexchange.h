#pragma once

#include "model/filedescriptor.h"

#include <QByteArray>

#include <optional>
#include <set>
#include <vector>

// Exchanges what a package folder and a tree folder hold without renaming a folder, for file
// systems that empty every folder they rename (a FUSE file system for FAT does): folders are
// made and removed, and only files are renamed, one at a time. Afterwards the package holds
// what the tree held and the tree what the package held, so a second exchange undoes the
// first.
//
// The package may be opened at any moment, and a crash may stop the moves anywhere, so they
// go in the order that keeps it openable the longest:
//  1. Every file of the tree comes into the package, those in subfolders before those at the
//     top (where the project's data, which names the others, lies), and within a folder in
//     the order of their names. A file that the package holds under the same name first goes
//     to the in-flight folder (at the same place below it) and waits there; where the package
//     has none, an empty folder of the file's name there records that the file came in. The
//     package's mark of an autosave travels with its data, the last file at the top: both wait
//     in flight before the tree's mark and then its data come in.
//  2. Then the files waiting in flight go to the tree, and after them everything of the
//     package that the tree lacks, but files that the tree leaves out to keep them in place.
//  3. The records and the folders left empty are removed, and every folder is flushed to disk.
// Until the data arrives the package holds its previous data and every file that data names
// (in new versions where the tree had them); from then on the new data and all its files. A
// crash leaves the package's files that were replaced in flight: putBackInFlight returns those
// missing from the package, and rollBack, for a package known to be the one that the exchange
// began with, puts package and tree back as they were. A failed move moves everything back.
class EntryByEntryExchange
{
public:
    // The package's mark of an autosave, at its top, and the files of the package (paths
    // inside it) that the tree leaves out because they stay as they are.
    struct Options
    {
        QByteArray mark;
        std::set<QByteArray> keptInPlace;
    };

    // False with errno when a move fails: everything moved is then moved back. Once the last
    // file has moved, the exchange stands: folders that cannot be removed or flushed are left.
    static bool exchange(int package, int tree, int inFlight, const Options& options);
    // Moves each file waiting in the in-flight folder back into the package, where nothing
    // lies at its place; the mark only while the data that it travels with is in flight too.
    // True when any came back.
    static bool putBackInFlight(int package, int tree, int inFlight, const QByteArray& mark);
    // Whether a file of the package's top waits in flight while the tree's file that replaces
    // it has not come in: an exchange was cut short before its data arrived.
    static bool isDataInFlight(int package, int tree, int inFlight, const QByteArray& mark);
    // Moves back what an exchange cut short had brought in or taken out, so that package and
    // tree hold what they held before it, and removes what it made in flight. Only for the
    // package that the exchange began with: it takes files out of the package.
    static void rollBack(int package, int tree, int inFlight);

private:
    struct Step
    {
        bool madeFolder;
        int fromFolder;
        QByteArray from;
        int toFolder;
        QByteArray to;
    };
    struct Entry
    {
        int folder;
        QByteArray name;
    };
    // A folder to remove once everything has moved, and its descriptor.
    struct Emptied
    {
        Entry entry;
        int folder;
    };
    // An entry of a package folder that the tree's folder lacks.
    struct PackageOnly
    {
        Entry entry;
        int tree;
    };
    // A file of the package waiting in flight for the tree's folder.
    struct Waiting
    {
        Entry entry;
        int tree;
    };

    explicit EntryByEntryExchange(const Options& options)
        : m_options(options)
    {}

    // Brings the tree's files into the package (path: the folder's inside the package, ending
    // in a slash below the top), noting what goes to the tree afterwards.
    bool bringIn(int package, int tree, int inFlight, const QByteArray& path);
    // Brings one file of the tree in, the package's of that name waiting in flight; whether
    // the package's entry of that name is a folder, nullopt when it has none.
    bool bringInFile(int package, int tree, int inFlight, const QByteArray& name,
                     std::optional<bool> packageFolder);
    // Moves an entry of the package, with all it holds, to the tree's folder.
    bool takeOut(const Entry& entry, int tree);
    bool move(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to);
    // Makes a folder with the mode of the one it stands for; -1 with errno when it fails.
    int makeFolder(int parent, const QByteArray& name, int like);
    // Records in the in-flight folder that the tree's file of that name comes in.
    bool recordArrival(int inFlight, const QByteArray& name);
    // Opens a folder below one, kept open until the exchange ends; -1 with errno.
    int openFolder(int parent, const QByteArray& name);
    // Moves back and removes again everything done so far, last first.
    void undo();
    // Removes the records and the emptied folders and flushes the others, as far as it can.
    void finish();
    static void flush(std::vector<int> folders);

    const Options& m_options;
    std::vector<FileDescriptor> m_openFolders;
    std::vector<Step> m_done;
    std::vector<Waiting> m_waiting;
    std::vector<PackageOnly> m_packageOnly;
    std::vector<Emptied> m_emptied;
    std::vector<int> m_changedFolders;
};
