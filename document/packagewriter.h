#pragma once

#include <QString>

#include <functional>

class FileWrapper;
class KXError;

// Writes a package folder safely: the whole tree goes into a hidden sibling folder and onto
// the disk, then is exchanged with the target in one step; unchanged files of the package
// being replaced are hard-linked, not copied. A failure leaves the previous package as it was.
class PackageWriter
{
public:
    // readFrom names the package that the tree was read from when it is another (Save As, Save
    // a Copy). whenInPlace runs once the tree is in place, before the previous package and what
    // saves cut short left beside it are removed.
    static bool writePackage(const FileWrapper& root, const QString& path, KXError* error,
                             const QString& readFrom = {},
                             const std::function<void()>& whenInPlace = {});
};
