#pragma once

#include "document/folderhold.h"
#include "model/filedescriptor.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <sys/stat.h>

class FileWrapper;
class KXError;

// One of the hidden folders made beside a package for it: the staging folder of a save, or the
// saved version kept while autosaves replace the package. Each is named "." + the package's
// name + the marker of its use + six letters or digits, is readable by the user alone (where
// the file system keeps modes), holds a package tree at "package", and is marked as held by
// its process (FolderHold) while it uses the folder. The package's folder may be writable by
// others, who can then rename the folder or put a link in its place: everything done to it
// goes through descriptors of the folder and of the package's folder, held since it was made
// or taken over, and its name is trusted only after the device and inode it leads to were
// compared. A folder counts as this user's when the file system shows it with the owner it
// shows for what this user makes there, which a mount may show as another's.
class HiddenSibling
{
public:
    enum class Use { Staging, SavedVersion };

    // Makes such a folder beside the package, held by this process, and writes the tree into
    // it, each file and folder flushed to disk. The tree was read from the package, or from
    // the one at readFrom (Save As, Save a Copy): that package's files are read through its
    // folder, refused where a link lies on their way, and those of the package itself are
    // hard-linked where the file system allows; all others are copied. Where it does not, a
    // staging folder leaves out the package's files that stay at their place, and its
    // exchange keeps them there. Null with the error, which names the folder by its path, when
    // it fails; nothing is left behind.
    static std::unique_ptr<HiddenSibling> make(const FileWrapper& tree, const QString& packagePath,
                                               Use use, KXError* error,
                                               const QString& readFrom = {});
    // Whether a folder found beside the package, not yet held, is one to take over.
    using Wanted = std::function<bool(const HiddenSibling& found)>;
    // Takes over the folders of that use beside the package whose process is known to have
    // ended without removing them, of those only the wanted ones: the others are neither held
    // nor written. Never a symbolic link, another user's folder, nor anything else that only
    // looks alike.
    static std::vector<std::unique_ptr<HiddenSibling>>
    takeLeftovers(const QString& packagePath, Use use, const Wanted& wanted = {});
    // When nothing lies at the package's path because an exchange that the file system could
    // not make in one step was cut short, moves the package that the exchange had put aside
    // into a leftover folder back to its path; when the exchange entry by entry of a save was
    // cut short, moves the package's files that it had in flight back where nothing took their
    // place (putBackInFlight). What a kept version had in flight is left to SavedVersion, which
    // knows the package it belongs to. True when it did.
    static bool restoreInterruptedExchange(const QString& packagePath);

    // Removes what the folder holds, and then its name when that still leads to it; unless
    // it is left on disk.
    ~HiddenSibling();
    HiddenSibling(const HiddenSibling&) = delete;
    HiddenSibling& operator=(const HiddenSibling&) = delete;

    // Where the folder was made or found.
    QString path() const;
    // Whether it holds a whole package tree, and no package that an exchange cut short left
    // aside.
    bool holdsPackageAlone() const;
    // Puts its tree in place of the package, both names flushed to disk, in one step where
    // the file system allows: the previous package then lies inside it (when there was none,
    // nothing does), so a second exchange undoes the first. Where renaming a folder empties
    // it, or files were kept in place, the files are exchanged one by one instead
    // (EntryByEntryExchange). Refused when the folder's name no longer leads to it. A failure
    // leaves both in place; once the package is in place, the exchange stands.
    bool exchangeWithPackage(KXError* error);
    // Leaves the folder as it is when this goes, no longer held, for a later open to find.
    void leaveOnDisk() { m_leftOnDisk = true; }
    // Writes a small file of the folder beside its tree, flushed to disk; the name must be
    // new. False with the error when it cannot.
    bool writeFile(const char* name, const QByteArray& contents, KXError* error);
    // The contents of such a file; empty when it is missing, not a regular file, or larger
    // than a few hundred bytes.
    QByteArray smallFileContents(const char* name) const;

    // Where the mark of an autosave (SavedVersion) may lie: in the package, or in this folder's
    // tree or in-flight folder once an exchange took it out of the package.
    enum class Holder { Package, Tree, InFlight };
    // The contents of that mark, read like smallFileContents(); empty when there is none.
    QByteArray autosaveMark(Holder holder) const;
    // Whether it holds a package that an exchange in three moves cut short put aside.
    bool holdsPackageAside() const;
    // Whether an exchange entry by entry with the package was cut short (EntryByEntryExchange).
    bool isExchangingEntryByEntry() const;
    // Whether that exchange had the package's data in flight and not yet the tree's in place.
    bool holdsDataInFlight() const;
    // Moves the package's files that the exchange had in flight back where nothing took their
    // place; the mark only with its data. True when any came back.
    bool putBackInFlight() const;
    // Puts the package and this folder's tree back as they were before the exchange and
    // removes the in-flight folder: only for the package known to be the one it began with.
    void rollBackExchange();

private:
    struct Place;
    // The folders of an exchange entry by entry: the package, the tree and the in-flight folder.
    struct ExchangeFolders
    {
        FileDescriptor package;
        FileDescriptor tree;
        FileDescriptor inFlight;
        bool isValid() const { return package.isValid() && tree.isValid() && inFlight.isValid(); }
    };
    HiddenSibling(std::shared_ptr<const Place> place, const QString& name, FileDescriptor folder,
                  FolderHold hold);

    // Makes an empty folder of that use beside the package, held by this process. Null with
    // the error when it fails; nothing is left behind.
    static std::unique_ptr<HiddenSibling> makeHeld(const std::shared_ptr<const Place>& place,
                                                   Use use, KXError* error);
    // Whether a folder of that status beside the package is this user's.
    static bool isThisUsers(const std::shared_ptr<const Place>& place, const struct stat& status);

    // Whether the folder's name beside the package still leads to this folder.
    bool isInPlace() const;
    // Moves the package aside into the folder, the folder's tree to the package's path and the
    // package aside to the tree's place, for file systems without an exchanging rename; a
    // failure puts back what moved. False with errno.
    bool exchangeInThreeMoves();
    // Whether folders renamed beside the package keep what they hold; tried once per place.
    bool renamedFoldersKeepTheirContents() const;
    // Exchanges the tree with the package file by file, never renaming a folder, for file
    // systems that empty the folders they rename; a failure puts back what moved. False with
    // errno.
    bool exchangeEntryByEntry();
    ExchangeFolders exchangeFolders() const;

    // The package's folder, shared by the folders found beside one package.
    std::shared_ptr<const Place> m_place;
    QString m_name;
    FileDescriptor m_folder;
    FolderHold m_hold;
    // Files of the package (paths inside it) that its tree leaves out to keep them in place.
    std::set<QByteArray> m_keptInPlace;
    bool m_leftOnDisk = false;
};
