#pragma once

#include "kit/notificationcenter.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class DVUndoManager;
class FileWrapper;
class KXError;
class QTimer;
class SavedVersion;

// A document as the application opens, edits and saves it: its file, type and name, an undo
// manager whose groups make it edited, safe saving of its package, and a 60 second autosave.
// Subclasses read a file and hand over the wrapper tree to be written. The tree is taken on
// the document's thread; compressing and writing it run on a worker while the document goes
// on, and the outcome is applied back on the document's thread. A titled document autosaves
// into its own package; what the person saved stays the saved version (SavedVersion), to which
// Revert and closing without saving return, and the document stays edited until it is saved.
class DocumentBase : public QObject
{
    Q_OBJECT

public:
    static const QString autosaveFolderName;
    static constexpr int autosaveIntervalMs = 60 * 1000;

    enum class SaveOperation { Save, SaveAs, SaveTo, Autosave };
    Q_ENUM(SaveOperation)
    enum class ChangeKind { Done, Undone, Redone, Cleared };

    explicit DocumentBase(QObject* parent = nullptr);
    ~DocumentBase() override;

    // The file the document was read from or saved to; empty while it is untitled.
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }
    bool isUntitled() const { return m_filePath.isEmpty(); }
    QString fileType() const { return m_fileType; }
    void setFileType(const QString& type) { m_fileType = type; }
    // The file's name without extension, a name given by the controller to an untitled
    // document, or "Untitled".
    virtual QString displayName() const;
    void setDisplayName(const QString& name) { m_displayName = name; }
    // Where an untitled document was last autosaved; empty before its first autosave.
    QString autosavedContentsPath() const { return m_autosavedContentsPath; }

    // Edited while the changes done since the last save are not undone again; autosaving
    // does not change that.
    bool isDocumentEdited() const { return m_changeCount != m_savedChangeCount; }
    void updateChangeCount(ChangeKind kind);
    DVUndoManager& undoManager() const { return *m_undoManager; }

    // Reads the file as the document's contents; on failure the document keeps no file path.
    bool readFromPath(const QString& path, const QString& type, KXError* error);
    // Reads an autosaved copy that a run cut short left behind: the document stays untitled
    // and edited, and goes on autosaving into that copy until it is saved elsewhere or closed.
    bool readFromAutosavedContents(const QString& path, const QString& type, KXError* error);
    // Takes over the saved version of the package that a run cut short kept beside it, whose
    // last autosave the package holds and the document has read: the document is edited, and
    // Revert and closing without saving go back to the saved version.
    void adoptSavedVersion(std::unique_ptr<SavedVersion> savedVersion);
    // What the last read left out of the file or could not use, for the user to be told; empty
    // when nothing.
    QString readWarning() const { return m_readWarning; }
    // What happened, for the headline over readWarning(): a text whose %1 is the document's name.
    QString readWarningHeadlineFormat() const { return m_readWarningHeadlineFormat; }
    // Save and revert need a file path; Save As moves the document to the path; Save To writes a
    // copy and changes nothing else. A failure keeps the previous file and the edited state.
    // Each waits until the package is written.
    bool save(KXError* error);
    bool saveAs(const QString& path, KXError* error);
    bool saveCopy(const QString& path, KXError* error);
    // Takes the contents and returns while a worker writes them; savingEnded() tells the
    // outcome. A save started while another runs waits for that one first. False with the
    // error when the contents could not be taken.
    bool saveInBackground(SaveOperation operation, const QString& path, KXError* error);
    bool isSaving() const { return m_writing != nullptr; }
    // Waits for a save running in the background and applies its outcome; false with its
    // error when it failed, true when it succeeded or none was running.
    bool waitForSaving(KXError* error);
    // Reads the saved version again, which the package becomes once more, and forgets the
    // changes and their undo steps. A failure keeps the document and its package as they were.
    bool revert(KXError* error);
    // In place for a titled document, whose saved version is kept first; an untitled one goes
    // into the autosave folder of the application-data folder. Does nothing when nothing
    // changed since the last autosave.
    bool autosave(KXError* error);
    // What the timer runs every minute: an autosave in the background, unless one is running
    // or the person is being asked about the document (a hold, or an alert or sheet of its
    // window), in which case the next minute's autosave catches up.
    void autosaveOnSchedule();
    // Holds the timer's autosave while it lives, such as while the person decides what
    // becomes of the document's changes.
    class AutosaveHold
    {
    public:
        explicit AutosaveHold(DocumentBase& document);
        ~AutosaveHold();
        AutosaveHold(const AutosaveHold&) = delete;
        AutosaveHold& operator=(const AutosaveHold&) = delete;

    private:
        DocumentBase& m_document;
    };
    // Waits for a running save and gives up what was autosaved and not saved: a titled
    // document's package becomes its saved version again, an untitled document's autosaved
    // copy is removed. Then stops the autosave timer. Always closes: when the saved version
    // cannot be put back, the package keeps the last autosave and the answer is false with an
    // error that says so.
    bool close(KXError* error);
    // Takes into the document the edits its windows still hold apart, before its unsaved
    // changes are reviewed or autosaved for good.
    virtual void commitPendingEdits() {}

Q_SIGNALS:
    void editedChanged(bool edited);
    // After a save in the background ended and its outcome was applied.
    void savingEnded(DocumentBase::SaveOperation operation, bool succeeded, const QString& reason);
    void autosaveFailed(const QString& reason);

protected:
    // Reads the file; a failure must leave the document's contents as they were.
    virtual bool readFromFile(const QString& path, const QString& type, KXError* error) = 0;
    // Whether one of the document's windows asks the person something (an alert or a sheet).
    virtual bool isAskingThePerson() const { return false; }
    void setReadWarning(const QString& headlineFormat, const QString& warning)
    {
        m_readWarningHeadlineFormat = headlineFormat;
        m_readWarning = warning;
    }
    // The tree that the safe writer puts at the path, on a worker thread: nothing may change
    // it once it is handed over (a snapshot of the document's own tree). Null with the error
    // when it fails.
    virtual std::shared_ptr<FileWrapper> fileWrapperOfType(const QString& type, KXError* error) = 0;
    // Right after fileWrapperOfType(): what the worker does before it writes that tree, such as
    // keeping files that the written package leaves out. It runs on the worker and must only
    // use what it holds. Nothing by default.
    virtual std::function<void()> workBeforeWriting() { return {}; }
    // Back on the document's thread after the tree has been written at the path; for every
    // operation but SaveTo, the path is the document's package from now on.
    virtual void didWrite(const QString& path, SaveOperation operation, const FileWrapper& tree);
    // The extension of autosaved copies, without dot.
    virtual QString autosavingFileExtension() const = 0;

private:
    struct Writing;

    bool write(const QString& path, SaveOperation operation, KXError* error);
    bool startWriting(const QString& path, SaveOperation operation, bool inBackground,
                      KXError* error);
    // Where an autosave goes now; empty when there is nothing to autosave.
    QString autosavePath();
    // Whether writing at the path replaces a titled document's package with anything but a
    // save, so that the version the person saved is kept meanwhile.
    bool replacesSavedPackage(const QString& path, SaveOperation operation) const;
    void applyWriting(std::unique_ptr<Writing> writing);
    // Takes over the saved version that the writing kept, unless its package is still the
    // saved version (the writing failed before it marked the package), in which case it goes;
    // and the one that a failed save did not replace.
    void takeVersionKeptBy(Writing& writing);
    void undoManagerDidCloseGroup(const Notification& notification);
    void removeAutosavedContents();
    // Edited by contents that the autosave holds already: what was read from an autosave.
    void markEditedAsAutosaved();
    void setChangeCounts(qint64 changeCount, qint64 savedChangeCount);

    QString m_filePath;
    QString m_fileType;
    QString m_displayName;
    QString m_autosavedContentsPath;
    QString m_readWarning;
    QString m_readWarningHeadlineFormat;
    // The saved state is unreachable (-1) once a new change is done after undoing past it.
    qint64 m_changeCount = 0;
    qint64 m_savedChangeCount = 0;
    // Counts every change, undo and redo, so that autosave can tell whether anything moved.
    quint64 m_editGeneration = 0;
    quint64 m_autosavedGeneration = 0;
    // The save whose package a worker is writing; null when none runs.
    std::unique_ptr<Writing> m_writing;
    quint64 m_writingSerial = 0;
    // Kept while the package holds an autosave instead of what the person saved.
    std::unique_ptr<SavedVersion> m_savedVersion;
    int m_autosaveHolds = 0;
    std::unique_ptr<DVUndoManager> m_undoManager;
    std::unique_ptr<QTimer> m_autosaveTimer;
    ObserverToken m_didCloseGroup;
    ObserverToken m_didUndo;
    ObserverToken m_didRedo;
};
