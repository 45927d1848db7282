/*
 * Matches typed text against participants in two ways and serves a list of them to a view.
 * narrowed() filters through a wildcard predicate and participantNamed() looks for one whole name;
 * both are static and leave the model's own rows alone. The rows change only when a caller hands a
 * list to setParticipants().
 */
#include "workspaces/perform/vlresponsiblelistmodel.h"

#include "kit/kxstring.h"
#include "model/vlparticipant.h"
#include "model/vlpredicate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A participant's keys for the narrowing predicate.
class ParticipantContext : public VLPredicate::Context
{
public:
    explicit ParticipantContext(const VLParticipant& participant)
        : m_participant(participant)
    {}
    const QVariant& value(const QString& keyPath) override
    {
        // The value is kept in a member because a reference is returned; the next key asked for
        // overwrites it.
        m_value = m_participant.valueForKey(keyPath);
        return m_value;
    }

private:
    const VLParticipant& m_participant;
    QVariant m_value;
};

} // namespace

QList<std::shared_ptr<VLParticipant>>
VLResponsibleListModel::narrowed(const QList<std::shared_ptr<VLParticipant>>& participants,
                                 const QString& text)
{
    if (kx::isNullOrEmpty(text))
        return participants;
    // Typing "mei" gives "*mei*", so the text may stand anywhere in a name.
    const QString pattern = u"*%1*"_s.arg(text);
    const auto predicate = VLPredicate::fromFormat(
        u"(lastName like[cd] %@) or (firstName like[cd] %@) or (company like[cd] %@)"_s,
        {pattern, pattern, pattern});
    QList<std::shared_ptr<VLParticipant>> matching;
    for (const auto& participant : participants) {
        ParticipantContext context(*participant);
        // Should the format yield no predicate, nobody matches and the result is empty, not the
        // full list.
        if (predicate && predicate->evaluate(context))
            matching.append(participant);
    }
    return matching;
}

void VLResponsibleListModel::setParticipants(QList<std::shared_ptr<VLParticipant>> participants)
{
    beginResetModel();
    m_participants = std::move(participants);
    endResetModel();
}

std::shared_ptr<VLParticipant>
VLResponsibleListModel::participantNamed(const QList<std::shared_ptr<VLParticipant>>& participants,
                                         const QString& text)
{
    // Both sides are case-folded, since the locale's comparison may tell upper from lower case.
    const QString folded = text.toCaseFolded();
    for (const auto& participant : participants) {
        if (QString::localeAwareCompare(participant->displayNameWithCompany().toCaseFolded(),
                                        folded) == 0)
            return participant;
    }
    return nullptr;
}

int VLResponsibleListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is an item, and items have no children.
    return parent.isValid() ? 0 : int(m_participants.size());
}

QVariant VLResponsibleListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_participants.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_participants[index.row()]->displayNameWithCompany();
    return {};
}
