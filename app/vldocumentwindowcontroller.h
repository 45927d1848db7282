#pragma once

#include "document/documentbase.h"
#include "document/documentwindowcontroller.h"

#include <QObject>
#include <QPointer>

class DocumentReviewer;
class QWidget;
class VLDocument;
class VLWindow;

// The window of one project document: the document's name with the edited mark as its title,
// the commands of the document (save, revert, undo) for the main menu, and a close button that
// asks for the document's review. The workspaces come into the window later; until then it has
// no view state and no layout of its own to give the display configuration.
class VLDocumentWindowController : public QObject, public DocumentWindowController
{
    Q_OBJECT

public:
    VLDocumentWindowController(VLDocument& document, DocumentReviewer& dialogs);
    ~VLDocumentWindowController() override;

    VLDocument& document() const { return m_document; }
    VLWindow* window() const;
    // The controller whose window is the window, or null.
    static VLDocumentWindowController* ofWindow(const QWidget* window);
    // The window that shows the document, or null.
    static QWidget* windowOfDocument(const DocumentBase& document);

    // Closes the window once the document's review agrees.
    void closeWindow();
    // Saving an untitled document asks where, as Save As does; a failure is shown.
    void saveDocument();
    void saveDocumentAs();
    void saveDocumentCopy();
    // A titled document with changes goes back to its saved state once the user agrees.
    bool canRevertDocument() const;
    void revertDocument();
    enum class UndoDirection { Undo, Redo };
    // The focused text field undoes or redoes its typing first, then the document its changes.
    bool canUndo(UndoDirection direction) const;
    void undo(UndoDirection direction);
    // The document's title for the step; empty for the text field's.
    QString undoTitle(UndoDirection direction) const;

    QVariantMap viewState() const override;
    void setViewState(const QVariantMap& viewState) override;
    void updateDisplayConfig() override;
    void displayConfigDidChange() override;

Q_SIGNALS:
    // The user asked to close the window; the document decides after its review.
    void closeRequested(VLDocument* document);

private:
    void updateTitle();
    void saveInBackground(DocumentBase::SaveOperation operation, const QString& path);
    QWidget* focusedTextField() const;

    VLDocument& m_document;
    DocumentReviewer& m_dialogs;
    // Deleted once its close event has returned.
    QPointer<VLWindow> m_window;
};
