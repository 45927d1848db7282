#pragma once

#include <optional>

class QString;
class QWidget;

// What the application does with a text field, whatever its class: a line edit (an editable
// combo box's among them), a plain or rich text edit, or such an edit shown scaled in a graphics
// view, whose scene has the focus. Read-only fields and other widgets are no text fields, and
// every call on them does nothing.
namespace textfields {

bool isTextField(QWidget* widget);

// The field's plain text; empty for no text field.
QString text(QWidget* field);
void selectAll(QWidget* field);

// Where the caret stands and where the selection, if any, began.
struct Caret
{
    int anchor = 0;
    int position = 0;
    bool operator==(const Caret&) const = default;
};
std::optional<Caret> caret(QWidget* field);
// Positions past the end of the text go to its end.
void setCaret(QWidget* field, const Caret& caret);

// The field's own typing, undone or redone apart from the document's changes.
enum class UndoDirection { Undo, Redo };
bool canUndo(QWidget* field, UndoDirection direction);
void undo(QWidget* field, UndoDirection direction);

} // namespace textfields
