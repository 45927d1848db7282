#include "document/import/keyedarchivereader.h"

#include "document/import/plistguard.h"

#include <QHash>
#include <QString>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistFree>;

plist_t dictionaryItem(plist_t dictionary, const char* key)
{
    return plist_get_node_type(dictionary) == PLIST_DICT ? plist_dict_get_item(dictionary, key)
                                                         : nullptr;
}

std::optional<QString> stringValue(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return QString::fromUtf8(text, qsizetype(length));
}

// The archive's objects and the way from a reference to the object it names.
class Archive
{
public:
    bool open(plist_t root)
    {
        const plist_t objects = dictionaryItem(root, "$objects");
        m_top = dictionaryItem(root, "$top");
        if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !m_top ||
            plist_get_node_type(m_top) != PLIST_DICT)
            return false;
        // Reaching an array's item by index walks the array from its start, so the objects
        // are listed once.
        m_objects.reserve(plist_array_get_size(objects));
        forEachItem(objects, [this](plist_t item) { m_objects.push_back(item); });
        return true;
    }

    plist_t top(const char* key) const { return plist_dict_get_item(m_top, key); }

    // The object a reference names; null for the reference 0 ("$null") and for a value that
    // is no reference. A reference outside "$objects" gives null too and is noted.
    plist_t object(plist_t reference) const
    {
        const std::optional<uint64_t> index = referenceIndex(reference);
        if (!index || *index == 0)
            return nullptr;
        if (*index >= m_objects.size()) {
            m_hasDanglingReference = true;
            return nullptr;
        }
        return m_objects[size_t(*index)];
    }
    bool hasDanglingReference() const { return m_hasDanglingReference; }

    // The class name of an archived object, through its "$class" reference.
    QString className(plist_t object) const
    {
        const plist_t classObject = this->object(dictionaryItem(object, "$class"));
        if (!classObject)
            return QString();
        if (const auto found = m_classNames.constFind(classObject); found != m_classNames.cend())
            return *found;
        const QString name =
            stringValue(dictionaryItem(classObject, "$classname")).value_or(QString());
        m_classNames.insert(classObject, name);
        return name;
    }

    template <class Function> static void forEachItem(plist_t array, Function function)
    {
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(array, &iterator);
        const std::unique_ptr<void, decltype(&std::free)> release(iterator, &std::free);
        for (plist_t item = nullptr;;) {
            plist_array_next_item(array, iterator, &item);
            if (!item)
                break;
            function(item);
        }
    }

private:
    static std::optional<uint64_t> referenceIndex(plist_t node)
    {
        if (!node)
            return std::nullopt;
        uint64_t index = 0;
        if (plist_get_node_type(node) == PLIST_UID) {
            plist_get_uid_val(node, &index);
            return index;
        }
        // The XML form: a dictionary with nothing but an integer under "CF$UID".
        const plist_t value = dictionaryItem(node, "CF$UID");
        if (!value || plist_dict_get_size(node) != 1 || plist_get_node_type(value) != PLIST_UINT)
            return std::nullopt;
        plist_get_uint_val(value, &index);
        return index;
    }

    std::vector<plist_t> m_objects;
    plist_t m_top = nullptr;
    mutable QHash<plist_t, QString> m_classNames;
    mutable bool m_hasDanglingReference = false;
};

// A string value of a record: a string object, or a string object of the mutable kind
// ({"NS.string": text}); also a string written in place. Anything else is no value.
std::optional<QString> recordString(const Archive& archive, plist_t record, const char* key)
{
    const plist_t value = dictionaryItem(record, key);
    if (const std::optional<QString> inPlace = stringValue(value))
        return inPlace;
    const plist_t object = archive.object(value);
    if (const std::optional<QString> plain = stringValue(object))
        return plain;
    return stringValue(dictionaryItem(object, "NS.string"));
}

// Integers are written in place.
std::optional<qint64> recordInteger(plist_t record, const char* key)
{
    const plist_t value = dictionaryItem(record, key);
    if (!value || plist_get_node_type(value) != PLIST_UINT)
        return std::nullopt;
    uint64_t integer = 0;
    plist_get_uint_val(value, &integer);
    return qint64(integer);
}

// The person a record describes; its type is read before this.
VLResource decodeRecord(const Archive& archive, plist_t record, qint64 type)
{
    VLResource resource;
    resource.type = type;
    const std::pair<const char*, QString VLResource::*> strings[] = {
        {"KXResourceName", &VLResource::lastName},   {"KXResourceEmailAddress", &VLResource::email},
        {"KXResourcePhone", &VLResource::phone},     {"KXResourceState", &VLResource::state},
        {"KXResourceCountry", &VLResource::country}, {"KXResourceZip", &VLResource::zip},
        {"KXResourceCity", &VLResource::city},       {"KXResourceStreet", &VLResource::street},
    };
    for (const auto& [key, field] : strings) {
        if (std::optional<QString> text = recordString(archive, record, key))
            resource.*field = std::move(*text);
    }
    return resource;
}

constexpr uint32_t maximumReserve = 1 << 17;

QList<VLResource> decodeResources(const Archive& archive)
{
    const plist_t resources = archive.object(archive.top("Resources"));
    const QString arrayClass = resources ? archive.className(resources) : QString();
    const plist_t items = dictionaryItem(resources, "NS.objects");
    if ((arrayClass != u"NSArray" && arrayClass != u"NSMutableArray") || !items ||
        plist_get_node_type(items) != PLIST_ARRAY)
        return {};
    QList<VLResource> people;
    // Room for every item at once, up to a bound, as the items are mostly people; the bound
    // keeps a long array of anything else from claiming a record's size per item.
    people.reserve(qsizetype(std::min<uint32_t>(plist_array_get_size(items), maximumReserve)));
    bool complete = true;
    Archive::forEachItem(items, [&](plist_t item) {
        // Every item of an array names an object; "$null" or no reference cannot be decoded.
        const plist_t record = archive.object(item);
        complete = complete && record;
        if (!record || archive.className(record) != u"KXResource")
            return;
        // Only people are kept, so no other record's strings are decoded.
        if (const qint64 type = recordInteger(record, "KXResourceType").value_or(0); type == 1)
            people.append(decodeRecord(archive, record, type));
    });
    if (!complete || archive.hasDanglingReference())
        return {};
    return people;
}

} // namespace

std::optional<QList<VLResource>> KeyedArchiveReader::readResources(QByteArrayView data)
{
    if (data.size() > qsizetype(std::numeric_limits<uint32_t>::max()) ||
        !plistguard::isWithinLimits(data))
        return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_memory(data.data(), uint32_t(data.size()), &parsed);
    const PlistPointer root(parsed);
    Archive archive;
    if (!root || !archive.open(root.get()))
        return std::nullopt;
    return decodeResources(archive);
}
