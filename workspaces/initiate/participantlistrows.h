#pragma once

#include "controls/vltabledataitem.h"
#include "workspaces/common/participantlistrules.h"

#include <QCollator>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <unordered_map>

class VLParticipant;

// The participants page's rows, built again after every change: each participant's collation
// key and index letter are kept from one build to the next and made again only when its names
// or the order change, so renaming one of thousands does not make thousands of keys. The rows
// are those of ParticipantListRules::rowsWithLetters over ParticipantListRules::sorted.
class ParticipantListRows
{
public:
    QList<VLTableDataItem> rows(const QList<std::shared_ptr<VLParticipant>>& participants,
                                const ParticipantListRules::Order& order,
                                const QString& noNameTitle);

private:
    struct Entry
    {
        // The names the key and letter were made from.
        QString lastName;
        QString firstName;
        QString company;
        QCollatorSortKey key;
        QString letter;
    };

    const Entry& entryFor(const VLParticipant& participant);
    void forgetAllUnder(const ParticipantListRules::Order& order);

    ParticipantListRules::Order m_order;
    QCollator m_collator;
    ParticipantListRules::IndexLetters m_letters;
    // By address: a participant freed and another made in its place is told apart by its names,
    // and equal names give the same key and letter.
    std::unordered_map<const VLParticipant*, Entry> m_entries;
};
