#pragma once

#include <QString>

#include <memory>

class FileWrapper;
class KXError;
class QTemporaryDir;

// The hidden folders made beside a package for it: the staging folders of its saves and the
// saved version kept while autosaves replace it. Each is named "." + the package's name + a
// marker + six letters or digits, is readable by the user alone, and holds a package tree.
namespace hiddensiblings {

// Writes the tree into a new such folder with the marker, each file and folder flushed to
// disk; files of the package itself are hard-linked where the file system allows, all others
// copied. Null with the error when it fails, and nothing is left behind.
std::unique_ptr<QTemporaryDir> writeBeside(const FileWrapper& tree, const QString& packagePath,
                                           const QString& marker, KXError* error);
// Where the tree lies inside such a folder.
QString packageInside(const QString& folder);
// Removes the folders with the marker beside the package, except the one at spare; never a
// symbolic link, nor anything else that only looks alike.
void removeFolders(const QString& packagePath, const QString& marker, const QString& spare = {});

} // namespace hiddensiblings
