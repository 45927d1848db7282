#pragma once

class QWidget;
class VLActivityButton;
class VLTaskList;

// Shows the shared activity list under the button.
void runActivityPanel(VLTaskList& tasks, QWidget* button);
// Makes a window's activity button open the activity list, turn while tasks run and show a
// warning once some failed; the button follows the list for as long as it exists.
void connectActivityButton(VLActivityButton* button, VLTaskList& tasks);
