#include "document/vlresource.h"

#include "kit/kxcancellation.h"
#include "kit/kximage.h"
#include "kit/kxstretches.h"
#include "kit/kxstring.h"
#include "model/vlparticipant.h"

#include <QBuffer>
#include <QCollator>
#include <QImageReader>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

QCollator nameCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QString wholeName(const QString& name)
{
    return name;
}

QString cutName(const QString& name)
{
    return name.left(VLResource::sortedNameLength);
}

// The two names joined by a blank, the one present when the other is blank, else the
// fallback when that is not blank, else ""; of each name what `take` gives of it.
QString joinedNames(const QString& first, const QString& second, const QString& fallback,
                    QString (*take)(const QString&) = wholeName)
{
    const bool hasFirst = !kx::isNullOrEmpty(first);
    const bool hasSecond = !kx::isNullOrEmpty(second);
    if (hasFirst && hasSecond)
        return take(first) + u' ' + take(second);
    if (hasFirst)
        return take(first);
    if (hasSecond)
        return take(second);
    return kx::isNullOrEmpty(fallback) ? u""_s : take(fallback);
}

} // namespace

QString VLResource::displayName() const
{
    QStringList names;
    for (const QString* name : {&title, &firstName, &lastName}) {
        if (!kx::isNullOrEmpty(*name))
            names.append(*name);
    }
    if (!names.isEmpty())
        return names.join(u' ');
    return kx::isNullOrEmpty(company) ? u""_s : company;
}

QString VLResource::sortName() const
{
    return lastFirstName();
}

QString VLResource::lastFirstName() const
{
    return joinedNames(lastName, firstName, company);
}

QString VLResource::firstLastName() const
{
    return joinedNames(firstName, lastName, company);
}

QString VLResource::sortingName(NameOrder order) const
{
    QString name = order == NameOrder::LastFirst
                       ? joinedNames(lastName, firstName, company, cutName)
                       : joinedNames(firstName, lastName, company, cutName);
    name.truncate(sortedNameLength);
    return name;
}

QImage VLResource::image() const
{
    if (picture.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return kx::boundedImage(reader, maximumPicturePixels);
}

void VLResource::copyToParticipant(VLParticipant& participant) const
{
    participant.setTitle1(title);
    participant.setFirstName(firstName);
    participant.setLastName(lastName);
    participant.setCompany(company);
    participant.setDepartment(department);
    participant.setPhone(phone);
    participant.setEmail(email);
    participant.setStreet(street);
    participant.setState(state);
    participant.setZip(zip);
    participant.setCity(city);
    participant.setCountry(country);
    if (const QImage decoded = image(); !decoded.isNull()) {
        participant.setImage(decoded);
        // A new picture is written by the next save, incremental ones included.
        participant.setImageChanged(true);
    }
}

int VLResource::compareName(const VLResource& other) const
{
    // Through sort keys, as sortByName() compares: the collator's direct comparison can
    // order names holding control characters otherwise.
    thread_local const QCollator collator = nameCollator();
    return collator.sortKey(sortingName(NameOrder::LastFirst))
        .compare(collator.sortKey(other.sortingName(NameOrder::LastFirst)));
}

namespace {

using NameKeys = std::vector<std::pair<QCollatorSortKey, qsizetype>>;

bool isKeyBefore(const NameKeys::value_type& left, const NameKeys::value_type& right)
{
    return left.first.compare(right.first) < 0;
}

// The keys of the names from `from` up to `to`, each with its candidate's place, in the
// names' order (equal names in their places' order).
NameKeys sortedNameKeys(const QList<VLResource>& resources, qsizetype from, qsizetype to,
                        const kx::Cancellation* cancellation)
{
    // A collator of the thread's own: one is not shared between threads.
    const QCollator collator = nameCollator();
    NameKeys keys;
    keys.reserve(size_t(to - from));
    for (qsizetype i = from; i < to && !kx::isCancelled(cancellation); ++i)
        keys.emplace_back(
            collator.sortKey(resources.at(i).sortingName(VLResource::NameOrder::LastFirst)), i);
    std::stable_sort(keys.begin(), keys.end(), &isKeyBefore);
    return keys;
}

// Below this many names the keys are made on the calling thread alone.
constexpr qsizetype namesPerThread = 8192;
constexpr unsigned maximumKeyThreads = 8;

// The places of all candidates in the names' order, keeping the order of equal names.
// Making a key takes the locale's rules through the whole name, and a planning-product file
// may hold a hundred thousand people: a long list is cut into stretches whose keys are made
// and sorted side by side, and the sorted stretches are then merged. Nothing when cancelled.
std::vector<qsizetype> placesByName(const QList<VLResource>& resources,
                                    const kx::Cancellation* cancellation)
{
    std::vector<NameKeys> stretches = kx::inStretches(
        resources.size(), namesPerThread, maximumKeyThreads,
        [&resources, cancellation](qsizetype from, qsizetype to) {
            return sortedNameKeys(resources, from, to, cancellation);
        });
    if (kx::isCancelled(cancellation))
        return {};
    std::vector<NameKeys::const_iterator> heads;
    for (const NameKeys& stretch : stretches)
        heads.push_back(stretch.begin());
    std::vector<qsizetype> places;
    places.reserve(size_t(resources.size()));
    for (;;) {
        // The earliest stretch wins a tie, as its places come first.
        size_t next = stretches.size();
        for (size_t i = 0; i < stretches.size(); ++i) {
            if (heads[i] != stretches[i].end() &&
                (next == stretches.size() || isKeyBefore(*heads[i], *heads[next])))
                next = i;
        }
        if (next == stretches.size())
            return places;
        places.push_back(heads[next]->second);
        ++heads[next];
    }
}

} // namespace

void VLResource::sortByName(QList<VLResource>& resources, const kx::Cancellation* cancellation)
{
    // One key per candidate: comparing keys is much cheaper than comparing texts by the
    // locale's rules. The candidates are moved into their places along the cycles of the
    // order, so no second list of them is made: place i takes the candidate from source[i].
    std::vector<qsizetype> source = placesByName(resources, cancellation);
    VLResource* items = resources.data();
    for (qsizetype start = 0; start < qsizetype(source.size()); ++start) {
        if (source[size_t(start)] == start)
            continue;
        VLResource held = std::move(items[start]);
        qsizetype place = start;
        for (;;) {
            const qsizetype from = std::exchange(source[size_t(place)], place);
            if (from == start) {
                items[place] = std::move(held);
                break;
            }
            items[place] = std::move(items[from]);
            place = from;
        }
    }
}
