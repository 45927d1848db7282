#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class FileWrapper;
class KXError;

// Reads a package folder as a wrapper tree whose files are read from disk only when asked for.
// Symbolic links inside the package are left out, as if missing: nothing in a package may
// reach outside it. So is the identity that an autosave writes for its kept saved version
// (SavedVersion), which is no part of the project.
class PackageReader
{
public:
    // linksLeftOut, when given, receives the paths of the left-out links relative to the
    // package.
    static std::shared_ptr<FileWrapper> readPackage(const QString& path, KXError* error,
                                                    QStringList* linksLeftOut = nullptr);
};
