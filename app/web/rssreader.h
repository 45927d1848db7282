#pragma once

#include <QList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QByteArray;
class QDateTime;
class QStringView;

// Reads the items of an RSS document: each element at /rss/channel/item becomes a map of its
// child elements' names to their texts, trimmed; items without any child are left out. No
// entity outside the document is ever resolved.
namespace rss {

// The Accept header of a request for an RSS document.
inline constexpr char acceptedTypes[] = "application/rss+xml,*/*;q=0.1";

// Null, with a message naming the line and column, when the text is no well-formed XML or
// its root is not "rss".
std::optional<QList<QVariantMap>> readItems(const QByteArray& data, QString* errorMessage);
// The same reading with each item handed over as soon as it is read, in document order; false
// when readItems() gives null, after the handler may have had some items.
bool forEachItem(const QByteArray& data, const std::function<void(QVariantMap&& item)>& handler,
                 QString* errorMessage);

// A date as RSS writes it, "Mon, 14 Dec 2026 15:30:00 +0100" (RFC 822): the day name may be
// left out, the hour counts 24 hours, the seconds are optional, the zone is a numeric
// offset, "GMT", "UT", "UTC", "Z" or one of the American zones RFC 822 names, and no zone
// means GMT. An invalid QDateTime when the text is no such date.
QDateTime dateFromString(QStringView text);

} // namespace rss
