#pragma once

class VLActivityListView;

// How screen readers read the activity list: a list, also as a table of one column, whose
// items are named by the tasks' titles and described by their status, each holding its cancel
// or restart button, named by what it does and pressed as a click does.
namespace vlactivitylistaccessible {

// Installs the list's interface; calling it again does nothing more.
void install();
// Tells screen readers that the keyboard moved within the list, to a row or to its button.
void focusDidMove(VLActivityListView& list);

} // namespace vlactivitylistaccessible
