/*
 * Files participants in a hash from case-folded display name to the list of those who bear it.
 * Insertion, removal and both queries reach a list through key(), so names differing only in case
 * meet in the same one. The lists hold plain addresses, which a participant has to leave before it
 * goes away. Removal needs the name the participant was filed under, which is why a name change
 * goes through rename() with the former name.
 */
#include "model/vlparticipantnameindex.h"

#include "model/vlparticipant.h"

#include <algorithm>

QString VLParticipantNameIndex::key(const QString& displayName)
{
    QString folded;
    folded.reserve(displayName.size());
    const qsizetype size = displayName.size();
    for (qsizetype at = 0; at < size; ++at) {
        char32_t codePoint = displayName.at(at).unicode();
        // Folds a surrogate pair as one code point, since its halves have no case of their own; an
        // unpaired half passes through unchanged.
        if (QChar::isHighSurrogate(codePoint) && at + 1 < size &&
            displayName.at(at + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(displayName.at(at), displayName.at(at + 1));
            ++at;
        }
        const char32_t foldedPoint = QChar::toCaseFolded(codePoint);
        if (QChar::requiresSurrogates(foldedPoint)) {
            folded += QChar(QChar::highSurrogate(foldedPoint));
            folded += QChar(QChar::lowSurrogate(foldedPoint));
        } else {
            folded += QChar(char16_t(foldedPoint));
        }
    }
    return folded;
}

void VLParticipantNameIndex::insert(const VLParticipant& participant)
{
    // Null is not the same as empty here: an empty name that is not null is indexed like the
    // others.
    if (!participant.displayName().isNull())
        m_participants[key(participant.displayName())].append(&participant);
}

void VLParticipantNameIndex::remove(const VLParticipant& participant)
{
    remove(participant, participant.displayName());
}

void VLParticipantNameIndex::rename(const VLParticipant& participant, const QString& formerName)
{
    // The participant already has its new name by now, so only formerName still leads to the old
    // list.
    remove(participant, formerName);
    insert(participant);
}

void VLParticipantNameIndex::remove(const VLParticipant& participant, const QString& name)
{
    if (name.isNull())
        return;
    const auto found = m_participants.find(key(name));
    if (found == m_participants.end())
        return;
    found->removeOne(&participant);
    // An emptied list leaves the hash, so names no longer in use do not pile up.
    if (found->isEmpty())
        m_participants.erase(found);
}

QList<const VLParticipant*>
VLParticipantNameIndex::participantsWithName(const QString& displayName) const
{
    return m_participants.value(key(displayName));
}

bool VLParticipantNameIndex::containsOther(const QString& displayName,
                                           const VLParticipant* exclude) const
{
    const auto found = m_participants.constFind(key(displayName));
    // With a null exclude, each participant of that name counts, because no stored address is
    // null.
    return found != m_participants.cend() &&
           std::any_of(found->cbegin(), found->cend(), [exclude](const VLParticipant* participant) {
               return participant != exclude;
           });
}
