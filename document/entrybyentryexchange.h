#pragma once

#include "model/filedescriptor.h"

#include <QByteArray>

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
//     the order of their names (so the mark of an autosave, ".autosave", comes before the
//     data). A file that the package holds under the same name first waits in the in-flight
//     folder (at the same place below it), then takes the place the tree's file left.
//  2. Then everything of the package that the tree lacks goes to the tree.
//  3. The folders left empty are removed, and every folder is flushed to disk.
// Until the data arrives the package holds its previous data and every file that data names
// (in new versions where the tree had them); from then on the new data and all its files. A
// crash leaves at most one file in flight, missing from the package: putBackInFlight returns
// it. A failed step moves everything back.
class EntryByEntryExchange
{
public:
    // False with errno when a move fails (everything moved is moved back) or the folders
    // could not be flushed.
    static bool exchange(int package, int tree, int inFlight);
    // Moves each file waiting in the in-flight folder back into the package, where nothing
    // lies at its place. True when any came back.
    static bool putBackInFlight(int inFlight, int package);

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

    // Brings the tree's files into the package, noting what the package has beyond them.
    bool bringIn(int package, int tree, int inFlight);
    // Moves an entry of the package, with all it holds, to the tree's folder.
    bool takeOut(const Entry& entry, int tree);
    bool move(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to);
    // Makes a folder with the mode of the one it stands for; -1 with errno when it fails.
    int makeFolder(int parent, const QByteArray& name, int like);
    // Opens a folder below one, kept open until the exchange ends; -1 with errno.
    int openFolder(int parent, const QByteArray& name);
    // Moves back and removes again everything done so far, last first.
    void undo();
    // Removes the emptied folders and flushes the others.
    bool finish();
    // Flushes each folder once; the errno of a failure, 0 when none failed.
    static int flush(std::vector<int> folders);

    std::vector<FileDescriptor> m_openFolders;
    std::vector<Step> m_done;
    std::vector<PackageOnly> m_packageOnly;
    std::vector<Emptied> m_emptied;
    std::vector<int> m_changedFolders;
};
