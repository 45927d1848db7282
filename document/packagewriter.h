#pragma once

#include <QString>

class FileWrapper;
class KXError;

// Writes a package folder safely: the whole tree goes into a hidden sibling folder and onto
// the disk, then is exchanged with the target in one step; unchanged files of the package
// being replaced are hard-linked, not copied. A failure leaves the previous package as it was.
class PackageWriter
{
public:
    static bool writePackage(const FileWrapper& root, const QString& path, KXError* error);
};
