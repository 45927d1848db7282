/*
 * Feeds small hand-made lists of people to the participant rules and compares the row titles,
 * letters or first names that come back. A numeric sort order becomes an order with a primary
 * name, sorted() arranges the people by it, and rowsWithLetters() puts a heading before each run
 * of people with the same letter. A further test runs one ParticipantListRows object through
 * several changes and holds its rows against freshly made ones. The search test needs no order: it
 * filters a plain list.
 */
#include "workspaces/common/participantlistrules.h"
#include "workspaces/initiate/participantlistrows.h"

#include "model/vlparticipant.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<VLParticipant> person(const QString& first, const QString& last,
                                      const QString& company = {})
{
    // The display name comes last because it is generated from what the setters before it have
    // stored.
    auto participant = std::make_shared<VLParticipant>();
    participant->setFirstName(first);
    participant->setLastName(last);
    participant->setCompany(company);
    participant->setDisplayName(participant->generatedDisplayName());
    return participant;
}

// Letter rows as "[X]", participant rows as their titles.
QStringList rowTitles(const QList<VLTableDataItem>& rows)
{
    QStringList titles;
    for (const VLTableDataItem& row : rows)
        titles << (row.isGroup ? u"[%1]"_s.arg(row.title) : row.title);
    return titles;
}

struct OrderCase
{
    const char* name;
    qint64 sortOrder;
    QStringList rows;
};

class ParticipantListOrder : public testing::TestWithParam<OrderCase>
{};

TEST_P(ParticipantListOrder, SortsAndHeadsTheRowsWithIndexLetters)
{
    // The people stand in an order that none of the cases expects, so a sort that did nothing
    // would fail. Lower-case "anna" and "ärmel" must mix with the capitalised names, and the
    // person without names must come out under the placeholder title.
    const QList<std::shared_ptr<VLParticipant>> people = {
        person(u"Émile"_s, u"Zeller"_s),
        person(u"Ben"_s, u"ärmel"_s),
        person(u"Carl"_s, u"ßandor"_s),
        person(u"3M"_s, {}),
        person({}, {}),
        person(u"anna"_s, u"Berg"_s),
        person(u"Øle"_s, u"Dahl"_s),
    };
    const auto order = ParticipantListRules::twoKeyOrder(GetParam().sortOrder);
    // Sorting and lettering must use the same primary name. Under order 0 "Ben ärmel" comes before
    // "anna Berg" and they stand under A and B; letters taken from the first names would read B,
    // then A.
    const auto rows = ParticipantListRules::rowsWithLetters(
        ParticipantListRules::sorted(people, order), order.primaryName, u"(no name)"_s);
    EXPECT_EQ(rowTitles(rows), GetParam().rows);
    // A heading represents no participant and every other row represents one, so the two
    // conditions must be opposite in each row.
    for (const VLTableDataItem& row : rows)
        EXPECT_EQ(row.isGroup, !row.represented<VLParticipant>()) << row.title.toStdString();
}

// The suffix of each test is the case's name, so names must be unique and made of letters and
// digits, as googletest requires.
INSTANTIATE_TEST_SUITE_P(
    , ParticipantListOrder,
    testing::Values(
        // By last name: ß is no letter of A to Z, so "ßandor" has a "#" run of its own.
        OrderCase{"ByLastName",
                  0,
                  {u"[#]"_s, u"(no name)"_s, u"3M"_s, u"[A]"_s, u"Ben ärmel"_s, u"[B]"_s,
                   u"anna Berg"_s, u"[D]"_s, u"Øle Dahl"_s, u"[#]"_s, u"Carl ßandor"_s, u"[Z]"_s,
                   u"Émile Zeller"_s}},
        // Every other order by first name: Ø is no letter of A to Z either.
        OrderCase{"ByFirstName",
                  1,
                  {u"[#]"_s, u"(no name)"_s, u"3M"_s, u"[A]"_s, u"anna Berg"_s, u"[B]"_s,
                   u"Ben ärmel"_s, u"[C]"_s, u"Carl ßandor"_s, u"[E]"_s, u"Émile Zeller"_s,
                   u"[#]"_s, u"Øle Dahl"_s}},
        OrderCase{"AnyOtherOrderByFirstName",
                  3,
                  {u"[#]"_s, u"(no name)"_s, u"3M"_s, u"[A]"_s, u"anna Berg"_s, u"[B]"_s,
                   u"Ben ärmel"_s, u"[C]"_s, u"Carl ßandor"_s, u"[E]"_s, u"Émile Zeller"_s,
                   u"[#]"_s, u"Øle Dahl"_s}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(ParticipantListLetters, FallsBackToTheOtherNameThenTheCompany)
{
    using Name = ParticipantListRules::PrimaryName;
    // The first name is asked for but is empty, so the letter comes from "élan", without its
    // accent and in upper case.
    EXPECT_EQ(ParticipantListRules::indexLetter(*person({}, u"élan"_s), Name::FirstName), u"E");
    // Two spaces count as no first name, and with the last name empty too the company "quill"
    // decides.
    EXPECT_EQ(ParticipantListRules::indexLetter(*person(u"  "_s, {}, u"quill"_s), Name::FirstName),
              u"Q");
    // A name that is not blank keeps its leading space as its first character, so " x" gives "#"
    // and not "X".
    EXPECT_EQ(ParticipantListRules::indexLetter(*person({}, {}, u" x"_s), Name::LastName), u"#");
}

TEST(ParticipantListLetters, HeadsNamesOutsideAToZWithTheHashSign)
{
    using Name = ParticipantListRules::PrimaryName;
    // A letter counts as A to Z when an accent can be split from it, as in "É" and "ä". "Ø" has no
    // such split, and "ß" must not become S through its upper case "SS", nor the ligature U+FB06
    // through its spelling "st". An accent without a letter before it and a character of two
    // UTF-16 units give "#" as well.
    const std::pair<QString, QString> cases[] = {
        {u"Émile"_s, u"E"_s},      {u"ägidius"_s, u"A"_s},
        {u"7up"_s, u"#"_s},        {u"ßmith"_s, u"#"_s},
        {u"Øre"_s, u"#"_s},        {u"\uFB06ella"_s, u"#"_s},
        {u"\u0301bert"_s, u"#"_s}, {u"\U0001F600 Joy"_s, u"#"_s},
    };
    // The name goes into both fields, so the result does not depend on which of them is read.
    for (const auto& [name, letter] : cases)
        EXPECT_EQ(ParticipantListRules::indexLetter(*person(name, name), Name::LastName), letter)
            << name.toStdString();
}

// The participants page's order: two name keys more, and the letter of the last name under
// orders 0 and 2 only.
TEST(ParticipantListLetters, FourKeyOrderTakesTheLettersOfTheLastNameUnderZeroAndTwo)
{
    // The two names begin with different letters, so the letter shows which one was primary: A for
    // the first name, Z for the last.
    const auto lettered = [](qint64 sortOrder) {
        const auto order = ParticipantListRules::fourKeyOrder(sortOrder);
        return std::pair(order.sortKey, ParticipantListRules::indexLetter(
                                            *person(u"Abel"_s, u"Zorn"_s), order.primaryName));
    };
    EXPECT_EQ(lettered(0), std::pair(u"lastFirstName"_s, u"Z"_s));
    EXPECT_EQ(lettered(1), std::pair(u"firstLastName"_s, u"A"_s));
    EXPECT_EQ(lettered(2), std::pair(u"companyLastFirstName"_s, u"Z"_s));
    EXPECT_EQ(lettered(3), std::pair(u"companyFirstLastName"_s, u"A"_s));
    // An unlisted order takes the sort key of order 0 but not its letter, which comes from the
    // first name.
    EXPECT_EQ(lettered(7), std::pair(u"lastFirstName"_s, u"A"_s));
}

// The page keeps keys and letters between builds: after names and orders change, its rows are
// still the ones the rules make afresh.
TEST(ParticipantListRows, StayTheRowsTheRulesMakeAsNamesAndOrdersChange)
{
    QList<std::shared_ptr<VLParticipant>> people = {
        person(u"Émile"_s, u"Zeller"_s), person(u"Ben"_s, u"Berg"_s, u"Tannwerk"_s),
        person(u"anna"_s, u"Berg"_s),    person({}, {}, u"Comtel"_s),
        person(u"Øle"_s, u"Dahl"_s),
    };
    ParticipantListRows listRows;
    // The same listRows serves each step, so whatever it kept from earlier steps is put to the
    // test, while the fresh rows depend on nothing earlier.
    const auto expectRulesRows = [&](qint64 sortOrder, const char* step) {
        const auto order = ParticipantListRules::fourKeyOrder(sortOrder);
        const auto rows = listRows.rows(people, order, u"(no name)"_s);
        const auto fresh = ParticipantListRules::rowsWithLetters(
            ParticipantListRules::sorted(people, order), order.primaryName, u"(no name)"_s);
        EXPECT_EQ(rowTitles(rows), rowTitles(fresh)) << step;
        // Stops this step before the loop below can index past the end of the shorter list.
        ASSERT_EQ(rows.size(), fresh.size()) << step;
        for (qsizetype row = 0; row < rows.size(); ++row)
            EXPECT_EQ(rows[row].represented<VLParticipant>(), fresh[row].represented<VLParticipant>())
                << step << " row " << row;
    };
    // Changes the participant in place. The pointer stays the same, so kept keys and letters
    // cannot be told stale by the object's identity.
    const auto rename = [](VLParticipant& participant, const QString& first, const QString& last,
                           const QString& company) {
        participant.setFirstName(first);
        participant.setLastName(last);
        participant.setCompany(company);
        participant.setDisplayName(participant.generatedDisplayName());
    };

    expectRulesRows(0, "first build");
    rename(*people[0], u"Émile"_s, u"Aaron"_s, {});
    expectRulesRows(0, "a last name moves its row to another letter");
    rename(*people[2], u"anna"_s, u"Berg"_s, u"Altbau"_s);
    expectRulesRows(2, "by company");
    expectRulesRows(1, "by first name");
    rename(*people[1], u"Zoran"_s, u"Berg"_s, u"Tannwerk"_s);
    expectRulesRows(3, "a first name changed under company and first name");
    // Index 4 is "Øle Dahl". The newcomer's last name begins with "Ø" too, so it belongs under
    // "#".
    people.removeAt(4);
    people << person(u"Abel"_s, u"Østby"_s);
    expectRulesRows(0, "one gone, one new");
}

TEST(ParticipantSearch, MatchesNamesAndCompanyIgnoringCaseAndDiacritics)
{
    const QList<std::shared_ptr<VLParticipant>> people = {
        person(u"Zoë"_s, u"Brandt"_s, u"Hafen AG"_s),
        person(u"Ana"_s, u"Müller"_s, u"Stadtwerke"_s),
        person(u"Ben"_s, u"Carter"_s, u"a.b [c]"_s),
    };
    // Gives the first names in the order of the matches, which is enough to tell the three people
    // apart.
    const auto firstNames = [&](const QString& text) {
        QStringList names;
        for (const auto& found : ParticipantListRules::participantsMatching(people, text))
            names << found->firstName();
        return names;
    };
    // Text of spaces alone filters nothing out.
    EXPECT_EQ(firstNames(u"  "_s), (QStringList{u"Zoë"_s, u"Ana"_s, u"Ben"_s}));
    EXPECT_EQ(firstNames(u"zoe"_s), QStringList{u"Zoë"_s});
    EXPECT_EQ(firstNames(u"MULLER"_s), QStringList{u"Ana"_s});
    EXPECT_EQ(firstNames(u"hafen"_s), QStringList{u"Zoë"_s});
    EXPECT_EQ(firstNames(u"b?n"_s), QStringList{u"Ben"_s});
    EXPECT_EQ(firstNames(u"st*werke"_s), QStringList{u"Ana"_s});
    // The match may start inside a word, as in "Carter", but stays within one field: "Müller" and
    // "Stadtwerke" have one "r" each, and a match across the two would return Ana as well.
    EXPECT_EQ(firstNames(u"r*r"_s), QStringList{u"Ben"_s});
    // Only "*" and "?" are wildcards.
    EXPECT_EQ(firstNames(u"[c]"_s), QStringList{u"Ben"_s});
    EXPECT_EQ(firstNames(u"a.c"_s), QStringList{});
}

} // namespace
