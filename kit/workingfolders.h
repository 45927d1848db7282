#pragma once

#include <QString>

// The projects' working folders (the attachment files added since the last save, and the
// files dropped onto a project while they are copied) lie in the application's data folder,
// in a folder of this process's own (kit/processfolder.h), so that what a process leaves there
// when it ends before cleaning up, or while a worker still copies, is swept by a later start
// without touching what a running process uses. Any thread.
namespace kx {

// The folder of the data folder that holds every process's folder of working folders.
QString workingFoldersParent();
// This process's folder for its projects' working folders, made at the first call; where it
// cannot be made or marked as in use, workingFoldersParent() itself, which nothing sweeps.
QString processWorkingFolders();
// Removes this process's folder with everything in it; at quit.
void removeProcessWorkingFolders();
// Removes the folders of this kind that ended processes of this user left.
void removeStaleWorkingFolders();

} // namespace kx
