#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Tells, in a window-modal alert over the window, which files were left out of what the user
// asked for (attachments whose files are missing or could not be written), each by its name.
// No names, no alert. A message given replaces the standard one above the names.
void presentFilesLeftOut(QWidget* window, const QStringList& fileNames,
                         const QString& message = {});
