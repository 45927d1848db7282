#include "document/savedversion.h"

#include "document/hiddensiblings.h"
#include "document/packagereader.h"
#include "document/packagewriter.h"
#include "model/filesystem.h"
#include "model/filewrapper.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString marker = u"-saved-"_s;

} // namespace

std::unique_ptr<SavedVersion> SavedVersion::keep(const QString& packagePath, KXError* error)
{
    const QString package = QFileInfo(packagePath).absoluteFilePath();
    // Every file read lies inside the package, so each is linked where the file system allows.
    const auto tree = PackageReader::readPackage(package, error);
    const auto folder = tree ? hiddensiblings::writeBeside(*tree, package, marker, error) : nullptr;
    if (!folder)
        return nullptr;
    folder->setAutoRemove(false);
    return std::unique_ptr<SavedVersion>(
        new SavedVersion(package, QFileInfo(folder->path()).absoluteFilePath()));
}

void SavedVersion::removeLeftovers(const QString& packagePath)
{
    hiddensiblings::removeFolders(packagePath, marker);
}

SavedVersion::SavedVersion(const QString& packagePath, const QString& folder)
    : m_packagePath(packagePath)
    , m_folder(folder)
{}

SavedVersion::~SavedVersion()
{
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

bool SavedVersion::exchangeWithPackage(KXError* error)
{
    return PackageWriter::putInPlace(hiddensiblings::packageInside(m_folder), m_packagePath,
                                     error) &&
           FileSystem::syncToDisk(QFileInfo(m_packagePath).absolutePath(), error);
}
