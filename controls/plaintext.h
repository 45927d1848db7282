#pragma once

class QLabel;
class QMessageBox;
class QString;

// Texts from files, servers, participants and users are shown as written. Qt guesses rich text
// wherever a line holds a tag, and rich text may read local files (images) and take unbounded
// layout time (nested tables), so such texts never reach a widget that guesses.
namespace plaintext {

// Rich text that shows the text as written, spaces and line breaks kept; empty for an empty
// text. For the places that take rich text or guess (tooltips, a message box's informative text).
QString asRichText(const QString& text);

// A tooltip that shows the text as written, wrapped within the eighty characters at most that Qt
// lays a tooltip out in: a run without a break opportunity longer than half of that breaks
// anywhere. A text longer than a thousand characters or twenty lines shows that much of it,
// ending in "…". Empty for an empty text. For every tooltip that shows a text from a record, a
// file or a server.
QString asToolTip(const QString& text);

// The text for a menu item, button or tab, which take "&" as the mark of a keyboard mnemonic:
// every "&" doubled, so it shows as written and binds no key.
QString asActionText(const QString& text);

// What a menu item, button or tab shows of its text: "&&" as "&", the "&" that marks a
// mnemonic not at all.
QString shownActionText(const QString& text);

// Sets the message box's text and informative text so that both show as written.
void setMessageTexts(QMessageBox& box, const QString& text, const QString& informativeText = {});

// A new label, named by the object name, that shows its text as written.
QLabel* plainLabel(const QString& objectName, const QString& text = {});

// Wraps the label's text at word boundaries within the width the layout gives it, however
// long a word of it is: a word wider than that room is cut instead of widening the window.
void wrapWithinRoom(QLabel& label);

} // namespace plaintext
