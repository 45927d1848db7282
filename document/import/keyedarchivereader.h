#pragma once

#include "document/vlresource.h"

#include <QByteArrayView>
#include <QList>

#include <functional>
#include <optional>

namespace kx {
class Cancellation;
}

// Reads the people out of the keyed archive inside a planning-product file: a property
// list whose "$objects" array holds every archived object, whose "$top" dictionary names the
// root objects, and in which one object refers to another by its index (a UID value, or a
// dictionary holding only "CF$UID" in XML). Only what the people need is decoded: the
// array under "Resources", its records of class "KXResource" and their strings and integers;
// nothing else in the archive is turned into anything, and no reference is followed further
// than those few steps, so references in circles cannot make the reading loop. The reading
// takes time linear in the archive however many items name one object.
class KeyedArchiveReader
{
public:
    // Nullopt when the bytes are no keyed archive: no property list within plistguard's
    // limits, or not a dictionary with "$objects" and "$top". Otherwise the records whose
    // "KXResourceType" is 1, in archive order. The list is empty when "Resources" is missing
    // or cannot be decoded as a whole: no array, or a reference that points outside
    // "$objects" anywhere in it. Entries of other classes are passed over, and so is a value
    // of the wrong kind (a record's name that is no string, a type that is no integer).
    // The records go through arrange before they are returned. A binary list is read where
    // it lies; an XML one is read by the property-list library and written in binary form
    // first. Nullopt too when cancelled, which the reading looks at between records.
    static std::optional<QList<VLResource>>
    readResources(QByteArrayView data, const std::function<void(QList<VLResource>&)>& arrange,
                  const kx::Cancellation* cancellation = nullptr);
};
