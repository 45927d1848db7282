/*
 * Turns KXDateTime values into text and back and handles typing into a fixed-width mask.
 * updateEditMask() derives the mask, its length and the separator positions from the locale table
 * and the editing pattern; caret movement, selection and parsing rely on these cached values, so
 * they must be rebuilt together. Formatting a value also records it in m_curDate, whose time a
 * date-only parse borrows, and editingStringForDate() clears the m_changed flag that the next edit
 * sets.
 */
#include "kit/kxdatetimeformatter.h"

#include "kit/kxbeep.h"
#include "kit/kxdatearithmetic.h"
#include "kit/kxdatepattern.h"
#include "kit/kxlocaletable.h"
#include "kit/strings.h"

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString invalidDateError = u"Kein gueltiges Datum"_s;

// Minutes alone do not count as a time; a case-blind test for "%m" would also match the month's
// %M.
bool patternHasTime(const QString& pattern)
{
    return pattern.contains(u"%I", Qt::CaseInsensitive) ||
           pattern.contains(u"%H", Qt::CaseInsensitive);
}

} // namespace

KXDateTimeFormatter::KXDateTimeFormatter(const QString& dateFormat, const QVariantMap* table)
    : m_table(table)
    , m_editingFormat(dateFormat)
    , m_displayFormat(dateFormat)
{
    updateEditMask();
}

// A caller's table is held by pointer and must outlive the formatter. It is looked up on each
// call, but the mask fields keep what updateEditMask() last read.
const QVariantMap& KXDateTimeFormatter::table() const
{
    return m_table ? *m_table : kx::dateTimeFormats();
}

void KXDateTimeFormatter::setEditingFormat(const QString& pattern)
{
    m_editingFormat = pattern;
    updateEditMask();
}

void KXDateTimeFormatter::updateEditMask()
{
    const QVariantMap& formats = table();
    m_dateOrder = formats.value(kx::KXDateOrderKey).toInt();
    m_dateSeparator = formats.value(kx::KXDateSeparatorKey).toString();
    m_timeSeparator = formats.value(kx::KXTimeSeparatorKey).toString();
    m_amDesignation = formats.value(kx::KXAMDesignationKey).toString();
    m_pmDesignation = formats.value(kx::KXPMDesignationKey).toString();
    m_hasFormatTime = patternHasTime(m_editingFormat);
    // A missing KXTimeFormatKey entry also reads as 0 and so selects the 12-hour form.
    m_12Hour = m_hasFormatTime && formats.value(kx::KXTimeFormatKey).toInt() == 0;

    const QString maskKey = u"KXDateEditMask"_s + kx::KXConvertFromDateOrderings(m_dateOrder);
    m_editMask =
        Strings::text(u"LocalizeableStrings"_s, maskKey).arg(m_dateSeparator, m_dateSeparator);
    const bool yearFirst = m_dateOrder == 2;
    // The offsets assume a ten-character date with one-character separators. -1 marks an unused
    // slot.
    m_separatorPos = {yearFirst ? 4 : 2, yearFirst ? 7 : 5, -1, -1, -1};
    if (m_hasFormatTime) {
        m_editMask +=
            u' ' +
            Strings::text(u"LocalizeableStrings"_s, u"KXTimeEditMask"_s).arg(m_timeSeparator);
        m_separatorPos[2] = 10;
        m_separatorPos[3] = 13;
        m_separatorPos[4] = 13;
    }
    if (m_12Hour) {
        // The size must be read before the append: a 16-character mask puts the space at 16 and
        // the AM/PM symbol at 17.
        m_separatorPos[4] = m_editMask.size();
        m_editMask +=
            u' ' + QString(std::max(m_amDesignation.size(), m_pmDesignation.size()), u'_');
    }
    m_validLength = m_editMask.size();
}

QString KXDateTimeFormatter::stringForDate(KXDateTime value)
{
    m_curDate = value;
    if (value == kx::nullDate)
        return {};
    return kx::formatDateTime(value, m_displayFormat, &table());
}

// Starts a new round of editing. While m_changed stays false, objectValueForString() can tell a
// default time that was merely shown from one that was typed.
QString KXDateTimeFormatter::editingStringForDate(KXDateTime value)
{
    m_changed = false;
    m_curDate = value;
    if (value == kx::nullDate) {
        if (m_defaultTime == kx::nullDate)
            return m_editMask;
        return kx::formatDateTime(m_defaultTime, m_editingFormat, &table());
    }
    return kx::formatDateTime(value, m_editingFormat, &table());
}

KXDateTimeFormatter::ParseResult KXDateTimeFormatter::objectValueForString(QStringView text) const
{
    if (text.isEmpty() || text == m_editMask)
        return {true, kx::nullDate, {}};
    // Tests characters, not their order. An underscore left over in the AM/PM part is outside the
    // set and makes the text invalid before any parsing.
    QString allowed = u"0123456789 "_s + m_dateSeparator;
    if (m_hasFormatTime)
        allowed += m_timeSeparator;
    if (m_12Hour)
        allowed += m_amDesignation + m_pmDesignation;
    const bool onlyAllowed = std::all_of(text.begin(), text.end(), [&allowed](QChar c) {
        return allowed.contains(c, Qt::CaseInsensitive);
    });
    KXDateTime value =
        onlyAllowed ? kx::dateTimeFromString(text, m_editingFormat, &table()) : kx::nullDate;
    if (value == kx::nullDate)
        return {false, kx::nullDate, invalidDateError};
    // A date-only pattern carries no time of day, so it is taken from the value last shown, or
    // from the default time if that was null.
    if (!m_hasFormatTime) {
        const KXDateTime timeSource = m_curDate != kx::nullDate ? m_curDate : m_defaultTime;
        if (timeSource != kx::nullDate)
            value += kx::minutesSinceMidnight(timeSource);
    }
    // An untouched default means no value. With a default of 510 (2000-01-01 08:30), no current
    // value and a date-only pattern, the text parses to 0, the time adds 510, and the match gives
    // nullDate; after an edit 510 is returned.
    if (value == m_defaultTime && !m_changed)
        value = kx::nullDate;
    return {true, value, {}};
}

bool KXDateTimeFormatter::isSeparatorPosition(qsizetype position) const
{
    return std::find(m_separatorPos.begin(), m_separatorPos.end(), position) !=
           m_separatorPos.end();
}

// Walks off a separator in the given direction, stopping at the ends, then clamps into the mask.
// From 2 in a day-first mask, direction 1 leads to 3 and -1 to 1.
qsizetype KXDateTimeFormatter::stepOverSeparators(qsizetype position, int direction) const
{
    while (position > 0 && position < m_validLength - 1 && isSeparatorPosition(position))
        position += direction;
    return std::clamp<qsizetype>(position, 0, std::max<qsizetype>(m_validLength - 1, 0));
}

KXDateTimeFormatter::EditResult KXDateTimeFormatter::isPartialStringValid(const QString& proposed,
                                                                          const QString& original,
                                                                          Range originalSelection,
                                                                          bool backwardDeletion)
{
    m_changed = true;
    const qsizetype caret = originalSelection.location;
    const qsizetype last = m_validLength - 1;
    if (proposed.size() >= 2)
        return {original, originalSelection, false};
    if (proposed.isEmpty()) {
        if (originalSelection.length >= m_validLength)
            return {m_editMask, {0, 1}, false};
        QString text = original;
        // Deletion puts the mask character back instead of shortening the text, so later positions
        // do not shift. Backspace at 3 in a day-first mask restores 3, then passes the separator
        // at 2 and stops at 1.
        if (caret < m_validLength && caret < text.size())
            text[caret] = m_editMask[caret];
        const int direction = backwardDeletion ? -1 : 1;
        const qsizetype next = stepOverSeparators(caret + direction, direction);
        return {text, {next, 1}, false};
    }

    const QChar typed = proposed[0];
    if (caret >= m_validLength) {
        kx::beep();
        return {original, {last, 1}, true};
    }
    // Finds the separator at or after the caret and returns the position behind it. In
    // "01.02.2024" a dot typed at 0 gives 3; at 6 none is left, and the character goes on to the
    // tests below.
    auto pastNext = [&](const QString& separator) -> std::optional<qsizetype> {
        const qsizetype found = original.indexOf(separator, caret);
        if (separator.isEmpty() || found < 0 || found >= m_validLength)
            return std::nullopt;
        return std::min(found + 1, last);
    };
    std::optional<qsizetype> jump;
    if (typed == u' ')
        jump = pastNext(u" "_s);
    else if (QString(typed) == m_dateSeparator)
        jump = pastNext(m_dateSeparator);
    else if (m_hasFormatTime && QString(typed) == m_timeSeparator)
        jump = pastNext(m_timeSeparator);
    if (jump)
        return {original, {*jump, 1}, false};

    if (m_12Hour && caret >= amPmStart())
        return typeAmPm(typed, original, caret);
    // 15 is the last digit position of a date with hours and minutes. A digit typed on the
    // separator at 2 overwrites 3 and moves the caret to 4.
    if (caret <= 15 && typed.isDigit()) {
        const qsizetype position = stepOverSeparators(caret, 1);
        QString text = original;
        text[position] = typed;
        return {text, {stepOverSeparators(position + 1, 1), 1}, false};
    }
    kx::beep();
    return {original, originalSelection, true};
}

// Completes a symbol from its typed start, trying AM first. With "PM" and a two-character mask
// part, "p" at 17 fills in "PM" and moves to 18; a shorter symbol is padded from the mask. Text
// matching neither symbol is kept as typed.
KXDateTimeFormatter::EditResult KXDateTimeFormatter::typeAmPm(QChar typed, const QString& original,
                                                              qsizetype caret) const
{
    const qsizetype start = amPmStart();
    const QString soFar = original.mid(start, caret - start) + typed;
    const QString mask = m_editMask.mid(start);
    for (const QString& symbol : {m_amDesignation, m_pmDesignation}) {
        if (symbol.startsWith(soFar, Qt::CaseInsensitive)) {
            const QString part = QString(symbol + mask).left(mask.size());
            return {
                original.left(start) + part, {std::min(caret + 1, m_validLength - 1), 1}, false};
        }
    }
    const QString part = QString(soFar + mask.mid(soFar.size())).left(mask.size());
    return {original.left(start) + part, {std::min(caret + 1, m_validLength - 1), 1}, false};
}

KXDateTimeFormatter::Range KXDateTimeFormatter::selectionRangeForProposedRange(Range proposed) const
{
    const qsizetype location = proposed.location;
    if (isSeparatorPosition(location))
        return proposed;
    // Each separator before the location moves the start behind it: in a 16-character mask
    // location 12 gives {11, 2}, and 14 falls through the loop to {14, 2}.
    qsizetype start = 0;
    for (const qsizetype separator : m_separatorPos) {
        if (separator < 0)
            continue;
        if (location < separator)
            return {start, separator - start};
        start = std::max(start, separator + 1);
    }
    return {start, m_hasFormatTime ? m_validLength - start : 4};
}

KXDateTimeFormatter::Range KXDateTimeFormatter::selectionRangeForDatePart(DatePart part) const
{
    switch (m_dateOrder) {
    case 0: // month-day-year
        return part == Month ? Range{0, 2} : part == Day ? Range{3, 2} : Range{6, 4};
    case 2: // year-month-day
        return part == Year ? Range{0, 4} : part == Month ? Range{5, 2} : Range{8, 2};
    default: // day-month-year
        return part == Day ? Range{0, 2} : part == Month ? Range{3, 2} : Range{6, 4};
    }
}

KXDateTimeFormatter::DatePart KXDateTimeFormatter::firstDatePart() const
{
    return m_dateOrder == 0 ? Month : m_dateOrder == 2 ? Year : Day;
}

KXDateTimeFormatter::DatePart KXDateTimeFormatter::datePartGreaterThanDatePart(DatePart part) const
{
    // The parts in the order the mask shows them.
    const std::array<DatePart, 3> order = m_dateOrder == 0   ? std::array{Month, Day, Year}
                                          : m_dateOrder == 2 ? std::array{Year, Month, Day}
                                                             : std::array{Day, Month, Year};
    // The modulo wraps around: in day-month-year, Year is followed by Day.
    const auto at = std::find(order.begin(), order.end(), part) - order.begin();
    return order[(at + 1) % 3];
}

KXDateTimeFormatter::DatePart KXDateTimeFormatter::datePartLessThanDatePart(DatePart part) const
{
    // Two steps forward in a cycle of three equal one step back.
    return datePartGreaterThanDatePart(datePartGreaterThanDatePart(part));
}

// Looks only at the location; a separator or time position belongs to no part and gives Day.
KXDateTimeFormatter::DatePart KXDateTimeFormatter::datePartForSelectedRange(Range range) const
{
    for (const DatePart part : {Day, Month, Year}) {
        const Range r = selectionRangeForDatePart(part);
        if (range.location >= r.location && range.location < r.location + r.length)
            return part;
    }
    return Day;
}
