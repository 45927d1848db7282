#include "document/import/keyedarchivereader.h"

#include "document/import/plistguard.h"
#include "kit/kxstretches.h"

#include <QString>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <iterator>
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

// The bytes of a string value; nothing for any other value.
std::optional<QByteArrayView> stringBytes(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return QByteArrayView(text, qsizetype(length));
}

// The archive's objects. Nothing in it changes once it is open, so stretches of it can be
// read side by side, each through an ArchiveReader of its own.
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
        m_objects = items(objects);
        return true;
    }

    plist_t top(const char* key) const { return plist_dict_get_item(m_top, key); }

    // The object at an index; null outside "$objects".
    plist_t at(uint64_t index) const
    {
        return index < m_objects.size() ? m_objects[size_t(index)] : nullptr;
    }

    // Reaching an array's item by index walks the array from its start, so arrays are
    // listed once.
    static std::vector<plist_t> items(plist_t array)
    {
        std::vector<plist_t> listed;
        listed.reserve(plist_array_get_size(array));
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(array, &iterator);
        const std::unique_ptr<void, decltype(&std::free)> release(iterator, &std::free);
        for (plist_t item = nullptr;;) {
            plist_array_next_item(array, iterator, &item);
            if (!item)
                break;
            listed.push_back(item);
        }
        return listed;
    }

private:
    std::vector<plist_t> m_objects;
    plist_t m_top = nullptr;
};

// Follows references through the archive and notes any that points outside it.
class ArchiveReader
{
public:
    explicit ArchiveReader(const Archive& archive)
        : m_archive(archive)
    {}

    // The object a reference names; null for the reference 0 ("$null") and for a value that
    // is no reference. A reference outside "$objects" gives null too and is noted.
    plist_t object(plist_t reference)
    {
        const std::optional<uint64_t> index = referenceIndex(reference);
        if (!index || *index == 0)
            return nullptr;
        const plist_t found = m_archive.at(*index);
        m_hasDanglingReference = m_hasDanglingReference || !found;
        return found;
    }
    bool hasDanglingReference() const { return m_hasDanglingReference; }

    // The class name of an archived object, through its "$class" reference; empty without.
    QByteArrayView className(plist_t object)
    {
        const plist_t classObject = this->object(dictionaryItem(object, "$class"));
        return stringBytes(dictionaryItem(classObject, "$classname")).value_or(QByteArrayView());
    }

    // A string value of a record: a string object, or a string object of the mutable kind
    // ({"NS.string": text}); also a string written in place. Anything else is no value.
    std::optional<QByteArrayView> recordString(plist_t record, const char* key)
    {
        const plist_t value = dictionaryItem(record, key);
        if (const std::optional<QByteArrayView> inPlace = stringBytes(value))
            return inPlace;
        const plist_t object = this->object(value);
        if (const std::optional<QByteArrayView> plain = stringBytes(object))
            return plain;
        return stringBytes(dictionaryItem(object, "NS.string"));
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

    const Archive& m_archive;
    bool m_hasDanglingReference = false;
};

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

constexpr qint64 personType = 1;

// Makes people of records in turn. A text that repeats what the person before had in the
// same field, as cities and countries do, shares that person's string.
class PersonDecoder
{
public:
    explicit PersonDecoder(const Archive& archive)
        : m_reader(archive)
    {}

    void decode(plist_t record, VLResource& person)
    {
        person.type = personType;
        for (size_t i = 0; i < std::size(fields); ++i) {
            const std::optional<QByteArrayView> text = m_reader.recordString(record, fields[i].key);
            if (!text)
                continue;
            Previous& previous = m_previous[i];
            if (text->isEmpty() || *text != previous.bytes) {
                previous.bytes = *text;
                previous.text = QString::fromUtf8(*text);
            }
            person.*fields[i].member = previous.text;
        }
    }
    bool hasDanglingReference() const { return m_reader.hasDanglingReference(); }

private:
    struct Field
    {
        const char* key;
        QString VLResource::*member;
    };
    static constexpr Field fields[] = {
        {"KXResourceName", &VLResource::lastName},   {"KXResourceEmailAddress", &VLResource::email},
        {"KXResourcePhone", &VLResource::phone},     {"KXResourceState", &VLResource::state},
        {"KXResourceCountry", &VLResource::country}, {"KXResourceZip", &VLResource::zip},
        {"KXResourceCity", &VLResource::city},       {"KXResourceStreet", &VLResource::street},
    };
    struct Previous
    {
        QByteArrayView bytes;
        QString text;
    };

    ArchiveReader m_reader;
    Previous m_previous[std::size(fields)];
};

// A long array is read in stretches side by side; below this many items on the calling
// thread alone.
constexpr qsizetype itemsPerThread = 8192;
constexpr unsigned maximumThreads = 8;

// The records among some items of the array that are people, in order.
struct PeopleFound
{
    std::vector<plist_t> records;
    // Whether every item named an object, and none referred outside the archive.
    bool decodable = true;
};

PeopleFound peopleAmong(const Archive& archive, const std::vector<plist_t>& items, qsizetype from,
                        qsizetype to)
{
    ArchiveReader reader(archive);
    PeopleFound found;
    for (qsizetype i = from; i < to; ++i) {
        // Every item of an array names an object; "$null" or no reference cannot be decoded.
        const plist_t record = reader.object(items[size_t(i)]);
        found.decodable = found.decodable && record;
        // Only people are kept, so no other record's strings are decoded.
        if (record && reader.className(record) == "KXResource" &&
            recordInteger(record, "KXResourceType").value_or(0) == personType)
            found.records.push_back(record);
    }
    found.decodable = found.decodable && !reader.hasDanglingReference();
    return found;
}

QList<VLResource> decodeResources(const Archive& archive)
{
    ArchiveReader reader(archive);
    const plist_t resources = reader.object(archive.top("Resources"));
    const QByteArrayView arrayClass = resources ? reader.className(resources) : QByteArrayView();
    const plist_t items = dictionaryItem(resources, "NS.objects");
    if ((arrayClass != "NSArray" && arrayClass != "NSMutableArray") || !items ||
        plist_get_node_type(items) != PLIST_ARRAY)
        return {};
    const std::vector<plist_t> listed = Archive::items(items);
    std::vector<plist_t> records;
    for (PeopleFound& found : kx::inStretches(qsizetype(listed.size()), itemsPerThread,
                                              maximumThreads, [&](qsizetype from, qsizetype to) {
                                                  return peopleAmong(archive, listed, from, to);
                                              })) {
        if (!found.decodable)
            return {};
        records.insert(records.end(), found.records.begin(), found.records.end());
    }
    QList<VLResource> people(qsizetype(records.size()));
    VLResource* places = people.data();
    const std::vector<bool> dangling =
        kx::inStretches(qsizetype(records.size()), itemsPerThread, maximumThreads,
                        [&](qsizetype from, qsizetype to) {
                            PersonDecoder decoder(archive);
                            for (qsizetype i = from; i < to; ++i)
                                decoder.decode(records[size_t(i)], places[i]);
                            return decoder.hasDanglingReference();
                        });
    if (std::find(dangling.begin(), dangling.end(), true) != dangling.end())
        return {};
    return people;
}

} // namespace

std::optional<QList<VLResource>>
KeyedArchiveReader::readResources(QByteArrayView data,
                                  const std::function<void(QList<VLResource>&)>& arrange)
{
    if (data.size() > qsizetype(std::numeric_limits<uint32_t>::max()) ||
        !plistguard::isWithinLimits(data))
        return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_memory(data.data(), uint32_t(data.size()), &parsed);
    PlistPointer root(parsed);
    Archive archive;
    if (!root || !archive.open(root.get()))
        return std::nullopt;
    QList<VLResource> people = decodeResources(archive);
    // Freeing a large tree takes about as long as arranging its people. Deferred, and freed
    // when the future goes, when no thread can be started.
    std::future<void> freed = std::async(std::launch::async | std::launch::deferred,
                                         [tree = std::move(root)]() mutable { tree.reset(); });
    arrange(people);
    freed.get();
    return people;
}
