#pragma once

#include "app/windowstatestore.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <utility>

class DocumentSession;
class VLDocumentWindowController;

// Window restoration in place of the platform's. The windows of titled documents, front-most
// first, with their geometry and view state, go into the window state store a moment after a
// window's restorable state changed (so that a burst of changes is written once) and when the
// application quits; a start that names no files reopens them. The last state of a window
// closed before is kept too, and its project's window takes it when the project opens again.
class WindowRestoration : public QObject
{
    Q_OBJECT

public:
    static constexpr int saveDelayMs = 1000;
    // How many closed windows' states are kept, the most recently closed.
    static constexpr int closedWindowsKept = 20;

    explicit WindowRestoration(const WindowStateStore& store);
    // Writes what is still pending.
    ~WindowRestoration() override;

    // Follows the window from now on: it stands in front, comes to the front whenever it
    // becomes active, and its changes are written.
    void addWindow(VLDocumentWindowController& window);
    // Gives the window of a project opened again the state its window closed in, if one is kept.
    void restoreClosedWindow(VLDocumentWindowController& window);
    // Runs while a write is pending.
    QTimer& saveTimer() { return m_saveTimer; }
    void saveNow();

    // Quitting closes every window. The windows open when it begins are written at once and
    // stay in the store, each updating its own entry as it closes (an untitled document saved
    // on the way joins); after a cancelled quit the windows still open are written instead.
    void beginQuit();
    void endQuit(bool quitting);

    // Opens the documents of the stored windows that still exist, back to front, each window
    // with its geometry and view state. An entry that cannot be restored opens nothing.
    void reopenWindows(DocumentSession& session);

private:
    using Entry = std::pair<const VLDocumentWindowController*, WindowState>;

    void windowStateDidChange(const VLDocumentWindowController& window);
    void windowDidBecomeMain(VLDocumentWindowController& window);
    void windowClosing(const VLDocumentWindowController& window);
    std::optional<WindowState> takeClosedWindow(const QString& path);
    QList<Entry> openWindows() const;
    void write(const QList<Entry>& windows) const;

    WindowStateStore m_store;
    // Front-most first.
    QList<QPointer<VLDocumentWindowController>> m_windows;
    QTimer m_saveTimer;
    bool m_quitting = false;
    QList<Entry> m_quitWindows;
    // The last states of closed windows of titled documents, most recently closed first.
    QList<WindowState> m_closedWindows;
};
