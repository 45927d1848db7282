#include "entryfixture.h"

#include "kit/textsearch.h"
#include "model/vlentrypredicate.h"
#include "model/vlpredicate.h"
#include "model/vlsortdescriptor.h"
#include "model/vltextpattern.h"
#include "tests/support/loggedwarnings.h"
#include "tests/support/testdata.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

// The entry's values as a count keeps them for the predicate.
VLEntryValues keptValues(const VLEntryPredicate& predicate,
                         const std::shared_ptr<VLMeetingEntry>& entry)
{
    return VLEntryValues(*entry, predicate.otherKeyPaths());
}

// Six entries: their titles, types, states, due dates, responsibles and a meeting link.
struct Case
{
    const char16_t* text;
    std::set<int> expected;
};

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

    // The case's entries, in the general evaluation and in the prepared one over kept values.
    void expectMatching(const Case& c) const
    {
        const QString text = QString::fromUtf16(c.text);
        const auto predicate = VLPredicate::fromFormat(text);
        ASSERT_TRUE(predicate) << qPrintable(text);
        EXPECT_EQ(matching(*predicate), c.expected) << qPrintable(text);
        const VLEntryPredicate prepared(*predicate);
        std::set<int> preparedMatches;
        for (qsizetype i = 0; i < project.entries.size(); ++i) {
            if (prepared.matches(keptValues(prepared, project.entries.at(i))))
                preparedMatches.insert(int(i) + 1);
        }
        EXPECT_EQ(preparedMatches, c.expected) << qPrintable(text);
    }
};

QString predicateFixture(const QString& name)
{
    QFile file(testDataPath(u"predicate/"_s + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
    return QString::fromUtf8(file.readAll());
}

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
          << u"notes LIKE[c] \"*REVIEW*\""_s << u"notes LIKE \"*review\""_s << u"notes LIKE \"*\""_s
          << u"notes LIKE \"\""_s << u"title LIKE[cd] \"budget*\""_s << u"title LIKE \"Notes\""_s
          << u"title LIKE[cd] \"*ÅNG*\""_s;
    // Texts of several lines, which a LIKE wildcard does not span.
    project.entries.at(0)->setNotes(u"a review"_s);
    project.entries.at(3)->setNotes(u"first line\nsecond review"_s);
    for (const QString& text : std::as_const(texts)) {
        const auto predicate = VLPredicate::fromFormat(text);
        ASSERT_TRUE(predicate) << qPrintable(text);
        const VLEntryPredicate prepared(*predicate);
        for (qsizetype i = 0; i < project.entries.size(); ++i) {
            const auto& entry = project.entries.at(i);
            EXPECT_EQ(prepared.matches(keptValues(prepared, entry)),
                      predicate->evaluateWithObject(*entry))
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
    for (const Case& c : cases)
        expectMatching(c);
}

// A regular expression that reaches its step limit on a text leaves that text undecided, each
// time it is tried, and matches the texts it matches however often it reached its limit on
// others: nothing gives up for the life of the predicate.
TEST_F(VLPredicateTest, ARegularExpressionThatReachesItsLimitLeavesThatTextUndecidedAlone)
{
    project.entries.at(0)->setNotes(u"ok"_s);
    project.entries.at(1)->setNotes(QString(30, u'a') + u'!');
    const auto predicate = VLPredicate::fromFormat(u"notes MATCHES \"(a+)+b|ok\""_s);
    ASSERT_TRUE(predicate);
    const VLEntryPredicate prepared(*predicate);
    const VLEntryValues matched = keptValues(prepared, project.entries.at(0));
    const VLEntryValues backtracking = keptValues(prepared, project.entries.at(1));
    for (int text = 0; text < 25; ++text) {
        SCOPED_TRACE(text);
        for (const bool general : {false, true}) {
            const auto test = [&](qsizetype entry, const VLEntryValues& values) {
                const VLMatchBudget budget(values.testWork());
                const bool matches = general
                                         ? predicate->evaluateWithObject(*project.entries.at(entry))
                                         : prepared.matches(values);
                return budget.isUndecided() ? std::nullopt : std::optional(matches);
            };
            EXPECT_EQ(test(1, backtracking), std::nullopt) << "general " << general;
            EXPECT_EQ(test(0, matched), std::optional(true)) << "general " << general;
        }
    }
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

// A context for comparisons of constants alone.
class NoRecord : public VLPredicate::Context
{
public:
    const QVariant& value(const QString&) override { return m_none; }

private:
    QVariant m_none;
};

const int allOptions[] = {VLPredicate::NoOptions, VLPredicate::CaseInsensitive,
                          VLPredicate::DiacriticInsensitive,
                          VLPredicate::CaseInsensitive | VLPredicate::DiacriticInsensitive};

// What IN means element by element: texts equal when folded for the options, any other values
// when their natural order makes them so.
bool referenceIn(const QVariant& value, const QVariantList& elements, int options)
{
    const Qt::CaseSensitivity cs =
        options & VLPredicate::CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return std::any_of(elements.cbegin(), elements.cend(), [&](const QVariant& element) {
        if (value.typeId() == QMetaType::QString && element.typeId() == QMetaType::QString) {
            return VLPredicate::foldedText(value.toString(), options)
                       .compare(VLPredicate::foldedText(element.toString(), options), cs) == 0;
        }
        return vl::naturalOrder(value, element) == 0;
    });
}

// Values that equal one another in unusual ways: texts that fold across scripts, from signs,
// title case, final forms or composed letters; numbers of every kind at the edges of their
// ranges, reals that are not numbers; one moment in two time zones.
QVariantList trickyValues()
{
    QVariantList values;
    for (const QString& text :
         {u"ss"_s,     u"SS"_s,     u"\u00DF"_s,    u"\u1E9E"_s,  u"\u00B5"_s,     u"\u03BC"_s,
          u"\u03A3"_s, u"\u03C3"_s, u"\u03C2"_s,    u"K"_s,       u"k"_s,          u"\u212A"_s,
          u"\u0130"_s, u"i"_s,      u"\u01C5"_s,    u"\u01C6"_s,  u"\u00E9"_s,     u"e\u0301"_s,
          u"E"_s,      u"\u00C5"_s, u"\u212B"_s,    u"a\u030A"_s, u"\U00010400"_s, u"\U00010428"_s,
          u""_s,       u"1"_s,      u"Caf\u00E9"_s, u"CAFE"_s})
        values << text;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    values << 1 << qint64(1) << 1u << quint64(1) << 1.0 << 1.0f << 1.5 << true << false << 0 << -0.0
           << (quint64(1) << 63) << std::numeric_limits<qint64>::min() << 9223372036854775808.0
           << (qint64(1) << 53) + 1 << 9007199254740992.0 << -1
           << std::numeric_limits<quint64>::max() << QVariant::fromValue(-1L)
           << QVariant::fromValue(std::numeric_limits<unsigned long>::max()) << infinity
           << -infinity << nan;
    const QDateTime moment(QDate(2026, 6, 1), QTime(9, 0), QTimeZone::utc());
    values << moment << moment.toOffsetFromUtc(7200) << moment.addSecs(60) << QDateTime()
           << QVariant();
    return values;
}

// IN looks a value up among the list's elements made ready once, by their folded texts and
// sorted numbers and dates: every value is found exactly where the comparison element by
// element finds it, each against the list of all the others.
TEST_F(VLPredicateTest, InFindsWhatTheElementByElementComparisonFinds)
{
    const QVariantList values = trickyValues();
    NoRecord noRecord;
    for (const int options : allOptions) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            QVariantList others = values;
            others.removeAt(i);
            const VLPredicate in = VLPredicate::comparison(
                VLPredicate::Expression::constant(values.at(i)), VLPredicate::Operator::In,
                VLPredicate::Expression::constant(others), options);
            EXPECT_EQ(in.evaluate(noRecord), referenceIn(values.at(i), others, options))
                << "value " << i << " " << qPrintable(values.at(i).toString()) << " options "
                << options;
        }
    }
}

// The entries' titles against a list of the tricky texts, in the prepared predicate and the
// general evaluation alike.
TEST_F(VLPredicateTest, PreparedInOfTextsFindsWhatTheElementByElementComparisonFinds)
{
    const QVariantList values = trickyValues();
    QVariantList texts;
    for (const QVariant& value : values) {
        if (value.typeId() == QMetaType::QString)
            texts << value;
    }
    for (qsizetype i = 0; i < project.entries.size() && i < texts.size(); ++i)
        project.entries.at(i)->setTitle(texts.at(i * 4 % texts.size()).toString());
    QVariantList list = texts;
    list.removeAt(0);
    list.removeAt(4);
    for (const int options : allOptions) {
        const VLPredicate in = VLPredicate::comparison(
            VLPredicate::Expression::keyPath(u"title"_s), VLPredicate::Operator::In,
            VLPredicate::Expression::constant(list), options);
        const VLEntryPredicate prepared(in);
        for (const auto& entry : std::as_const(project.entries)) {
            const bool expected = referenceIn(entry->title(), list, options);
            EXPECT_EQ(in.evaluateWithObject(*entry), expected)
                << qPrintable(entry->title()) << " options " << options;
            EXPECT_EQ(prepared.matches(keptValues(prepared, entry)), expected)
                << qPrintable(entry->title()) << " options " << options;
        }
    }
}

// An IN of many texts folds its elements once, when it is made, and each entry's title once,
// however many elements the list holds.
TEST_F(VLPredicateTest, InFoldsEachEntrysTextOnceWhateverTheListsLength)
{
    QStringList elements;
    for (int i = 0; i < 1000; ++i)
        elements << u"\"Item %1\""_s.arg(i);
    elements << u"\"budget final\""_s;
    const auto in = VLPredicate::fromFormat(u"title IN[cd] {"_s + elements.join(u", "_s) + u'}');
    ASSERT_TRUE(in);
    const VLEntryPredicate prepared(*in);
    TextWorkCounter counter;
    std::set<int> general;
    std::set<int> kept;
    for (qsizetype i = 0; i < project.entries.size(); ++i) {
        if (in->evaluateWithObject(*project.entries.at(i)))
            general.insert(int(i) + 1);
        if (prepared.matches(keptValues(prepared, project.entries.at(i))))
            kept.insert(int(i) + 1);
    }
    EXPECT_EQ(general, (std::set<int>{3}));
    EXPECT_EQ(kept, general);
    EXPECT_LE(counter.folds(), 4 * project.entries.size());
}

// The plain backtracking reading of a LIKE pattern over texts folded for the options.
bool referenceLike(const QString& pattern, const QString& text, int options)
{
    const QString p = VLPredicate::foldedText(pattern, options);
    const QString t = VLPredicate::foldedText(text, options);
    const auto fold = [options](QChar c) {
        return options & VLPredicate::CaseInsensitive ? QChar(c.toCaseFolded()) : c;
    };
    std::function<bool(qsizetype, qsizetype)> matchesFrom = [&](qsizetype i, qsizetype j) {
        if (i == p.size())
            return j == t.size();
        if (p[i] == u'*')
            return matchesFrom(i + 1, j) || (j < t.size() && matchesFrom(i, j + 1));
        return j < t.size() && (p[i] == u'?' || fold(p[i]) == fold(t[j])) &&
               matchesFrom(i + 1, j + 1);
    };
    return matchesFrom(0, 0);
}

// LIKE with and without regard to case and diacritics, in the prepared predicate and the
// general evaluation alike, answers as the plain reading of the folded texts does.
TEST_F(VLPredicateTest, LikeAnswersAsThePlainReadingOfTheFoldedTexts)
{
    const QString notes[] = {u"Caf\u00E9 opening"_s,
                             u"cafe\u0301 OPENING"_s,
                             u"\u00C5NGSTR\u00D6M check"_s,
                             u"\u00C4ngel"_s,
                             u"plan"_s,
                             u"Budget review"_s};
    for (qsizetype i = 0; i < project.entries.size(); ++i)
        project.entries.at(i)->setNotes(notes[i]);
    const QString patterns[] = {u"*caf\u00E9*"_s, u"CAFE*"_s,      u"*e?opening"_s,
                                u"?ngel"_s,       u"*\u00C5NG*"_s, u"a\u0308*"_s,
                                u"**r*v?e*"_s,    u"?*?"_s,        u"*"_s,
                                u"p?a?n"_s,       u"*ck"_s,        u"cafe\u0301 *"_s};
    for (const QString& pattern : patterns) {
        for (const int options : allOptions) {
            const VLPredicate like = VLPredicate::comparison(
                VLPredicate::Expression::keyPath(u"notes"_s), VLPredicate::Operator::Like,
                VLPredicate::Expression::constant(pattern), options);
            const VLEntryPredicate prepared(like);
            for (const auto& entry : std::as_const(project.entries)) {
                const bool expected = referenceLike(pattern, entry->notes(), options);
                EXPECT_EQ(like.evaluateWithObject(*entry), expected)
                    << qPrintable(pattern) << " on " << qPrintable(entry->notes()) << " options "
                    << options;
                EXPECT_EQ(prepared.matches(keptValues(prepared, entry)), expected)
                    << qPrintable(pattern) << " on " << qPrintable(entry->notes()) << " options "
                    << options;
            }
        }
    }
}

// CONTAINS and IN within a text, with and without regard to case and diacritics, find what a
// search of the folded texts finds.
TEST_F(VLPredicateTest, ContainsAndInOfATextFindWhatASearchOfTheFoldedTextsFinds)
{
    project.entries.at(1)->setNotes(u"\u1E9E and \U00010400 and cafe\u0301"_s);
    const std::pair<VLPredicate::Operator, QString> comparisons[] = {
        {VLPredicate::Operator::Contains, u"\u00DF"_s},
        {VLPredicate::Operator::Contains, u"\U00010428 AND"_s},
        {VLPredicate::Operator::Contains, u"CAF\u00C9"_s},
        {VLPredicate::Operator::Contains, u"e\u0301"_s},
        {VLPredicate::Operator::In, u"Budget review, caf\u00E9 opening, budget final"_s},
        {VLPredicate::Operator::In, u"\u212Bngstr\u00F6m check"_s},
    };
    for (const auto& [op, text] : comparisons) {
        for (const int options : allOptions) {
            const Qt::CaseSensitivity cs =
                options & VLPredicate::CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            for (const QString& key : {u"title"_s, u"notes"_s}) {
                const VLPredicate comparison =
                    VLPredicate::comparison(VLPredicate::Expression::keyPath(key), op,
                                            VLPredicate::Expression::constant(text), options);
                const VLEntryPredicate prepared(comparison);
                for (const auto& entry : std::as_const(project.entries)) {
                    const QString value =
                        VLPredicate::foldedText(entry->valueForKey(key).toString(), options);
                    const QString folded = VLPredicate::foldedText(text, options);
                    const bool expected = op == VLPredicate::Operator::Contains
                                              ? value.contains(folded, cs)
                                              : folded.contains(value, cs);
                    EXPECT_EQ(comparison.evaluateWithObject(*entry), expected)
                        << qPrintable(comparison.predicateFormat()) << " on " << qPrintable(value);
                    EXPECT_EQ(prepared.matches(keptValues(prepared, entry)), expected)
                        << qPrintable(comparison.predicateFormat()) << " on " << qPrintable(value);
                }
            }
        }
    }
}

// A regular expression whose steps do not bound what it reads (lookaround, atomic groups,
// possessive repeats, back-references, calls, conditions, verbs) matches nothing, as an
// invalid one does, however short the text.
TEST_F(VLPredicateTest, ARegularExpressionThatReadsWithoutStepsMatchesNothing)
{
    project.entries.at(0)->setNotes(u"aaa"_s);
    const Case cases[] = {
        {u"notes MATCHES \"(?:(?=.*a).)*\"", {}},
        {u"notes MATCHES \"a*+\"", {}},
        {u"notes MATCHES \"(a)\\\\1a\"", {}},
        {u"notes MATCHES \"(?>a+)\"", {}},
        {u"notes MATCHES \"a(?!b)aa\"", {}},
        // The same without them.
        {u"notes MATCHES \"(?:a)*a\"", {1}},
        {u"notes MATCHES \"a*a\"", {1}},
        {u"notes MATCHES \"(a)a{2}\"", {1}},
        {u"notes MATCHES \"[(?=]|a+\"", {1}},
    };
    for (const Case& c : cases)
        expectMatching(c);
}

// Each character a repeat of one character reads, forwards or backwards, counts as a step:
// an ordinary expression that backtracks through two such repeats over a long note reaches its
// limit there, and leaves that note undecided however often it is tried, while it still
// matches the short note.
TEST_F(VLPredicateTest, EveryCharacterARepeatReadsCountsAsAStep)
{
    project.entries.at(0)->setNotes(u"aXaX"_s);
    project.entries.at(1)->setNotes(QString(3000, u'a') + u"X!"_s);
    const auto predicate = VLPredicate::fromFormat(u"notes MATCHES \".*a.*X\""_s);
    ASSERT_TRUE(predicate);
    const VLEntryPredicate prepared(*predicate);
    const VLEntryValues matched = keptValues(prepared, project.entries.at(0));
    const VLEntryValues longNote = keptValues(prepared, project.entries.at(1));
    for (int text = 0; text < 20; ++text) {
        {
            const VLMatchBudget budget(longNote.testWork());
            EXPECT_FALSE(prepared.matches(longNote));
            EXPECT_TRUE(budget.isUndecided());
        }
        const VLMatchBudget budget(matched.testWork());
        EXPECT_TRUE(prepared.matches(matched));
        EXPECT_FALSE(budget.isUndecided());
    }
}

// Which predicates stay within the cost a stored filter may have: LIKE runs with "?", texts IN
// looks within and regular expressions up to the bound, no regular expression whose steps do
// not bound it, and literal texts and lists of any length.
TEST_F(VLPredicateTest, PatternsAndTextsBeyondTheBoundsAreTooCostly)
{
    const qsizetype most = VLTextPattern::maximumPatternLength;
    const QString runOfA(20000, u'a');
    const std::pair<QString, bool> cases[] = {
        {u"notes LIKE \"*"_s + QString(most, u'?') + u"*\""_s, true},
        {u"notes LIKE \"*"_s + QString(most + 1, u'?') + u"*\""_s, false},
        {u"notes LIKE \"x\\n*a"_s + QString(most, u'?') + u"\""_s, false},
        {u"notes LIKE[c] \"*b"_s + runOfA + u"*\""_s, true},
        {u"notes CONTAINS[cd] \""_s + runOfA + u"\""_s, true},
        {u"notes ENDSWITH \""_s + runOfA + u"\""_s, true},
        {u"title IN \""_s + QString(most, u'x') + u"\""_s, true},
        {u"title IN \""_s + QString(most + 1, u'x') + u"\""_s, false},
        {u"title IN {\"a\", \""_s + runOfA + u"\"}"_s, true},
        {u"notes MATCHES \"a{%1}\""_s.arg(most), true},
        {u"notes MATCHES \"a{%1}\""_s.arg(most + 1), false},
        {u"notes MATCHES \"(?:ab){%1}|c\""_s.arg(most / 2), true},
        {u"notes MATCHES \"c(?:ab){%1}|c\""_s.arg(most / 2), false},
        {u"notes MATCHES \"(?=a)a\""_s, false},
        {u"notes MATCHES \"(\""_s, true},
        {u"state == 1 AND NOT (notes MATCHES \"a*+\")"_s, false},
        {u"state == 1 OR title CONTAINS \"x\""_s, true},
    };
    for (const auto& [text, bounded] : cases) {
        const auto predicate = VLPredicate::fromFormat(text);
        ASSERT_TRUE(predicate) << qPrintable(text.left(60));
        EXPECT_EQ(predicate->isCostBounded(), bounded) << qPrintable(text.left(60));
    }
}

// A pattern taken from the record itself is not read with the filter: one beyond the bounds
// matches nothing and leaves its test undecided.
TEST_F(VLPredicateTest, APatternFromTheRecordBeyondTheBoundsMatchesNothing)
{
    const qsizetype most = VLTextPattern::maximumPatternLength;
    project.entries.at(0)->setTitle(QString(most + 1, u'x'));
    project.entries.at(0)->setNotes(QString(most + 1, u'?'));
    project.entries.at(1)->setTitle(QString(most, u'x'));
    project.entries.at(1)->setNotes(QString(most, u'?'));
    const auto predicate = VLPredicate::fromFormat(u"title LIKE notes"_s);
    ASSERT_TRUE(predicate);
    EXPECT_EQ(matching(*predicate), (std::set<int>{2}));
    for (const int entry : {0, 1}) {
        const VLMatchBudget budget(VLEntryValues::testWorkOf(*project.entries.at(entry)));
        predicate->evaluateWithObject(*project.entries.at(entry));
        EXPECT_EQ(budget.isUndecided(), entry == 0);
    }
}

// A budget pays for the matches of every pattern tested under it, each match its cost before
// it runs: a match it can pay for answers as without a budget; one it cannot, and every later
// one, matches nothing without trying and leaves the test undecided. The cost grows with the
// text, times the words of a "?" run, or the step limit for the text times the characters a
// regular expression compares between two choices; folding for case adds the text.
TEST(VLMatchBudget, PaysForEachMatchBeforeItRunsAndRefusesWhatItCannot)
{
    const QString text = QString(2000, u'a') + u'#';
    const struct
    {
        QString format;
        qint64 leastCostPerCharacter;
    } cases[] = {
        {u"notes CONTAINS \"#\""_s, 1},
        {u"notes LIKE[c] \"*A#\""_s, 2},
        {u"notes LIKE \"*"_s + QString(999, u'?') + u"#*\""_s, 16},
        {u"notes MATCHES \"(?:.{998}#|.)*\""_s, 999 * VLTextPattern::matchLimitPerCharacter},
        {u"notes MATCHES \"(?:a|aa)*#\""_s, VLTextPattern::matchLimitPerCharacter},
        {u"title IN \"x"_s + text + u"\""_s, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.left(40).toStdString());
        const auto predicate = VLPredicate::fromFormat(c.format);
        ASSERT_TRUE(predicate && predicate->textPattern());
        const VLTextPattern& pattern = *predicate->textPattern();
        const qint64 cost =
            pattern.matchCost(text.size()) + (pattern.comparesCaseFolded() ? text.size() : 0);
        EXPECT_GE(cost, c.leastCostPerCharacter * text.size());
        ASSERT_TRUE(pattern.matches(text));
        {
            const VLMatchBudget budget(cost);
            EXPECT_TRUE(pattern.matches(text));
            EXPECT_FALSE(budget.isUndecided());
            // Nothing is left, and a refused match leaves the test undecided.
            EXPECT_FALSE(pattern.matches(text));
            EXPECT_TRUE(budget.isUndecided());
            EXPECT_FALSE(pattern.matches(u""_s));
        }
        {
            const VLMatchBudget budget(cost - 1);
            EXPECT_FALSE(pattern.matches(text));
            EXPECT_TRUE(budget.isUndecided());
        }
        // The budget ended with its scope.
        EXPECT_TRUE(pattern.matches(text));
    }
}

// The work of a test grows with the record's texts: twenty ordinary conditions over a text of
// any length are always decided, with the answer of a test without a budget, while the same
// conditions a hundred times over, each costly per character, are undecided on a long text.
TEST_F(VLPredicateTest, OrdinaryConditionsAreDecidedOverTextsOfAnyLength)
{
    const QString ordinary =
        u"notes CONTAINS[cd] \"budget\" OR notes LIKE[c] \"*revue*\" OR "
        u"notes MATCHES \".*budget.*\" OR notes MATCHES[c] \".*(livraison|échéance).*\" OR "
        u"notes BEGINSWITH[cd] \"le\" OR notes ==[c] \"x\" OR title IN {\"a\", \"b\"} OR "
        u"notes ENDSWITH \"fin\" OR notes LIKE \"*?udget*\" OR notes CONTAINS \"coût\""_s;
    QStringList twenty{ordinary, ordinary};
    QStringList costly;
    for (int i = 0; i < 100; ++i)
        costly << u"notes LIKE \"*"_s + QString(999, u'?') + u"#*\""_s;
    const auto ordinaryPredicate = VLPredicate::fromFormat(twenty.join(u" OR "_s));
    const auto costlyPredicate = VLPredicate::fromFormat(costly.join(u" OR "_s));
    ASSERT_TRUE(ordinaryPredicate && costlyPredicate);
    ASSERT_EQ(ordinaryPredicate->conditionCount(), 20);
    const auto entry = project.entries.at(0);
    const QString sentence = u"Le budget prévu a été revu ; la réunion fixe l'échéance. "_s;
    for (const qsizetype length : {10, 200, 10000, 1000000}) {
        SCOPED_TRACE(length);
        entry->setNotes(sentence.repeated(length / sentence.size() + 1).left(length) + u'!');
        // Near its end over a short note, the costly one may go either way.
        const std::optional<bool> costlyDecided =
            length == 200 ? std::nullopt : std::optional(length == 10);
        for (const auto& [predicate, decided] : {std::pair{*ordinaryPredicate, std::optional(true)},
                                                 {*costlyPredicate, costlyDecided}}) {
            if (!decided)
                continue;
            const VLEntryPredicate prepared(predicate);
            const VLEntryValues values = keptValues(prepared, entry);
            const bool answer = prepared.matches(values);
            const VLMatchBudget budget(values.testWork());
            EXPECT_EQ(prepared.matches(values), answer);
            EXPECT_EQ(budget.isUndecided(), !*decided);
        }
    }
}

// A regular expression of a few alternatives tries each of them at every place of the note, a
// step each: over notes of any length, whether a keyword stands first, last or nowhere, it is
// decided, with the answer of a match without limits.
TEST_F(VLPredicateTest, AlternativesOfKeywordsAreDecidedOverLongNotes)
{
    const QString expressions[] = {
        u".*(budget|coût).*"_s,
        u".*(budget|coût|dépense).*"_s,
        u".*(?:budget|coût|dépense|facture|devis).*"_s,
        u".*(budget|coût|dépense|facture|devis|paiement|fournisseur).*"_s,
    };
    const QString sentence =
        u"La réunion avec le client a porté sur les délais et les priorités. "_s;
    const auto entry = project.entries.at(0);
    for (const QString& expression : expressions) {
        const auto predicate =
            VLPredicate::fromFormat(u"notes MATCHES[c] \"%1\""_s.arg(expression));
        ASSERT_TRUE(predicate && predicate->isCostBounded()) << qPrintable(expression);
        const VLEntryPredicate prepared(*predicate);
        const QRegularExpression unlimited(QRegularExpression::anchoredPattern(expression),
                                           QRegularExpression::CaseInsensitiveOption);
        for (const qsizetype length : {200, 1000, 2000, 2100, 4100, 8200, 40000}) {
            for (const QString& placed : {u"%1"_s, u"Coût %1"_s, u"%1 Devis"_s}) {
                const QString notes =
                    placed.arg(sentence.repeated(length / sentence.size() + 1).left(length));
                SCOPED_TRACE(qPrintable(expression + u" over "_s + placed.arg(length)));
                entry->setNotes(notes);
                const VLEntryValues values = keptValues(prepared, entry);
                const bool expected = unlimited.match(notes).hasMatch();
                for (const bool general : {false, true}) {
                    const VLMatchBudget budget(values.testWork());
                    EXPECT_EQ(general ? predicate->evaluateWithObject(*entry)
                                      : prepared.matches(values),
                              expected)
                        << "general " << general;
                    EXPECT_FALSE(budget.isUndecided()) << "general " << general;
                }
            }
        }
    }
}

// Conditions that each cost a bounded amount add up: under one budget, an OR of conditions
// that each fit is undecided once their sum does not.
TEST_F(VLPredicateTest, TheConditionsOfAPredicateShareOneBudget)
{
    project.entries.at(0)->setNotes(QString(5000, u'a'));
    QStringList conditions;
    for (int i = 0; i < 10; ++i)
        conditions << u"notes LIKE \"*"_s + QString(999, u'?') + u"#*\""_s;
    const auto predicate = VLPredicate::fromFormat(conditions.join(u" OR "_s));
    ASSERT_TRUE(predicate && predicate->isCostBounded());
    const qint64 oneCondition = predicate->subpredicates().first().textPattern()->matchCost(5000);
    const VLEntryPredicate prepared(*predicate);
    const VLEntryValues values = keptValues(prepared, project.entries.at(0));
    {
        const VLMatchBudget budget(10 * oneCondition);
        EXPECT_FALSE(prepared.matches(values));
        EXPECT_FALSE(budget.isUndecided());
    }
    for (const bool general : {false, true}) {
        const VLMatchBudget budget(10 * oneCondition - 1);
        EXPECT_FALSE(general ? predicate->evaluateWithObject(*project.entries.at(0))
                             : prepared.matches(values));
        EXPECT_TRUE(budget.isUndecided()) << "general " << general;
    }
}

// Folding a long text goes a piece at a time, and gives what folding it whole gives, also where
// marks that decomposing orders among themselves, or characters beyond the first plane, stand
// across the end of a piece.
TEST(VLPredicateFolding, ALongTextFoldsAsAWhole)
{
    // Below, above and below the letter: decomposing puts the two below first.
    const QString marks = u"\u0316\u0301\u0323"_s;
    const QString pieces[] = {
        u"e"_s + marks.repeated(100),
        u"\u00e9t\u00e9"_s,
        u"plain "_s,
        QString::fromUcs4(U"\U0001D15E\U0001D165\U0001D16D"),
        u"\u1E09\uAC00"_s + marks,
    };
    QString text;
    for (int i = 0; i < 300; ++i)
        text += pieces[i % std::size(pieces)];
    QString whole;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            whole.append(c);
    }
    ASSERT_GT(text.size(), 1000);
    EXPECT_EQ(VLPredicate::foldedText(text, VLPredicate::DiacriticInsensitive), whole);
}

// Folding gives what decomposing the whole text and dropping its marks gives, for every
// character of the first plane up to Latin Extended Additional, alone, among others, beside
// marks of other blocks, and in text of other scripts.
TEST(VLPredicateFolding, EachCharacterFoldsAsDecomposingTheWholeTextFoldsIt)
{
    const auto wholeFold = [](const QString& text) {
        QString whole;
        for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
            if (c.category() != QChar::Mark_NonSpacing)
                whole.append(c);
        }
        return whole;
    };
    QString every;
    for (char16_t c = 0x80; c < 0x1F00; ++c)
        every.append(QChar(c));
    const QString surroundings[] = {
        u"%1"_s,       u"a%1\u0301b"_s,           u"\u00e9%1\u0316\u0301"_s,
        u"%1\u20D0"_s, u"\u0391\u0301%1\u03ac"_s, u"\uAC00%1\U0001D165"_s};
    for (const QString& around : surroundings) {
        for (const QChar c : every) {
            const QString text = around.arg(c);
            ASSERT_EQ(VLPredicate::foldedText(text, VLPredicate::DiacriticInsensitive),
                      wholeFold(text))
                << "U+" << QString::number(c.unicode(), 16).toStdString() << " in "
                << around.toStdString();
        }
        const QString text = around.arg(every).repeated(3);
        EXPECT_EQ(VLPredicate::foldedText(text, VLPredicate::DiacriticInsensitive),
                  wholeFold(text));
    }
}

// A run of marks after one letter folds a piece at a time, each of a bounded length, as
// decomposing the run whole would take time that grows with its square; the marks go, as a
// whole fold drops them.
TEST(VLPredicateFolding, ARunOfMarksFoldsInPiecesOfBoundedLength)
{
    // Marks above, below, and the two in turn, which decomposing puts in order: combining
    // diacritical marks, and marks for symbols, which folding decomposes.
    for (const QString& marks :
         {u"\u0301"_s, u"\u0323"_s, u"\u0301\u0316"_s, u"\u20D0"_s, u"\u20D0\u20E8"_s}) {
        const QString text = u"e"_s + marks.repeated(80000 / marks.size()) + u"t\u00e9"_s;
        const TextWorkCounter work;
        EXPECT_EQ(VLPredicate::foldedText(text, VLPredicate::DiacriticInsensitive), u"ete"_s);
        EXPECT_LE(work.longestDecomposed(), 512);
    }
}

// Every comparison of long texts pays for the work it does, not only the matches of
// patterns: comparing two texts of the entry, ordering them, looking for one within another,
// and looking a text up in a list. Under a budget short of that work the test is undecided;
// under one that covers it, it answers as without a budget.
TEST_F(VLPredicateTest, EveryComparisonPaysForItsWorkOnLongTexts)
{
    const qsizetype length = 100000;
    const auto entry = project.entries.at(0);
    entry->setNotes(QString(length, u'\u00e9'));
    entry->setTitle(QString(length, u'\u00e9'));
    const QString formats[] = {
        u"notes == title"_s,
        u"notes < title"_s,
        u"title IN notes"_s,
        u"notes IN[d] {\"e\", \"f\"}"_s,
    };
    for (const QString& format : formats) {
        SCOPED_TRACE(format.toStdString());
        const auto predicate = VLPredicate::fromFormat(format);
        ASSERT_TRUE(predicate);
        const bool answer = predicate->evaluateWithObject(*entry);
        const VLEntryPredicate prepared(*predicate);
        const VLEntryValues values = keptValues(prepared, entry);
        for (const bool general : {false, true}) {
            SCOPED_TRACE(general ? "general" : "prepared");
            const auto matches = [&] {
                return general ? predicate->evaluateWithObject(*entry) : prepared.matches(values);
            };
            {
                const VLMatchBudget budget(length / 2);
                matches();
                EXPECT_TRUE(budget.isUndecided());
            }
            const VLMatchBudget budget(100 * length);
            EXPECT_EQ(matches(), answer);
            EXPECT_FALSE(budget.isUndecided());
        }
    }
}

} // namespace
