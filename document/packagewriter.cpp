#include "document/packagewriter.h"

#include "document/hiddensiblings.h"

bool PackageWriter::writePackage(const FileWrapper& root, const QString& path, KXError* error,
                                 const QString& readFrom, const std::function<void()>& whenInPlace)
{
    // A package that an exchange cut short left aside is replaced like one in its place.
    HiddenSibling::restoreInterruptedExchange(path);
    // Files kept from the package being replaced are linked into the new one, not copied.
    const auto staging =
        HiddenSibling::make(root, path, HiddenSibling::Use::Staging, error, readFrom);
    if (!staging || !staging->exchangeWithPackage(error))
        return false;
    if (whenInPlace)
        whenInPlace();
    // The previous package, now in the staging folder, goes with it, and so do the staging
    // folders that saves cut short left.
    HiddenSibling::takeLeftovers(path, HiddenSibling::Use::Staging);
    return true;
}
