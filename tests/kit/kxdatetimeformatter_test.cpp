/*
 * Drives KXDateTimeFormatter the way an edit field would, with format tables built by tableWith.
 * Each keystroke goes in together with the current text and selection, and the result supplies the
 * text and selection for the next one. The formatter also keeps state between calls: the date last
 * given to editingStringForDate affects how a later text is parsed. The remaining tests cover mask
 * layout, refused input and moving between date parts.
 */
#include "kit/kxbeep.h"
#include "kit/kxdatetimeformatter.h"
#include "kit/kxlocaletable.h"

#include "kxdatetesting.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Range = KXDateTimeFormatter::Range;

namespace {

// Starts from the regular formats and overrides the entries the tests depend on, so that
// separators and AM/PM texts are fixed. Date order 0 is month first, 1 day first and 2 year first;
// time format 0 is the 12-hour clock and 1 the 24-hour clock.
QVariantMap tableWith(int dateOrder, int timeFormat)
{
    QVariantMap table = kx::dateTimeFormats();
    table.insert(kx::KXDateOrderKey, dateOrder);
    table.insert(kx::KXDateSeparatorKey, u"."_s);
    table.insert(kx::KXTimeSeparatorKey, u":"_s);
    table.insert(kx::KXTimeFormatKey, timeFormat);
    table.insert(kx::KXAMDesignationKey, u"AM"_s);
    table.insert(kx::KXPMDesignationKey, u"PM"_s);
    return table;
}

} // namespace

TEST(KXDateTimeFormatter, MaskLayouts)
{
    const QVariantMap dayFirst24 = tableWith(1, 1);
    KXDateTimeFormatter withTime(u"%d.%M.%Y %H:%m"_s, &dayFirst24);
    EXPECT_EQ(withTime.editMask(), u"dd.mm.yyyy hh:mm"_s);
    EXPECT_EQ(withTime.validLength(), 16);
    // Zero-based indexes of the separators in the mask. Without an AM/PM part there is no fifth
    // separator, and the last entry repeats the fourth, 13.
    EXPECT_EQ(withTime.separatorPositions(), (std::array<qsizetype, 5>{2, 5, 10, 13, 13}));

    const QVariantMap yearFirst = tableWith(2, 1);
    KXDateTimeFormatter dateOnly(u"%Y.%M.%d"_s, &yearFirst);
    EXPECT_EQ(dateOnly.editMask(), u"yyyy.mm.dd"_s);
    EXPECT_EQ(dateOnly.separatorPositions()[0], 4);
    EXPECT_EQ(dateOnly.separatorPositions()[1], 7);

    const QVariantMap monthFirst12 = tableWith(0, 0);
    KXDateTimeFormatter twelve(u"%M.%d.%Y %I:%m %p"_s, &monthFirst12);
    EXPECT_EQ(twelve.editMask(), u"mm.dd.yyyy hh:mm __"_s);
    EXPECT_EQ(twelve.validLength(), 19);
    // The blank before the AM/PM part: sixteen characters of date and time come before it.
    EXPECT_EQ(twelve.separatorPositions()[4], 16);
}

TEST(KXDateTimeFormatter, DigitsOverwriteAndStepOverSeparators)
{
    const QVariantMap table = tableWith(1, 1);
    KXDateTimeFormatter formatter(u"%d.%M.%Y %H:%m"_s, &table);
    QString text = formatter.editingStringForDate(kx::nullDate);
    Range selection{0, 1};
    // Twelve digits fill the twelve digit places of the mask. No separator is typed, so the
    // returned selection has to step over each one, for example from index 1 to 3 after the day.
    for (const QChar digit : u"310120241015"_s) {
        const auto result = formatter.isPartialStringValid(digit, text, selection, false);
        text = result.text;
        selection = result.selection;
    }
    EXPECT_EQ(text, u"31.01.2024 10:15"_s);
    EXPECT_TRUE(formatter.changed());
    const auto parsed = formatter.objectValueForString(text);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.value, kxDate(2024, 1, 31, 10, 15));
}

TEST(KXDateTimeFormatter, RefusalsAndJumps)
{
    int beeps = 0;
    // The hook refers to a local variable and must be removed before the test returns.
    kx::setBeepHook([&beeps] { ++beeps; });
    const QVariantMap table = tableWith(1, 1);
    KXDateTimeFormatter formatter(u"%d.%M.%Y %H:%m"_s, &table);
    const QString text = u"31.01.2024 10:15"_s;

    EXPECT_EQ(formatter.isPartialStringValid(u"x"_s, text, {1, 1}, false).text, text);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(formatter.isPartialStringValid(u"12"_s, text, {1, 1}, false).text, text);
    EXPECT_EQ(beeps, 1); // longer texts are refused silently
    // Typing a separator leaves the text alone and jumps to the part behind the next such
    // separator: from the day to index 3, from the hour to index 14.
    EXPECT_EQ(formatter.isPartialStringValid(u"."_s, text, {1, 1}, false).selection, (Range{3, 1}));
    EXPECT_EQ(formatter.isPartialStringValid(u":"_s, text, {11, 1}, false).selection,
              (Range{14, 1}));
    // A deletion puts the mask back and moves the caret backward over the separator.
    const auto deleted = formatter.isPartialStringValid(u""_s, text, {3, 1}, true);
    // Index 3 gets its mask letter m back. One step backward would land on the separator at index
    // 2, so the caret goes on to 1.
    EXPECT_EQ(deleted.text, u"31.m1.2024 10:15"_s);
    EXPECT_EQ(deleted.selection, (Range{1, 1}));
    EXPECT_EQ(formatter.isPartialStringValid(u""_s, text, {0, 16}, false).text,
              formatter.editMask());
    kx::setBeepHook({});
}

TEST(KXDateTimeFormatter, ParsingKeepsTheTimeAndTellsTheUntouchedDefaultApart)
{
    const QVariantMap table = tableWith(1, 1);
    KXDateTimeFormatter dateOnly(u"%d.%M.%Y"_s, &table);
    dateOnly.editingStringForDate(kxDate(2024, 1, 31, 10, 15));
    EXPECT_EQ(dateOnly.objectValueForString(u"02.02.2024").value, kxDate(2024, 2, 2, 10, 15));
    EXPECT_EQ(dateOnly.objectValueForString(dateOnly.editMask()).value, kx::nullDate);
    const auto invalid = dateOnly.objectValueForString(u"02.0a.2024");
    EXPECT_FALSE(invalid.ok);
    EXPECT_EQ(invalid.errorDescription, u"Kein gueltiges Datum"_s);

    KXDateTimeFormatter withDefault(u"%d.%M.%Y %H:%m"_s, &table);
    withDefault.setDefaultTime(kxDate(2024, 1, 1, 9, 0));
    const QString shown = withDefault.editingStringForDate(kx::nullDate);
    EXPECT_EQ(shown, u"01.01.2024 09:00"_s);
    // The default text handed back unedited counts as no date, although it would parse as a valid
    // one.
    EXPECT_EQ(withDefault.objectValueForString(shown).value, kx::nullDate);
}

TEST(KXDateTimeFormatter, PartNavigationFollowsTheDateOrder)
{
    const QVariantMap table = tableWith(0, 1);
    KXDateTimeFormatter formatter(u"%M.%d.%Y %H:%m"_s, &table);
    EXPECT_EQ(formatter.firstDatePart(), KXDateTimeFormatter::Month);
    EXPECT_EQ(formatter.datePartGreaterThanDatePart(KXDateTimeFormatter::Month),
              KXDateTimeFormatter::Day);
    // Stepping on from the last date part wraps round to the first, and stepping back from the
    // first wraps to the last. The time parts are not in this cycle.
    EXPECT_EQ(formatter.datePartGreaterThanDatePart(KXDateTimeFormatter::Year),
              KXDateTimeFormatter::Month);
    EXPECT_EQ(formatter.datePartLessThanDatePart(KXDateTimeFormatter::Month),
              KXDateTimeFormatter::Year);
    EXPECT_EQ(formatter.datePartForSelectedRange({4, 0}), KXDateTimeFormatter::Day);
    // An empty selection grows to the whole part around the caret; the nonempty one in the last
    // check is left as proposed.
    EXPECT_EQ(formatter.selectionRangeForProposedRange({1, 0}), (Range{0, 2}));
    EXPECT_EQ(formatter.selectionRangeForProposedRange({7, 0}), (Range{6, 4}));
    EXPECT_EQ(formatter.selectionRangeForProposedRange({12, 0}), (Range{11, 2}));
    EXPECT_EQ(formatter.selectionRangeForProposedRange({2, 3}), (Range{2, 3}));
}
