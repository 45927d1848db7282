#pragma once

#include "app/documentreviewdialogs.h"
#include "document/documentcontroller.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

class DocumentBase;
class VLDocumentWindowController;

// The application's open documents, each shown in a window of its own, and what the user is
// told about them: files that could not be opened, what an open left out, saves that failed
// in the background (a run of failed autosaves once), files of removed attachments that a save
// could not keep, and autosaved work that could not be recovered.
class DocumentSession : public QObject
{
    Q_OBJECT

public:
    // Readies a new document's window before it shows.
    using WindowPreparation = std::function<void(VLDocumentWindowController&)>;

    DocumentSession();

    DocumentController& documents() { return m_documents; }
    // Readies the window of every document before it shows, ahead of the preparation its
    // opening brings.
    void setWindowPreparation(WindowPreparation prepare) { m_prepareWindow = std::move(prepare); }
    DocumentReviewer& dialogs() { return m_dialogs; }

    // Each file opens in a window of its own, or the window of an open one comes to the front;
    // a file that cannot be opened is reported, and the others still open.
    void openFiles(const QStringList& paths);
    void openFile(const QString& path, const WindowPreparation& prepare = {});
    void newDocument();
    // Reopens every package in the autosave folder that a run cut short left behind as an
    // untitled, edited document. A package that cannot be read stays where it is and is named
    // in one message; the hidden leftovers of a save that was cut short are no documents.
    void recoverAutosavedDocuments();

private:
    // Watches the document's background saves and shows its window.
    void present(DocumentBase* document, const WindowPreparation& prepare = {});
    // A document whose autosave keeps failing is told once, and again only after an autosave
    // of it succeeded; no such notice opens while another one is shown.
    void autosaveFailed(const DocumentBase& document, const QString& reason);
    void presentSaveFailure(const DocumentBase& document, const QString& reason);

    // Documents whose present run of failed autosaves the user was told of; made before the
    // documents, which leave it as they go.
    QSet<const DocumentBase*> m_autosaveFailuresTold;
    bool m_showingAutosaveFailure = false;
    WindowPreparation m_prepareWindow;
    DocumentController m_documents;
    // Asks the controller which document owns a package.
    DocumentReviewDialogs m_dialogs;
};
