#include "document/import/keyedarchivereader.h"

#include "document/import/binaryplist.h"
#include "document/import/plistguard.h"
#include "kit/kxstretches.h"

#include <QString>

#include <plist/plist.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Value = BinaryPlist::Value;

// Finds the value under one key in dictionaries that a list written with each text once
// shares keys among: the key's object found once is looked for by its index from then on.
class KeyFinder
{
public:
    explicit KeyFinder(const char* key)
        : m_key(key)
    {}

    Value find(const BinaryPlist& plist, const Value& dictionary)
    {
        if (dictionary.kind != Value::Kind::Dictionary)
            return {};
        for (quint64 i = 0; i < dictionary.count; ++i) {
            if (plist.referenceAt(dictionary, i) == m_keyIndex)
                return plist.item(dictionary, dictionary.count + i);
        }
        for (quint64 i = 0; i < dictionary.count; ++i) {
            const Value key = plist.item(dictionary, i);
            if (plist.textEquals(key, m_key)) {
                m_keyIndex = key.index;
                return plist.item(dictionary, dictionary.count + i);
            }
        }
        return {};
    }

private:
    QByteArrayView m_key;
    quint64 m_keyIndex = std::numeric_limits<quint64>::max();
};

// The archive's objects. Nothing in it changes once it is open, so stretches of it can be
// read side by side, each through an ArchiveReader of its own.
class Archive
{
public:
    bool open(QByteArrayView data)
    {
        if (!m_plist.open(data))
            return false;
        const Value root = m_plist.top();
        m_objects = m_plist.valueForKey(root, "$objects");
        m_top = m_plist.valueForKey(root, "$top");
        return m_objects.kind == Value::Kind::Array && m_top.kind == Value::Kind::Dictionary;
    }

    const BinaryPlist& plist() const { return m_plist; }
    Value top(const char* key) const { return m_plist.valueForKey(m_top, key); }
    // The object at an index; Missing outside "$objects".
    Value at(quint64 index) const { return m_plist.item(m_objects, index); }

private:
    BinaryPlist m_plist;
    Value m_objects;
    Value m_top;
};

// Follows references through the archive and notes any that points outside it.
class ArchiveReader
{
public:
    explicit ArchiveReader(const Archive& archive)
        : m_archive(archive)
        , m_plist(archive.plist())
    {}

    const BinaryPlist& plist() const { return m_plist; }

    // The object a reference names; Missing for the reference 0 ("$null") and for a value
    // that is no reference. A reference outside "$objects" gives Missing too and is noted.
    Value object(const Value& reference)
    {
        const std::optional<quint64> index = referenceIndex(reference);
        if (!index || *index == 0)
            return {};
        const Value found = m_archive.at(*index);
        m_hasDanglingReference = m_hasDanglingReference || !found;
        return found;
    }
    bool hasDanglingReference() const { return m_hasDanglingReference; }

    // A text value of a record: a text object, or a text object of the mutable kind
    // ({"NS.string": text}); also a text written in place. Anything else is no value.
    Value recordText(const Value& record, KeyFinder& key)
    {
        const Value value = key.find(m_plist, record);
        if (value.isText())
            return value;
        const Value object = this->object(value);
        if (object.isText())
            return object;
        const Value mutableText = m_mutableTextKey.find(m_plist, object);
        return mutableText.isText() ? mutableText : Value();
    }

    // The index a reference holds: a UID, or in the XML form a dictionary with nothing but an
    // integer under "CF$UID".
    std::optional<quint64> referenceIndex(const Value& value)
    {
        if (value.kind == Value::Kind::Uid)
            return value.number;
        if (value.kind != Value::Kind::Dictionary || value.count != 1)
            return std::nullopt;
        const Value index = m_uidKey.find(m_plist, value);
        if (index.kind != Value::Kind::Integer)
            return std::nullopt;
        return index.number;
    }

private:
    const Archive& m_archive;
    const BinaryPlist& m_plist;
    KeyFinder m_mutableTextKey{"NS.string"};
    KeyFinder m_uidKey{"CF$UID"};
    bool m_hasDanglingReference = false;
};

// Tells the archived objects whose class, named through their "$class" reference, has one
// of the names. The class last asked about is remembered, as the records of a kind share it.
class ClassMatcher
{
public:
    ClassMatcher(std::initializer_list<QByteArrayView> names)
        : m_names(names)
    {}

    bool matches(ArchiveReader& reader, const Value& object)
    {
        const Value reference = m_classKey.find(reader.plist(), object);
        const std::optional<quint64> index = reader.referenceIndex(reference);
        if (index && index == m_lastClass)
            return m_lastMatched;
        const Value name = m_classNameKey.find(reader.plist(), reader.object(reference));
        m_lastClass = index;
        m_lastMatched = std::any_of(m_names.begin(), m_names.end(), [&](QByteArrayView each) {
            return reader.plist().textEquals(name, each);
        });
        return m_lastMatched;
    }

private:
    std::vector<QByteArrayView> m_names;
    KeyFinder m_classKey{"$class"};
    KeyFinder m_classNameKey{"$classname"};
    std::optional<quint64> m_lastClass;
    bool m_lastMatched = false;
};

constexpr quint64 personType = 1;

// Makes people of records in turn. A text that repeats what the person before had in the
// same field, as cities and countries do, shares that person's string.
class PersonDecoder
{
public:
    explicit PersonDecoder(const Archive& archive)
        : m_reader(archive)
    {
        for (const Field& field : fields)
            m_keys.emplace_back(field.key);
    }

    void decode(const Value& record, VLResource& person)
    {
        person.type = qint64(personType);
        for (size_t i = 0; i < std::size(fields); ++i) {
            const Value text = m_reader.recordText(record, m_keys[i]);
            if (!text)
                continue;
            Previous& previous = m_previous[i];
            const QByteArrayView stored = m_reader.plist().storedText(text);
            if (text.count == 0 || text.kind != previous.kind || stored != previous.stored) {
                previous.kind = text.kind;
                previous.stored = stored;
                previous.text = m_reader.plist().text(text);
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
        Value::Kind kind = Value::Kind::Missing;
        QByteArrayView stored;
        QString text;
    };

    ArchiveReader m_reader;
    std::vector<KeyFinder> m_keys;
    Previous m_previous[std::size(fields)];
};

// A long array is read in stretches side by side; below this many items on the calling
// thread alone.
constexpr qsizetype itemsPerThread = 8192;
constexpr unsigned maximumThreads = 8;

// The records among some items of the array that are people, in order.
struct PeopleFound
{
    std::vector<Value> records;
    // Whether every item named an object, and none referred outside the archive.
    bool decodable = true;
};

PeopleFound peopleAmong(const Archive& archive, const Value& items, qsizetype from, qsizetype to)
{
    ArchiveReader reader(archive);
    ClassMatcher resourceClass{"KXResource"};
    KeyFinder typeKey("KXResourceType");
    PeopleFound found;
    for (qsizetype i = from; i < to; ++i) {
        // Every item of an array names an object; "$null" or no reference cannot be decoded.
        const Value record = reader.object(archive.plist().item(items, quint64(i)));
        found.decodable = found.decodable && record;
        // Only people are kept, so no other record's texts are decoded.
        if (!record || !resourceClass.matches(reader, record))
            continue;
        const Value type = typeKey.find(archive.plist(), record);
        if (type.kind == Value::Kind::Integer && type.number == personType)
            found.records.push_back(record);
    }
    found.decodable = found.decodable && !reader.hasDanglingReference();
    return found;
}

QList<VLResource> decodeResources(const Archive& archive)
{
    ArchiveReader reader(archive);
    const Value resources = reader.object(archive.top("Resources"));
    const Value items = KeyFinder("NS.objects").find(archive.plist(), resources);
    if (!resources || !ClassMatcher{"NSArray", "NSMutableArray"}.matches(reader, resources) ||
        items.kind != Value::Kind::Array)
        return {};
    std::vector<Value> records;
    for (PeopleFound& found : kx::inStretches(
             qsizetype(items.count), itemsPerThread, maximumThreads,
             [&](qsizetype from, qsizetype to) { return peopleAmong(archive, items, from, to); })) {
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

// An XML list is read by the property-list library and written again in the binary form;
// nullopt when the library cannot read it.
std::optional<QByteArray> binaryFormOfXml(QByteArrayView xml)
{
    plist_t parsed = nullptr;
    plist_from_memory(xml.data(), uint32_t(xml.size()), &parsed);
    if (!parsed)
        return std::nullopt;
    char* binary = nullptr;
    uint32_t length = 0;
    plist_to_bin(parsed, &binary, &length);
    plist_free(parsed);
    if (!binary)
        return std::nullopt;
    const std::unique_ptr<char, void (*)(char*)> release(binary, plist_to_bin_free);
    return QByteArray(binary, qsizetype(length));
}

} // namespace

std::optional<QList<VLResource>>
KeyedArchiveReader::readResources(QByteArrayView data,
                                  const std::function<void(QList<VLResource>&)>& arrange)
{
    if (data.size() > qsizetype(std::numeric_limits<uint32_t>::max()) ||
        !plistguard::isWithinLimits(data))
        return std::nullopt;
    std::optional<QByteArray> converted;
    if (!data.startsWith(BinaryPlist::magic)) {
        converted = binaryFormOfXml(data);
        if (!converted)
            return std::nullopt;
        data = *converted;
    }
    Archive archive;
    if (!archive.open(data))
        return std::nullopt;
    QList<VLResource> people = decodeResources(archive);
    arrange(people);
    return people;
}
