#pragma once

#include <QString>

#include <functional>

class QFileDialog;

// Runs a file dialog and tells `done` the chosen file, or an empty path when the user
// cancelled. The standard runner opens the dialog window-modal; tests answer at once.
using FileDialogRunner =
    std::function<void(QFileDialog& dialog, std::function<void(const QString& path)> done)>;

void openFileDialogWindowModal(QFileDialog& dialog, std::function<void(const QString& path)> done);
