#pragma once

#include <QString>

// This process's folder of temporary files (mails, PDFs and screenshots handed to other
// programs) in the system's temporary location: readable by its user only, named
// "velmora-XXXXXX" and marked as in use by a lock on a file inside it, which ends with the
// process. The application removes its folder at quit and, at start, the folders that earlier
// processes of its user left behind. Any thread.
namespace kx {

// The folder, made at the first call (and at the first call after a removal); empty when it
// cannot be made.
QString privateTemporaryFolder();
// Removes the folder with everything in it.
void removePrivateTemporaryFolder();
// Removes this user's folders of that kind whose lock no process holds and whose recorded
// process is known to have ended (ProcessFolder::removeStale). Folders of other users and of
// processes that may still run stay, and so does a folder that is still being made.
void removeStaleTemporaryFolders();

} // namespace kx
