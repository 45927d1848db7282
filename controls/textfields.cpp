/*
 * Offers one set of text operations over line edits and the two multi-line editor classes. Each
 * call resolves the field anew, first through lineEditOf() and then through editorOf(), and does
 * nothing or returns an empty value when both give null. QTextEdit and QPlainTextEdit share no
 * base class with a document or a text cursor, so documentOf(), cursorOf() and setCursorOf()
 * choose between them. No state is kept between calls.
 */
#include "controls/textfields.h"

#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace textfields {

namespace {

QLineEdit* lineEditOf(QWidget* field)
{
    auto* line = qobject_cast<QLineEdit*>(field);
    // A combo box is not a line edit itself, so its inner one is taken. A box that cannot be
    // edited leaves line null and so counts as no text field.
    if (auto* box = qobject_cast<QComboBox*>(field); box && box->isEditable())
        line = box->lineEdit();
    return line && !line->isReadOnly() ? line : nullptr;
}

// A text editor shown scaled through a graphics view has the focus in the view's scene.
QWidget* editorOf(QWidget* field)
{
    if (auto* view = qobject_cast<QGraphicsView*>(field)) {
        QGraphicsItem* focused = view->scene() ? view->scene()->focusItem() : nullptr;
        // QGraphicsItem is no QObject, so qobject_cast cannot be used. A null focus item passes
        // through the cast as null.
        auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(focused);
        // The embedded widget goes through the same tests, so a read-only editor inside the view
        // is refused, and a line edit there gives null.
        return proxy ? editorOf(proxy->widget()) : nullptr;
    }
    if (auto* edit = qobject_cast<QTextEdit*>(field))
        return edit->isReadOnly() ? nullptr : edit;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(field))
        return edit->isReadOnly() ? nullptr : edit;
    return nullptr;
}

QTextDocument* documentOf(QWidget* editor)
{
    if (auto* edit = qobject_cast<QTextEdit*>(editor))
        return edit->document();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(editor))
        return edit->document();
    return nullptr;
}

// Needs an editor that came from editorOf(): whatever is not a QTextEdit is cast to QPlainTextEdit
// unchecked.
QTextCursor cursorOf(QWidget* editor)
{
    if (auto* edit = qobject_cast<QTextEdit*>(editor))
        return edit->textCursor();
    return static_cast<QPlainTextEdit*>(editor)->textCursor();
}

// textCursor() hands out a copy, so a moved cursor or new selection takes effect only once it is
// set back here.
void setCursorOf(QWidget* editor, const QTextCursor& cursor)
{
    if (auto* edit = qobject_cast<QTextEdit*>(editor))
        edit->setTextCursor(cursor);
    else
        static_cast<QPlainTextEdit*>(editor)->setTextCursor(cursor);
}

} // namespace

bool isTextField(QWidget* widget)
{
    return lineEditOf(widget) || editorOf(widget);
}

QString text(QWidget* field)
{
    if (QLineEdit* line = lineEditOf(field))
        return line->text();
    QWidget* editor = editorOf(field);
    return editor ? documentOf(editor)->toPlainText() : QString();
}

void selectAll(QWidget* field)
{
    if (QLineEdit* line = lineEditOf(field)) {
        line->selectAll();
    } else if (QWidget* editor = editorOf(field)) {
        QTextCursor cursor = cursorOf(editor);
        cursor.select(QTextCursor::Document);
        setCursorOf(editor, cursor);
    }
}

std::optional<Caret> caret(QWidget* field)
{
    if (QLineEdit* line = lineEditOf(field)) {
        const int position = line->cursorPosition();
        // Handled first because selectionStart() and selectionEnd() give -1 without a selection.
        if (!line->hasSelectedText())
            return Caret{position, position};
        const int start = line->selectionStart();
        const int end = line->selectionEnd();
        // The line edit tells the two ends but not which came first, so the anchor is the end
        // where the caret is not. For a selection from 1 to 4, a caret at 4 gives anchor 1, and a
        // caret at 1 gives anchor 4.
        return Caret{position == start ? end : start, position};
    }
    if (QWidget* editor = editorOf(field)) {
        const QTextCursor cursor = cursorOf(editor);
        return Caret{cursor.anchor(), cursor.position()};
    }
    return std::nullopt;
}

void setCaret(QWidget* field, const Caret& caret)
{
    if (QLineEdit* line = lineEditOf(field)) {
        const int length = int(line->text().size());
        const int anchor = std::clamp(caret.anchor, 0, length);
        const int position = std::clamp(caret.position, 0, length);
        // The signed length carries the direction: anchor 4 and position 1 become setSelection(4,
        // -3), which selects 1 to 4 and leaves the caret at 1.
        if (anchor == position)
            line->setCursorPosition(position);
        else
            line->setSelection(anchor, position - anchor);
    } else if (QWidget* editor = editorOf(field)) {
        QTextCursor cursor = cursorOf(editor);
        // characterCount() includes the final paragraph separator. For "abc" it is 4, and the last
        // valid position is 3.
        const int end = documentOf(editor)->characterCount() - 1;
        // The first call moves anchor and position together, and the second moves only the
        // position, so the order decides which end is the anchor.
        cursor.setPosition(std::clamp(caret.anchor, 0, end));
        cursor.setPosition(std::clamp(caret.position, 0, end), QTextCursor::KeepAnchor);
        setCursorOf(editor, cursor);
    }
}

bool canUndo(QWidget* field, UndoDirection direction)
{
    const bool undo = direction == UndoDirection::Undo;
    if (QLineEdit* line = lineEditOf(field))
        return undo ? line->isUndoAvailable() : line->isRedoAvailable();
    QWidget* editor = editorOf(field);
    const QTextDocument* text = editor ? documentOf(editor) : nullptr;
    return text && (undo ? text->isUndoAvailable() : text->isRedoAvailable());
}

void undo(QWidget* field, UndoDirection direction)
{
    const bool undo = direction == UndoDirection::Undo;
    if (QLineEdit* line = lineEditOf(field)) {
        undo ? line->undo() : line->redo();
    } else if (QWidget* editor = editorOf(field)) {
        QTextDocument* text = documentOf(editor);
        undo ? text->undo() : text->redo();
    }
}

} // namespace textfields
