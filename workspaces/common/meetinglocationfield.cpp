/*
 * Adapts an autosizing text field in its height, its Return key and the signals it sends.
 * intrinsicContentSize() measures an empty field itself and leaves the rest to the base class,
 * while minimumSizeHint() repeats the height of sizeHint(). Text changes and focus losses run
 * through the base class first and are then announced.
 */
#include "workspaces/common/meetinglocationfield.h"

#include "kit/kxstring.h"

#include <QKeyEvent>

using namespace Qt::Literals::StringLiterals;

MeetingLocationField::MeetingLocationField(bool returnBreaksLine, QWidget* parent)
    : RWAutosizingTextField(parent)
    , m_returnBreaksLine(returnBreaksLine)
{
    setWraps(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// An empty field is one line high.
QSizeF MeetingLocationField::intrinsicContentSize() const
{
    if (!kx::isNullOrEmpty(toPlainText()))
        return RWAutosizingTextField::intrinsicContentSize();
    // Margin and frame count at top and bottom: a document margin of 4, a frame of 1 and a font
    // height of 16 give 26.
    const qreal margins = 2 * (document()->documentMargin() + frameWidth());
    return {qreal(width()), QFontMetricsF(font()).height() + margins};
}

QSize MeetingLocationField::minimumSizeHint() const
{
    return {RWAutosizingTextField::minimumSizeHint().width(), sizeHint().height()};
}

void MeetingLocationField::textDidChange()
{
    RWAutosizingTextField::textDidChange();
    emit textEdited();
}

void MeetingLocationField::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Return with Alt held still goes to the base class, even where Return breaks the line.
    if (m_returnBreaksLine && isReturn && !(event->modifiers() & Qt::AltModifier)) {
        insertPlainText(u"\n"_s);
        return;
    }
    RWAutosizingTextField::keyPressEvent(event);
}

// A completion list opening takes the focus for a moment without ending the edit.
void MeetingLocationField::focusOutEvent(QFocusEvent* event)
{
    RWAutosizingTextField::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        emit editingFinished();
}
