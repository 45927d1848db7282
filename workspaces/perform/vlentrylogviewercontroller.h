#pragma once

#include "controls/filedialogrunner.h"
#include "kit/notificationcenter.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QTableView;
class QToolButton;
class RWFilterField;
class RWFooterView;
class VLDocument;
class VLEntryLogTableModel;
class VLMeetingEntry;

// The window of one entry's change log: the records newest first, sortable by each column,
// narrowed by a filter text, saved as a CSV file and cleared. One window exists per entry
// object (entries of two projects may share a uid); it closes when its document goes and
// when its entry leaves the project (deleted, its addition undone, the project read anew),
// letting go of its records, which the entry may not outlive.
class VLEntryLogViewerController : public QWidget
{
    Q_OBJECT

public:
    // A clear within this time after a save from the window asks nothing.
    static constexpr qint64 clearWithoutAskingMs = 10'000;

    // Shows the entry's window, made when it has none (placed over the window of `over`),
    // and brings it to the front.
    static VLEntryLogViewerController* showLogForEntry(VLDocument& document,
                                                       const std::shared_ptr<VLMeetingEntry>& entry,
                                                       const QWidget* over);
    // The open window of the entry, or null.
    static VLEntryLogViewerController* windowForEntry(const VLMeetingEntry* entry);

    ~VLEntryLogViewerController() override;

    std::shared_ptr<VLMeetingEntry> entry() const { return m_entry.lock(); }
    QTableView& tableView() const { return *m_tableView; }
    RWFilterField& filterField() const { return *m_filterField; }
    RWFooterView& footerView() const { return *m_footerView; }
    const VLEntryLogTableModel& model() const { return *m_model; }
    std::optional<QDateTime> lastSaveDate() const { return m_lastSaveDate; }
    void setFileDialogRunner(FileDialogRunner runner);

    // Saves the log as a CSV file the user chooses.
    void saveLog();
    // Clears the log, asking first unless it was saved from here moments ago.
    void clearLog();
    // Lists the records whose search text holds the filter text, from the whole log.
    void onFilterChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Escape closes the window.
    void keyPressEvent(QKeyEvent* event) override;
    // A closed window is the entry's no more: the next show makes a fresh one.
    void closeEvent(QCloseEvent* event) override;

private:
    VLEntryLogViewerController(VLDocument& document, std::shared_ptr<VLMeetingEntry> entry);
    // Runs the save dialog and writes the log; `saved` runs only after a successful write.
    void runSave(std::function<void()> saved);
    void clearNow();
    // The footer draws while the rows do not fit.
    void updateFooter();
    void forget();
    // Checked after every undo step, undo and redo.
    bool entryIsInProject() const;
    void closeForGoneEntry();

    QPointer<VLDocument> m_document;
    std::weak_ptr<VLMeetingEntry> m_entry;
    std::optional<QDateTime> m_lastSaveDate;
    FileDialogRunner m_fileDialogRunner = openFileDialogWindowModal;
    VLEntryLogTableModel* m_model;
    QLabel* m_lblEntryLabel;
    QLabel* m_lblEntryNumber;
    QLabel* m_lblEntryData;
    RWFilterField* m_filterField;
    QTableView* m_tableView;
    RWFooterView* m_footerView;
    QToolButton* m_btnSavelog;
    QToolButton* m_btnClearLog;
    std::vector<ObserverToken> m_undoObservers;
};
