#pragma once

#include <QString>

#include <memory>

class FileWrapper;
class KXError;

// Reads a package folder as a wrapper tree whose files are read from disk only when asked for.
class PackageReader
{
public:
    static std::shared_ptr<FileWrapper> readPackage(const QString& path, KXError* error);
};
