#pragma once

#include "controls/vltabledataitem.h"

#include <QCollator>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>

#include <memory>

class VLParticipant;

// The rules by which the lists of the project's participants search, sort and head their rows
// with index letters. The participants picker and the agenda item editor use the two-key
// order; other lists bring their own order (sort key and primary name).
class ParticipantListRules
{
public:
    // The name whose first letter heads a participant's run of rows.
    enum class PrimaryName { LastName, FirstName };

    struct Order
    {
        // A name key of VLParticipant, such as "lastFirstName".
        QString sortKey;
        PrimaryName primaryName = PrimaryName::LastName;
    };

    // "KXDefaultParticipantsSortOrder" 0 sorts by last name, every other value by first name.
    static Order twoKeyOrder(qint64 sortOrder);
    // The two-key order of the user's current default.
    static Order currentTwoKeyOrder();
    // The participants page's order: "KXDefaultParticipantsSortOrder" 1 by first name, 2 by
    // company then last name, 3 by company then first name, any other value by last name;
    // the index letter comes from the last name under 0 and 2, else from the first name.
    static Order fourKeyOrder(qint64 sortOrder);

    // Those whose last name, first name or company contains the text, ignoring case and
    // diacritics; "*" stands for any run of characters and "?" for any one character, every
    // other character for itself. All of them for a blank text. Each name is matched in time
    // linear in its length for a given text.
    static QList<std::shared_ptr<VLParticipant>>
    participantsMatching(const QList<std::shared_ptr<VLParticipant>>& participants,
                         const QString& text);

    // The collator lists sort names by: the current locale's, ignoring case.
    static QCollator collator();
    // Ascending by the order's sort key, localised and case-insensitive; equal names keep
    // their places.
    static QList<std::shared_ptr<VLParticipant>>
    sorted(QList<std::shared_ptr<VLParticipant>> participants, const Order& order);

    // "A" to "Z" from the first character of the primary name (else the other name, else the
    // company), upper case and without diacritics; "#" for anything else.
    static QString indexLetter(const VLParticipant& participant, PrimaryName primaryName);
    // The same from the names themselves: the primary name, else the other, else the company.
    static QString indexLetter(const QString& primaryName, const QString& otherName,
                               const QString& company);

    // Index letters worked out once per first character, which names share few of.
    class IndexLetters
    {
    public:
        QString of(const VLParticipant& participant, PrimaryName primaryName);

    private:
        QLocale m_locale;
        QHash<QString, QString> m_letterOfCharacter;
    };

    // "A" to "Z" and "#": the letter rows of most lists.
    static constexpr int usualLetterRows = 27;
    // The rows of sorted participants: a letter row (isGroup) wherever the index letter changes,
    // so the rows start with one, and a row per participant titled with its display name, or
    // noNameTitle when that is empty.
    static QList<VLTableDataItem>
    rowsWithLetters(const QList<std::shared_ptr<VLParticipant>>& sortedParticipants,
                    PrimaryName primaryName, const QString& noNameTitle);
    // A participant's row: titled with its display name, or noNameTitle when that is empty.
    static VLTableDataItem participantRow(const std::shared_ptr<VLParticipant>& participant,
                                          const QString& noNameTitle);
    // Appends the row, after a letter row (isGroup) when its letter is not the one of the run
    // before; runLetter holds that letter.
    static void appendUnderLetter(QList<VLTableDataItem>& rows, QString& runLetter,
                                  const QString& letter, VLTableDataItem row);
};
