#pragma once

#include <QStringList>

class QWidget;

// Tells, in a window-modal alert over the window, which files were left out of what the user
// asked for (attachments whose files are missing or could not be written), each by its name.
// No names, no alert.
void presentFilesLeftOut(QWidget* window, const QStringList& fileNames);
