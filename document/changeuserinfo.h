#pragma once

#include "document/vldocument.h"

#include <QVariant>

#include <memory>

// Values as the change operations of the document put them into a notification's user
// information.
namespace changeuserinfo {

template <class Record> QVariant item(const std::shared_ptr<Record>& record)
{
    return QVariant::fromValue(record);
}

inline bool isNullValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// For user information that reports a null value as present.
inline QVariant valueOrNullMarker(const QVariant& value)
{
    return isNullValue(value) ? VLDocument::nullMarker() : value;
}

// For user information that ends before a null value.
inline QVariant valueOrEnd(const QVariant& value)
{
    return isNullValue(value) ? QVariant() : value;
}

} // namespace changeuserinfo
