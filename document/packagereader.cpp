#include "document/packagereader.h"

#include "kit/kxerror.h"
#include "model/filesystem.h"
#include "model/filewrapper.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<FileWrapper> readFolder(const QString& path)
{
    auto folder = FileWrapper::directory();
    folder->setPreferredFilename(QFileInfo(path).fileName());
    const QFileInfoList children =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& child : children) {
        if (child.isSymLink())
            continue; // nothing in a package points outside it
        folder->addChild(child.isDir() ? readFolder(child.filePath())
                                       : FileWrapper::regularFileWithPath(child.filePath()));
    }
    return folder;
}

} // namespace

std::shared_ptr<FileWrapper> PackageReader::readPackage(const QString& path, KXError* error)
{
    if (!QFileInfo(path).isDir()) {
        KXError::report(error, FileSystem::error(FileSystem::NoSuchFile,
                                                 u"The package folder does not exist"_s, path));
        return nullptr;
    }
    return readFolder(path);
}
