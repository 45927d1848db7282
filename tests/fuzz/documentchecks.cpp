/*
 * Records the state of a folder tree and ends the run through failCheck when an error, a saved
 * project or a folder is not as demanded. A target calls folderContents before it loads anything.
 * requireFolderContents later walks the folder again and compares the two maps, so added, removed
 * and altered entries all show.
 */
#include "tests/fuzz/documentchecks.h"

#include "document/vlproject.h"
#include "kit/kxerror.h"
#include "model/filewrapper.h"
#include "tests/fuzz/fuzzsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

FolderContents folderContents(const QString& folder)
{
    FolderContents contents;
    // System also lists links whose target is missing. Without FollowSymlinks the walk does not
    // enter linked folders.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Cuts the folder and one slash: below "/tmp/a", "/tmp/a/b/c" becomes "b/c". The folder
        // must therefore come without a trailing slash.
        const QString relative = entry.filePath().mid(folder.size() + 1);
        // Must come before isDir, which follows links and would record a link to a folder as "d".
        if (entry.isSymLink()) {
            contents[relative] = 'l' + QFile::encodeName(entry.symLinkTarget());
        } else if (entry.isDir()) {
            contents[relative] = "d";
        } else {
            QFile file(entry.filePath());
            if (!file.open(QIODevice::ReadOnly))
                failCheck(u"Cannot read "_s + entry.filePath());
            contents[relative] = 'f' + file.readAll();
        }
    }
    return contents;
}

void requireDamagedFileError(const KXError& error, std::initializer_list<int> codes)
{
    if (error.domain() != VLProject::errorDomain ||
        std::find(codes.begin(), codes.end(), error.code()) == codes.end())
        failCheck(u"Not the damaged-file error: "_s + error.domain() + u' ' +
                  QString::number(error.code()) + u' ' + error.localizedDescription());
}

void requireSavingAndReadingBack(VLProject& project)
{
    auto saved = FileWrapper::directory();
    VLProject reread(nullptr, nullptr);
    KXError error;
    project.saveToFileWrapper(*saved, true);
    if (!reread.loadFromFileWrapper(*saved, &error))
        failCheck(u"A project that reads does not save and read back: "_s +
                  error.localizedDescription());
}

void requireFolderContents(const QString& folder, const FolderContents& before)
{
    if (folderContents(folder) != before)
        failCheck(u"The folder changed: "_s + folder);
}
