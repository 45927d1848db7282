#pragma once

#include "controls/filedialogrunner.h"

#include <functional>
#include <memory>

class QString;
class QWidget;
class VLDocument;
class VLMeetingEntry;

namespace vlentrychangelog {

// Empties the entry's change log for good, outside undo; the entry and the document count as
// changed, so that the emptied log is saved, and "VLEntryPropsDidChanged" with the key
// "changeLog" tells the views that show the entry. Every place that clears a log clears it
// through this.
void clearChangeLog(VLDocument& document, const std::shared_ptr<VLMeetingEntry>& entry);

// Asks over the window whether the log is to be saved before it is cleared: "Yes" runs save
// (which clears only after a successful write), "No" runs clear, "Cancel" nothing.
void askBeforeClearing(QWidget& window, std::function<void()> save, std::function<void()> clear);

// A window-modal save dialog over the window for a CSV file proposed under the name; `done`
// learns the chosen path, empty when the user cancelled.
void runCsvSaveDialog(QWidget& window, const FileDialogRunner& runner, const QString& proposedName,
                      std::function<void(const QString& path)> done);

} // namespace vlentrychangelog
