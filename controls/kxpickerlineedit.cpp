/*
 * Lets the user edit a date one part at a time on top of a plain line edit. Stepping, emptying and
 * pasting build a whole new text and set it; typed characters go through the line edit first and
 * then to onTextEdited, where the formatter accepts, replaces or refuses the result. For that
 * comparison event() records the text and selection before each key or mouse event is handled. The
 * stored value stays as it was during all this: it changes in setObjectValue and in commitEditing,
 * which Return and the loss of focus call.
 */
#include "controls/kxpickerlineedit.h"

#include "controls/kitcolors.h"
#include "controls/kithooks.h"
#include "kit/kxcalendar.h"
#include "kit/processglobals.h"
#include "kit/strings.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// How the up and down arrow keys step a part, chosen by the letters of its pattern.
enum class StepUnit { None, Year, Quarter, Month, Week, Day, HalfDay, Hour, Minute, Second };

// The tests run in order and the first hit decides, so a pattern with letters of two units steps
// the earlier one. Case matters: "MM" steps the month and "mm" the minute. A pattern without a
// known letter, such as an empty one, gives None.
StepUnit stepUnitOfPattern(const QString& pattern)
{
    auto has = [&pattern](QStringView letters) {
        return std::any_of(letters.begin(), letters.end(),
                           [&pattern](QChar c) { return pattern.contains(c); });
    };
    if (has(u"G"))
        return StepUnit::None; // there is only the one era of the Gregorian calendar in reach
    if (has(u"y"))
        return StepUnit::Year;
    if (has(u"qQ"))
        return StepUnit::Quarter;
    if (has(u"MLI"))
        return StepUnit::Month;
    if (has(u"wW"))
        return StepUnit::Week;
    if (has(u"dD"))
        return StepUnit::Day;
    if (has(u"F"))
        return StepUnit::None;
    if (has(u"Eec"))
        return StepUnit::Day;
    if (has(u"a"))
        return StepUnit::HalfDay;
    if (has(u"hHKk"))
        return StepUnit::Hour;
    if (has(u"m"))
        return StepUnit::Minute;
    if (has(u"s"))
        return StepUnit::Second;
    return StepUnit::None;
}

QDateTime steppedDate(const QDateTime& date, StepUnit unit, int direction)
{
    KXCalendar::DateComponents step;
    switch (unit) {
    // The date comes back unchanged, so the caller writes the same moment again and no beep
    // sounds.
    case StepUnit::None:
        return date;
    case StepUnit::Second:
        return date.addSecs(direction);
    case StepUnit::Year:
        step.years = direction;
        break;
    case StepUnit::Quarter:
        step.months = 3 * direction;
        break;
    case StepUnit::Month:
        step.months = direction;
        break;
    case StepUnit::Week:
        step.days = 7 * direction;
        break;
    case StepUnit::Day:
        step.days = direction;
        break;
    case StepUnit::HalfDay:
        step.hours = 12 * direction;
        break;
    case StepUnit::Hour:
        step.hours = direction;
        break;
    case StepUnit::Minute:
        step.minutes = direction;
        break;
    }
    return kx::sharedCalendar().dateByAddingComponents(date, step);
}

// True for the plain delete keys and for the platform's shortcuts that delete a word or a line;
// they all empty the whole field.
bool isDeletion(QKeyEvent* event)
{
    return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
           event->matches(QKeySequence::DeleteStartOfWord) ||
           event->matches(QKeySequence::DeleteEndOfWord) ||
           event->matches(QKeySequence::DeleteEndOfLine) ||
           event->matches(QKeySequence::DeleteCompleteLine);
}

} // namespace

KXPickerLineEdit::KXPickerLineEdit(KXEditingDateFormatter* formatter, QWidget* parent)
    : QLineEdit(parent)
    , m_formatter(formatter)
{
    kx::installSystemBeep();
    // The field owns the formatter from here on, so it must not be null or shared with another
    // owner.
    m_formatter->setParent(this);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // textEdited reports user edits and not setText(), so text set by the code does not come back
    // through onTextEdited.
    connect(this, &QLineEdit::textEdited, this, &KXPickerLineEdit::onTextEdited);
}

void KXPickerLineEdit::setObjectValue(const QDateTime& value)
{
    // The fields are the wall-clock time whatever zone the date came in; nothing converts them.
    m_value =
        value.isValid() ? QDateTime(value.date(), value.time(), QTimeZone::utc()) : QDateTime();
    // With the focus in the field, this replaces whatever was typed and selects the first part
    // again. No signal goes out in either case.
    if (isEditing())
        showEditingText(m_value);
    else
        refreshDisplay();
}

void KXPickerLineEdit::setIsMultiple(bool multiple)
{
    m_isMultiple = multiple;
    setPlaceholderText(multiple ? Strings::text(u"LocalizeableStrings"_s, u"Multiple"_s)
                                : QString());
    update();
}

KXPickerLineEdit::Range KXPickerLineEdit::datePartRangeForLocation(qsizetype location,
                                                                   qsizetype* index) const
{
    // Without the focus no part exists: the range is {-1, 0} and the index 0, so callers that act
    // on the index check isEditing() themselves.
    if (!isEditing()) {
        if (index)
            *index = 0;
        return {-1, 0};
    }
    return KXEditingDateFormatter::datePartRangeForLocation(location, index, text());
}

KXPickerLineEdit::Range KXPickerLineEdit::dateRangePartForPartIndex(qsizetype index) const
{
    if (!isEditing())
        return {-1, 0};
    return KXEditingDateFormatter::dateRangePartForPartIndex(index, text());
}

void KXPickerLineEdit::selectDatePart(qsizetype index)
{
    // The part is looked up in the text now shown, so new text has to be set before this is
    // called.
    const Range part = KXEditingDateFormatter::dateRangePartForPartIndex(index, text());
    m_applying = true;
    setSelection(int(part.location), int(part.length));
    m_applying = false;
}

void KXPickerLineEdit::selectPriorDatePart()
{
    qsizetype index = 0;
    // The start of the selection tells which part is current. From the first part there is nowhere
    // to go and the selection stays; selectNextDatePart stops at the last part in the same way.
    datePartRangeForLocation(currentSelection().location, &index);
    if (isEditing() && index >= 1)
        selectDatePart(index - 1);
}

void KXPickerLineEdit::selectNextDatePart()
{
    qsizetype index = 0;
    datePartRangeForLocation(currentSelection().location, &index);
    if (isEditing() && index < m_formatter->dateParts().size() - 1)
        selectDatePart(index + 1);
}

void KXPickerLineEdit::stepDatePart(int direction)
{
    if (!isEditing())
        return;
    qsizetype index = 0;
    datePartRangeForLocation(currentSelection().location, &index);
    // value() gives an empty pattern for an index past the end, which steps nothing.
    const QString pattern = m_formatter->dateParts().value(index);
    // Stepping starts from what is typed, not from the stored value. Half-typed text or the
    // placeholder may not parse; then the value is used, and without one the subclass's start
    // date.
    QDateTime date = m_formatter->dateFromString(text());
    if (!date.isValid())
        date = m_value.isValid() ? m_value : stepStartDate();
    const QDateTime stepped = steppedDate(date, stepUnitOfPattern(pattern), direction);
    // Years outside 1 to 9999 have no four-digit text to edit.
    if (!stepped.isValid() || stepped.date().year() < 1 || stepped.date().year() > 9999) {
        kx::beep();
        return;
    }
    applyEditorText(m_formatter->editingStringForObjectValue(stepped), {});
    // Setting the text dropped the selection. Selecting the same index again lets repeated presses
    // step the same part, and the change is announced only after text and selection are both in
    // place.
    selectDatePart(index);
    editorTextDidChange();
}

void KXPickerLineEdit::showEditingText(const QDateTime& date)
{
    applyEditorText(m_formatter->editingStringForObjectValue(date), {});
    selectDatePart(0);
}

int KXPickerLineEdit::widestTextWidth() const
{
    // Both the display text and the editing text are measured for each month, because the field
    // switches between them as the focus comes and goes.
    const QFontMetrics metrics(font());
    int widest = std::max(metrics.horizontalAdvance(placeholderText()),
                          metrics.horizontalAdvance(m_formatter->placeHolderString()));
    // Month names and day periods differ in width; the 28th at 23:58 has every number at its
    // widest.
    for (int month = 1; month <= 12; ++month) {
        const QDateTime date(QDate(2026, month, 28), QTime(23, 58), QTimeZone::utc());
        widest =
            std::max({widest, metrics.horizontalAdvance(m_formatter->stringForObjectValue(date)),
                      metrics.horizontalAdvance(m_formatter->editingStringForObjectValue(date))});
    }
    return widest;
}

QSize KXPickerLineEdit::minimumSizeHint() const
{
    // Polishing first makes sure that the style's font is the one measured.
    ensurePolished();
    // The line edit's own margins around its text: two pixels at each side and the cursor.
    constexpr int lineEditMargins = 2 * 2 + 1;
    const QMargins text = textMargins();
    const QMargins contents = contentsMargins();
    const QSize inside(widestTextWidth() + lineEditMargins + text.left() + text.right() +
                           contents.left() + contents.right(),
                       QLineEdit::minimumSizeHint().height());
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The style adds its frame to the width; the height it returns is dropped in favour of the
    // line edit's own.
    const QSize framed = style()->sizeFromContents(QStyle::CT_LineEdit, &option, inside, this);
    return {framed.width(), QLineEdit::minimumSizeHint().height()};
}

QSize KXPickerLineEdit::sizeHint() const
{
    return QLineEdit::sizeHint().expandedTo(minimumSizeHint());
}

void KXPickerLineEdit::commitEditing()
{
    // This sets the value and leaves the text alone. insertNewline and focusOutEvent rewrite the
    // text from the value afterwards, which is how rejected text disappears.
    const auto parsed = m_formatter->objectValueForString(text());
    switch (parsed.state) {
    case KXEditingDateFormatter::ValueState::Value:
        m_value = parsed.date;
        break;
    case KXEditingDateFormatter::ValueState::Empty:
        m_value = QDateTime();
        break;
    case KXEditingDateFormatter::ValueState::Invalid:
        kx::beep();
        break;
    }
}

void KXPickerLineEdit::refreshDisplay()
{
    m_applying = true;
    setText(m_formatter->stringForObjectValue(m_value));
    m_applying = false;
    updateTextColour();
}

void KXPickerLineEdit::cancelOperation()
{
    // The edits have not touched the value, so showing it again undoes them; the focus stays here.
    showEditingText(m_value);
}

void KXPickerLineEdit::insertNewline()
{
    commitEditing();
    // The action goes out before the text is written, so a value that a listener sets in response
    // is the one shown.
    emit action();
    showEditingText(m_value);
}

bool KXPickerLineEdit::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // Taken before the line edit handles the event, because afterwards the old text is gone
        // and onTextEdited could neither compare with it nor restore it.
        m_textBefore = text();
        m_selectionBefore = currentSelection();
        break;
    case QEvent::ShortcutOverride:
        // The field's own commands come before any shortcut of the window.
        if (isEditing()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
                key->matches(QKeySequence::Paste) || key->key() == Qt::Key_Escape) {
                // Accepting the override makes Qt send the key on as an ordinary key press, which
                // keyPressEvent then handles.
                event->accept();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}

void KXPickerLineEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        incDatePart();
        return;
    case Qt::Key_Down:
        decDatePart();
        return;
    case Qt::Key_Left:
        selectPriorDatePart();
        return;
    case Qt::Key_Right:
        selectNextDatePart();
        return;
    case Qt::Key_Escape:
        cancelOperation();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        insertNewline();
        return;
    default:
        break;
    }
    if (isDeletion(event)) {
        emptyField();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copyValue();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        // Cutting leaves both the text and the clipboard as they are.
        kx::beep();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteValue();
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return; // the part-wise edits have no undo of their own
    const QString typed = event->text();
    // A separator moves on to the next part and is not inserted.
    if (typed.size() == 1 && FieldSymbolDateFormat::isSeparator(typed[0])) {
        selectNextDatePart();
        return;
    }
    // If the key changes the text, onTextEdited runs inside this call and has moved m_textBefore
    // on by the time it returns.
    QLineEdit::keyPressEvent(event);
    // Keys that only moved the caret (Home, End) leave a whole part selected too.
    if (text() == m_textBefore)
        snapSelection();
}

void KXPickerLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // This follows the base class, which may select the whole text when the focus arrives by Tab;
    // the first part has to win.
    showEditingText(m_value);
}

void KXPickerLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A deferred end leaves text and value untouched and sends no action.
    if (!shouldEndEditing())
        return;
    commitEditing();
    refreshDisplay();
    emit action();
}

void KXPickerLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A click leaves a bare caret and a drag may cover several parts; both become the one part at
    // the start of the selection.
    snapSelection();
}

void KXPickerLineEdit::emptyField()
{
    // The placeholder becomes real text here, with its first two characters selected. The value
    // stays until editing ends, so Escape can still bring it back.
    applyEditorText(placeholderWhileEditing(), {0, 2});
    editorTextDidChange();
}

void KXPickerLineEdit::copyValue()
{
    if (m_value.isValid())
        QApplication::clipboard()->setText(text());
}

void KXPickerLineEdit::pasteValue()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    const auto parsed = m_formatter->objectValueForString(data->text());
    // The pasted text has to give a date as a whole; text that counts as empty beeps as well. A
    // valid date is rewritten in the editing form, whatever form it was pasted in.
    if (parsed.state != KXEditingDateFormatter::ValueState::Value) {
        kx::beep();
        return;
    }
    applyEditorText(m_formatter->editingStringForObjectValue(parsed.date), {0, 2});
    editorTextDidChange();
}

void KXPickerLineEdit::onTextEdited(const QString& proposed)
{
    if (m_applying)
        return;
    const Range proposedSelection{cursorPosition(), 0};
    // The line edit has already taken the change, so the formatter gets the text after it and the
    // recorded text before it.
    const auto result = m_formatter->isPartialStringValid(proposed, proposedSelection, m_textBefore,
                                                          m_selectionBefore);
    switch (result.edit) {
    case KXEditingDateFormatter::Edit::Accept:
        updateTextColour();
        break;
    case KXEditingDateFormatter::Edit::Replace:
        applyEditorText(result.text, result.selection);
        break;
    case KXEditingDateFormatter::Edit::Refuse:
        // Restores what was there before the key and returns without announcing a change.
        applyEditorText(m_textBefore, m_selectionBefore);
        return;
    }
    // A further edit within the same event has to be compared with this text, not with the older
    // one.
    m_textBefore = text();
    m_selectionBefore = currentSelection();
    editorTextDidChange();
}

void KXPickerLineEdit::applyEditorText(const QString& newText, Range selection)
{
    m_applying = true;
    setText(newText);
    // The selection follows the text because setText() clears it.
    setSelection(int(selection.location), int(selection.length));
    m_applying = false;
    updateTextColour();
}

void KXPickerLineEdit::updateTextColour()
{
    QPalette palette = this->palette();
    // While editing, the placeholder is ordinary text, so the line edit would not grey it by
    // itself.
    const bool placeholder = isEditing() && text() == placeholderWhileEditing();
    palette.setColor(QPalette::Text,
                     placeholder ? KitColors::disabledControlText() : KitColors::controlText());
    setPalette(palette);
}

KXPickerLineEdit::Range KXPickerLineEdit::currentSelection() const
{
    if (hasSelectedText())
        return {selectionStart(), selectionLength()};
    return {cursorPosition(), 0};
}

void KXPickerLineEdit::snapSelection()
{
    if (m_applying || !isEditing())
        return;
    const Range selection = currentSelection();
    // Selecting everything is allowed to stand; an empty field does not count as that.
    if (selection.length == text().size() && selection.length > 0)
        return;
    const Range part =
        KXEditingDateFormatter::datePartRangeForLocation(selection.location, nullptr, text());
    if (part == selection)
        return;
    m_applying = true;
    setSelection(int(part.location), int(part.length));
    m_applying = false;
}
