#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class KXError;

// A file or folder of a document package as the document holds it: a regular file whose
// contents are in memory, made when they are needed, or read from a path, or a folder of
// children known by single-component names. Writing it out makes the file or the folder tree
// at a path; a snapshot of the tree can be written on another thread while this one goes on.
class FileWrapper : public std::enable_shared_from_this<FileWrapper>
{
public:
    // Makes a file's contents; nullopt with the error when it cannot.
    using ContentsMaker = std::function<std::optional<QByteArray>(KXError* error)>;

    static std::shared_ptr<FileWrapper> regularFileWithPath(const QString& path);
    static std::shared_ptr<FileWrapper> regularFileWithContents(const QByteArray& contents);
    // The contents are made each time they are asked for, on whatever thread asks: the maker
    // must only use what it holds.
    static std::shared_ptr<FileWrapper> regularFileMadeBy(ContentsMaker maker);
    static std::shared_ptr<FileWrapper> directory();

    bool isDirectory() const { return m_isDirectory; }
    bool isRegularFile() const { return !m_isDirectory; }

    QString preferredFilename() const { return m_preferredFilename; }
    void setPreferredFilename(const QString& name) { m_preferredFilename = name; }

    // A regular file's source path; empty for contents held in memory or made.
    QString path() const { return m_path; }
    // A regular file's contents; nullopt when its source cannot be read or holds more than
    // maximumSize bytes.
    std::optional<QByteArray>
    regularFileContents(qint64 maximumSize = std::numeric_limits<qint64>::max()) const;

    // A folder's child of that name, or null.
    std::shared_ptr<FileWrapper> child(const QString& name) const;
    QStringList childNames() const { return m_children.keys(); }
    // Adds the child under its preferred name, replacing a child of that name. Refuses (false)
    // a name that is not a single path component.
    bool addChild(std::shared_ptr<FileWrapper> child);
    void removeChild(const QString& name) { m_children.remove(name); }

    // The package that a tree was read from: where the paths of its files begin, its folder
    // opened without following a link (-1 when there is none), and whether its files may be
    // hard-linked (only into the package that replaces it). Where they may but the file system
    // cannot link them, a list given as keptInPlace receives the package's files that are
    // written at their own place (paths inside the tree): those are left out of the written
    // tree, to be kept where they are.
    struct SourcePackage
    {
        QString path;
        int folder = -1;
        bool linkable = false;
        QStringList* keptInPlace = nullptr;
    };
    // Writes the file, or the folder and everything in it, at the path, each file and folder
    // flushed to disk. A file of the source package is read through its folder, never through
    // a link, and hard-linked where that is allowed and the file system can; every other source
    // file is copied.
    bool writeToPath(const QString& path, KXError* error, const SourcePackage& package) const;
    bool writeToPath(const QString& path, KXError* error) const
    {
        return writeToPath(path, error, SourcePackage());
    }

    // A copy of the tree that shares no wrapper with it, for another thread to write.
    std::shared_ptr<FileWrapper> snapshot() const;
    // After this snapshot was written at the path: every file of the original tree that it
    // copied, and that has not changed since, is read from its written copy from now on.
    // Answers those files of the original tree.
    QSet<const FileWrapper*> snapshotWasWrittenToPath(const QString& path) const;

private:
    std::optional<QByteArray> contents(KXError* error) const;
    bool hasSourceOf(const FileWrapper& other) const;
    // Writes the tree at the path, which is the place inside the tree given (empty at its top).
    bool writeTo(const QString& path, const QString& inside, const SourcePackage& package,
                 KXError* error) const;
    // Writes a regular file; source is its path inside the source package, if it lies there.
    bool writeRegularFile(const QString& path, const QString& source, const SourcePackage& package,
                          KXError* error) const;
    void collectWrittenOriginals(const QString& path, QSet<const FileWrapper*>& written) const;

    bool m_isDirectory = false;
    QString m_preferredFilename;
    QString m_path;
    QByteArray m_contents;
    std::shared_ptr<const ContentsMaker> m_maker;
    QMap<QString, std::shared_ptr<FileWrapper>> m_children;
    // In a snapshot: the wrapper this one was copied from.
    std::weak_ptr<FileWrapper> m_original;
};
