#include "document/import/keyedarchivereader.h"

#include "document/import/binaryplist.h"
#include "document/import/plistguard.h"
#include "kit/kxcancellation.h"
#include "kit/kxstretches.h"

#include <QHash>
#include <QString>

#include <plist/plist.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

using Value = BinaryPlist::Value;

// The keys the reader looks up in the archive's dictionaries.
enum class Key : quint8 {
    Class,
    ClassName,
    MutableText,
    Items,
    Type,
    Name,
    Email,
    Phone,
    State,
    Country,
    Zip,
    City,
    Street,
};
constexpr QByteArrayView keyNames[] = {
    "$class",
    "$classname",
    "NS.string",
    "NS.objects",
    "KXResourceType",
    "KXResourceName",
    "KXResourceEmailAddress",
    "KXResourcePhone",
    "KXResourceState",
    "KXResourceCountry",
    "KXResourceZip",
    "KXResourceCity",
    "KXResourceStreet",
};
constexpr size_t keyCount = std::size(keyNames);

// Finds the values under the keys in dictionaries. Many items may name one dictionary, so
// the work of a look-up must not grow with the dictionary: one of up to walkedKeys keys is
// walked, the index of a key's object, once found, looked for from then on (a list written
// with each text once shares keys among its dictionaries); a larger one is indexed, its keys
// walked once, the first time it is asked about. Such a dictionary takes more room in the
// archive than its entry in the index.
class DictionaryKeys
{
public:
    static constexpr quint64 walkedKeys = 32;

    explicit DictionaryKeys(const BinaryPlist& plist)
        : m_plist(plist)
    {
        m_keyObjects.fill(noObject);
    }

    // The dictionary's value under the key; Missing for no dictionary or no such key.
    Value find(const Value& dictionary, Key key)
    {
        if (dictionary.kind != Value::Kind::Dictionary)
            return {};
        const Position position = dictionary.count <= walkedKeys ? walk(dictionary, key)
                                                                 : indexed(dictionary)[size_t(key)];
        if (position == noPosition)
            return {};
        return m_plist.item(dictionary, dictionary.count + position);
    }

private:
    // The archive is less than 4 GiB long, so a dictionary holds fewer keys than that.
    using Position = quint32;
    using Positions = std::array<Position, keyCount>;
    static constexpr Position noPosition = std::numeric_limits<Position>::max();
    static constexpr quint64 noObject = std::numeric_limits<quint64>::max();

    Position walk(const Value& dictionary, Key key)
    {
        quint64& keyObject = m_keyObjects[size_t(key)];
        for (Position i = 0; keyObject != noObject && i < dictionary.count; ++i) {
            if (m_plist.referenceAt(dictionary, i) == keyObject)
                return i;
        }
        for (Position i = 0; i < dictionary.count; ++i) {
            const Value found = m_plist.item(dictionary, i);
            if (m_plist.textEquals(found, keyNames[size_t(key)])) {
                keyObject = found.index;
                return i;
            }
        }
        return noPosition;
    }

    // Where each key stands first in the dictionary.
    const Positions& indexed(const Value& dictionary)
    {
        const auto [entry, added] = m_indexed.try_emplace(dictionary.index);
        Positions& positions = entry->second;
        if (!added)
            return positions;
        positions.fill(noPosition);
        for (Position i = 0; i < dictionary.count; ++i) {
            const Value found = m_plist.item(dictionary, i);
            for (size_t key = 0; key < keyCount; ++key) {
                if (positions[key] == noPosition && m_plist.textEquals(found, keyNames[key])) {
                    positions[key] = i;
                    break;
                }
            }
        }
        return positions;
    }

    const BinaryPlist& m_plist;
    std::array<quint64, keyCount> m_keyObjects;
    std::unordered_map<quint64, Positions> m_indexed;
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
        , m_keys(m_plist)
    {}

    const BinaryPlist& plist() const { return m_plist; }
    // A dictionary's value under the key; Missing for no dictionary or no such key.
    Value find(const Value& dictionary, Key key) { return m_keys.find(dictionary, key); }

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
    Value recordText(const Value& record, Key key)
    {
        const Value value = find(record, key);
        if (value.isText())
            return value;
        const Value object = this->object(value);
        if (object.isText())
            return object;
        const Value mutableText = find(object, Key::MutableText);
        return mutableText.isText() ? mutableText : Value();
    }

    // The index a reference holds: a UID, or in the XML form a dictionary with nothing but an
    // integer under "CF$UID".
    std::optional<quint64> referenceIndex(const Value& value)
    {
        if (value.kind == Value::Kind::Uid)
            return value.number;
        if (value.kind != Value::Kind::Dictionary || value.count != 1 ||
            !m_plist.textEquals(m_plist.item(value, 0), "CF$UID"))
            return std::nullopt;
        const Value index = m_plist.item(value, 1);
        if (index.kind != Value::Kind::Integer)
            return std::nullopt;
        return index.number;
    }

private:
    const Archive& m_archive;
    const BinaryPlist& m_plist;
    DictionaryKeys m_keys;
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
        const Value reference = reader.find(object, Key::Class);
        const std::optional<quint64> index = reader.referenceIndex(reference);
        if (index && index == m_lastClass)
            return m_lastMatched;
        const Value name = reader.find(reader.object(reference), Key::ClassName);
        m_lastClass = index;
        m_lastMatched = std::any_of(m_names.begin(), m_names.end(), [&](QByteArrayView each) {
            return reader.plist().textEquals(name, each);
        });
        return m_lastMatched;
    }

private:
    std::vector<QByteArrayView> m_names;
    std::optional<quint64> m_lastClass;
    bool m_lastMatched = false;
};

constexpr quint64 personType = 1;

// Makes people of records in turn. Records that name one text object share one string, so
// that however many records take turns at a few long texts, each is decoded once.
class PersonDecoder
{
public:
    explicit PersonDecoder(const Archive& archive)
        : m_reader(archive)
    {}

    void decode(const Value& record, VLResource& person)
    {
        person.type = qint64(personType);
        for (const Field& field : fields) {
            const Value text = m_reader.recordText(record, field.key);
            if (!text)
                continue;
            // An object's bytes are its own: where they start tells the object.
            const char* stored = m_reader.plist().storedText(text).data();
            auto decoded = m_texts.find(stored);
            if (decoded == m_texts.end())
                decoded = m_texts.insert(stored, m_reader.plist().text(text));
            person.*field.member = *decoded;
        }
    }
    bool hasDanglingReference() const { return m_reader.hasDanglingReference(); }

private:
    struct Field
    {
        Key key;
        QString VLResource::*member;
    };
    static constexpr Field fields[] = {
        {Key::Name, &VLResource::lastName},   {Key::Email, &VLResource::email},
        {Key::Phone, &VLResource::phone},     {Key::State, &VLResource::state},
        {Key::Country, &VLResource::country}, {Key::Zip, &VLResource::zip},
        {Key::City, &VLResource::city},       {Key::Street, &VLResource::street},
    };
    ArchiveReader m_reader;
    // The texts decoded so far, by where their bytes start.
    QHash<const char*, QString> m_texts;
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

PeopleFound peopleAmong(const Archive& archive, const Value& items, qsizetype from, qsizetype to,
                        const kx::Cancellation* cancellation)
{
    ArchiveReader reader(archive);
    ClassMatcher resourceClass{"KXResource"};
    PeopleFound found;
    for (qsizetype i = from; i < to && !kx::isCancelled(cancellation); ++i) {
        // Every item of an array names an object; "$null" or no reference cannot be decoded.
        const Value record = reader.object(archive.plist().item(items, quint64(i)));
        found.decodable = found.decodable && record;
        // Only people are kept, so no other record's texts are decoded.
        if (!record || !resourceClass.matches(reader, record))
            continue;
        const Value type = reader.find(record, Key::Type);
        if (type.kind == Value::Kind::Integer && type.number == personType)
            found.records.push_back(record);
    }
    found.decodable = found.decodable && !reader.hasDanglingReference();
    return found;
}

// The people; what they are is of no account once cancelled.
QList<VLResource> decodeResources(const Archive& archive, const kx::Cancellation* cancellation)
{
    ArchiveReader reader(archive);
    const Value resources = reader.object(archive.top("Resources"));
    const Value items = reader.find(resources, Key::Items);
    if (!resources || !ClassMatcher{"NSArray", "NSMutableArray"}.matches(reader, resources) ||
        items.kind != Value::Kind::Array)
        return {};
    std::vector<Value> records;
    for (PeopleFound& found : kx::inStretches(
             qsizetype(items.count), itemsPerThread, maximumThreads,
             [&](qsizetype from, qsizetype to) {
                 return peopleAmong(archive, items, from, to, cancellation);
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
                            for (qsizetype i = from; i < to && !kx::isCancelled(cancellation); ++i)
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
                                  const std::function<void(QList<VLResource>&)>& arrange,
                                  const kx::Cancellation* cancellation)
{
    if (data.size() > qsizetype(std::numeric_limits<uint32_t>::max()) ||
        !plistguard::isWithinLimits(data, cancellation))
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
    QList<VLResource> people = decodeResources(archive, cancellation);
    if (kx::isCancelled(cancellation))
        return std::nullopt;
    arrange(people);
    if (kx::isCancelled(cancellation))
        return std::nullopt;
    return people;
}
