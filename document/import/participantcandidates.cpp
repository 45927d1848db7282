/*
 * Turns people from two sources, address-book entries and the participants of a saved project,
 * into VLResource candidates for import. Both paths copy field by field through an overload of
 * candidateOf, but they order differently: contacts become candidates first and are then sorted by
 * VLResource, while participants are sorted as shared pointers first and converted in that order.
 * Cancellation also ends them differently, with a partial list for contacts and nullopt for a
 * project.
 */
#include "document/import/participantcandidates.h"

#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxcancellation.h"
#include "kit/kxerror.h"
#include "kit/kximage.h"
#include "kit/kxstring.h"
#include "model/vlparticipant.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The first value with the work label, else the first; nothing without values.
template <class T> const T* chosenValue(const QList<ContactsValue<T>>& values)
{
    // The result points into the caller's list, so it may be used only while that list lives
    // unchanged. With values home, work, work the second is taken; with home, other the first.
    const auto work = std::find_if(values.cbegin(), values.cend(),
                                   [](const ContactsValue<T>& value) { return value.isWork; });
    if (work != values.cend())
        return &work->value;
    return values.isEmpty() ? nullptr : &values.first().value;
}

VLResource candidateOf(const ContactsPerson& person)
{
    // The type is not set here, so it keeps the default of a new VLResource; a field for which the
    // person has no value stays at its default too.
    VLResource candidate;
    candidate.title = person.title;
    candidate.firstName = person.firstName;
    candidate.lastName = person.lastName;
    candidate.company = person.company;
    candidate.department = person.department;
    if (const QString* email = chosenValue(person.emails))
        candidate.email = *email;
    if (const QString* phone = chosenValue(person.phones))
        candidate.phone = *phone;
    if (const ContactsAddress* address = chosenValue(person.addresses)) {
        candidate.street = address->street;
        candidate.state = address->state;
        candidate.zip = address->zip;
        candidate.city = address->city;
        candidate.country = address->country;
    }
    candidate.picture = person.picture;
    return candidate;
}

VLResource candidateOf(const VLParticipant& participant)
{
    VLResource candidate;
    candidate.title = participant.title1();
    candidate.firstName = participant.firstName();
    candidate.lastName = participant.lastName();
    candidate.company = participant.company();
    candidate.department = participant.department();
    candidate.email = participant.email();
    candidate.phone = participant.phone();
    candidate.street = participant.street();
    candidate.state = participant.state();
    candidate.zip = participant.zip();
    candidate.city = participant.city();
    candidate.country = participant.country();
    // A participant without an image leaves the picture unset, so no encoding of a null image is
    // attempted.
    if (!participant.image().isNull())
        candidate.picture = kx::pngData(participant.image());
    return candidate;
}

} // namespace

QList<VLResource> participantcandidates::fromContacts(const QList<ContactsPerson>& people,
                                                      const kx::Cancellation* cancellation)
{
    QList<VLResource> candidates;
    for (const ContactsPerson& person : people) {
        if (kx::isCancelled(cancellation))
            return candidates;
        VLResource candidate = candidateOf(person);
        // The name is tested on the finished candidate because displayName belongs to VLResource
        // and is worked out from the copied fields.
        if (!kx::isNullOrEmpty(candidate.displayName()))
            candidates.append(std::move(candidate));
    }
    VLResource::sortByName(candidates, cancellation);
    return candidates;
}

std::optional<QList<VLResource>> participantcandidates::fromProjectFile(const QString& path,
                                                                        KXError* error)
{
    // The document lives only for this call; the candidates are built in full before it is
    // destroyed.
    VLDocument reader;
    return fromProjectFile(reader, path, error);
}

std::optional<QList<VLResource>>
participantcandidates::fromProjectFile(VLDocument& reader, const QString& path, KXError* error,
                                       const kx::Cancellation* cancellation)
{
    // Only the part after the last dot counts, so "plan.old.VELMORA" is read as a package.
    const QString extension = QFileInfo(path).suffix().toLower();
    QString type;
    if (extension == VLDocument::packageExtension)
        type = VLProject::packageType;
    else if (extension == VLDocument::legacyExtension)
        type = VLDocument::legacyType;
    else
        return std::nullopt;

    if (kx::isCancelled(cancellation))
        return std::nullopt;
    {
        // The project's records are read within the cancellation; a cancelled reading fails as
        // a damaged file does, which is no error of the file.
        const kx::CancellationScope scope(cancellation);
        // The error is held back here until the cancellation has been checked, so the caller's
        // error stays untouched when a reading fails only because it was cancelled.
        KXError readError;
        const bool read = reader.readFromPath(path, type, &readError);
        // This comes before the test of the result: a reading that was cancelled is dropped even
        // if it reports success.
        if (kx::isCancelled(cancellation))
            return std::nullopt;
        if (!read) {
            KXError::report(error, readError);
            return std::nullopt;
        }
    }
    QList<std::shared_ptr<VLParticipant>> participants;
    for (const auto& [uid, participant] : reader.project()->participants())
        participants.append(participant);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so participants equal in all three fields keep the order in which the project lists
    // them.
    std::stable_sort(
        participants.begin(), participants.end(), [&collator](const auto& left, const auto& right) {
            for (const auto field :
                 {&VLParticipant::lastName, &VLParticipant::firstName, &VLParticipant::company}) {
                // The first field that differs decides. For "Berg, Tom" and "berg, Anna" the last
                // names compare as 0, so the first names put Anna ahead.
                if (const int order = collator.compare(((*left).*field)(), ((*right).*field)()))
                    return order < 0;
            }
            // Equal participants must give false in both directions, as the sort requires of its
            // comparison.
            return false;
        });
    QList<VLResource> candidates;
    for (const auto& participant : participants) {
        if (kx::isCancelled(cancellation))
            return std::nullopt;
        candidates.append(candidateOf(*participant));
    }
    return candidates;
}
