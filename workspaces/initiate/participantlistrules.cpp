/*
 * Filters, sorts and letters lists of participants, keeping no state between calls. An Order pairs
 * the value to sort by with the name that gives the index letter, so sorted() and
 * rowsWithLetters() belong together under the same Order. Search text and names are folded alike
 * before they are compared.
 */
#include "workspaces/initiate/participantlistrules.h"

#include "kit/defaults.h"
#include "kit/kxstring.h"
#include "model/vlparticipant.h"
#include "model/vlpredicate.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Case and diacritics fold away; "*" and "?" are the only wildcards.
QRegularExpression containsPattern(const QString& text)
{
    // For example, " Mü?r* " is trimmed and folded to "Mu?r*" and becomes the pattern "Mu.r.*".
    // Characters such as a dot are escaped and match only themselves.
    const QString folded =
        VLPredicate::foldedText(text.trimmed(), VLPredicate::DiacriticInsensitive);
    QString pattern;
    for (const QChar c : folded) {
        if (c == u'*')
            pattern += u".*"_s;
        else if (c == u'?')
            pattern += u'.';
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    // The pattern is not anchored, so it matches anywhere in a value and a "*" at either end
    // changes nothing. The dot option lets the wildcards cross line breaks. An empty pattern
    // matches every value.
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

ParticipantListRules::Order ParticipantListRules::twoKeyOrder(qint64 sortOrder)
{
    // Zero sorts by last name; any other stored number means first name.
    if (sortOrder == 0)
        return {u"lastFirstName"_s, PrimaryName::LastName};
    return {u"firstLastName"_s, PrimaryName::FirstName};
}

ParticipantListRules::Order ParticipantListRules::currentTwoKeyOrder()
{
    return twoKeyOrder(Defaults::shared().integerValue(VLParticipant::sortOrderDefaultsKey));
}

QList<std::shared_ptr<VLParticipant>> ParticipantListRules::participantsMatching(
    const QList<std::shared_ptr<VLParticipant>>& participants, const QString& text)
{
    if (kx::isNullOrEmpty(text))
        return participants;
    const QRegularExpression pattern = containsPattern(text);
    const auto matches = [&pattern](const QString& value) {
        // Values are folded like the pattern; otherwise an accent on one side alone would prevent
        // a match.
        return pattern.match(VLPredicate::foldedText(value, VLPredicate::DiacriticInsensitive))
            .hasMatch();
    };
    QList<std::shared_ptr<VLParticipant>> found;
    for (const auto& participant : participants) {
        // Each field is tested by itself, so "Anna Berg" does not find a participant whose first
        // name is "Anna" and last name "Berg".
        if (matches(participant->lastName()) || matches(participant->firstName()) ||
            matches(participant->company())) {
            found << participant;
        }
    }
    return found;
}

QList<std::shared_ptr<VLParticipant>>
ParticipantListRules::sorted(QList<std::shared_ptr<VLParticipant>> participants, const Order& order)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, std::shared_ptr<VLParticipant>>> keyed;
    keyed.reserve(participants.size());
    for (auto& participant : participants) {
        // Moving the pointer in the same call is fine: std::move is only a cast, and the pair
        // takes the pointer after the key has been computed from it.
        keyed.emplace_back(collator.sortKey(participant->valueForKey(order.sortKey).toString()),
                           std::move(participant));
    }
    // Participants with equal keys keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<std::shared_ptr<VLParticipant>> result;
    result.reserve(qsizetype(keyed.size()));
    for (auto& [key, participant] : keyed)
        result << std::move(participant);
    return result;
}

QString ParticipantListRules::indexLetter(const VLParticipant& participant, PrimaryName primaryName)
{
    const bool lastNameFirst = primaryName == PrimaryName::LastName;
    return lastNameFirst
               ? indexLetter(participant.lastName(), participant.firstName(), participant.company())
               : indexLetter(participant.firstName(), participant.lastName(), participant.company());
}

QString ParticipantListRules::indexLetter(const QString& primaryName, const QString& otherName,
                                          const QString& company)
{
    // The first name that is not empty decides: with both names empty and the company "Öztek", the
    // letter is "O".
    QString name = primaryName;
    if (kx::isNullOrEmpty(name))
        name = otherName;
    if (kx::isNullOrEmpty(name))
        name = company;
    if (name.isEmpty())
        return u"#"_s;
    // The first character, a surrogate pair as one.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    // Upper case comes before folding, so "é" goes through "É" to "E". A result that is not one
    // letter from A to Z falls under "#", as do digits and "ß", whose upper case is "SS".
    const QString upper = QLocale().toUpper(name.left(length));
    const QString letter = VLPredicate::foldedText(upper.normalized(QString::NormalizationForm_C),
                                                   VLPredicate::DiacriticInsensitive);
    if (letter.size() == 1 && letter.at(0) >= u'A' && letter.at(0) <= u'Z')
        return letter;
    return u"#"_s;
}

QList<VLTableDataItem> ParticipantListRules::rowsWithLetters(
    const QList<std::shared_ptr<VLParticipant>>& sortedParticipants, PrimaryName primaryName,
    const QString& noNameTitle)
{
    QList<VLTableDataItem> rows;
    QString previousLetter;
    for (const auto& participant : sortedParticipants) {
        const QString letter = indexLetter(*participant, primaryName);
        // Only neighbours are compared, so the list must already be sorted. Abel, Adam, Berg give
        // the rows A, Abel, Adam, B, Berg. indexLetter() never returns an empty string, so the
        // first participant always gets a header. "#" can appear twice, for digits before the
        // letters and for other scripts after them.
        if (letter != previousLetter) {
            VLTableDataItem header;
            header.isGroup = true;
            header.title = letter;
            rows << header;
            previousLetter = letter;
        }
        VLTableDataItem row;
        row.title = participant->displayName().isEmpty() ? noNameTitle : participant->displayName();
        row.representedObject = participant;
        rows << row;
    }
    return rows;
}
