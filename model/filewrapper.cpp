/*
 * Builds trees of files and folders, writes them out depth first and ties written copies back to
 * the wrappers they came from. A save runs in three steps: snapshot() on the live tree,
 * writeToPath() on the snapshot, then snapshotWasWrittenToPath() on that same snapshot with the
 * path its files are read from afterwards. The weak link m_original carries the result back to the
 * live tree. A regular file has one source, either m_path, m_contents or m_maker, and writing,
 * reading and comparing branch on which it is.
 */
#include "model/filewrapper.h"

#include "kit/kxerror.h"
#include "model/filesystem.h"

#include <QDir>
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

std::shared_ptr<FileWrapper> FileWrapper::regularFileMadeBy(ContentsMaker maker)
{
    auto wrapper = std::make_shared<FileWrapper>();
    // Held by a shared pointer so that snapshots use the same maker and hasSourceOf() can compare
    // makers by address; a std::function has no comparison of its own.
    wrapper->m_maker = std::make_shared<const ContentsMaker>(std::move(maker));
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
    if (!m_path.isEmpty()) {
        QFile file(m_path);
        // The size is tested before reading, so a file over the limit is not loaded. Contents in
        // memory or made can be measured only once they exist, and are tested below.
        if (!file.open(QIODevice::ReadOnly) || file.size() > maximumSize)
            return std::nullopt;
        return file.readAll();
    }
    const auto bytes = contents(nullptr);
    return bytes && bytes->size() <= maximumSize ? bytes : std::nullopt;
}

std::optional<QByteArray> FileWrapper::contents(KXError* error) const
{
    return m_maker ? (*m_maker)(error) : m_contents;
}

std::shared_ptr<FileWrapper> FileWrapper::child(const QString& name) const
{
    return m_children.value(name);
}

bool FileWrapper::addChild(std::shared_ptr<FileWrapper> child)
{
    // Read before the child is moved away. The name becomes the key that writing uses, so a later
    // setPreferredFilename() does not rename the file in the tree.
    const QString name = child->preferredFilename();
    if (!m_isDirectory || !FileSystem::isSingleComponentName(name))
        return false;
    m_children.insert(name, std::move(child));
    return true;
}

bool FileWrapper::writeToPath(const QString& path, KXError* error,
                              const SourcePackage& package) const
{
    return writeTo(path, {}, package, error);
}

bool FileWrapper::writeTo(const QString& path, const QString& inside, const SourcePackage& package,
                          KXError* error) const
{
    if (m_isDirectory) {
        if (!FileSystem::makeFolder(path, error))
            return false;
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
            // The path inside the tree grows along with the path on disk: "a" at the top, then
            // "a/b" for its child.
            const QString childInside = inside.isEmpty() ? it.key() : inside + u'/' + it.key();
            if (!it.value()->writeTo(path + u'/' + it.key(), childInside, package, error))
                return false;
        }
        // Flushed last, when the names of the children are in the folder. A failure before this
        // leaves what was written so far.
        return FileSystem::syncToDisk(path, error);
    }
    // Writing a file over its own source leaves it as it is.
    if (!m_path.isEmpty() && FileSystem::isSameFile(m_path, path))
        return true;
    // Must follow the test above, or a file written over itself would lose its source. Removing
    // the old file frees the name, which a hard link cannot take over.
    if (FileSystem::fileExists(path) && !FileSystem::removeFile(path, error))
        return false;
    // A file of the package is reached from its folder, so that a link put in place of the
    // package or of anything in it is not followed.
    const QString packageFolder = QDir::cleanPath(package.path) + u'/';
    // The slash at the end of packageFolder keeps neighbours out: for the package "/d/p",
    // "/d/p/x/y" gives the source "x/y", while "/d/p2/y" gives none.
    const QString cleanPath = QDir::cleanPath(m_path);
    const QString source =
        !m_path.isEmpty() && !package.path.isEmpty() && cleanPath.startsWith(packageFolder)
            ? cleanPath.mid(packageFolder.size())
            : QString();
    // Only a file of the package being replaced may be linked: a link to any other file would
    // let later changes of that file change the written package. Where the file system cannot
    // link it, one at its own place stays there instead of being copied.
    if (!source.isEmpty() && package.linkable) {
        switch (FileSystem::linkFile({package.folder, source, m_path}, path, error)) {
        case FileSystem::Linking::Linked:
            return FileSystem::syncToDisk(path, error);
        case FileSystem::Linking::Unreachable:
            return false;
        case FileSystem::Linking::NotLinked:
            break;
        }
        // Holds only for a file whose place in the tree is unchanged; one that was renamed or
        // moved is copied below. Nothing is written at the path in this case, and the caller
        // learns of it from the list.
        if (package.keptInPlace && source == inside) {
            package.keptInPlace->append(inside);
            return true;
        }
    }
    return writeRegularFile(path, source, package, error) && FileSystem::syncToDisk(path, error);
}

std::shared_ptr<FileWrapper> FileWrapper::snapshot() const
{
    auto copy = std::make_shared<FileWrapper>();
    copy->m_isDirectory = m_isDirectory;
    copy->m_preferredFilename = m_preferredFilename;
    copy->m_path = m_path;
    copy->m_contents = m_contents;
    copy->m_maker = m_maker;
    // shared_from_this() needs a wrapper owned by a shared pointer, as the factories make it. The
    // link is weak, so a snapshot does not keep a deleted file's wrapper alive.
    copy->m_original = std::const_pointer_cast<FileWrapper>(shared_from_this());
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it)
        copy->m_children.insert(it.key(), it.value()->snapshot());
    return copy;
}

QSet<const FileWrapper*> FileWrapper::snapshotWasWrittenToPath(const QString& path) const
{
    QSet<const FileWrapper*> written;
    collectWrittenOriginals(path, written);
    return written;
}

void FileWrapper::collectWrittenOriginals(const QString& path,
                                          QSet<const FileWrapper*>& written) const
{
    if (m_isDirectory) {
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it)
            it.value()->collectWrittenOriginals(path + u'/' + it.key(), written);
        return;
    }
    // Null when the live wrapper is gone by now, or when this tree is not a snapshot.
    const auto original = m_original.lock();
    if (!original || !original->hasSourceOf(*this))
        return;
    // The written file becomes the single source; bytes and maker are dropped so that reading goes
    // to the path.
    original->m_path = path;
    original->m_contents.clear();
    original->m_maker.reset();
    written.insert(original.get());
}

bool FileWrapper::hasSourceOf(const FileWrapper& other) const
{
    // Bytes are compared by address, not by value: a snapshot shares the buffer of its original,
    // and holding it keeps the address from being reused.
    return !m_isDirectory && m_path == other.m_path && m_maker == other.m_maker &&
           m_contents.constData() == other.m_contents.constData() &&
           m_contents.size() == other.m_contents.size();
}

bool FileWrapper::writeRegularFile(const QString& path, const QString& source,
                                   const SourcePackage& package, KXError* error) const
{
    if (m_path.isEmpty()) {
        const auto bytes = contents(error);
        if (!bytes)
            return false;
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and renames it on commit, so a short write leaves
        // no partial file at the path.
        if (file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size() && file.commit())
            return true;
        KXError::report(error,
                        FileSystem::error(FileSystem::CannotWrite, file.errorString(), path));
        return false;
    }
    return source.isEmpty() ? FileSystem::copyFile(m_path, path, error)
                            : FileSystem::copyFile({package.folder, source, m_path}, path, error);
}
