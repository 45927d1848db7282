#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <limits>
#include <memory>
#include <optional>

class KXError;

// A file or folder of a document package as the document holds it: a regular file whose
// contents are in memory or read from a path when needed, or a folder of children known by
// single-component names. Writing it out makes the file or the folder tree at a path.
class FileWrapper
{
public:
    static std::shared_ptr<FileWrapper> regularFileWithPath(const QString& path);
    static std::shared_ptr<FileWrapper> regularFileWithContents(const QByteArray& contents);
    static std::shared_ptr<FileWrapper> directory();

    bool isDirectory() const { return m_isDirectory; }
    bool isRegularFile() const { return !m_isDirectory; }

    QString preferredFilename() const { return m_preferredFilename; }
    void setPreferredFilename(const QString& name) { m_preferredFilename = name; }

    // A regular file's source path; empty for contents held in memory.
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

    // Writes the file, or the folder and everything in it, at the path, each file and folder
    // flushed to disk. A file whose source lies inside linkableFolder (a canonical path) is
    // hard-linked where the file system allows; every other source file is copied.
    bool writeToPath(const QString& path, KXError* error, const QString& linkableFolder = {}) const;
    // After the tree was written at the path: every file is read from its written copy from
    // now on, so the tree no longer depends on the files it was made from.
    void didWriteToPath(const QString& path);

private:
    bool writeRegularFile(const QString& path, const QString& linkableFolder, KXError* error) const;

    bool m_isDirectory = false;
    QString m_preferredFilename;
    QString m_path;
    QByteArray m_contents;
    QMap<QString, std::shared_ptr<FileWrapper>> m_children;
};
