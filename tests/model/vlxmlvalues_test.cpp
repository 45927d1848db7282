/*
 * Runs tables of texts through the vlxml conversions to integers and flags. A table row becomes a
 * test of its own, which prints its text when the result differs. Text without a usable value
 * gives 0 or false, and numbers that do not fit end at the limit of their type instead of
 * wrapping.
 */
#include "model/vlxmlvalues.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

struct IntegerCase
{
    QString text;
    qint64 expected;
};

class IntegerFromText : public testing::TestWithParam<IntegerCase>
{};

struct FlagCase
{
    QString text;
    bool expected;
};

class FlagFromText : public testing::TestWithParam<FlagCase>
{};

} // namespace

TEST_P(IntegerFromText, ReadsLeadingDigitsAndSaturates)
{
    EXPECT_EQ(vlxml::integerFromText(GetParam().text), GetParam().expected)
        << GetParam().text.toStdString();
}

// "-0012x4" gives -12: the sign counts, leading zeros do not, and reading ends at the x.
// 9223372036854775808 is one above the highest qint64 and so gives the highest, while
// -9223372036854775808 is exactly the lowest.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerFromText,
    testing::Values(IntegerCase{u"12"_s, 12}, IntegerCase{u"  +12"_s, 12},
                    IntegerCase{u"-0012x4"_s, -12}, IntegerCase{u"12abc"_s, 12},
                    IntegerCase{u""_s, 0}, IntegerCase{u"-"_s, 0}, IntegerCase{u"x1"_s, 0},
                    IntegerCase{u"9223372036854775807"_s, std::numeric_limits<qint64>::max()},
                    IntegerCase{u"9223372036854775808"_s, std::numeric_limits<qint64>::max()},
                    IntegerCase{u"99999999999999999999999"_s, std::numeric_limits<qint64>::max()},
                    IntegerCase{u"-9223372036854775808"_s, std::numeric_limits<qint64>::min()},
                    IntegerCase{u"-99999999999999999999999"_s,
                                std::numeric_limits<qint64>::min()}));

TEST(IntegerFromText, Int32ValuesAreClamped)
{
    // 4294967297 is 2^32 + 1, so keeping just its low 32 bits would give 1; the test demands the
    // highest int instead.
    EXPECT_EQ(vlxml::int32FromText(u"4294967297"), std::numeric_limits<int>::max());
    EXPECT_EQ(vlxml::int32FromText(u"-4294967297"), std::numeric_limits<int>::min());
    EXPECT_EQ(vlxml::int32FromText(u"7"), 7);
}

TEST_P(FlagFromText, ReadsYesLikeTexts)
{
    EXPECT_EQ(vlxml::flagFromText(GetParam().text), GetParam().expected)
        << GetParam().text.toStdString();
}

// "  -007" is true because a digit other than 0 follows the blanks, sign and zeros; "000" and a
// lone "+" have none.
INSTANTIATE_TEST_SUITE_P(Cases, FlagFromText,
                         testing::Values(FlagCase{u"1"_s, true}, FlagCase{u"  -007"_s, true},
                                         FlagCase{u"YES"_s, true}, FlagCase{u"true"_s, true},
                                         FlagCase{u"0"_s, false}, FlagCase{u"000"_s, false},
                                         FlagCase{u"no"_s, false}, FlagCase{u""_s, false},
                                         FlagCase{u"+"_s, false}));
