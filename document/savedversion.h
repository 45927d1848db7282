#pragma once

#include <QString>

#include <memory>

class HiddenSibling;
class KXError;

// The package as the person last saved or opened it, kept while autosaves replace the package
// in place, so that Revert and closing without saving go back to it. It lies in a hidden
// folder beside the package that only the user can enter (HiddenSibling), as hard links to the
// package's files (copies where the file system cannot link): packages are never written in
// place, so the links keep the saved contents whatever the package becomes. The folder goes
// with the object, unless it is left on disk.
class SavedVersion
{
public:
    // Keeps the package at the path as it is now; null with the error when it cannot.
    static std::unique_ptr<SavedVersion> keep(const QString& packagePath, KXError* error);
    // Takes over the version that a run kept beside the package and left without closing its
    // document (a crash): the package holds that run's last autosave, and the version is
    // still what the person saved. Null when there is none; other such leftovers go.
    static std::unique_ptr<SavedVersion> adoptLeftover(const QString& packagePath);

    ~SavedVersion();
    SavedVersion(const SavedVersion&) = delete;
    SavedVersion& operator=(const SavedVersion&) = delete;

    QString packagePath() const { return m_packagePath; }
    // Exchanges the kept version with the package, in one step where the file system allows:
    // the package is the saved version afterwards, and this keeps what the package held, so
    // that a second exchange undoes the first. A failure leaves both as they were.
    bool exchangeWithPackage(KXError* error);
    // Leaves what the folder holds in place when the object goes, for the next open.
    void leaveOnDisk();

private:
    SavedVersion(const QString& packagePath, std::unique_ptr<HiddenSibling> folder);

    QString m_packagePath;
    std::unique_ptr<HiddenSibling> m_folder;
};
