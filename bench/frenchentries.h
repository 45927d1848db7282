/*
 * Makes French meeting entries from fixed lists of titles and sentences, and pairs filter formats
 * with hand-written predicates that answer without reading the format. fillFrenchEntry works from
 * the index alone, so the same index gives the same fields. ordinaryFilters joins a reader such as
 * notesOf with holdsText or matchesText; the predicate reads the entry, strips accents if asked
 * and tests the text. The filters seek words from these lists, so editing a sentence or a name can
 * change what they find.
 */
#pragma once

// Entries as a French project has them, and twenty ordinary stored filters over them, each with
// what a plain reading of its words gives with nothing to limit it: for the benchmarks of the
// counts and of the Perform workspace.

#include "model/vlmeetingentry.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>

namespace frenchentries {

using namespace Qt::Literals::StringLiterals;

// The filters look for Dubois, Müller and lefevre. fillFrenchEntry sets no responsible person, so
// the caller has to.
inline QStringList frenchResponsibles()
{
    return {u"Lefèvre"_s, u"Dubois"_s, u"Müller"_s, u"Gaëlle Roux"_s};
}

// The title, notes, type and state of the index-th entry: titles of a few words, notes of about
// 200 characters with accents, every other one about the budget.
inline void fillFrenchEntry(VLMeetingEntry& entry, int index)
{
    static const QStringList titles{u"Revue du budget"_s,
                                    u"Décision sur le calendrier"_s,
                                    u"Point équipe"_s,
                                    u"Étude de faisabilité"_s,
                                    u"Réunion client"_s,
                                    u"Suivi des échéances"_s,
                                    u"Livraison de la phase 2"_s,
                                    u"Coût des fournisseurs"_s};
    static const QStringList sentences{
        u"Le budget prévisionnel a été présenté à l'équipe et sera revu la semaine prochaine. "_s,
        u"La réunion avec le client a porté sur les délais de livraison et les priorités. "_s,
        u"Les fournisseurs ont signalé un retard ; une nouvelle échéance est à fixer. "_s,
        u"Coût estimé à 12 500 euros, à valider par la direction générale avant l'été. "_s,
        u"L'étude de faisabilité se poursuit ; les premiers résultats sont encourageants. "_s,
        u"Décision : reporter la mise en production et prévoir une réunion de suivi. "_s,
        u"Priorité donnée à la qualité ; l'équipe technique reste mobilisée sur le sujet. "_s,
    };
    // Entry 10 becomes "Point équipe 10", as 10 % 8 is 2, and one filter seeks exactly that title.
    // The index picks list positions, so it must not be negative.
    entry.setTitle(titles.at(index % titles.size()) + u' ' + QString::number(index));
    // For an odd index, index % 6 is 1, 3 or 5, which picks sentence 2, 4 or 6; none of them
    // mentions the budget.
    QString notes = index % 2 ? sentences.at(1 + index % 6) : sentences.at(0);
    // This sentence changes every seven entries and is never sentence 0, so the budget stays with
    // even entries: entry 10 takes 1 + 1 = 2. Sentences end in a space, so the closing words need
    // none before them.
    notes += sentences.at(1 + (index / 7) % 6) + u"À suivre."_s;
    entry.setNotes(notes);
    entry.setType(index % 4);
    entry.setState(index % 5);
}

// What a plain reading of a stored filter's words gives, with nothing to limit it.
inline QString withoutDiacritics(const QString& text)
{
    QString folded;
    // Form D splits é into e and a combining accent, which is then dropped: "Lefèvre" gives
    // "Lefevre". A letter without a decomposition, such as œ, stays.
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded;
}

inline bool matchesWhole(const QString& text, const QString& expression,
                         QRegularExpression::PatternOptions options = {})
{
    // anchoredPattern groups the expression before anchoring it, so both sides of "Dubois|Müller"
    // must match the whole text.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression), options)
        .match(text)
        .hasMatch();
}

struct OrdinaryFilter
{
    // The stored words; holds must mean the same, so change the two together.
    QString format;
    std::function<bool(const VLMeetingEntry&)> holds;
};

using EntryText = QString (*)(const VLMeetingEntry&);
inline QString titleOf(const VLMeetingEntry& entry)
{
    return entry.title();
}
inline QString notesOf(const VLMeetingEntry& entry)
{
    return entry.notes();
}
inline QString responsibleOf(const VLMeetingEntry& entry)
{
    return entry.responsibleName();
}

// Whether the text holds the needle, ignoring case, and diacritics when asked.
inline std::function<bool(const VLMeetingEntry&)> holdsText(EntryText text, const QString& needle,
                                                            bool withoutMarks = true)
{
    // Only the entry's text loses its accents, not the needle: with withoutMarks set, "reunion" is
    // found but "réunion" never is. The captures are copies, so the predicate can outlive the
    // arguments.
    return [text, needle, withoutMarks](const VLMeetingEntry& entry) {
        const QString read = text(entry);
        return (withoutMarks ? withoutDiacritics(read) : read)
            .contains(needle, Qt::CaseInsensitive);
    };
}

// Whether the whole text matches the expression.
inline std::function<bool(const VLMeetingEntry&)>
matchesText(EntryText text, const QString& expression,
            QRegularExpression::PatternOptions options = {}, bool withoutMarks = false)
{
    // Unlike holdsText this can respect case, which is why the plain CONTAINS "Coût" is written
    // here as ".*Coût.*". Accents are kept unless withoutMarks is set.
    return [=](const VLMeetingEntry& entry) {
        const QString read = text(entry);
        return matchesWhole(withoutMarks ? withoutDiacritics(read) : read, expression, options);
    };
}

inline const QList<OrdinaryFilter>& ordinaryFilters()
{
    using E = const VLMeetingEntry&;
    constexpr auto caseless = QRegularExpression::CaseInsensitiveOption;
    // Built once, on first use. BEGINSWITH becomes an expression with ".*" after it, ENDSWITH one
    // with ".*" before it and its full stop escaped; [c] turns into caseless and [d] into folded
    // marks.
    static const QList<OrdinaryFilter> filters{
        {u"notes CONTAINS[cd] \"budget\""_s, holdsText(notesOf, u"budget"_s)},
        {u"notes CONTAINS[cd] \"reunion\""_s, holdsText(notesOf, u"reunion"_s)},
        {u"title CONTAINS[cd] \"decision\""_s, holdsText(titleOf, u"decision"_s)},
        {u"notes LIKE[cd] \"*equipe*\""_s, holdsText(notesOf, u"equipe"_s)},
        {u"notes MATCHES \".*budget.*\""_s, matchesText(notesOf, u".*budget.*"_s)},
        {u"notes MATCHES[c] \".*(livraison|échéance).*\""_s,
         matchesText(notesOf, u".*(livraison|échéance).*"_s, caseless)},
        {u"title BEGINSWITH[cd] \"revue\""_s, matchesText(titleOf, u"revue.*"_s, caseless, true)},
        {u"title ==[c] \"point équipe 10\""_s,
         matchesText(titleOf, u"point équipe 10"_s, caseless)},
        {u"notes CONTAINS \"Coût\""_s, matchesText(notesOf, u".*Coût.*"_s)},
        {u"title LIKE \"Point *\""_s, matchesText(titleOf, u"Point .*"_s)},
        {u"notes CONTAINS[c] \"PRIORITÉ\""_s, holdsText(notesOf, u"PRIORITÉ"_s, false)},
        {u"notes ENDSWITH[cd] \"a suivre.\""_s,
         matchesText(notesOf, u".*a suivre\\."_s, caseless, true)},
        {u"responsibleName IN {\"Dubois\", \"Müller\"}"_s,
         matchesText(responsibleOf, u"Dubois|Müller"_s)},
        {u"responsibleName CONTAINS[cd] \"lefevre\""_s, holdsText(responsibleOf, u"lefevre"_s)},
        {u"notes MATCHES \".*\\\\d{2}.*\""_s, matchesText(notesOf, u".*\\d{2}.*"_s)},
        {u"title CONTAINS[cd] \"etude\" OR notes CONTAINS[cd] \"etude\""_s,
         [](E e) {
             return holdsText(titleOf, u"etude"_s)(e) || holdsText(notesOf, u"etude"_s)(e);
         }},
        {u"notes LIKE[c] \"*prochaine*\""_s, holdsText(notesOf, u"prochaine"_s, false)},
        {u"state == 1 AND notes CONTAINS[cd] \"client\""_s,
         [](E e) {
             // Entry 1 passes: its state is 1 % 5 = 1, and its second sentence, number 1 + (1 / 7)
             // % 6 = 1, names the client.
             return e.state() == 1 && holdsText(notesOf, u"client"_s)(e);
         }},
        {u"notes CONTAINS[cd] \"fournisseur\" AND NOT notes CONTAINS[cd] \"retard\""_s,
         [](E e) {
             return holdsText(notesOf, u"fournisseur"_s)(e) && !holdsText(notesOf, u"retard"_s)(e);
         }},
        {u"notes MATCHES[cd] \".*(cout|budget).*\""_s,
         matchesText(notesOf, u".*(cout|budget).*"_s, caseless, true)},
    };
    return filters;
}

} // namespace frenchentries
