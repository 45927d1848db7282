#include "model/filewrapper.h"

#include "kit/kxerror.h"
#include "model/filesystem.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<FileWrapper> FileWrapper::regularFileWithPath(const QString& path)
{
    auto wrapper = std::make_shared<FileWrapper>();
    wrapper->m_path = path;
    wrapper->m_preferredFilename = QFileInfo(path).fileName();
    return wrapper;
}

std::shared_ptr<FileWrapper> FileWrapper::regularFileWithContents(const QByteArray& contents)
{
    auto wrapper = std::make_shared<FileWrapper>();
    wrapper->m_contents = contents;
    return wrapper;
}

std::shared_ptr<FileWrapper> FileWrapper::directory()
{
    auto wrapper = std::make_shared<FileWrapper>();
    wrapper->m_isDirectory = true;
    return wrapper;
}

std::optional<QByteArray> FileWrapper::regularFileContents(qint64 maximumSize) const
{
    if (m_path.isEmpty())
        return m_contents.size() <= maximumSize ? std::optional(m_contents) : std::nullopt;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumSize)
        return std::nullopt;
    return file.readAll();
}

std::shared_ptr<FileWrapper> FileWrapper::child(const QString& name) const
{
    return m_children.value(name);
}

bool FileWrapper::addChild(std::shared_ptr<FileWrapper> child)
{
    const QString name = child->preferredFilename();
    if (!m_isDirectory || !FileSystem::isSingleComponentName(name))
        return false;
    m_children.insert(name, std::move(child));
    return true;
}

bool FileWrapper::writeToPath(const QString& path, KXError* error,
                              const QString& linkableFolder) const
{
    if (m_isDirectory) {
        if (!FileSystem::makeFolder(path, error))
            return false;
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
            if (!it.value()->writeToPath(path + u'/' + it.key(), error, linkableFolder))
                return false;
        }
        return FileSystem::syncToDisk(path, error);
    }
    // Writing a file over its own source leaves it as it is.
    if (!m_path.isEmpty() && FileSystem::isSameFile(m_path, path))
        return true;
    if (FileSystem::fileExists(path) && !FileSystem::removeFile(path, error))
        return false;
    return writeRegularFile(path, linkableFolder, error) && FileSystem::syncToDisk(path, error);
}

void FileWrapper::didWriteToPath(const QString& path)
{
    if (!m_isDirectory) {
        m_path = path;
        m_contents.clear();
        return;
    }
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it)
        it.value()->didWriteToPath(path + u'/' + it.key());
}

bool FileWrapper::writeRegularFile(const QString& path, const QString& linkableFolder,
                                   KXError* error) const
{
    if (m_path.isEmpty()) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(m_contents) == m_contents.size() &&
            file.commit())
            return true;
        KXError::report(error,
                        FileSystem::error(FileSystem::CannotWrite, file.errorString(), path));
        return false;
    }
    // Only a file of the package being replaced may be linked: a link to any other file
    // would let later changes of that file change the written package.
    const QString source = QFileInfo(m_path).canonicalFilePath();
    if (!linkableFolder.isEmpty() && source.startsWith(linkableFolder + u'/'))
        return FileSystem::linkOrCopyFile(source, path, error);
    return FileSystem::copyFile(m_path, path, error);
}
