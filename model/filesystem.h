#pragma once

#include <QString>

#include <stop_token>

class KXError;

// The file operations of records, each reporting a failure as a KXError of errorDomain
// with the path in its description.
class FileSystem
{
public:
    static const QString errorDomain;
    enum ErrorCode : int {
        NoSuchFile = 1,
        Exists = 2,
        CannotCreateFolder = 3,
        CannotRemove = 4,
        CannotCopy = 5,
        CannotWrite = 6,
        CannotRead = 7,
    };

    static bool fileExists(const QString& path);
    // True for a regular file reached without a symbolic link as the file itself or as any
    // of its folderLevels enclosing folders: a file of a package that stays inside it.
    static bool isRegularFileWithoutLinks(const QString& path, int folderLevels);
    // True when both paths name one existing file.
    static bool isSameFile(const QString& first, const QString& second);
    // Creates the folder with its intermediate folders; true when it exists afterwards.
    static bool makeFolder(const QString& path, KXError* error);
    static bool removeFile(const QString& path, KXError* error);
    // Copies a regular file into a file of its own: a clone where the file system can make one
    // (it shares the blocks until either file is written), else byte by byte. The destination
    // must not exist; a failed copy leaves none behind.
    static bool copyFile(const QString& from, const QString& to, KXError* error);
    // The same on a worker: a stop requested meanwhile ends the copy as a failure.
    static bool copyFile(const QString& from, const QString& to, KXError* error,
                         std::stop_token stop);
    // Moves a file that only Velmora reaches to the destination, which must not exist: renames
    // it, or across file systems copies it and removes it.
    static bool moveFile(const QString& from, const QString& to, KXError* error);
    // Copies a regular file over the destination, which may exist: the copy is written beside
    // it and renamed over it, so a failed copy leaves the old file as it was.
    static bool replaceFile(const QString& from, const QString& to, KXError* error);
    // Makes the destination a hard link to the file, or a copy of it where the file system
    // cannot link; the destination must not exist. Only for names that Velmora alone reaches:
    // a file handed to another program is always a copy.
    static bool linkOrCopyFile(const QString& from, const QString& to, KXError* error);
    // A file reached from a folder's descriptor by its path inside the folder, never through a
    // link: a link on its way, or in its place, makes it unreachable. shownPath names it in
    // errors.
    struct FileInFolder
    {
        int folder;
        QString path;
        QString shownPath;
    };
    enum class Linking { Linked, NotLinked, Unreachable };
    // Makes the destination, which must not exist, a hard link to such a file: NotLinked where
    // the file system cannot link it, Unreachable with the error where the file cannot be
    // reached.
    static Linking linkFile(const FileInFolder& from, const QString& to, KXError* error);
    // Copies such a file as copyFile() does.
    static bool copyFile(const FileInFolder& from, const QString& to, KXError* error);
    // Flushes a file, or the names in a folder, to disk.
    static bool syncToDisk(const QString& path, KXError* error);
    // A new folder that only this user can read, inside the process's private temporary folder
    // (kit/privatetemporaryfolder.h); empty on failure. It is left in place for the programs
    // that open files from it, until the application quits or a later start sweeps it.
    static QString makePrivateTemporaryFolder();

    // The extension of the last path component, without its dot; "" when it has none (a
    // leading dot starts a name, not an extension).
    static QString pathExtension(const QString& path);
    // The name without its extension and the dot before it.
    static QString deletingPathExtension(const QString& name);
    // True for a name that stays inside its folder: not empty, not "." or "..", and without
    // "/", "\", NUL or other control characters.
    static bool isSingleComponentName(const QString& name);

    static KXError error(ErrorCode code, const QString& description, const QString& path);

private:
    // Copies the open file (from names it in errors) as copyFile() does.
    static bool copyOpenFile(int source, const QString& from, const QString& to, KXError* error,
                             std::stop_token stop);
};
