#include "model/filesystem.h"

#include "kit/kxerror.h"
#include "kit/privatetemporaryfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

const QString FileSystem::errorDomain = u"VLFileErrorDomain"_s;

bool FileSystem::fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool FileSystem::isRegularFileWithoutLinks(const QString& path, int folderLevels)
{
    const QFileInfo file(path);
    if (!file.isFile() || file.isSymLink())
        return false;
    QDir folder = file.absoluteDir();
    for (int level = 0; level < folderLevels; ++level) {
        if (QFileInfo(folder.absolutePath()).isSymLink())
            return false;
        folder.setPath(QFileInfo(folder.absolutePath()).absolutePath());
    }
    return true;
}

bool FileSystem::isSameFile(const QString& first, const QString& second)
{
    const QString canonical = QFileInfo(first).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
}

bool FileSystem::makeFolder(const QString& path, KXError* error)
{
    if (QDir().mkpath(path))
        return true;
    KXError::report(error,
                    FileSystem::error(CannotCreateFolder, u"Cannot create the folder"_s, path));
    return false;
}

bool FileSystem::removeFile(const QString& path, KXError* error)
{
    QFile file(path);
    if (file.remove())
        return true;
    KXError::report(error, FileSystem::error(CannotRemove, file.errorString(), path));
    return false;
}

bool FileSystem::copyFile(const QString& from, const QString& to, KXError* error)
{
    if (!QFileInfo(from).isFile()) {
        KXError::report(error, FileSystem::error(NoSuchFile, u"No such file"_s, from));
        return false;
    }
    if (fileExists(to)) {
        KXError::report(error, FileSystem::error(Exists, u"The file exists already"_s, to));
        return false;
    }
    QFile file(from);
    if (file.copy(to))
        return true;
    KXError::report(error, FileSystem::error(CannotCopy, file.errorString(), to));
    return false;
}

bool FileSystem::replaceFile(const QString& from, const QString& to, KXError* error)
{
    QFile source(from);
    if (!QFileInfo(from).isFile() || !source.open(QIODevice::ReadOnly)) {
        KXError::report(error, FileSystem::error(NoSuchFile, u"No such file"_s, from));
        return false;
    }
    QSaveFile destination(to);
    // Writing beside a file of a folder we may not write to must fail, not write in place.
    destination.setDirectWriteFallback(false);
    if (!destination.open(QIODevice::WriteOnly)) {
        KXError::report(error, FileSystem::error(CannotWrite, destination.errorString(), to));
        return false;
    }
    constexpr qint64 chunkSize = 64 * 1024;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(chunkSize);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            KXError::report(error, FileSystem::error(CannotRead, source.errorString(), from));
            return false;
        }
        if (destination.write(chunk) != chunk.size()) {
            KXError::report(error, FileSystem::error(CannotWrite, destination.errorString(), to));
            return false;
        }
    }
    if (!destination.commit()) {
        KXError::report(error, FileSystem::error(CannotWrite, destination.errorString(), to));
        return false;
    }
    return true;
}

bool FileSystem::linkOrCopyFile(const QString& from, const QString& to, KXError* error)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return copyFile(from, to, error);
}

bool FileSystem::syncToDisk(const QString& path, KXError* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int failure = errno;
    if (fd >= 0)
        ::close(fd);
    if (synced)
        return true;
    KXError::report(error, FileSystem::error(CannotWrite,
                                             QString::fromLocal8Bit(std::strerror(failure)), path));
    return false;
}

QString FileSystem::makePrivateTemporaryFolder()
{
    const QString parent = kx::privateTemporaryFolder();
    if (parent.isEmpty())
        return {};
    QTemporaryDir folder(parent + u"/XXXXXX"_s);
    if (!folder.isValid())
        return {};
    folder.setAutoRemove(false);
    return folder.path();
}

QString FileSystem::pathExtension(const QString& path)
{
    const QString name = path.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1) : u""_s;
}

QString FileSystem::deletingPathExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && !name.mid(dot).contains(u'/') ? name.left(dot) : name;
}

bool FileSystem::isSingleComponentName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar ch : name) {
        if (ch == u'/' || ch == u'\\' || ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return false;
    }
    return true;
}

KXError FileSystem::error(ErrorCode code, const QString& description, const QString& path)
{
    QVariantMap userInfo;
    userInfo.insert(KXError::localizedDescriptionKey, QString(description + u": "_s + path));
    return KXError(errorDomain, code, userInfo);
}
