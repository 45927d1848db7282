/*
 * Shows dates in the locale's form and edits them as text, where typing rewrites the date
 * component under the caret. isPartialStringValid() finds that component by counting separators,
 * looks up its pattern in m_dateParts and replaces only that stretch. Successive digits form a run
 * tracked by m_inTyping and m_typingIndex; the typing timer or a digit in another component ends
 * it. m_dateParts must match the pattern of m_editFormatter, so both are set together.
 */
#include "kit/kxeditingdateformatter.h"

#include "kit/kxbeep.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString notADigitError = u"Input is not a digit."_s;
const QString notAlphanumericError = u"Input is not a alphanumeric character."_s;

// False for an empty text, so a deletion that leaves other text behind, and therefore has no typed
// characters, is refused.
bool allOf(const QString& text, bool (QChar::*test)() const)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [test](QChar c) { return (c.*test)(); });
}

} // namespace

KXEditingDateFormatter::KXEditingDateFormatter(bool lenient, const QString& editingFormat,
                                               QObject* parent)
    : QObject(parent)
{
    m_editFormatter.setLenient(lenient);
    setEditingFormat(editingFormat);
    m_typingTimer.setSingleShot(true);
    m_typingTimer.setInterval(typingPauseMilliseconds);
    connect(&m_typingTimer, &QTimer::timeout, this, &KXEditingDateFormatter::onTypingTimer);
}

void KXEditingDateFormatter::setEditingFormat(const QString& pattern)
{
    m_editFormatter.setPattern(pattern);
    m_dateParts = datePartsOfPattern(pattern);
}

void KXEditingDateFormatter::setDefaultDate(const QDateTime& date)
{
    m_defaultDate = date;
    m_editFormatter.setDefaultDate(date);
}

// The two locales must stay equal: AM/PM symbols taken from m_locale go into text that
// m_editFormatter parses.
void KXEditingDateFormatter::setLocale(const QLocale& locale)
{
    m_locale = locale;
    m_editFormatter.setLocale(locale);
}

// Any style but NoStyle gives the locale's short form; with both set to NoStyle the result is
// empty.
QString KXEditingDateFormatter::stringForObjectValue(const QDateTime& date) const
{
    if (!date.isValid())
        return {};
    QStringList pieces;
    if (m_dateStyle != NoStyle)
        pieces.append(m_locale.toString(date.date(), QLocale::ShortFormat));
    if (m_timeStyle != NoStyle)
        pieces.append(m_locale.toString(date.time(), QLocale::ShortFormat));
    return pieces.join(u' ');
}

QString KXEditingDateFormatter::editingStringForObjectValue(const QDateTime& date) const
{
    if (!date.isValid())
        return m_placeHolderString;
    return m_editFormatter.stringFromDate(date);
}

KXEditingDateFormatter::ObjectValue
KXEditingDateFormatter::objectValueForString(QStringView text) const
{
    // The placeholder is what editingStringForObjectValue() shows for no date, so it reads back as
    // Empty, not Invalid.
    if (text.isEmpty() || text == m_placeHolderString)
        return {ValueState::Empty, {}};
    const QDateTime date = m_editFormatter.dateFromString(text);
    return {date.isValid() ? ValueState::Value : ValueState::Invalid, date};
}

QDateTime KXEditingDateFormatter::dateFromString(QStringView text) const
{
    return m_editFormatter.dateFromString(text);
}

KXEditingDateFormatter::EditResult
KXEditingDateFormatter::isPartialStringValid(const QString& proposed, Range proposedSelection,
                                             const QString& original, Range originalSelection)
{
    m_typingTimer.stop();
    if (proposed.isEmpty() || proposed == m_placeHolderString)
        return {Edit::Accept, proposed, proposedSelection, {}};
    // A valid text exactly as long as the replaced selection, such as a whole date pasted over a
    // fully selected one, is taken as it stands and selected.
    if (proposed.size() == originalSelection.length &&
        objectValueForString(proposed).state == ValueState::Value)
        return {Edit::Replace, proposed, {0, proposed.size()}, {}};

    // The proposed caret lies behind the inserted text, so its distance from the old selection
    // start is the typed length; zero or less means a deletion.
    const qsizetype typedLength = proposedSelection.location - originalSelection.location;
    const QString typed =
        typedLength > 0 ? proposed.mid(originalSelection.location, typedLength) : QString();
    QString text = original;
    qsizetype index = 0;
    Range part = datePartRangeForLocation(originalSelection.location, &index, text);
    // The first keystroke on the placeholder starts from the default date. The index was counted
    // in the placeholder, so the range must be found again in the new text.
    if (original == m_placeHolderString) {
        text = editingStringForObjectValue(m_defaultDate);
        part = dateRangePartForPartIndex(index, text);
    }
    const QString patternPart = index < m_dateParts.size() ? m_dateParts[index] : QString();
    const QString oldPart = text.mid(part.location, part.length);

    QString newPart;
    const bool amPm = patternPart == u"a";
    if (amPm) {
        if (!allOf(typed, &QChar::isLetterOrNumber))
            return refuse(original, originalSelection, notAlphanumericError);
        newPart = amPmPartText(oldPart, typed);
    } else {
        if (!allOf(typed, &QChar::isDigit))
            return refuse(original, originalSelection, notADigitError);
        // Must come before newPart is built, or the first digit here would continue the run of
        // another component.
        if (m_typingIndex != index)
            onTypingTimer();
        // A new run starts from "0", and later digits push the oldest one out: typing 1, 2, 3 into
        // a two-digit day gives 01, 12, 23.
        newPart = m_inTyping ? oldPart.mid(1) + typed : runStartForPart(patternPart) + typed;
        m_inTyping = true;
        m_typingIndex = int(index);
        m_typingTimer.start();
    }
    text.replace(part.location, part.length, newPart);
    return {Edit::Replace, text, part, {}};
}

void KXEditingDateFormatter::onTypingTimer()
{
    m_typingTimer.stop();
    m_inTyping = false;
    m_typingIndex = -1;
}

// Adjacent separators yield no empty parts here, while the range functions below count every
// separator. The indexes agree when single separators divide both pattern and text.
QStringList KXEditingDateFormatter::datePartsOfPattern(QStringView pattern)
{
    QStringList parts;
    QString run;
    for (const QChar c : pattern) {
        if (FieldSymbolDateFormat::isSeparator(c)) {
            if (!run.isEmpty())
                parts.append(run);
            run.clear();
        } else {
            run += c;
        }
    }
    if (!run.isEmpty())
        parts.append(run);
    return parts;
}

// A location on the separator behind a component still belongs to that component: in "05.03", with
// the dot as separator, 2 gives index 0 and {0, 2}, while 3 gives index 1 and {3, 2}.
KXEditingDateFormatter::Range KXEditingDateFormatter::datePartRangeForLocation(qsizetype location,
                                                                               qsizetype* index,
                                                                               QStringView text)
{
    Range part;
    qsizetype partIndex = 0;
    for (qsizetype j = 0; j < text.size(); ++j) {
        if (FieldSymbolDateFormat::isSeparator(text[j])) {
            if (j >= location && part.length > 0)
                break;
            ++partIndex;
            part = {j + 1, 0};
        } else {
            ++part.length;
        }
    }
    if (index)
        *index = partIndex;
    return part;
}

// An index past the last component gives the last one.
KXEditingDateFormatter::Range KXEditingDateFormatter::dateRangePartForPartIndex(qsizetype index,
                                                                                QStringView text)
{
    Range part;
    qsizetype count = 0;
    for (qsizetype j = 0; j < text.size(); ++j) {
        if (FieldSymbolDateFormat::isSeparator(text[j])) {
            if (count == index)
                break;
            ++count;
            part = {j + 1, 0};
        } else {
            ++part.length;
        }
    }
    return part;
}

QString KXEditingDateFormatter::runStartForPart(const QString&) const
{
    return u"0"_s;
}

QString KXEditingDateFormatter::amPmPartText(const QString& oldPart, const QString& typed) const
{
    // A typed start of either symbol chooses that symbol; shifting the letters in as digits
    // are would give texts such as "MP" that no time has.
    for (const QString& symbol : {m_locale.amText(), m_locale.pmText()}) {
        if (symbol.startsWith(typed, Qt::CaseInsensitive))
            return symbol;
    }
    return oldPart.mid(1) + typed;
}

KXEditingDateFormatter::EditResult KXEditingDateFormatter::refuse(const QString& original,
                                                                  Range originalSelection,
                                                                  const QString& error) const
{
    kx::beep();
    return {Edit::Refuse, original, originalSelection, error};
}
