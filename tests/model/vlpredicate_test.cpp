#include "entryfixture.h"

#include "model/vlentrypredicate.h"
#include "model/vlpredicate.h"
#include "model/vltextpattern.h"
#include "tests/support/loggedwarnings.h"
#include "tests/support/testdata.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

// Six entries: their titles, types, states, due dates, responsibles and a meeting link.
class VLPredicateTest : public EntryTest
{
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        auto meeting = addMeeting();
        add(u"Budget review"_s, 0, 1, {}, 1)->setMeetingAgendaItem(meeting.get(), nullptr);
        add(u"Café opening"_s, 0, 1, wallClock(2026, 6, 15, 0, 0), 2);
        add(u"budget Final"_s, 1, 2, wallClock(2026, 6, 20, 9, 0), 0);
        add(u"Notes"_s, 2, 3, {}, 1);
        add(u"Obsolete item"_s, 3, 4, wallClock(2026, 6, 1, 9, 0), 0);
        add(u"Ångström check"_s, 0, 0, {}, 0);
    }

    std::shared_ptr<VLMeetingEntry> add(const QString& title, int type, int state,
                                        const QDateTime& due, quint64 responsible)
    {
        auto entry = addEntry();
        entry->setTitle(title);
        entry->setType(type);
        entry->setState(state);
        entry->setDueDate(due);
        if (responsible)
            entry->setResponsible(project.participantWithUID(responsible));
        return entry;
    }

    // The positions (1-6) of the entries that match.
    std::set<int> matching(const VLPredicate& predicate) const
    {
        std::set<int> positions;
        for (qsizetype i = 0; i < project.entries.size(); ++i) {
            if (predicate.evaluateWithObject(*project.entries.at(i)))
                positions.insert(int(i) + 1);
        }
        return positions;
    }
};

QString predicateFixture(const QString& name)
{
    QFile file(testDataPath(u"predicate/"_s + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
    return QString::fromUtf8(file.readAll());
}

struct Case
{
    const char16_t* text;
    std::set<int> expected;
};

const Case canonicalCases[] = {
    {u"state == 0", {6}},
    {u"type > 1 AND state > 0 AND state < 4", {4}},
    // An entry without a due date is never overdue.
    {u"state > 0 AND state < 3 AND dueDate <= CAST(803174400.000000, \"NSDate\")", {2}},
    {u"title BEGINSWITH[cd] \"budget\"", {1, 3}},
    {u"title BEGINSWITH \"budget\"", {3}},
    {u"title CONTAINS[cd] \"CAFE\"", {2}},
    {u"title CONTAINS[c] \"cafe\"", {}},
    {u"title ==[c] \"notes\"", {4}},
    {u"title ENDSWITH[c] \"ITEM\"", {5}},
    {u"title LIKE[c] \"b*t ?eview\"", {1}},
    {u"title LIKE[cd] \"angstrom*\"", {6}},
    {u"title LIKE \"*.*\"", {}},
    {u"title MATCHES \".*[Ff]inal\"", {3}},
    {u"state IN {0, 4}", {5, 6}},
    {u"NOT state IN {0, 4}", {1, 2, 3, 4}},
    {u"NOT (state == 0 OR state == 4)", {1, 2, 3, 4}},
    {u"title IN[c] {\"notes\", \"x\"}", {4}},
    {u"responsibleName == \"Adler\"", {2}},
    {u"responsibleName != \"\" AND responsibleName != \"Berger\"", {2}},
    {u"ANY meetingUids == 1", {1}},
    {u"meetingUids CONTAINS 1", {1}},
    {u"dueDate BETWEEN {CAST(802742400.000000, \"NSDate\"), "
     u"CAST(804470400.000000, \"NSDate\")}",
     {2, 3}},
    {u"dueDate == nil", {1, 4, 6}},
    {u"dueDate != nil", {2, 3, 5}},
    {u"dueDate != CAST(803174400.000000, \"NSDate\")", {3, 5}},
    {u"priority == state", {6}},
    {u"state == 0 OR (type == 1 AND state == 2)", {3, 6}},
    {u"NOT state == 1", {3, 4, 5, 6}},
    {u"TRUEPREDICATE", {1, 2, 3, 4, 5, 6}},
    {u"FALSEPREDICATE", {}},
};

TEST_F(VLPredicateTest, CanonicalTextsParsePrintBackAndSelectTheirEntries)
{
    for (const Case& c : canonicalCases) {
        const QString text = QString::fromUtf16(c.text);
        QString error;
        const auto predicate = VLPredicate::fromFormat(text, {}, &error);
        ASSERT_TRUE(predicate) << qPrintable(text) << " " << qPrintable(error);
        EXPECT_EQ(predicate->predicateFormat(), text);
        EXPECT_EQ(matching(*predicate), c.expected) << qPrintable(text);
    }
}

// Hand-edited or foreign files may name keys that entries lack: each such comparison is
// false, nil tests included, and never reaches the key table.
TEST_F(VLPredicateTest, ComparisonsNamingAKeyEntriesLackAreFalse)
{
    const Case cases[] = {
        {u"colour == nil", {}},
        {u"colour != \"red\"", {}},
        {u"title == colour", {}},
        {u"NOT colour == \"red\"", {1, 2, 3, 4, 5, 6}},
        {u"colour == nil OR state == 0", {6}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto predicate = VLPredicate::fromFormat(text);
        ASSERT_TRUE(predicate) << qPrintable(text);
        EXPECT_EQ(matching(*predicate), c.expected) << qPrintable(text);
    }
}

// Lists are counted through predicates prepared for the entries' kept values: they select
// what the general evaluation selects.
TEST_F(VLPredicateTest, PreparedPredicatesSelectWhatTheGeneralEvaluationSelects)
{
    QStringList texts;
    for (const Case& c : canonicalCases)
        texts.append(QString::fromUtf16(c.text));
    texts << u"responsibleUid == 2"_s << u"responsibleUid != 2"_s << u"responsibleUid == nil"_s
          << u"responsibleUid != nil AND responsibleUid != 1"_s << u"uid <= 3"_s
          << u"startDate == nil"_s << u"dueDate < nil"_s
          << u"dueDate >= CAST(803174400.000000, \"NSDate\")"_s
          << u"title IN \"Budget review and more\""_s << u"title >= \"N\""_s
          << u"title <[c] \"c\""_s << u"notes ==[cd] \"\""_s << u"title CONTAINS \"\""_s
          << u"title ENDSWITH[d] \"Check\""_s << u"title CONTAINS[d] \"cafe\""_s
          << u"title == nil"_s << u"title != nil"_s << u"meetingNames CONTAINS[cd] \"o\""_s
          << u"title BETWEEN {\"a\", \"c\"}"_s << u"state > 0.5"_s << u"state == \"1\""_s
          << u"title == 1"_s << u"priority IN {1, 2}"_s << u"colour == nil OR type == 1"_s
          << u"TRUEPREDICATE AND state == 1"_s << u"FALSEPREDICATE OR state == 1"_s
          << u"NOT (TRUEPREDICATE AND FALSEPREDICATE)"_s << u"NOT (state == 1 OR FALSEPREDICATE)"_s
          << u"type == 0 AND (dueDate <= CAST(803174400.000000, \"NSDate\") OR "
             u"responsibleName BEGINSWITH[c] \"ad\")"_s
          << u"state IN {1, 3}"_s << u"state IN {1, \"3\"}"_s << u"state BETWEEN {1, 3}"_s
          << u"state BETWEEN {1}"_s << u"dueDate IN {CAST(803174400.000000, \"NSDate\")}"_s
          << u"notes LIKE[c] \"*REVIEW*\""_s << u"notes LIKE \"*review\""_s
          << u"notes LIKE \"*\""_s << u"notes LIKE \"\""_s << u"title LIKE[cd] \"budget*\""_s
          << u"title LIKE \"Notes\""_s << u"title LIKE[cd] \"*ÅNG*\""_s;
    // Texts of several lines, which a LIKE wildcard does not span.
    project.entries.at(0)->setNotes(u"a review"_s);
    project.entries.at(3)->setNotes(u"first line\nsecond review"_s);
    for (const QString& text : std::as_const(texts)) {
        const auto predicate = VLPredicate::fromFormat(text);
        ASSERT_TRUE(predicate) << qPrintable(text);
        const VLEntryPredicate prepared(*predicate);
        for (qsizetype i = 0; i < project.entries.size(); ++i) {
            const auto& entry = project.entries.at(i);
            EXPECT_EQ(prepared.matches(VLEntryValues(entry)), predicate->evaluateWithObject(*entry))
                << qPrintable(text) << " entry " << i + 1;
        }
    }
}

// LIKE and MATCHES come from files as they stand: each costs a bounded amount per text. A
// regular expression that needs more backtracking than that matches nothing, even one that
// would match in the end; LIKE's wildcards keep within a line.
TEST_F(VLPredicateTest, PatternsFromAFileMatchWithinABoundedCost)
{
    project.entries.at(0)->setNotes(QString(20, u'a') + u'c');
    project.entries.at(1)->setNotes(u"Caf*"_s);
    project.entries.at(2)->setNotes(QString(30, u'a') + u"b!"_s);
    project.entries.at(3)->setNotes(u"first line\nsecond review"_s);
    // A note of a few thousand characters, which an ordinary expression reads to its end.
    project.entries.at(4)->setNotes(u"The plan "_s + QString(5000, u'x') + u" is final now"_s);
    const Case cases[] = {
        {u"notes MATCHES \"(?:(a+)+b|a*c)\"", {}},
        {u"notes MATCHES \"(a+)+b\"", {}},
        {u"notes MATCHES \"a*c|a+b!\"", {1, 3}},
        {u"notes MATCHES \".*(budget|plan).*final.*\"", {5}},
        {u"notes MATCHES \"(?:.*x)+ is final now\"", {5}},
        {u"notes MATCHES \"(*LIMIT_MATCH=100000000)(a+)+b\"", {}},
        {u"notes LIKE \"*review\"", {}},
        {u"notes LIKE[c] \"FIRST*\n*review\"", {4}},
        {u"notes LIKE \"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b\"", {}},
        {u"notes LIKE \"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b?\"", {3}},
        {u"title LIKE notes", {2}},
        {u"title MATCHES notes", {}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto predicate = VLPredicate::fromFormat(text);
        ASSERT_TRUE(predicate) << qPrintable(text);
        EXPECT_EQ(matching(*predicate), c.expected) << qPrintable(text);
        const VLEntryPredicate prepared(*predicate);
        std::set<int> preparedMatches;
        for (qsizetype i = 0; i < project.entries.size(); ++i) {
            if (prepared.matches(VLEntryValues(project.entries.at(i))))
                preparedMatches.insert(int(i) + 1);
        }
        EXPECT_EQ(preparedMatches, c.expected) << qPrintable(text);
    }
}

// A regular expression that reached its limit on one text after another backtracks without
// end: it matches nothing from then on, not even the texts it matched, and costs no more.
TEST_F(VLPredicateTest, ARegularExpressionThatKeepsReachingItsLimitMatchesNothingFromThenOn)
{
    project.entries.at(0)->setNotes(u"ok"_s);
    project.entries.at(1)->setNotes(QString(30, u'a') + u'!');
    const auto predicate = VLPredicate::fromFormat(u"notes MATCHES \"(a+)+b|ok\""_s);
    ASSERT_TRUE(predicate);
    const VLEntryPredicate prepared(*predicate);
    const VLEntryValues matched(project.entries.at(0));
    const VLEntryValues backtracking(project.entries.at(1));
    ASSERT_TRUE(prepared.matches(matched));

    const QStringList warnings = warningsDuring([&] {
        for (int text = 0; text < VLTextPattern::limitsReachedBeforeGivingUp; ++text) {
            EXPECT_FALSE(prepared.matches(backtracking));
            EXPECT_EQ(prepared.matches(matched),
                      text + 1 < VLTextPattern::limitsReachedBeforeGivingUp)
                << "after " << text + 1 << " limits reached";
        }
        EXPECT_FALSE(prepared.matches(backtracking));
    });
    EXPECT_FALSE(predicate->evaluateWithObject(*project.entries.at(0)));
    ASSERT_EQ(warnings.size(), 1) << qPrintable(warnings.join(u'\n'));
    EXPECT_TRUE(warnings.front().contains(u"(a+)+b|ok"_s)) << qPrintable(warnings.front());

    // The filter read again starts afresh.
    const auto reread = VLPredicate::fromFormat(predicate->predicateFormat());
    ASSERT_TRUE(reread);
    EXPECT_TRUE(VLEntryPredicate(*reread).matches(matched));
}

TEST_F(VLPredicateTest, OtherSpellingsReadAsTheCanonicalForm)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"state = 0", u"state == 0"},
        {u"(type > 1) and (state>0) && (state < 4)", u"type > 1 AND state > 0 AND state < 4"},
        {u"state <> 1 or state =< 1 || state => 2", u"state != 1 OR state <= 1 OR state >= 2"},
        {u"!(state == 1 || state == 2)", u"NOT (state == 1 OR state == 2)"},
        {u"(a == 1 and b == 2) or c == 3", u"(a == 1 AND b == 2) OR c == 3"},
        {u"title beginswith[cd] 'it\\'s'", u"title BEGINSWITH[cd] \"it's\""},
        {u"title == \"say \\\"hi\\\"\\n\\u00e9\"", u"title == \"say \\\"hi\\\"\\né\""},
        {u"truepredicate", u"TRUEPREDICATE"},
        {u"dueDate == NULL", u"dueDate == nil"},
        {u"any meetingUids = 1", u"ANY meetingUids == 1"},
        {u"title in {'a','b'}", u"title IN {\"a\", \"b\"}"},
        {u"duration >= -2.5", u"duration >= -2.5"},
        {u"archived == YES", u"archived == 1"},
    };
    for (const auto& [input, canonical] : cases) {
        const auto predicate = VLPredicate::fromFormat(QString::fromUtf16(input));
        ASSERT_TRUE(predicate) << qPrintable(QString::fromUtf16(input));
        EXPECT_EQ(predicate->predicateFormat(), QString::fromUtf16(canonical));
        const auto again = VLPredicate::fromFormat(predicate->predicateFormat());
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, *predicate);
    }
}

TEST_F(VLPredicateTest, TextsThatDoNotParseAreRejectedWithAReason)
{
    const char16_t* texts[] = {
        u"",
        u"state ==",
        u"title BEGINSWITH",
        u"(state == 1",
        u"state == 1 garbage",
        u"state == 1 AND",
        u"%@ == 1",
        u"title CONTAINS[x] \"a\"",
        u"title == \"open",
        u"dueDate < CAST(1, \"NSString\")",
        u"state IN {1, 2",
        u"AND == 1",
    };
    for (const char16_t* text : texts) {
        QString error;
        EXPECT_FALSE(VLPredicate::fromFormat(QString::fromUtf16(text), {}, &error))
            << qPrintable(QString::fromUtf16(text));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(VLPredicateTest, PlaceholdersAreBoundWhenThePredicateIsBuilt)
{
    const auto overdue = VLPredicate::fromFormat(
        u"(state > 0) and (state < 3) and (dueDate <= %@)"_s, {wallClock(2026, 6, 15, 0, 0)});
    ASSERT_TRUE(overdue);
    EXPECT_EQ(matching(*overdue), (std::set<int>{2}));
    EXPECT_EQ(overdue->predicateFormat(),
              u"state > 0 AND state < 3 AND dueDate <= CAST(803174400.000000, \"NSDate\")"_s);

    const auto others = VLPredicate::fromFormat(
        u"(type = 0) and (%K != '') and (responsibleName != %@) and (state < %lu)"_s,
        {u"responsibleName"_s, u"Berger"_s, 3});
    ASSERT_TRUE(others);
    EXPECT_EQ(matching(*others), (std::set<int>{2}));
    EXPECT_EQ(others->predicateFormat(),
              u"type == 0 AND responsibleName != \"\" AND responsibleName != \"Berger\" AND "
              u"state < 3"_s);
}

TEST_F(VLPredicateTest, KeyPathsThatWouldReadAsSomethingElsePrintWithAHash)
{
    const std::pair<QString, QString> cases[] = {
        {predicateFixture(u"keypath-like-a-number.txt"_s), u"#3y42 == 337323"_s},
        {u"#nil == #YES"_s, u"#nil == #YES"_s},
        {u"#Cast != #.5"_s, u"#Cast != #.5"_s},
        {u"ANY #null IN {1}"_s, u"ANY #null IN {1}"_s},
        {u"#title == #_x"_s, u"title == _x"_s},
    };
    for (const auto& [text, printed] : cases) {
        const auto predicate = VLPredicate::fromFormat(text);
        ASSERT_TRUE(predicate) << qPrintable(text);
        EXPECT_EQ(predicate->predicateFormat(), printed);
        const auto again = VLPredicate::fromFormat(predicate->predicateFormat());
        ASSERT_TRUE(again) << qPrintable(printed);
        EXPECT_EQ(*again, *predicate);
    }
}

TEST_F(VLPredicateTest, IntegersBeyond64BitsReadAsReals)
{
    // A large real prints as digits alone, which must read back as that real.
    const auto predicate =
        VLPredicate::fromFormat(predicateFixture(u"real-printed-without-exponent.txt"_s));
    ASSERT_TRUE(predicate);
    EXPECT_EQ(predicate->rightExpression().value, QVariant(9223372036854775808e2));
    EXPECT_EQ(predicate->predicateFormat(), u"e$ == 922337203685477600000"_s);
    EXPECT_EQ(VLPredicate::fromFormat(predicate->predicateFormat()), predicate);

    const auto large =
        VLPredicate::fromFormat(u"a < -99999999999999999999 OR a > 18446744073709551615"_s);
    ASSERT_TRUE(large);
    const QList<VLPredicate> parts = large->subpredicates();
    EXPECT_EQ(parts[0].rightExpression().value, QVariant(-1e20));
    EXPECT_EQ(parts[1].rightExpression().value, QVariant(Q_UINT64_C(18446744073709551615)));
}

TEST_F(VLPredicateTest, DeepNestingIsRefusedInsteadOfExhaustingTheStack)
{
    for (const QString& name :
         {u"nested-parentheses.txt"_s, u"nested-not.txt"_s, u"nested-lists.txt"_s}) {
        QString error;
        EXPECT_FALSE(VLPredicate::fromFormat(predicateFixture(name), {}, &error))
            << qPrintable(name);
        EXPECT_TRUE(error.contains(u"nested too deeply"_s)) << qPrintable(error);
    }
    const QString atTheLimit = QString(97, u'!') + u"(a == 1 OR {{1}} CONTAINS b)"_s;
    const auto deepest = VLPredicate::fromFormat(atTheLimit);
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->nestingDepth(), 100);
    EXPECT_FALSE(VLPredicate::fromFormat(u'!' + atTheLimit));
}

TEST_F(VLPredicateTest, PrintedFormOfTheDeepestPredicatesReadsBack)
{
    // Every NOT of a compound prints with parentheses, two levels where "!" had one.
    const QString notOfCompounds = QString(98, u'!') + u"(a == 1 AND (b == 1 OR c == 1))"_s;
    for (const QString& text : {predicateFixture(u"not-printed-deeper.txt"_s), notOfCompounds}) {
        const auto predicate = VLPredicate::fromFormat(text);
        ASSERT_TRUE(predicate) << qPrintable(text);
        QString error;
        EXPECT_EQ(VLPredicate::fromFormat(predicate->predicateFormat(), {}, &error), predicate)
            << qPrintable(error);
    }
}

} // namespace
