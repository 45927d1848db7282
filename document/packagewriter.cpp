#include "document/packagewriter.h"

#include "document/hiddensiblings.h"
#include "kit/kxerror.h"
#include "model/filesystem.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The marker of the staging folders' names.
const QString stagingMarker = u"-"_s;

// Exchanges two paths atomically; both must exist on one file system.
bool exchangePaths(const QString& first, const QString& second)
{
    const QByteArray from = QFile::encodeName(first);
    const QByteArray to = QFile::encodeName(second);
#ifdef SYS_renameat2
    constexpr unsigned int renameExchange = 2; // RENAME_EXCHANGE
    return syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(),
                   renameExchange) == 0;
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
    errno = ENOSYS;
    return false;
#endif
}

bool renamePath(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Exchanges two existing paths on one file system. Without an atomic exchange the second goes
// aside (beside the first), the first takes its place and the second the first's; a failure
// puts back what moved. On failure errno tells why.
bool exchangeExistingPaths(const QString& first, const QString& second)
{
    if (exchangePaths(first, second))
        return true;
    const QString aside = QFileInfo(first).absolutePath() + u"/previous"_s;
    if (!renamePath(second, aside))
        return false;
    if (renamePath(first, second) && renamePath(aside, first))
        return true;
    const int failure = errno;
    if (!QFileInfo::exists(first))
        renamePath(second, first);
    renamePath(aside, second);
    errno = failure;
    return false;
}

} // namespace

bool PackageWriter::putInPlace(const QString& replacement, const QString& target, KXError* error)
{
    const bool placed = QFileInfo::exists(target) ? exchangeExistingPaths(replacement, target)
                                                  : renamePath(replacement, target);
    if (!placed) {
        KXError::report(error,
                        FileSystem::error(FileSystem::CannotWrite,
                                          QString::fromLocal8Bit(std::strerror(errno)), target));
    }
    return placed;
}

bool PackageWriter::writePackage(const FileWrapper& root, const QString& path, KXError* error)
{
    // Files kept from the package being replaced are linked into the new one, not copied.
    const auto staging = hiddensiblings::writeBeside(root, path, stagingMarker, error);
    if (!staging)
        return false;
    const QFileInfo target(path);
    if (!putInPlace(hiddensiblings::packageInside(staging->path()), target.absoluteFilePath(),
                    error))
        return false;
    // The previous package, now in the staging folder, is removed with it; the new name
    // is made durable like the files under it.
    if (!FileSystem::syncToDisk(target.absolutePath(), error))
        return false;
    hiddensiblings::removeFolders(path, stagingMarker, staging->path());
    return true;
}
