#include "document/savedversion.h"

#include "document/hiddensiblings.h"
#include "document/packagereader.h"
#include "model/filesystem.h"
#include "model/filewrapper.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <set>

using namespace Qt::Literals::StringLiterals;

const QString SavedVersion::identityFileName = u".autosave"_s;

namespace {

// The kept version's file with its identity, beside its tree.
const char* const identityName = "identity";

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

void SavedVersion::mendLeftovers(const QString& packagePath)
{
    const QString package = QFileInfo(packagePath).absoluteFilePath();
    HiddenSibling::restoreInterruptedExchange(package);
    const bool packageExists = QFileInfo::exists(package);
    // The marks that saves cut short took out of the package or meant to bring in: where the
    // package carries none of them, the versions they name are no longer the package's.
    std::set<QByteArray> unnamed;
    for (auto& staging : HiddenSibling::takeLeftovers(package, HiddenSibling::Use::Staging)) {
        if (!packageExists || staging->holdsPackageAside()) {
            staging->leaveOnDisk();
            continue;
        }
        for (const auto holder : {HiddenSibling::Holder::Tree, HiddenSibling::Holder::InFlight}) {
            if (const QByteArray mark = staging->autosaveMark(holder); !mark.isEmpty())
                unnamed.insert(mark);
        }
    }
    for (auto& kept : HiddenSibling::takeLeftovers(package, HiddenSibling::Use::SavedVersion)) {
        const QByteArray identity = kept->smallFileContents(identityName);
        const bool named = kept->autosaveMark(HiddenSibling::Holder::Package) == identity;
        const bool markInFlight = kept->autosaveMark(HiddenSibling::Holder::InFlight) == identity;
        const bool exchanging = kept->isExchangingEntryByEntry();
        // An exchange with this package cut short before the version's data came in, while the
        // package still carried the version's mark or had it in flight with its data.
        if (!identity.isEmpty() && exchanging &&
            (named || (markInFlight && kept->holdsDataInFlight()))) {
            kept->rollBackExchange();
            kept->leaveOnDisk();
            continue;
        }
        // A version whose mark went where the package no longer carries it is spent: a save
        // replaced its autosave, or Revert or closing put it in place and kept that autosave.
        const bool spent = !identity.isEmpty() && !named &&
                           (unnamed.contains(identity) || markInFlight ||
                            kept->autosaveMark(HiddenSibling::Holder::Tree) == identity);
        if (!spent)
            kept->leaveOnDisk();
    }
}

std::unique_ptr<SavedVersion> SavedVersion::adoptLeftover(const QString& packagePath)
{
    const QString package = QFileInfo(packagePath).absoluteFilePath();
    std::unique_ptr<SavedVersion> adopted;
    for (auto& leftover : HiddenSibling::takeLeftovers(package, HiddenSibling::Use::SavedVersion)) {
        const QByteArray identity = leftover->smallFileContents(identityName);
        // Versions kept for other states of the package are not this one's to remove.
        if (!adopted && !identity.isEmpty() && leftover->holdsPackageAlone() &&
            leftover->autosaveMark(HiddenSibling::Holder::Package) == identity)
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

bool SavedVersion::isNamedByPackage() const
{
    return m_folder->autosaveMark(HiddenSibling::Holder::Package) == m_identity;
}

bool SavedVersion::exchangeWithPackage(KXError* error)
{
    return m_folder->exchangeWithPackage(error);
}

void SavedVersion::leaveOnDisk()
{
    m_folder->leaveOnDisk();
}
