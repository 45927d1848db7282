#include "document/packagewriter.h"

#include "kit/kxerror.h"
#include "model/filesystem.h"
#include "model/filewrapper.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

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

// Puts the written package at the target path; a previous package there ends up in the
// staging folder. On failure errno tells why and the target is as it was.
bool moveIntoPlace(const QString& written, const QString& target, const QString& staging)
{
    if (!QFileInfo::exists(target))
        return renamePath(written, target);
    if (exchangePaths(written, target))
        return true;
    // Without an atomic exchange: move the old package aside, then the new one in.
    const QString aside = staging + u"/previous"_s;
    if (!renamePath(target, aside))
        return false;
    if (renamePath(written, target))
        return true;
    const int failure = errno;
    renamePath(aside, target);
    errno = failure;
    return false;
}

// Removes what saves of this package that were cut short left beside it: hidden siblings
// named as writePackage() names its staging folder, and nothing else.
void removeStaleStagingFolders(const QFileInfo& target, const QString& current)
{
    const QRegularExpression stagingName(u"^\\."_s + QRegularExpression::escape(target.fileName()) +
                                         u"-[A-Za-z0-9]{6}$"_s);
    const QFileInfoList siblings =
        target.absoluteDir().entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& sibling : siblings) {
        if (!sibling.isSymLink() && sibling.absoluteFilePath() != current &&
            stagingName.match(sibling.fileName()).hasMatch())
            QDir(sibling.absoluteFilePath()).removeRecursively();
    }
}

} // namespace

bool PackageWriter::writePackage(const FileWrapper& root, const QString& path, KXError* error)
{
    const QFileInfo target(path);
    QTemporaryDir staging(target.absolutePath() + u"/."_s + target.fileName() + u"-XXXXXX"_s);
    if (!staging.isValid()) {
        KXError::report(error, FileSystem::error(FileSystem::CannotCreateFolder,
                                                 staging.errorString(), target.absolutePath()));
        return false;
    }
    // Files kept from the package being replaced are linked into the new one, not copied.
    const QString written = staging.path() + u"/package"_s;
    if (!root.writeToPath(written, error, target.canonicalFilePath()))
        return false;
    const QString absolute = target.absoluteFilePath();
    if (!moveIntoPlace(written, absolute, staging.path())) {
        KXError::report(error,
                        FileSystem::error(FileSystem::CannotWrite,
                                          QString::fromLocal8Bit(std::strerror(errno)), absolute));
        return false;
    }
    // The previous package, now in the staging folder, is removed with it; the new name
    // is made durable like the files under it.
    if (!FileSystem::syncToDisk(target.absolutePath(), error))
        return false;
    removeStaleStagingFolders(target, QFileInfo(staging.path()).absoluteFilePath());
    return true;
}
