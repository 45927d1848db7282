#pragma once

#include "document/vlresource.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

class KXError;
namespace kx {
class Cancellation;
}

// Reads the people out of a project or template file of the planning product, versions 6
// ("vnp6", "vnt6"), 4 ("vnp4", "vnt4") and 3 ("vnp3", "vnt3"). Such a file starts with the
// digest of its payload (SHA-256 for version 6, MD5 before), a magic of four characters in
// either byte order and, but for the plain form of version 3, a little-endian length that
// places the payload; the payload, from there to the end, is a zlib stream of a keyed
// archive (version 3 adds the inflated size after the stream). Every size the file gives is
// checked before anything is allocated for it, and no archive may inflate to more than
// project data may (VLProject::maximumProjectDataSize).
class PlanningFileReader
{
public:
    // The archive's people of type 1, sorted by name (VLResource::sortByName); an empty
    // list when it holds none or its "Resources" cannot be decoded. Nullopt with the
    // corrupt-file error for a file whose extension (lower-cased, from the name) is none of
    // the six, that is too short, has the wrong magic, a payload outside the file or not
    // matching its digest, that does not inflate within the limit or holds no keyed archive.
    // Nullopt without an error when cancelled, which the reading looks at between records.
    static std::optional<QList<VLResource>> read(QByteArrayView bytes, const QString& fileName,
                                                 KXError* error,
                                                 const kx::Cancellation* cancellation = nullptr);
    // The same for the file at the path; a file that cannot be read counts as empty.
    static std::optional<QList<VLResource>>
    readFile(const QString& path, KXError* error, const kx::Cancellation* cancellation = nullptr);
};
