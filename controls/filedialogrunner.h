#pragma once

#include <QString>

#include <functional>

class QFileDialog;
namespace recentfolders {
enum class Kind;
}

// Runs a file dialog and tells `done` the chosen file, or an empty path when the user
// cancelled. The standard runner opens the dialog window-modal; tests answer at once.
using FileDialogRunner =
    std::function<void(QFileDialog& dialog, std::function<void(const QString& path)> done)>;

void openFileDialogWindowModal(QFileDialog& dialog, std::function<void(const QString& path)> done);

// Starts the dialog in the folder last used for its kind of file and remembers the folder of
// what the user chooses in it.
void startInRecentFolder(QFileDialog& dialog, recentfolders::Kind kind);
