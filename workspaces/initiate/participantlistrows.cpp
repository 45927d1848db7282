/*
 * Builds the sorted rows of a participant list under their index letters, reusing collation keys
 * and letters from earlier calls. rows() first drops entries that no longer suit the order or
 * locale, then fetches one entry per participant through entryFor(), sorts by the stored keys and
 * appends the rows letter by letter.
 */
#include "workspaces/initiate/participantlistrows.h"

#include "model/vlparticipant.h"

#include <algorithm>
#include <vector>

QList<VLTableDataItem>
ParticipantListRows::rows(const QList<std::shared_ptr<VLParticipant>>& participants,
                          const ParticipantListRules::Order& order, const QString& noNameTitle)
{
    // Keys made under another locale's collation cannot be compared with new ones, so a changed
    // default locale empties the cache just as a changed order does.
    if (order.sortKey != m_order.sortKey || order.primaryName != m_order.primaryName ||
        m_collator.locale().name() != QLocale().name()) {
        forgetAllUnder(order);
    }
    // Participants who left the project leave their entries behind; they go when they outnumber
    // the listed ones.
    if (m_entries.size() > size_t(participants.size()) * 2 + 256)
        m_entries.clear();

    // These point into m_entries. Inserting into an unordered_map leaves its elements in place,
    // but clearing it does not, so the clearing above (past 456 entries for 100 participants) has
    // to come first.
    std::vector<std::pair<const Entry*, const std::shared_ptr<VLParticipant>*>> keyed;
    keyed.reserve(size_t(participants.size()));
    for (const auto& participant : participants)
        keyed.emplace_back(&entryFor(*participant), &participant);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first->key.compare(b.first->key) < 0;
    });

    QList<VLTableDataItem> rows;
    rows.reserve(participants.size() + ParticipantListRules::usualLetterRows);
    QString runLetter;
    for (const auto& [entry, participant] : keyed) {
        ParticipantListRules::appendUnderLetter(
            rows, runLetter, entry->letter,
            ParticipantListRules::participantRow(*participant, noNameTitle));
    }
    return rows;
}

const ParticipantListRows::Entry& ParticipantListRows::entryFor(const VLParticipant& participant)
{
    const auto known = m_entries.find(&participant);
    // Reuse is right only while the value under the sort key depends on nothing but these three
    // names.
    if (known != m_entries.end() && known->second.lastName == participant.lastName() &&
        known->second.firstName == participant.firstName() &&
        known->second.company == participant.company()) {
        return known->second;
    }
    Entry entry{participant.lastName(), participant.firstName(), participant.company(),
                m_collator.sortKey(participant.valueForKey(m_order.sortKey).toString()),
                m_letters.of(participant, m_order.primaryName)};
    if (known != m_entries.end()) {
        known->second = std::move(entry);
        return known->second;
    }
    return m_entries.emplace(&participant, std::move(entry)).first->second;
}

void ParticipantListRows::forgetAllUnder(const ParticipantListRules::Order& order)
{
    m_order = order;
    m_entries.clear();
    m_collator = ParticipantListRules::collator();
    m_letters = {};
}
