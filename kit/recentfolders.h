#pragma once

#include <QString>

// The folders the user last chose in file dialogs, one for each kind of file, kept in the
// per-user defaults, so that the next dialog for that kind starts there rather than wherever the
// process happened to start.
namespace recentfolders {

enum class Kind {
    AttachedFiles, // files chosen to become attachments
    SavedCopies,   // copies of attachments saved outside the project
    Projects,      // project packages saved under a name of the user's choice
};

// The user's Documents folder, or their home folder when there is none.
QString documentsFolder();
// The folder last used for files of the kind while it still exists, else documentsFolder().
QString folderFor(Kind kind);
// Remembers where a file of the kind was chosen: the folder holding the path, or the path itself
// when it is a folder.
void remember(Kind kind, const QString& chosenPath);

} // namespace recentfolders
