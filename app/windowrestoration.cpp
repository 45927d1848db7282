/*
 * Follows the open document windows through their signals and turns changes into delayed writes to
 * the store. Windows enter the list in addWindow and move to its front on becoming main; a change
 * restarts the timer, and saveNow writes the list together with the closed windows' states. From
 * beginQuit on, a captured list of entries stands in for the live windows, which disappear as they
 * close. A later start reads the entries back in reopenWindows.
 */
#include "app/windowrestoration.h"

#include "app/documentsession.h"
#include "app/vldocumentwindowcontroller.h"
#include "document/vldocument.h"

#include <QFileInfo>

WindowRestoration::WindowRestoration(const WindowStateStore& store)
    : m_store(store)
    , m_closedWindows(store.readClosed())
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &WindowRestoration::saveNow);
}

WindowRestoration::~WindowRestoration()
{
    if (m_saveTimer.isActive())
        saveNow();
}

void WindowRestoration::addWindow(VLDocumentWindowController& window)
{
    // Deleted windows leave null pointers in the list; they are cleared out here, and openWindows
    // skips those that remain.
    m_windows.removeIf([](const auto& closed) { return closed.isNull(); });
    m_windows.prepend(&window);
    // The lambdas may hold a plain reference because Qt drops these connections when the window,
    // their sender, is destroyed.
    connect(&window, &VLDocumentWindowController::restorableStateInvalidated, this,
            [this, &window] { windowStateDidChange(window); });
    connect(&window, &VLDocumentWindowController::didBecomeMain, this,
            [this, &window] { windowDidBecomeMain(window); });
    connect(&window, &VLDocumentWindowController::windowClosing, this,
            [this, &window] { windowClosing(window); });
    m_saveTimer.start();
}

void WindowRestoration::restoreClosedWindow(VLDocumentWindowController& window)
{
    // The kept state leaves the list even when the check below rejects it.
    const std::optional<WindowState> state = takeClosedWindow(window.document().filePath());
    if (state && VLDocumentWindowController::canRestoreViewState(state->viewState))
        window.restoreState(*state);
}

std::optional<WindowState> WindowRestoration::takeClosedWindow(const QString& path)
{
    for (qsizetype index = 0; index < m_closedWindows.size(); ++index) {
        if (!path.isEmpty() && m_closedWindows.at(index).documentPath == path)
            return m_closedWindows.takeAt(index);
    }
    return std::nullopt;
}

void WindowRestoration::windowClosing(const VLDocumentWindowController& window)
{
    const WindowState state = window.restorableState();
    if (state.documentPath.isEmpty())
        return;
    // Dropping an older entry first keeps one state per path. With 20 kept, closing a window of a
    // 21st path pushes out the one closed longest ago.
    takeClosedWindow(state.documentPath);
    m_closedWindows.prepend(state);
    if (m_closedWindows.size() > closedWindowsKept)
        m_closedWindows.resize(closedWindowsKept);
}

void WindowRestoration::windowStateDidChange(const VLDocumentWindowController& window)
{
    if (!m_quitting) {
        m_saveTimer.start();
        return;
    }
    // During a quit the captured entries change in memory until the next saveNow. The pointer in
    // an entry is merely compared, so it may outlast its window. A window added after beginQuit
    // has no entry and changes nothing here.
    for (Entry& entry : m_quitWindows) {
        if (entry.first == &window)
            entry.second = window.restorableState();
    }
}

void WindowRestoration::windowDidBecomeMain(VLDocumentWindowController& window)
{
    m_windows.removeAll(&window);
    m_windows.prepend(&window);
    windowStateDidChange(window);
}

QList<WindowRestoration::Entry> WindowRestoration::openWindows() const
{
    QList<Entry> open;
    for (const QPointer<VLDocumentWindowController>& window : m_windows) {
        if (window)
            open.append({window.data(), window->restorableState()});
    }
    return open;
}

void WindowRestoration::write(const QList<Entry>& windows) const
{
    QList<WindowState> titled;
    for (const Entry& entry : windows) {
        if (!entry.second.documentPath.isEmpty())
            titled << entry.second;
    }
    m_store.write(titled, m_closedWindows);
}

void WindowRestoration::saveNow()
{
    // An early call also covers the pending write, so the timer must not fire for it again.
    m_saveTimer.stop();
    write(m_quitting ? m_quitWindows : openWindows());
}

void WindowRestoration::beginQuit()
{
    m_quitting = true;
    m_quitWindows = openWindows();
    saveNow();
}

void WindowRestoration::endQuit(bool quitting)
{
    // After a completed quit the flag stays set, so this last write and any later one use the
    // captured entries instead of a list emptied by closing windows. A cancelled quit clears the
    // flag first, and the live windows are written.
    if (!quitting) {
        m_quitting = false;
        m_quitWindows.clear();
    }
    saveNow();
}

void WindowRestoration::reopenWindows(DocumentSession& session)
{
    const QList<WindowState> windows = m_store.read();
    // The list is front-most first, so going backwards opens the front-most window last, on top of
    // the others.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        const WindowState& state = *it;
        if (!QFileInfo::exists(state.documentPath) ||
            !VLDocumentWindowController::canRestoreViewState(state.viewState))
            continue;
        // The window reopens as it was when the application quit.
        takeClosedWindow(state.documentPath);
        session.openFile(state.documentPath, [&state](VLDocumentWindowController& window) {
            window.restoreState(state);
        });
    }
}
