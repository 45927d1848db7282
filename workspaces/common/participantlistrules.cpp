/*
 * Searches and sorts lists of participants and turns a sorted list into table rows under letter
 * headers. A caller takes an Order, gives it to sorted, then passes the result with the same
 * primary name to rowsWithLetters, which opens a new header wherever the letter differs from that
 * of the row before. Searching and index letters both fold diacritics through VLPredicate, so
 * accents matter to neither. The functions keep no state of their own; an IndexLetters object
 * holds a cache for as long as it lives.
 */
#include "workspaces/common/participantlistrules.h"

#include "kit/defaults.h"
#include "kit/kxstring.h"
#include "kit/wildcardpattern.h"
#include "model/vlparticipant.h"
#include "model/vlpredicate.h"

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

QString withoutDiacritics(const QString& text)
{
    return VLPredicate::foldedText(text, VLPredicate::DiacriticInsensitive);
}

// A search text as a wildcard pattern that a name contains, case and diacritics ignored.
class ContainsPattern
{
public:
    // The text is folded once here, and matches folds each value the same way; both sides must go
    // through withoutDiacritics, or "rene" would no longer find "René". Blanks around the text are
    // dropped, blanks inside it count.
    explicit ContainsPattern(const QString& text)
        : m_pattern(withoutDiacritics(text.trimmed()), Qt::CaseInsensitive,
                    WildcardPattern::Extent::AnyPart)
    {}

    bool matches(const QString& value) const { return m_pattern.matches(withoutDiacritics(value)); }

private:
    WildcardPattern m_pattern;
};

} // namespace

ParticipantListRules::Order ParticipantListRules::twoKeyOrder(qint64 sortOrder)
{
    // Only 0 means last name. The values 2 and 3, which fourKeyOrder sorts by company, fall to the
    // first name here, so one stored default can order two lists differently.
    if (sortOrder == 0)
        return {u"lastFirstName"_s, PrimaryName::LastName};
    return {u"firstLastName"_s, PrimaryName::FirstName};
}

ParticipantListRules::Order ParticipantListRules::fourKeyOrder(qint64 sortOrder)
{
    // The sort key and the letter's name are chosen separately. Under 2 the rows run by company
    // while the letter comes from the last name, so one letter can head several runs.
    return {VLParticipant::selectorNameForSortOrder(sortOrder),
            sortOrder == 0 || sortOrder == 2 ? PrimaryName::LastName : PrimaryName::FirstName};
}

ParticipantListRules::Order ParticipantListRules::currentTwoKeyOrder()
{
    // The default is read anew on each call; a list sorted earlier keeps its order until it is
    // sorted again.
    return twoKeyOrder(Defaults::shared().integerValue(VLParticipant::sortOrderDefaultsKey));
}

QList<std::shared_ptr<VLParticipant>> ParticipantListRules::participantsMatching(
    const QList<std::shared_ptr<VLParticipant>>& participants, const QString& text)
{
    if (kx::isNullOrEmpty(text))
        return participants;
    // Built once before the loop, so the search text is folded a single time however many
    // participants there are.
    const ContainsPattern pattern(text);
    const auto matches = [&pattern](const QString& value) {
        return pattern.matches(value);
    };
    QList<std::shared_ptr<VLParticipant>> found;
    for (const auto& participant : participants) {
        // Each name is matched by itself, so "Ann Lee" is not found across the first name "Ann"
        // and the last name "Lee". The hits keep the order of the input.
        if (matches(participant->lastName()) || matches(participant->firstName()) ||
            matches(participant->company())) {
            found << participant;
        }
    }
    return found;
}

QCollator ParticipantListRules::collator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QList<std::shared_ptr<VLParticipant>>
ParticipantListRules::sorted(QList<std::shared_ptr<VLParticipant>> participants, const Order& order)
{
    // Sort keys are worked out once per participant, so the many comparisons of the sort only
    // compare finished keys and don't collate the names again.
    const QCollator collator = ParticipantListRules::collator();
    std::vector<std::pair<QCollatorSortKey, std::shared_ptr<VLParticipant>>> keyed;
    keyed.reserve(participants.size());
    for (auto& participant : participants) {
        // std::move is only a cast here: the pointer leaves the list when the pair is built, after
        // valueForKey has read from it. The list is this function's own copy, so the caller's
        // pointers stay.
        keyed.emplace_back(collator.sortKey(participant->valueForKey(order.sortKey).toString()),
                           std::move(participant));
    }
    // Only the keys are compared, and the sort must be stable: two people with equal keys would
    // otherwise change places from one call to the next.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<std::shared_ptr<VLParticipant>> result;
    result.reserve(qsizetype(keyed.size()));
    for (auto& [key, participant] : keyed)
        result << std::move(participant);
    return result;
}

namespace {

// The first character (a surrogate pair as one) of the name a letter comes from: the primary
// name, else the other, else the company; empty when all are.
QString firstCharacterOfIndexName(const QString& primaryName, const QString& otherName,
                                  const QString& company)
{
    QString name = primaryName;
    if (kx::isNullOrEmpty(name))
        name = otherName;
    if (kx::isNullOrEmpty(name))
        name = company;
    if (name.isEmpty())
        return {};
    // Cutting a surrogate pair after one code unit would leave half a character, so both units are
    // taken. A lone high surrogate at the end of the name stays one unit.
    return name.left(name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1);
}

QString firstCharacterOfIndexName(const VLParticipant& participant,
                                  ParticipantListRules::PrimaryName primaryName)
{
    return primaryName == ParticipantListRules::PrimaryName::LastName
               ? firstCharacterOfIndexName(participant.lastName(), participant.firstName(),
                                           participant.company())
               : firstCharacterOfIndexName(participant.firstName(), participant.lastName(),
                                           participant.company());
}

QString letterOfCharacter(const QString& character, const QLocale& locale)
{
    if (character.isEmpty())
        return u"#"_s;
    // Upper case comes first, then composition, then folding: "é" becomes "É", then "E". The
    // result can be longer than one character, as "ß" becomes "SS"; the size check below sends
    // that to "#", as it does with digits and letters of other scripts.
    const QString letter =
        VLPredicate::foldedText(locale.toUpper(character).normalized(QString::NormalizationForm_C),
                                VLPredicate::DiacriticInsensitive);
    if (letter.size() == 1 && letter.at(0) >= u'A' && letter.at(0) <= u'Z')
        return letter;
    return u"#"_s;
}

} // namespace

QString ParticipantListRules::indexLetter(const VLParticipant& participant, PrimaryName primaryName)
{
    return letterOfCharacter(firstCharacterOfIndexName(participant, primaryName), QLocale());
}

QString ParticipantListRules::indexLetter(const QString& primaryName, const QString& otherName,
                                          const QString& company)
{
    return letterOfCharacter(firstCharacterOfIndexName(primaryName, otherName, company), QLocale());
}

QString ParticipantListRules::IndexLetters::of(const VLParticipant& participant,
                                               PrimaryName primaryName)
{
    const QString character = firstCharacterOfIndexName(participant, primaryName);
    // The key is the character alone, since the letter depends on nothing else but m_locale, which
    // is set when the object is made. One object can therefore serve both primary names, and the
    // empty character of a nameless participant is cached like any other.
    auto known = m_letterOfCharacter.constFind(character);
    if (known == m_letterOfCharacter.constEnd())
        known = m_letterOfCharacter.insert(character, letterOfCharacter(character, m_locale));
    return *known;
}

QList<VLTableDataItem> ParticipantListRules::rowsWithLetters(
    const QList<std::shared_ptr<VLParticipant>>& sortedParticipants, PrimaryName primaryName,
    const QString& noNameTitle)
{
    QList<VLTableDataItem> rows;
    // Only a size hint: 200 participants reserve 227 rows, and a list with more headers than that
    // still grows.
    rows.reserve(sortedParticipants.size() + usualLetterRows);
    // Starts empty, which no index letter is, so the first participant always gets a header.
    QString previousLetter;
    IndexLetters letters;
    for (const auto& participant : sortedParticipants) {
        appendUnderLetter(rows, previousLetter, letters.of(*participant, primaryName),
                          participantRow(participant, noNameTitle));
    }
    return rows;
}

VLTableDataItem
ParticipantListRules::participantRow(const std::shared_ptr<VLParticipant>& participant,
                                     const QString& noNameTitle)
{
    VLTableDataItem row;
    row.title = participant->displayName();
    if (row.title.isEmpty())
        row.title = noNameTitle;
    // Set for nameless participants too, so a row titled noNameTitle still leads to its person.
    row.representedObject = participant;
    return row;
}

void ParticipantListRules::appendUnderLetter(QList<VLTableDataItem>& rows, QString& runLetter,
                                             const QString& letter, VLTableDataItem row)
{
    // Only the run just before counts, not the letters seen earlier: A, A, B gives header A, two
    // rows, header B, one row, while B, A, B gives three headers. The caller must pass the same
    // runLetter for the whole list, empty at its start, and rows already sorted.
    if (letter != runLetter) {
        VLTableDataItem header;
        header.isGroup = true;
        header.title = letter;
        rows << std::move(header);
        runLetter = letter;
    }
    rows << std::move(row);
}
