#pragma once

class QWidget;

namespace kx {

// The text field shows the name the program gave a record it has just made. Its whole text is
// selected as it takes the keyboard, at once when it has it, so that typing replaces the name
// (a click then puts the caret where it points). The mark lasts until that focus, and counts
// only while the field still shows the name: a field that shows another record's text by then
// keeps its caret.
void selectNewNameWhenFocused(QWidget& field);

} // namespace kx
