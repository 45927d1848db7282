#include "document/hiddensiblings.h"

#include "kit/kxerror.h"
#include "kit/strings.h"
#include "model/filesystem.h"
#include "model/filewrapper.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

// The folder that holds the package, opened once for every hidden folder found beside it.
struct HiddenSibling::Place
{
    FileDescriptor folder;
    QString folderPath;
    QByteArray packageName;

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
const char* const holdName = "held";
// Where the three moves of an exchange put the package meanwhile.
const char* const asideName = "previous";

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

// The named folder in the folder, when it is this user's; invalid otherwise. Fills the status.
FileDescriptor openOwnFolderAt(int folder, const char* name, struct stat& status)
{
    FileDescriptor opened = openFolderAt(folder, name);
    if (!opened.isValid() || ::fstat(opened.get(), &status) != 0 || status.st_uid != ::geteuid())
        return FileDescriptor();
    return opened;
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

std::vector<QByteArray> entryNames(int folder)
{
    std::vector<QByteArray> names;
    DIR* listing = ::fdopendir(::dup(folder));
    if (!listing)
        return names;
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    return names;
}

// Removes everything inside the folder, following no link.
void removeContents(int folder)
{
    for (const QByteArray& name : entryNames(folder)) {
        if (::unlinkat(folder, name.constData(), 0) == 0 || errno != EISDIR)
            continue;
        const FileDescriptor inner = openFolderAt(folder, name.constData());
        if (inner.isValid())
            removeContents(inner.get());
        ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
    }
}

// Takes the lock that marks the folder as held, without waiting; invalid when another open
// file holds it, or when made is set and the mark exists already (another process took the
// new folder for a leftover). A folder left without the mark is taken by whoever marks it.
FileDescriptor takeHold(int folder, bool made)
{
    constexpr int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW;
    FileDescriptor hold(made ? -1 : ::openat(folder, holdName, flags));
    if (!hold.isValid() && (made || errno == ENOENT))
        hold = FileDescriptor(::openat(folder, holdName, flags | O_CREAT | O_EXCL, 0600));
    if (hold.isValid() && ::flock(hold.get(), LOCK_EX | LOCK_NB) != 0)
        return FileDescriptor();
    return hold;
}

bool syncFolder(int folder)
{
    return ::fsync(folder) == 0;
}

} // namespace

HiddenSibling::HiddenSibling(std::shared_ptr<const Place> place, const QString& name,
                             FileDescriptor folder, FileDescriptor hold)
    : m_place(std::move(place))
    , m_name(name)
    , m_folder(std::move(folder))
    , m_hold(std::move(hold))
{}

std::unique_ptr<HiddenSibling>
HiddenSibling::make(const FileWrapper& tree, const QString& packagePath, Use use, KXError* error)
{
    auto place = Place::open(packagePath, error);
    if (!place)
        return nullptr;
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
        // A name replaced at once, or a folder another process took for a leftover, is
        // left to whoever has it.
        struct stat status = {};
        FileDescriptor folder = openOwnFolderAt(place->folder.get(), encoded.constData(), status);
        if (!folder.isValid())
            continue;
        FileDescriptor hold = takeHold(folder.get(), true);
        if (!hold.isValid())
            continue;
        std::unique_ptr<HiddenSibling> sibling(
            new HiddenSibling(place, name, std::move(folder), std::move(hold)));
        // Qt's paths reach the held folder through its descriptor, whatever its name leads to.
        const QString treePath =
            u"/proc/self/fd/%1/"_s.arg(sibling->m_folder.get()) + QString::fromLatin1(treeName);
        if (!tree.writeToPath(treePath, error, QFileInfo(packagePath).canonicalFilePath()))
            return nullptr;
        return sibling;
    }
    KXError::report(error, FileSystem::error(FileSystem::CannotCreateFolder,
                                             QString::fromLocal8Bit(std::strerror(failure)),
                                             place->folderPath + u'/' + prefix + u"XXXXXX"_s));
    return nullptr;
}

std::vector<std::unique_ptr<HiddenSibling>> HiddenSibling::takeLeftovers(const QString& packagePath,
                                                                         Use use)
{
    std::vector<std::unique_ptr<HiddenSibling>> leftovers;
    const auto place = Place::open(packagePath, nullptr);
    if (!place)
        return leftovers;
    const QRegularExpression pattern(
        u"^\\."_s + QRegularExpression::escape(QFile::decodeName(place->packageName)) +
        QRegularExpression::escape(markerOf(use)) + u"[A-Za-z0-9]{6}$"_s);
    std::vector<std::pair<struct timespec, std::unique_ptr<HiddenSibling>>> found;
    for (const QByteArray& encoded : entryNames(place->folder.get())) {
        const QString name = QFile::decodeName(encoded);
        if (!pattern.match(name).hasMatch())
            continue;
        struct stat status = {};
        FileDescriptor folder = openOwnFolderAt(place->folder.get(), encoded.constData(), status);
        if (!folder.isValid())
            continue;
        FileDescriptor hold = takeHold(folder.get(), false);
        if (!hold.isValid())
            continue;
        found.emplace_back(status.st_mtim, std::unique_ptr<HiddenSibling>(new HiddenSibling(
                                               place, name, std::move(folder), std::move(hold))));
    }
    std::sort(found.begin(), found.end(), [](const auto& first, const auto& second) {
        return std::tie(first.first.tv_sec, first.first.tv_nsec) <
               std::tie(second.first.tv_sec, second.first.tv_nsec);
    });
    for (auto& [time, leftover] : found)
        leftovers.push_back(std::move(leftover));
    return leftovers;
}

bool HiddenSibling::restoreInterruptedExchange(const QString& packagePath)
{
    const auto place = Place::open(packagePath, nullptr);
    if (!place || exists(place->folder.get(), place->packageName.constData()))
        return false;
    bool restored = false;
    for (const Use use : {Use::Staging, Use::SavedVersion}) {
        for (const auto& leftover : takeLeftovers(packagePath, use)) {
            leftover->leaveOnDisk();
            restored =
                restored || (::renameat(leftover->m_folder.get(), asideName, place->folder.get(),
                                        place->packageName.constData()) == 0 &&
                             syncFolder(place->folder.get()));
        }
    }
    return restored;
}

HiddenSibling::~HiddenSibling()
{
    if (m_leftOnDisk)
        return;
    // Still held, so that no sweep takes it meanwhile.
    removeContents(m_folder.get());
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
    return tree.isValid() && !exists(m_folder.get(), asideName);
}

bool HiddenSibling::isInPlace() const
{
    const FileDescriptor named =
        openFolderAt(m_place->folder.get(), QFile::encodeName(m_name).constData());
    return named.isValid() && isSameFile(named.get(), m_folder.get());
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
    const int packages = m_place->folder.get();
    const char* const package = m_place->packageName.constData();
    const bool placed =
        exists(packages, package)
            ? ::renameat2(m_folder.get(), treeName, packages, package, RENAME_EXCHANGE) == 0 ||
                  exchangeInThreeMoves()
            : ::renameat(m_folder.get(), treeName, packages, package) == 0;
    // The new names are made durable like the files under them.
    if (placed && syncFolder(packages) && syncFolder(m_folder.get()))
        return true;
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
    if (::renameat(packages, package, folder, asideName) != 0)
        return false;
    if (::renameat(folder, treeName, packages, package) == 0 &&
        ::renameat(folder, asideName, folder, treeName) == 0)
        return true;
    const int failure = errno;
    if (!exists(folder, treeName))
        ::renameat(packages, package, folder, treeName);
    ::renameat(folder, asideName, packages, package);
    errno = failure;
    return false;
}
