#include "document/savedversion.h"

#include "document/hiddensiblings.h"
#include "document/packagereader.h"
#include "model/filesystem.h"
#include "model/filewrapper.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

const QString SavedVersion::identityFileName = u".autosave"_s;

namespace {

// The kept version's file with its identity, beside its tree.
const char* const identityName = "identity";

// The identity of the kept version whose autosave the package holds; empty when it holds none.
QByteArray identityInPackage(const QString& packagePath)
{
    constexpr qint64 maximumSize = 512;
    const QString path = packagePath + u'/' + SavedVersion::identityFileName;
    QFile file(path);
    if (!FileSystem::isRegularFileWithoutLinks(path, 0) || !file.open(QIODevice::ReadOnly))
        return {};
    return file.read(maximumSize);
}

} // namespace

std::unique_ptr<SavedVersion> SavedVersion::keep(const QString& packagePath, KXError* error)
{
    const QString package = QFileInfo(packagePath).absoluteFilePath();
    // Every file read lies inside the package, so each is linked where the file system allows.
    const auto tree = PackageReader::readPackage(package, error);
    auto folder = tree
                      ? HiddenSibling::make(*tree, package, HiddenSibling::Use::SavedVersion, error)
                      : nullptr;
    const QByteArray identity = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    if (!folder || !folder->writeFile(identityName, identity, error))
        return nullptr;
    return std::unique_ptr<SavedVersion>(new SavedVersion(package, std::move(folder), identity));
}

std::unique_ptr<SavedVersion> SavedVersion::adoptLeftover(const QString& packagePath)
{
    const QString package = QFileInfo(packagePath).absoluteFilePath();
    const QByteArray identity = identityInPackage(package);
    if (identity.isEmpty())
        return nullptr;
    // Versions kept for other states of the package are not this one's to hold or remove.
    const auto keptForThisState = [&identity](const HiddenSibling& found) {
        return found.smallFileContents(identityName) == identity;
    };
    std::unique_ptr<SavedVersion> adopted;
    for (auto& leftover : HiddenSibling::takeLeftovers(package, HiddenSibling::Use::SavedVersion,
                                                       keptForThisState)) {
        if (!adopted && leftover->holdsPackageAlone())
            adopted.reset(new SavedVersion(package, std::move(leftover), identity));
        else
            leftover->leaveOnDisk();
    }
    return adopted;
}

SavedVersion::SavedVersion(const QString& packagePath, std::unique_ptr<HiddenSibling> folder,
                           const QByteArray& identity)
    : m_packagePath(packagePath)
    , m_folder(std::move(folder))
    , m_identity(identity)
{}

SavedVersion::~SavedVersion() = default;

void SavedVersion::markAutosave(FileWrapper& tree) const
{
    auto identity = FileWrapper::regularFileWithContents(m_identity);
    identity->setPreferredFilename(identityFileName);
    tree.addChild(std::move(identity));
}

bool SavedVersion::exchangeWithPackage(KXError* error)
{
    return m_folder->exchangeWithPackage(error);
}

void SavedVersion::leaveOnDisk()
{
    m_folder->leaveOnDisk();
}
