#include "document/hiddensiblings.h"

#include "document/entrybyentryexchange.h"
#include "document/folderlisting.h"
#include "document/savedversion.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "model/filesystem.h"
#include "model/filesystemcalls.h"
#include "model/filewrapper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

// The folder that holds the package, opened once for every hidden folder found beside it.
struct HiddenSibling::Place
{
    FileDescriptor folder;
    QString folderPath;
    QByteArray packageName;
    // The owner that the file system shows for what this user makes in the folder, once a
    // folder made there showed it: a mount may show every file with another owner.
    mutable std::optional<uid_t> ownerShownForThisUser;
    // Whether folders renamed there keep what they hold, once a hidden folder tried it.
    mutable std::optional<bool> renamedFoldersKeepTheirContents;

    static std::shared_ptr<const Place> open(const QString& packagePath, KXError* error)
    {
        const QFileInfo package(packagePath);
        auto place = std::make_shared<Place>();
        place->folderPath = package.absolutePath();
        place->packageName = QFile::encodeName(package.fileName());
        place->folder = FileDescriptor(::open(QFile::encodeName(place->folderPath).constData(),
                                              O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (place->folder.isValid())
            return place;
        KXError::report(error, FileSystem::error(FileSystem::CannotRead,
                                                 QString::fromLocal8Bit(std::strerror(errno)),
                                                 place->folderPath));
        return nullptr;
    }
};

namespace {

const char* const treeName = "package";
// Where the three moves of an exchange put the package meanwhile.
const char* const asideName = "previous";
// Where an exchange entry by entry puts each file of the package while the tree's file takes
// its place; it lies there for as long as the exchange runs.
const char* const inFlightName = "in-flight";

QString markerOf(HiddenSibling::Use use)
{
    return use == HiddenSibling::Use::Staging ? u"-"_s : u"-saved-"_s;
}

QString randomLetters(int count)
{
    static const QString letters =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s;
    QString result;
    for (int index = 0; index < count; ++index)
        result += letters.at(QRandomGenerator::system()->bounded(int(letters.size())));
    return result;
}

// A folder inside the folder, never through a symbolic link.
FileDescriptor openFolderAt(int folder, const char* name)
{
    return FileDescriptor(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool exists(int folder, const char* name)
{
    struct stat status = {};
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool isSameFile(int first, int second)
{
    struct stat firstStatus = {};
    struct stat secondStatus = {};
    return ::fstat(first, &firstStatus) == 0 && ::fstat(second, &secondStatus) == 0 &&
           firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}

// Whether the name in the folder still leads to that folder.
bool leadsTo(int folder, const char* name, int named)
{
    const FileDescriptor opened = openFolderAt(folder, name);
    return opened.isValid() && isSameFile(opened.get(), named);
}

std::vector<QByteArray> entryNames(int folder)
{
    return folderlisting::entryNames(folder).value_or(std::vector<QByteArray>());
}

// Removes everything inside the folder but the entry named kept, following no link.
void removeContents(int folder, const char* kept = nullptr)
{
    const auto unlinkAt = FileSystemCalls::current().unlinkat;
    for (const QByteArray& name : entryNames(folder)) {
        if ((kept && name == kept) || unlinkAt(folder, name.constData(), 0) == 0 || errno != EISDIR)
            continue;
        const FileDescriptor inner = openFolderAt(folder, name.constData());
        if (inner.isValid())
            removeContents(inner.get());
        unlinkAt(folder, name.constData(), AT_REMOVEDIR);
    }
}

// The error with the folder named by its path where it names the descriptor that reached it.
KXError namingFolder(const KXError& error, const QString& descriptorPath, const QString& folderPath)
{
    QVariantMap userInfo = error.userInfo();
    for (QVariant& value : userInfo) {
        if (value.typeId() == QMetaType::QString)
            value = value.toString().replace(descriptorPath + u'/', folderPath + u'/');
    }
    return KXError(error.domain(), error.code(), userInfo);
}

bool syncFolder(int folder)
{
    return FileSystemCalls::current().fsync(folder) == 0;
}

// The name of the package's mark of an autosave (SavedVersion).
QByteArray autosaveMarkName()
{
    return QFile::encodeName(SavedVersion::identityFileName);
}

// The contents of a small regular file in the folder, never through a link; empty when it is
// missing, not a regular file, or larger than a few hundred bytes.
QByteArray smallFileIn(int folder, const char* name)
{
    constexpr qsizetype maximumSize = 512;
    const FileDescriptor file(
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status = {};
    if (!file.isValid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > maximumSize)
        return {};
    QByteArray contents(maximumSize, Qt::Uninitialized);
    const ssize_t read = ::read(file.get(), contents.data(), size_t(contents.size()));
    return read > 0 ? contents.left(read) : QByteArray();
}

// Whether a folder that this file system renames keeps what it holds. Some FUSE file systems
// (one for FAT among them) drop the contents of every folder they rename, which would empty
// the package in an exchange by renames. It is tried on a folder of its own inside the given
// one, whose listing must still name the file made in it: a look-up of that name may be
// answered from the kernel's cache.
bool renamedFoldersKeepTheirContents(int folder)
{
    const char* const probe = "rename-probe";
    const char* const renamed = "rename-probe-renamed";
    bool made = false;
    if (::mkdirat(folder, probe, 0700) == 0) {
        const FileDescriptor inner = openFolderAt(folder, probe);
        made = inner.isValid() &&
               FileDescriptor(
                   ::openat(inner.get(), "kept", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600))
                   .isValid();
    }
    const bool moved =
        made && FileSystemCalls::current().renameat(folder, probe, folder, renamed) == 0;
    const FileDescriptor renamedFolder = openFolderAt(folder, renamed);
    const bool kept = moved && renamedFolder.isValid() &&
                      entryNames(renamedFolder.get()) == std::vector<QByteArray>{"kept"};
    for (const char* name : {renamed, probe}) {
        const FileDescriptor left = openFolderAt(folder, name);
        if (left.isValid())
            removeContents(left.get());
        ::unlinkat(folder, name, AT_REMOVEDIR);
    }
    return kept;
}

} // namespace

HiddenSibling::HiddenSibling(std::shared_ptr<const Place> place, const QString& name,
                             FileDescriptor folder, FolderHold hold)
    : m_place(std::move(place))
    , m_name(name)
    , m_folder(std::move(folder))
    , m_hold(std::move(hold))
{}

std::unique_ptr<HiddenSibling> HiddenSibling::make(const FileWrapper& tree,
                                                   const QString& packagePath, Use use,
                                                   KXError* error, const QString& readFrom)
{
    auto place = Place::open(packagePath, error);
    auto sibling = place ? makeHeld(place, use, error) : nullptr;
    if (!sibling)
        return nullptr;
    // The files of the package that the tree was read from are read through its folder, opened
    // without following a link, like this folder.
    const bool replacesSource =
        readFrom.isEmpty() || QDir::cleanPath(readFrom) == QDir::cleanPath(packagePath);
    const auto source = replacesSource ? place : Place::open(readFrom, nullptr);
    const FileDescriptor sourceFolder =
        source ? openFolderAt(source->folder.get(), source->packageName.constData())
               : FileDescriptor();
    // Qt's paths reach the held folder through its descriptor, whatever its name leads to.
    const QString descriptorPath = u"/proc/self/fd/%1"_s.arg(sibling->m_folder.get());
    // Where the file system cannot link the package's files, a save leaves those that stay at
    // their place where they are, rather than copying them again: they are not exchanged.
    QStringList keptInPlace;
    KXError failure;
    if (tree.writeToPath(descriptorPath + u'/' + QString::fromLatin1(treeName), &failure,
                         {replacesSource ? packagePath : readFrom, sourceFolder.get(),
                          replacesSource, use == Use::Staging ? &keptInPlace : nullptr})) {
        for (const QString& path : keptInPlace)
            sibling->m_keptInPlace.insert(QFile::encodeName(path));
        return sibling;
    }
    KXError::report(error, namingFolder(failure, descriptorPath, sibling->path()));
    return nullptr;
}

std::unique_ptr<HiddenSibling> HiddenSibling::makeHeld(const std::shared_ptr<const Place>& place,
                                                       Use use, KXError* error)
{
    const QString prefix = u'.' + QFile::decodeName(place->packageName) + markerOf(use);
    constexpr int attempts = 100;
    int failure = EEXIST;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const QString name = prefix + randomLetters(6);
        const QByteArray encoded = QFile::encodeName(name);
        if (::mkdirat(place->folder.get(), encoded.constData(), 0700) != 0) {
            failure = errno;
            if (failure == EEXIST)
                continue;
            break;
        }
        // A name replaced at once is left to whoever has it.
        FileDescriptor folder = openFolderAt(place->folder.get(), encoded.constData());
        if (!folder.isValid())
            continue;
        FolderHold hold = FolderHold::markNew(folder.get());
        struct stat folderStatus = {};
        struct stat markStatus = {};
        const bool held = hold.isValid();
        failure = held ? EPERM : errno;
        // Another process took the new folder for a leftover: it is left to that process.
        if (!held && failure == EEXIST)
            continue;
        // The folder is this user's when the file system shows it with the owner that it
        // shows for the mark just made in it, whichever owner that is; the folder of another
        // user, put in its place at once, is left to that user as it was.
        if (held && FileSystemCalls::current().fstat(folder.get(), &folderStatus) == 0 &&
            hold.markStatus(markStatus) &&
            (folderStatus.st_uid == ::geteuid() || folderStatus.st_uid == markStatus.st_uid)) {
            place->ownerShownForThisUser = markStatus.st_uid;
            return std::unique_ptr<HiddenSibling>(
                new HiddenSibling(place, name, std::move(folder), std::move(hold)));
        }
        hold.release(folder.get());
        if (leadsTo(place->folder.get(), encoded.constData(), folder.get()))
            ::unlinkat(place->folder.get(), encoded.constData(), AT_REMOVEDIR);
        if (!held)
            break;
    }
    KXError::report(error, FileSystem::error(FileSystem::CannotCreateFolder,
                                             QString::fromLocal8Bit(std::strerror(failure)),
                                             place->folderPath + u'/' + prefix + u"XXXXXX"_s));
    return nullptr;
}

bool HiddenSibling::isThisUsers(const std::shared_ptr<const Place>& place,
                                const struct stat& status)
{
    if (status.st_uid == ::geteuid())
        return true;
    // The owner shown for this user's folders is learnt from one made and removed at once.
    if (!place->ownerShownForThisUser && !makeHeld(place, Use::Staging, nullptr))
        place->ownerShownForThisUser = ::geteuid();
    return status.st_uid == *place->ownerShownForThisUser;
}

std::vector<std::unique_ptr<HiddenSibling>>
HiddenSibling::takeLeftovers(const QString& packagePath, Use use, const Wanted& wanted)
{
    std::vector<std::unique_ptr<HiddenSibling>> leftovers;
    const auto place = Place::open(packagePath, nullptr);
    if (!place)
        return leftovers;
    const QRegularExpression pattern(
        u"^\\."_s + QRegularExpression::escape(QFile::decodeName(place->packageName)) +
        QRegularExpression::escape(markerOf(use)) + u"[A-Za-z0-9]{6}$"_s);
    for (const QByteArray& encoded : entryNames(place->folder.get())) {
        const QString name = QFile::decodeName(encoded);
        if (!pattern.match(name).hasMatch())
            continue;
        FileDescriptor folder = openFolderAt(place->folder.get(), encoded.constData());
        struct stat status = {};
        if (!folder.isValid() || FileSystemCalls::current().fstat(folder.get(), &status) != 0 ||
            !isThisUsers(place, status))
            continue;
        std::unique_ptr<HiddenSibling> found(
            new HiddenSibling(place, name, std::move(folder), FolderHold()));
        found->m_leftOnDisk = true;
        if (wanted && !wanted(*found))
            continue;
        found->m_hold = FolderHold::takeOver(found->m_folder.get());
        found->m_leftOnDisk = !found->m_hold.isValid();
        if (!found->m_leftOnDisk)
            leftovers.push_back(std::move(found));
    }
    return leftovers;
}

bool HiddenSibling::restoreInterruptedExchange(const QString& packagePath)
{
    const auto place = Place::open(packagePath, nullptr);
    if (!place)
        return false;
    const int packages = place->folder.get();
    const char* const package = place->packageName.constData();
    const bool missing = !exists(packages, package);
    bool restored = false;
    for (const Use use : {Use::Staging, Use::SavedVersion}) {
        // Whose package a kept version exchanged with is for its owner to tell.
        const auto wanted = [missing, use](const HiddenSibling& leftover) {
            return missing ? leftover.holdsPackageAside()
                           : use == Use::Staging && leftover.isExchangingEntryByEntry();
        };
        for (const auto& leftover : takeLeftovers(packagePath, use, wanted)) {
            leftover->leaveOnDisk();
            if (missing)
                restored = restored ||
                           (FileSystemCalls::current().renameat(leftover->m_folder.get(), asideName,
                                                                packages, package) == 0 &&
                            syncFolder(packages));
            else
                restored = leftover->putBackInFlight() || restored;
        }
    }
    return restored;
}

HiddenSibling::~HiddenSibling()
{
    if (m_leftOnDisk)
        return;
    // Still held, so that no sweep takes it meanwhile; the mark goes last.
    removeContents(m_folder.get(), FolderHold::markName);
    m_hold.release(m_folder.get());
    if (isInPlace())
        ::unlinkat(m_place->folder.get(), QFile::encodeName(m_name).constData(), AT_REMOVEDIR);
}

QString HiddenSibling::path() const
{
    return m_place->folderPath + u'/' + m_name;
}

bool HiddenSibling::holdsPackageAlone() const
{
    const FileDescriptor tree = openFolderAt(m_folder.get(), treeName);
    return tree.isValid() && !exists(m_folder.get(), asideName) &&
           !exists(m_folder.get(), inFlightName);
}

bool HiddenSibling::isInPlace() const
{
    return leadsTo(m_place->folder.get(), QFile::encodeName(m_name).constData(), m_folder.get());
}

bool HiddenSibling::writeFile(const char* name, const QByteArray& contents, KXError* error)
{
    FileDescriptor file(
        ::openat(m_folder.get(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.isValid() &&
        ::write(file.get(), contents.constData(), size_t(contents.size())) == contents.size() &&
        ::fsync(file.get()) == 0 && file.close())
        return true;
    KXError::report(error, FileSystem::error(FileSystem::CannotWrite,
                                             QString::fromLocal8Bit(std::strerror(errno)),
                                             path() + u'/' + QString::fromLatin1(name)));
    return false;
}

QByteArray HiddenSibling::smallFileContents(const char* name) const
{
    return smallFileIn(m_folder.get(), name);
}

QByteArray HiddenSibling::autosaveMark(Holder holder) const
{
    const FileDescriptor folder =
        holder == Holder::Package
            ? openFolderAt(m_place->folder.get(), m_place->packageName.constData())
            : openFolderAt(m_folder.get(), holder == Holder::Tree ? treeName : inFlightName);
    return folder.isValid() ? smallFileIn(folder.get(), autosaveMarkName().constData())
                            : QByteArray();
}

bool HiddenSibling::holdsPackageAside() const
{
    return exists(m_folder.get(), asideName);
}

bool HiddenSibling::isExchangingEntryByEntry() const
{
    return exists(m_folder.get(), inFlightName);
}

bool HiddenSibling::holdsDataInFlight() const
{
    const ExchangeFolders folders = exchangeFolders();
    return folders.isValid() &&
           EntryByEntryExchange::isDataInFlight(folders.package.get(), folders.tree.get(),
                                                folders.inFlight.get(), autosaveMarkName());
}

bool HiddenSibling::putBackInFlight() const
{
    const ExchangeFolders folders = exchangeFolders();
    return folders.isValid() &&
           EntryByEntryExchange::putBackInFlight(folders.package.get(), folders.tree.get(),
                                                 folders.inFlight.get(), autosaveMarkName());
}

void HiddenSibling::rollBackExchange()
{
    const ExchangeFolders folders = exchangeFolders();
    if (!folders.isValid())
        return;
    EntryByEntryExchange::rollBack(folders.package.get(), folders.tree.get(),
                                   folders.inFlight.get());
    FileSystemCalls::current().unlinkat(m_folder.get(), inFlightName, AT_REMOVEDIR);
    syncFolder(m_folder.get());
}

HiddenSibling::ExchangeFolders HiddenSibling::exchangeFolders() const
{
    return {openFolderAt(m_place->folder.get(), m_place->packageName.constData()),
            openFolderAt(m_folder.get(), treeName), openFolderAt(m_folder.get(), inFlightName)};
}

bool HiddenSibling::exchangeWithPackage(KXError* error)
{
    if (!isInPlace()) {
        KXError::report(error, FileSystem::error(FileSystem::CannotWrite,
                                                 Strings::text(u"LocalizeableStrings"_s,
                                                               u"HiddenFolderReplacedMessage"_s),
                                                 path()));
        return false;
    }
    const FileSystemCalls& calls = FileSystemCalls::current();
    const int packages = m_place->folder.get();
    const char* const package = m_place->packageName.constData();
    // Files kept in place are left as they are only by an exchange file by file.
    const bool placed =
        !m_keptInPlace.empty() || !renamedFoldersKeepTheirContents() ? exchangeEntryByEntry()
        : exists(packages, package)
            ? calls.renameat2(m_folder.get(), treeName, packages, package, RENAME_EXCHANGE) == 0 ||
                  exchangeInThreeMoves()
            : calls.renameat(m_folder.get(), treeName, packages, package) == 0;
    // The new names are made durable like the files under them; once the package is in place,
    // the exchange stands even where that fails.
    if (placed) {
        syncFolder(packages);
        syncFolder(m_folder.get());
        return true;
    }
    KXError::report(
        error,
        FileSystem::error(FileSystem::CannotWrite, QString::fromLocal8Bit(std::strerror(errno)),
                          m_place->folderPath + u'/' + QFile::decodeName(m_place->packageName)));
    return false;
}

bool HiddenSibling::exchangeInThreeMoves()
{
    const int folder = m_folder.get();
    const int packages = m_place->folder.get();
    const char* const package = m_place->packageName.constData();
    const auto move = FileSystemCalls::current().renameat;
    if (move(packages, package, folder, asideName) != 0)
        return false;
    if (move(folder, treeName, packages, package) == 0 &&
        move(folder, asideName, folder, treeName) == 0)
        return true;
    const int failure = errno;
    if (!exists(folder, treeName))
        move(packages, package, folder, treeName);
    move(folder, asideName, packages, package);
    errno = failure;
    return false;
}

bool HiddenSibling::renamedFoldersKeepTheirContents() const
{
    if (!m_place->renamedFoldersKeepTheirContents)
        m_place->renamedFoldersKeepTheirContents =
            ::renamedFoldersKeepTheirContents(m_folder.get());
    return *m_place->renamedFoldersKeepTheirContents;
}

bool HiddenSibling::exchangeEntryByEntry()
{
    const int folder = m_folder.get();
    const int packages = m_place->folder.get();
    const char* const package = m_place->packageName.constData();
    // Without a package, the tree's entries fill a new folder, and none is left in its place.
    const bool made = !exists(packages, package);
    const FileDescriptor tree = openFolderAt(folder, treeName);
    struct stat treeStatus = {};
    if (!tree.isValid() || ::fstat(tree.get(), &treeStatus) != 0 ||
        (made && ::mkdirat(packages, package, treeStatus.st_mode & 07777) != 0))
        return false;
    const FileDescriptor packageFolder = openFolderAt(packages, package);
    const auto removeFolder = FileSystemCalls::current().unlinkat;
    // An empty in-flight folder that an earlier exchange could not remove is made anew.
    removeFolder(folder, inFlightName, AT_REMOVEDIR);
    const bool inFlight = ::mkdirat(folder, inFlightName, 0700) == 0;
    const FileDescriptor inFlightFolder = openFolderAt(folder, inFlightName);
    const bool exchanged =
        packageFolder.isValid() && inFlight && inFlightFolder.isValid() &&
        EntryByEntryExchange::exchange(packageFolder.get(), tree.get(), inFlightFolder.get(),
                                       {autosaveMarkName(), m_keptInPlace});
    const int failure = errno;
    // Empty now, unless a file could not be moved back after a failure.
    if (inFlight)
        removeFolder(folder, inFlightName, AT_REMOVEDIR);
    if (made)
        removeFolder(exchanged ? folder : packages, exchanged ? treeName : package, AT_REMOVEDIR);
    errno = failure;
    return exchanged;
}
