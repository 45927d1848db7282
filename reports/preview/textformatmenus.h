#pragma once

#include <functional>

class KXPrintTokenTextView;
class QMenu;
class QWidget;

// The formatting menus of a header or footer text being edited. Their items act on the editor
// `currentEditor` answers when they are chosen, and do nothing while no text is edited.
using CurrentTextEditor = std::function<KXPrintTokenTextView*()>;

// "Font": bold, italic and underline switch over the selection, bigger and smaller step its
// size by a point.
QMenu* makeFontMenu(CurrentTextEditor currentEditor, QWidget* parent);
// "Text": the four paragraph alignments.
QMenu* makeTextMenu(CurrentTextEditor currentEditor, QWidget* parent);
