#pragma once

#include <memory>

class QMessageBox;
class QWidget;

// The alert that asks, on quitting, what becomes of unfinished background tasks: its buttons
// Wait, Abort Tasks and Cancel answer VLTaskQuitRule's Wait, AbortTasks and Cancel.
std::unique_ptr<QMessageBox> makeActiveTasksAlert(QWidget* parent = nullptr);
// The answer of the alert's clicked button; Cancel when none was clicked.
int activeTasksAlertAnswer(const QMessageBox& alert);
// Shows the alert over the active window until the user answers.
int runActiveTasksAlert();
