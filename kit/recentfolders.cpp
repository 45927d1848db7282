/*
 * Stores one folder per kind under its own defaults key: remember() writes it and folderFor()
 * reads it back, checking the disk each time because the folder may have gone since.
 */
#include "kit/recentfolders.h"

#include "kit/defaults.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace recentfolders {

namespace {

QString defaultsKey(Kind kind)
{
    switch (kind) {
    case Kind::AttachedFiles:
        return u"VLRecentFolderAttachedFiles"_s;
    case Kind::SavedCopies:
        return u"VLRecentFolderSavedCopies"_s;
    case Kind::Projects:
        return u"VLRecentFolderProjects"_s;
    }
    return {};
}

} // namespace

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString folderFor(Kind kind)
{
    const QString last = Defaults::shared().stringValue(defaultsKey(kind));
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : documentsFolder();
}

void remember(Kind kind, const QString& chosenPath)
{
    if (chosenPath.isEmpty())
        return;
    const QFileInfo chosen(chosenPath);
    // A file not saved yet is no directory either, so "/home/a/x.pdf" stores "/home/a", while an
    // existing folder is stored itself. Absolute paths keep the entry valid when a later process
    // starts in another directory.
    Defaults::shared().setValue(defaultsKey(kind),
                                chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath());
}

} // namespace recentfolders
