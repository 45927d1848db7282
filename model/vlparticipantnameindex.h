#pragma once

#include <QHash>
#include <QList>
#include <QString>

class VLParticipant;

// A project's participants by display name, so that finding a name, or making one unique,
// is a lookup rather than a pass over every participant. Names match as
// QString::compare(..., Qt::CaseInsensitive) matches them; a null name is never indexed.
// The index refers to participants without owning them: its owner keeps it in step as
// participants come, go and change their display names.
class VLParticipantNameIndex
{
public:
    // The form in which names are compared: every code point case-folded on its own, as the
    // case-insensitive comparison folds them.
    static QString key(const QString& displayName);

    // Indexes the participant under its current display name.
    void insert(const VLParticipant& participant);
    // Takes the participant out; it must still have the name it was indexed under.
    void remove(const VLParticipant& participant);
    // Moves the participant from under its former name to under its current one.
    void rename(const VLParticipant& participant, const QString& formerName);
    void clear() { m_participants.clear(); }

    // The participants of that name, in no particular order.
    QList<const VLParticipant*> participantsWithName(const QString& displayName) const;
    // True when a participant other than the excluded one has that name.
    bool containsOther(const QString& displayName, const VLParticipant* exclude) const;

private:
    void remove(const VLParticipant& participant, const QString& name);

    QHash<QString, QList<const VLParticipant*>> m_participants;
};
