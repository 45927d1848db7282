#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QVariantMap>

// What a later start needs to show a document's window as it was.
struct WindowState
{
    QString documentPath;
    // The window's area without its frame, as it shows when neither maximised nor minimised.
    QRect geometry;
    bool maximized = false;
    // The window controller's view state.
    QVariantMap viewState;

    bool operator==(const WindowState&) const = default;
};

// The windows of the last run, front-most first, in a JSON file of the application-data folder:
// an object whose "windows" array holds one object per window with "path" (a string),
// "geometry" ("x", "y", "width", "height" as integers, "maximized" as a boolean) and
// "VLViewState" (the view state: maps, strings, numbers, booleans, and integer lists for index
// sets). "closedWindows" holds, in the same form, the last state of windows closed before, most
// recently closed first, for when their projects open again. Reading checks the kind of every
// value: an entry with anything missing or of another kind is left out, and unreadable bytes
// give no entries.
class WindowStateStore
{
public:
    static const QString viewStateKey;

    explicit WindowStateStore(const QString& filePath);
    // "Window State.json" in the application-data folder.
    static QString defaultFilePath();

    // The windows to reopen.
    QList<WindowState> read() const;
    QList<WindowState> readClosed() const;
    // Replaces the file as a whole; false when it could not be written. Values of the view
    // state of other kinds are left out.
    bool write(const QList<WindowState>& windows, const QList<WindowState>& closed = {}) const;

private:
    QList<WindowState> readEntries(const QString& key) const;

    QString m_filePath;
};
