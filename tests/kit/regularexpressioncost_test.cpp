#include "kit/regularexpressioncost.h"

#include <QRegularExpression>

#include <utility>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct CostCase
{
    const char16_t* expression;
    bool readsWithoutSteps;
    qsizetype comparedWithoutChoice;
};

} // namespace

TEST(RegularExpressionCost, FindsWhatReadsTheTextWithoutStepsAndCountsTheFixedStretches)
{
    const CostCase cases[] = {
        // Each of these reads within one step, or drops the steps that would pay for reading.
        {u"(?=.*a).*", true, 0},
        {u"(?!.*a).*", true, 0},
        {u"x(?<=x)y", true, 0},
        {u"x(?<!y)y", true, 0},
        {u"(?>a*)b", true, 0},
        {u"a*+b", true, 0},
        {u"a++b", true, 0},
        {u"a?+b", true, 0},
        {u"a{2,}+b", true, 0},
        {u"(a*)\\1", true, 0},
        {u"(a*)\\g1", true, 0},
        {u"(?<n>a*)\\k<n>", true, 0},
        {u"(?P<n>a*)(?P=n)", true, 0},
        {u"(a|b(?1))", true, 0},
        {u"(a|b(?R))", true, 0},
        {u"(a|b(?-1))", true, 0},
        {u"(?<n>a|b(?&n))", true, 0},
        {u"(a)?(?(1)b|c)", true, 0},
        {u"a(?C1)b", true, 0},
        {u"a+(*COMMIT)b", true, 0},
        {u"(*pla:a)a", true, 0},
        // Extended mode: spaces and comments stand between a repeat and its "+".
        {u"(?x)a* +b", true, 0},
        {u"(?x)a* # note\n +b", true, 0},
        // The same characters where they are only characters.
        {u"[(?=]", false, 1},
        {u"[*+]+", false, 1},
        {u"[]*+]", false, 1},
        {u"[^]*+]", false, 1},
        {u"[[:alpha:]*+]", false, 1},
        {u"[\\]*+]", false, 1},
        {u"\\Q(?=a*+\\E", false, 6},
        {u"\\(?=", false, 2},
        {u"(?#(?=a*+)x", false, 1},
        {u"(?x)a # (?= *+\n b", false, 2},
        {u"(?x:a)# b", false, 4},
        {u"\\x{2A}+", false, 1},
        {u"\\p{L}+x", false, 2},
        {u"\\cA+", false, 1},
        // Lazy repeats, groups of every other kind and options.
        {u"a*?b+?c??", false, 3},
        {u"(?:ab)+(?|c|d)(?<n>e)(?'m'f)(?P<o>g)(?i:h)(?i)i(?^)j", false, 9},
        // Fixed repeats multiply; of the branches of an alternative, each tried after a step of
        // its own, the longest counts, with what stands before and after the alternative.
        {u"a{1000}", false, 1000},
        {u"(?:ab){10}", false, 20},
        {u"(?:a{10}){10}", false, 100},
        {u"a{2,5}b", false, 3},
        {u"[abc]{5}", false, 5},
        {u"a|bc", false, 2},
        {u"a{5}|b{3}", false, 5},
        {u"b{3}|a{5}|c", false, 5},
        {u"x{2}(?:a{5}|b{3})y", false, 8},
        {u"(?:a|bc){3}", false, 6},
        {u"(?:a|(?:b{4}|c)d)e", false, 6},
        {u"\\d{4}-\\d{2}-\\d{2}", false, 10},
        {u"(?:a{1000}){3}", false, 3000},
        {u"\U0001F600{3}", false, 3},
    };
    for (const CostCase& c : cases) {
        const QString expression = QString::fromUtf16(c.expression);
        ASSERT_TRUE(QRegularExpression(expression).isValid()) << qPrintable(expression);
        const RegularExpressionCost cost(expression);
        EXPECT_EQ(cost.readsWithoutSteps(), c.readsWithoutSteps) << qPrintable(expression);
        if (!c.readsWithoutSteps) {
            EXPECT_EQ(cost.comparedWithoutChoice(), c.comparedWithoutChoice)
                << qPrintable(expression);
        }
    }
}

// A match tries each alternative at a place of the text, so its steps grow with their number:
// every "|" that separates branches counts, and none that is only a character.
TEST(RegularExpressionCost, CountsTheAlternatives)
{
    const std::pair<const char16_t*, qsizetype> cases[] = {
        {u".*budget.*", 0},    {u".*(budget|co\u00fbt|d\u00e9pense).*", 2},
        {u"a|b|(?:c|d)|e", 4}, {u"[|]\\|\\Q|\\E|x", 1},
        {u"(?x)a # |\n|b", 1},
    };
    for (const auto& [expression, choices] : cases) {
        const QString text = QString::fromUtf16(expression);
        ASSERT_TRUE(QRegularExpression(text).isValid()) << qPrintable(text);
        EXPECT_EQ(RegularExpressionCost(text).choices(), choices) << qPrintable(text);
    }
}
