#pragma once

class QWidget;
class VLTaskList;

// Shows the shared activity list under the button.
void runActivityPanel(VLTaskList& tasks, QWidget* button);
