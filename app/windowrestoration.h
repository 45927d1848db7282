#pragma once

#include "app/windowstatestore.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <utility>

class DocumentSession;
class VLDocumentWindowController;

// Window restoration in place of the platform's. The windows of titled documents, front-most
// first, with their geometry and view state, go into the window state store a moment after a
// window's restorable state changed (so that a burst of changes is written once) and when the
// application quits; a start that names no files reopens them.
class WindowRestoration : public QObject
{
    Q_OBJECT

public:
    static constexpr int saveDelayMs = 1000;

    explicit WindowRestoration(const WindowStateStore& store);
    // Writes what is still pending.
    ~WindowRestoration() override;

    // Follows the window from now on: it stands in front, comes to the front whenever it
    // becomes active, and its changes are written.
    void addWindow(VLDocumentWindowController& window);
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
    void reopenWindows(DocumentSession& session) const;

private:
    using Entry = std::pair<const VLDocumentWindowController*, WindowState>;

    void windowStateDidChange(const VLDocumentWindowController& window);
    void windowDidBecomeMain(VLDocumentWindowController& window);
    QList<Entry> openWindows() const;
    void write(const QList<Entry>& windows) const;

    WindowStateStore m_store;
    // Front-most first.
    QList<QPointer<VLDocumentWindowController>> m_windows;
    QTimer m_saveTimer;
    bool m_quitting = false;
    QList<Entry> m_quitWindows;
};
