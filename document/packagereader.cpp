/*
 * Walks a package folder depth first and builds a matching tree of wrappers. The root is checked
 * once up front; below it nothing reports an error, and links are only noted in the caller's list.
 */
#include "document/packagereader.h"

#include "document/savedversion.h"
#include "kit/kxerror.h"
#include "model/filesystem.h"
#include "model/filewrapper.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<FileWrapper> readFolder(const QString& path, const QString& relativePath,
                                        QStringList* linksLeftOut)
{
    auto folder = FileWrapper::directory();
    folder->setPreferredFilename(QFileInfo(path).fileName());
    // System also lists links whose target is missing, so that these reach linksLeftOut too.
    const QFileInfoList children = QDir(path).entryInfoList(QDir::AllEntries | QDir::System |
                                                            QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& child : children) {
        // relativePath is empty at the root, so only a root ".autosave" is skipped; "a/.autosave"
        // stays in the tree.
        const QString childPath = relativePath + child.fileName();
        // What ties an autosave to its kept saved version is the storage's, not the project's.
        if (childPath == SavedVersion::identityFileName)
            continue;
        // Must come first: isDir() and isFile() follow links, so a linked folder would be walked
        // outside the package or in a circle.
        if (child.isSymLink()) {
            if (linksLeftOut)
                linksLeftOut->append(childPath);
        } else if (child.isDir()) {
            folder->addChild(readFolder(child.filePath(), childPath + u'/', linksLeftOut));
        } else if (child.isFile()) {
            folder->addChild(FileWrapper::regularFileWithPath(child.filePath()));
        }
    }
    return folder;
}

} // namespace

std::shared_ptr<FileWrapper> PackageReader::readPackage(const QString& path, KXError* error,
                                                        QStringList* linksLeftOut)
{
    // A plain file at the path fails here too.
    if (!QFileInfo(path).isDir()) {
        KXError::report(error, FileSystem::error(FileSystem::NoSuchFile,
                                                 u"The package folder does not exist"_s, path));
        return nullptr;
    }
    return readFolder(path, {}, linksLeftOut);
}
