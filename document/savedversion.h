#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class FileWrapper;
class HiddenSibling;
class KXError;

// The package as the person last saved or opened it, kept while autosaves replace the package
// in place, so that Revert and closing without saving go back to it. It lies in a hidden
// folder beside the package that only the user can enter (HiddenSibling), as hard links to the
// package's files (copies where the file system cannot link): packages are never written in
// place, so the links keep the saved contents whatever the package becomes. An identity ties
// it to the autosaves written while it is kept, so that a later open takes it over only for
// the package state that one of them wrote. The folder goes with the object, unless it is left
// on disk.
class SavedVersion
{
public:
    // The file of an autosaved package that holds the identity of its kept version; readers of
    // the package leave it out.
    static const QString identityFileName;

    // Keeps the package at the path as it is now; null with the error when it cannot.
    static std::unique_ptr<SavedVersion> keep(const QString& packagePath, KXError* error);
    // Mends what runs cut short left beside the package, before it is read: puts back what
    // their exchanges had taken out of it (HiddenSibling::restoreInterruptedExchange), removes
    // the staging folders of their saves, rolls back an exchange of a kept version with this
    // package that did not bring the version's data in, and removes kept versions that are
    // spent: one whose mark a save took away and the package no longer carries, or one that
    // was exchanged with its autosave (Revert, closing) and holds that autosave. Versions kept
    // for other packages at the path stay as they are.
    static void mendLeftovers(const QString& packagePath);
    // Takes over the version that a run kept beside the package and left without closing its
    // document (a crash), when the package holds an autosave of that version: the version is
    // still what the person saved. Null when there is none; whatever else lies beside the
    // package stays as it is.
    static std::unique_ptr<SavedVersion> adoptLeftover(const QString& packagePath);

    ~SavedVersion();
    SavedVersion(const SavedVersion&) = delete;
    SavedVersion& operator=(const SavedVersion&) = delete;

    QString packagePath() const { return m_packagePath; }
    // Whether the package carries this version's identity as the mark of its autosave.
    bool isNamedByPackage() const;
    // Marks a tree that replaces the package while this version is kept as its autosave.
    void markAutosave(FileWrapper& tree) const;
    // Exchanges the kept version with the package, in one step where the file system allows:
    // the package is the saved version afterwards, and this keeps what the package held, so
    // that a second exchange undoes the first. A failure leaves both as they were.
    bool exchangeWithPackage(KXError* error);
    // Leaves what the folder holds in place when the object goes, for the next open.
    void leaveOnDisk();

private:
    SavedVersion(const QString& packagePath, std::unique_ptr<HiddenSibling> folder,
                 const QByteArray& identity);

    QString m_packagePath;
    std::unique_ptr<HiddenSibling> m_folder;
    QByteArray m_identity;
};
