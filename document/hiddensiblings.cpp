#include "document/hiddensiblings.h"

#include "kit/kxerror.h"
#include "model/filesystem.h"
#include "model/filewrapper.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace hiddensiblings {

std::unique_ptr<QTemporaryDir> writeBeside(const FileWrapper& tree, const QString& packagePath,
                                           const QString& marker, KXError* error)
{
    const QFileInfo package(packagePath);
    auto folder = std::make_unique<QTemporaryDir>(package.absolutePath() + u"/."_s +
                                                  package.fileName() + marker + u"XXXXXX"_s);
    if (!folder->isValid()) {
        KXError::report(error, FileSystem::error(FileSystem::CannotCreateFolder,
                                                 folder->errorString(), package.absolutePath()));
        return nullptr;
    }
    if (!tree.writeToPath(packageInside(folder->path()), error, package.canonicalFilePath()))
        return nullptr;
    return folder;
}

QString packageInside(const QString& folder)
{
    return folder + u"/package"_s;
}

void removeFolders(const QString& packagePath, const QString& marker, const QString& spare)
{
    const QFileInfo package(packagePath);
    const QRegularExpression name(u"^\\."_s + QRegularExpression::escape(package.fileName()) +
                                  QRegularExpression::escape(marker) + u"[A-Za-z0-9]{6}$"_s);
    const QString spared = spare.isEmpty() ? QString() : QFileInfo(spare).absoluteFilePath();
    const QFileInfoList siblings =
        package.absoluteDir().entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& sibling : siblings) {
        if (!sibling.isSymLink() && sibling.absoluteFilePath() != spared &&
            name.match(sibling.fileName()).hasMatch())
            QDir(sibling.absoluteFilePath()).removeRecursively();
    }
}

} // namespace hiddensiblings
