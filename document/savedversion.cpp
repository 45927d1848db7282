#include "document/savedversion.h"

#include "document/hiddensiblings.h"
#include "document/packagereader.h"
#include "model/filewrapper.h"

#include <QFileInfo>

std::unique_ptr<SavedVersion> SavedVersion::keep(const QString& packagePath, KXError* error)
{
    const QString package = QFileInfo(packagePath).absoluteFilePath();
    // Every file read lies inside the package, so each is linked where the file system allows.
    const auto tree = PackageReader::readPackage(package, error);
    auto folder = tree
                      ? HiddenSibling::make(*tree, package, HiddenSibling::Use::SavedVersion, error)
                      : nullptr;
    if (!folder)
        return nullptr;
    return std::unique_ptr<SavedVersion>(new SavedVersion(package, std::move(folder)));
}

std::unique_ptr<SavedVersion> SavedVersion::adoptLeftover(const QString& packagePath)
{
    const QString package = QFileInfo(packagePath).absoluteFilePath();
    auto leftovers = HiddenSibling::takeLeftovers(package, HiddenSibling::Use::SavedVersion);
    // The oldest is the version from before the package's first autosave.
    for (auto& leftover : leftovers) {
        if (leftover->holdsPackageAlone())
            return std::unique_ptr<SavedVersion>(new SavedVersion(package, std::move(leftover)));
    }
    return nullptr;
}

SavedVersion::SavedVersion(const QString& packagePath, std::unique_ptr<HiddenSibling> folder)
    : m_packagePath(packagePath)
    , m_folder(std::move(folder))
{}

SavedVersion::~SavedVersion() = default;

bool SavedVersion::exchangeWithPackage(KXError* error)
{
    return m_folder->exchangeWithPackage(error);
}

void SavedVersion::leaveOnDisk()
{
    m_folder->leaveOnDisk();
}
