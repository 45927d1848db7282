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

// Whether the kept version's exchange with this package was cut short before the version's
// data came in, while the package still carried the version's mark or had it in flight with
// its data.
bool isCutShortBeforeItsData(const HiddenSibling& kept)
{
    const QByteArray identity = kept.smallFileContents(identityName);
    const bool named = kept.autosaveMark(HiddenSibling::Holder::Package) == identity;
    const bool markInFlight = kept.autosaveMark(HiddenSibling::Holder::InFlight) == identity;
    return !identity.isEmpty() && kept.isExchangingEntryByEntry() &&
           (named || (markInFlight && kept.holdsDataInFlight()));
}

// Whether the kept version is spent: its mark went where the package no longer carries it (a
// save replaced its autosave, or Revert or closing put it in place and kept that autosave).
// The unnamed marks are those that saves cut short took out of the package or meant to bring.
bool isSpent(const HiddenSibling& kept, const std::set<QByteArray>& unnamed)
{
    const QByteArray identity = kept.smallFileContents(identityName);
    return !identity.isEmpty() && kept.autosaveMark(HiddenSibling::Holder::Package) != identity &&
           (unnamed.contains(identity) ||
            kept.autosaveMark(HiddenSibling::Holder::InFlight) == identity ||
            kept.autosaveMark(HiddenSibling::Holder::Tree) == identity);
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

void SavedVersion::mendLeftovers(const QString& packagePath)
{
    const QString package = QFileInfo(packagePath).absoluteFilePath();
    HiddenSibling::restoreInterruptedExchange(package);
    const bool packageExists = QFileInfo::exists(package);
    // The marks that saves cut short took out of the package or meant to bring in: where the
    // package carries none of them, the versions they name are no longer the package's.
    std::set<QByteArray> unnamed;
    const auto spentStaging = [packageExists](const HiddenSibling& staging) {
        return packageExists && !staging.holdsPackageAside();
    };
    for (auto& staging :
         HiddenSibling::takeLeftovers(package, HiddenSibling::Use::Staging, spentStaging)) {
        for (const auto holder : {HiddenSibling::Holder::Tree, HiddenSibling::Holder::InFlight}) {
            if (const QByteArray mark = staging->autosaveMark(holder); !mark.isEmpty())
                unnamed.insert(mark);
        }
    }
    // Spent versions go; one cut short is rolled back and stays for adoptLeftover. Versions
    // kept for other packages at the path are left as they are.
    const auto wanted = [&unnamed](const HiddenSibling& kept) {
        return isCutShortBeforeItsData(kept) || isSpent(kept, unnamed);
    };
    for (auto& kept :
         HiddenSibling::takeLeftovers(package, HiddenSibling::Use::SavedVersion, wanted)) {
        if (isCutShortBeforeItsData(*kept)) {
            kept->rollBackExchange();
            kept->leaveOnDisk();
        }
    }
}

std::unique_ptr<SavedVersion> SavedVersion::adoptLeftover(const QString& packagePath)
{
    const QString package = QFileInfo(packagePath).absoluteFilePath();
    // Versions kept for other states of the package are not this one's to take.
    const auto ofThisState = [](const HiddenSibling& leftover) {
        const QByteArray identity = leftover.smallFileContents(identityName);
        return !identity.isEmpty() && leftover.holdsPackageAlone() &&
               leftover.autosaveMark(HiddenSibling::Holder::Package) == identity;
    };
    std::unique_ptr<SavedVersion> adopted;
    for (auto& leftover :
         HiddenSibling::takeLeftovers(package, HiddenSibling::Use::SavedVersion, ofThisState)) {
        const QByteArray identity = leftover->smallFileContents(identityName);
        if (!adopted)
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
