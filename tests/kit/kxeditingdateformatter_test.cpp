/*
 * Exercises the editing formatters for dates and times through the calls a text field makes.
 * Typist plays the field: it builds the proposed text, asks isPartialStringValid and carries the
 * answer over to the next keystroke. The formatter holds the typing run, meaning which part is
 * being typed and whether the next digit continues it, so two Typists on one formatter share that
 * run. A run ends through the timer or when another part is typed into. The other tests cover
 * splitting into parts, refusals, pasted texts and parsing.
 */
#include "kit/kxbeep.h"
#include "kit/kxdateformatter.h"
#include "kit/kxtimeformatter.h"

#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Edit = KXEditingDateFormatter::Edit;
using Range = KXEditingDateFormatter::Range;
using ValueState = KXEditingDateFormatter::ValueState;

namespace {

QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

// Counts the beeps while a test runs.
class BeepCounter
{
public:
    BeepCounter()
    {
        // The hook keeps a pointer to this object, so the destructor has to remove it before the
        // counter goes away.
        kx::setBeepHook([this] { ++m_count; });
    }
    ~BeepCounter() { kx::setBeepHook({}); }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// Types one character at the caret (a one-character selection, as the fields keep it) and
// returns the text the field then shows.
class Typist
{
public:
    explicit Typist(KXEditingDateFormatter& formatter, QString text, Range selection)
        : m_formatter(formatter)
        , m_text(std::move(text))
        , m_selection(selection)
    {}

    // Replaces the selection with the typed text and puts the caret behind it, as a field does
    // before asking its formatter. With "05.01.2024 10:15" and {0, 2} selected, typing 1 proposes
    // "1.01.2024 10:15" with the caret at 1. The old text and selection are passed along, because
    // the formatter needs them to tell which part was typed into.
    KXEditingDateFormatter::EditResult type(const QString& typed)
    {
        const QString proposed = m_text.left(m_selection.location) + typed +
                                 m_text.mid(m_selection.location + m_selection.length);
        const Range caret{m_selection.location + typed.size(), 0};
        auto result = m_formatter.isPartialStringValid(proposed, caret, m_text, m_selection);
        // Accept and Refuse both leave the stored text and selection unchanged here, so a test
        // that expects new text relies on the formatter answering Replace.
        if (result.edit == Edit::Replace) {
            m_text = result.text;
            m_selection = result.selection;
        }
        return result;
    }
    const QString& text() const { return m_text; }
    Range selection() const { return m_selection; }

private:
    KXEditingDateFormatter& m_formatter;
    QString m_text;
    Range m_selection;
};

// The caller owns the returned formatter; the tests put it into a unique_ptr. The default date
// supplies the parts that are not typed when editing starts from the placeholder.
KXDateFormatter* europeanDateFormatter()
{
    auto* formatter = new KXDateFormatter;
    formatter->setEditingFormat(u"dd.MM.yyyy HH:mm"_s);
    formatter->setPlaceHolderString(u"dd.mm.yyyy hh:mm"_s);
    formatter->setDefaultDate(utc(2024, 3, 5));
    return formatter;
}

} // namespace

TEST(KXEditingDateFormatter, DatePartsOfPatterns)
{
    // Runs of separators yield no empty parts, so "dd..MM" has two parts, and a pattern of blanks
    // has none.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {u"dd.MM.yyyy HH:mm"_s, {u"dd"_s, u"MM"_s, u"yyyy"_s, u"HH"_s, u"mm"_s}},
        {u"hh:mm a"_s, {u"hh"_s, u"mm"_s, u"a"_s}},
        {u"dd..MM"_s, {u"dd"_s, u"MM"_s}},
        {u"  "_s, {}},
        {QString(), {}},
    };
    for (const auto& [pattern, parts] : cases)
        EXPECT_EQ(KXEditingDateFormatter::datePartsOfPattern(pattern), parts)
            << pattern.toStdString();
}

TEST(KXEditingDateFormatter, PartRangesOfCaretLocations)
{
    const QString text = u"31.01.2024 10:15"_s;
    struct Case
    {
        qsizetype location;
        Range range;
        qsizetype index;
    };
    // A caret right before a separator still belongs to the part before it.
    for (const Case& c : {Case{0, {0, 2}, 0}, Case{2, {0, 2}, 0}, Case{3, {3, 2}, 1},
                          Case{10, {6, 4}, 2}, Case{11, {11, 2}, 3}, Case{16, {14, 2}, 4}}) {
        // Starts at a value that is no part index, so the check shows that the call has written
        // it.
        qsizetype index = -1;
        EXPECT_EQ(KXEditingDateFormatter::datePartRangeForLocation(c.location, &index, text),
                  c.range)
            << c.location;
        EXPECT_EQ(index, c.index) << c.location;
    }
    EXPECT_EQ(KXEditingDateFormatter::dateRangePartForPartIndex(2, text), (Range{6, 4}));
    // An index past the last part is answered with the last part, here the minutes.
    EXPECT_EQ(KXEditingDateFormatter::dateRangePartForPartIndex(9, text), (Range{14, 2}));
    qsizetype index = -1;
    EXPECT_EQ(KXEditingDateFormatter::datePartRangeForLocation(0, &index, u""), (Range{0, 0}));
    EXPECT_EQ(index, 0);
}

TEST(KXEditingDateFormatter, TypingRunsOverwriteThePartFromTheRight)
{
    std::unique_ptr<KXDateFormatter> formatter(europeanDateFormatter());
    Typist day(*formatter, u"05.01.2024 10:15"_s, {0, 2});
    day.type(u"1"_s);
    // The first digit of a run clears the part and is padded with zeros to its width; the next one
    // shifts it left, so 1 and 2 give 01 and then 12. The whole part stays selected, which lets
    // the next digit go to the same part.
    EXPECT_EQ(day.text(), u"01.01.2024 10:15"_s);
    EXPECT_EQ(day.selection(), (Range{0, 2}));
    day.type(u"2"_s);
    EXPECT_EQ(day.text(), u"12.01.2024 10:15"_s);

    // Calling the timer slot directly ends the run without waiting for the pause.
    formatter->onTypingTimer();
    Typist year(*formatter, u"05.01.2024 10:15"_s, {6, 4});
    year.type(u"7"_s);
    EXPECT_EQ(year.text(), u"05.01.0007 10:15"_s);
    year.type(u"2"_s);
    EXPECT_EQ(year.text(), u"05.01.0072 10:15"_s);
    EXPECT_TRUE(formatter->isInTyping());
    // Part indexes count from zero: the year is the third part.
    EXPECT_EQ(formatter->typingIndex(), 2);
}

TEST(KXEditingDateFormatter, PauseOrAnotherPartStartsANewRun)
{
    std::unique_ptr<KXDateFormatter> formatter(europeanDateFormatter());
    Typist typist(*formatter, u"05.01.2024 10:15"_s, {0, 2});
    typist.type(u"1"_s);
    formatter->onTypingTimer();
    EXPECT_FALSE(formatter->isInTyping());
    EXPECT_EQ(formatter->typingIndex(), -1);
    typist.type(u"2"_s);
    // With the run still open this digit would have given 12; after the pause it starts over and
    // gives 02.
    EXPECT_EQ(typist.text(), u"02.01.2024 10:15"_s);

    // A digit in the month part ends the day's run.
    Typist other(*formatter, typist.text(), {3, 2});
    other.type(u"3"_s);
    EXPECT_EQ(other.text(), u"02.03.2024 10:15"_s);
    EXPECT_EQ(formatter->typingIndex(), 1);
}

TEST(KXEditingDateFormatter, TheTimerEndsTheRunAfterThePause)
{
    std::unique_ptr<KXDateFormatter> formatter(europeanDateFormatter());
    Typist typist(*formatter, u"05.01.2024 10:15"_s, {0, 2});
    typist.type(u"1"_s);
    EXPECT_TRUE(formatter->isInTyping());
    // Waits with the event loop running, since the real timer cannot fire without it. The 3000 ms
    // are an upper limit, and the wait returns as soon as the run has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !formatter->isInTyping(); }, 3000));
    typist.type(u"2"_s);
    EXPECT_EQ(typist.text(), u"02.01.2024 10:15"_s);
}

TEST(KXEditingDateFormatter, RefusedCharactersBeepAndKeepTheText)
{
    BeepCounter beeps;
    std::unique_ptr<KXDateFormatter> formatter(europeanDateFormatter());
    Typist minute(*formatter, u"05.01.2024 10:15"_s, {14, 2});
    const auto result = minute.type(u"x"_s);
    EXPECT_EQ(result.edit, Edit::Refuse);
    EXPECT_EQ(result.errorDescription, u"Input is not a digit."_s);
    EXPECT_EQ(minute.text(), u"05.01.2024 10:15"_s);
    EXPECT_EQ(beeps.count(), 1);

    // The AM/PM part takes letters, so its check and its message differ from those of the digit
    // parts.
    KXTimeFormatter time;
    time.setEditingFormat(u"hh:mm a"_s);
    Typist amPm(time, u"10:15 AM"_s, {6, 2});
    const auto punctuation = amPm.type(u"-"_s);
    EXPECT_EQ(punctuation.errorDescription, u"Input is not a alphanumeric character."_s);
    EXPECT_EQ(beeps.count(), 2);
}

TEST(KXEditingDateFormatter, AmPmPartTakesTheSymbolTypedFirst)
{
    KXTimeFormatter time;
    time.setEditingFormat(u"hh:mm a"_s);
    Typist amPm(time, u"10:15 AM"_s, {6, 2});
    amPm.type(u"p"_s);
    // One letter is enough to choose the symbol, and the complete PM replaces the old AM. Parsing
    // then moves 10:15 to 22:15.
    EXPECT_EQ(amPm.text(), u"10:15 PM"_s);
    EXPECT_EQ(time.objectValueForString(amPm.text()).date.time(), QTime(22, 15));
}

TEST(KXEditingDateFormatter, TypingIntoThePlaceholderStartsFromTheDefaultDate)
{
    std::unique_ptr<KXDateFormatter> formatter(europeanDateFormatter());
    Typist typist(*formatter, formatter->placeHolderString(), {3, 2});
    typist.type(u"7"_s);
    // The placeholder has no values to keep, so day, year and time come from the default date, 5
    // March 2024 at midnight, and the typed 7 replaces its month.
    EXPECT_EQ(typist.text(), u"05.07.2024 00:00"_s);
    EXPECT_EQ(typist.selection(), (Range{3, 2}));
}

TEST(KXEditingDateFormatter, WholeTextsAreAcceptedAsTheyAre)
{
    std::unique_ptr<KXDateFormatter> formatter(europeanDateFormatter());
    const QString placeholder = formatter->placeHolderString();
    // Putting back the placeholder or clearing the field is passed through without being treated
    // as typing into a part.
    EXPECT_EQ(
        formatter->isPartialStringValid(placeholder, {0, 2}, u"05.01.2024 10:15"_s, {0, 16}).edit,
        Edit::Accept);
    EXPECT_EQ(formatter->isPartialStringValid(u""_s, {0, 0}, u"05.01.2024 10:15"_s, {0, 16}).edit,
              Edit::Accept);
    // A pasted whole date replacing the whole text is taken and selected.
    const auto pasted = formatter->isPartialStringValid(u"24.12.2025 18:00"_s, {16, 0},
                                                        u"05.01.2024 10:15"_s, {0, 16});
    EXPECT_EQ(pasted.edit, Edit::Replace);
    EXPECT_EQ(pasted.text, u"24.12.2025 18:00"_s);
    EXPECT_EQ(pasted.selection, (Range{0, 16}));
}

TEST(KXEditingDateFormatter, EmptyAndPlaceholderTextsAreAnExplicitEmptyValue)
{
    std::unique_ptr<KXDateFormatter> formatter(europeanDateFormatter());
    // Empty is a state apart from Invalid, so a field can tell a date that was cleared from one
    // that was mistyped.
    EXPECT_EQ(formatter->objectValueForString(u"").state, ValueState::Empty);
    EXPECT_EQ(formatter->objectValueForString(formatter->placeHolderString()).state,
              ValueState::Empty);
    EXPECT_EQ(formatter->objectValueForString(u"1x.01.2024 10:15").state, ValueState::Invalid);
    // The opposite direction: an invalid QDateTime is shown as the placeholder.
    EXPECT_EQ(formatter->editingStringForObjectValue(QDateTime()), formatter->placeHolderString());
}

TEST(KXEditingDateFormatter, DatesParseLenientlyAndTimesStrictly)
{
    std::unique_ptr<KXDateFormatter> formatter(europeanDateFormatter());
    // Days and months that are too large carry over. February 2024 has 29 days, so the 31st
    // becomes 2 March, and month 13 becomes January of the next year. Year 0 is still refused.
    EXPECT_EQ(formatter->dateFromString(u"31.02.2024 10:15"), utc(2024, 3, 2, 10, 15));
    EXPECT_EQ(formatter->dateFromString(u"05.13.2024 10:15"), utc(2025, 1, 5, 10, 15));
    EXPECT_FALSE(formatter->dateFromString(u"05.01.0000 10:15").isValid());

    KXTimeFormatter time;
    time.setEditingFormat(u"HH:mm"_s);
    time.setDefaultDate(utc(2024, 3, 5));
    // The text holds a time alone; the day comes from the default date.
    EXPECT_EQ(time.dateFromString(u"23:30"), utc(2024, 3, 5, 23, 30));
    EXPECT_FALSE(time.dateFromString(u"25:00").isValid());
    EXPECT_FALSE(time.dateFromString(u"10:60").isValid());
    time.setEditingFormat(u"hh:mm a"_s);
    // On the 12-hour clock 12 AM is hour 0 and 12 PM is hour 12. The symbol is matched without
    // regard to case, and hour 13 is refused rather than carried over.
    EXPECT_EQ(time.dateFromString(u"12:05 AM"), utc(2024, 3, 5, 0, 5));
    EXPECT_EQ(time.dateFromString(u"12:05 pm"), utc(2024, 3, 5, 12, 5));
    EXPECT_FALSE(time.dateFromString(u"13:05 PM").isValid());
}

TEST(KXEditingDateFormatter, EditingTextsRoundTrip)
{
    std::unique_ptr<KXDateFormatter> formatter(europeanDateFormatter());
    const QDateTime date = utc(2024, 1, 31, 10, 15);
    EXPECT_EQ(formatter->editingStringForObjectValue(date), u"31.01.2024 10:15"_s);
    EXPECT_EQ(formatter->objectValueForString(u"31.01.2024 10:15").date, date);
    // The new format applies at once to the same formatter, for writing as well as for parsing.
    formatter->setEditingFormat(u"MM/dd/yyyy hh:mm a"_s);
    EXPECT_EQ(formatter->editingStringForObjectValue(date), u"01/31/2024 10:15 AM"_s);
    EXPECT_EQ(formatter->dateFromString(u"01/31/2024 10:15 PM"), utc(2024, 1, 31, 22, 15));
}
