/*
 * Opens, creates and recovers documents through the document controller and hands each new one to
 * present(), which connects its failure signals, prepares its window and shows it. A path that is
 * already open only gets its window raised. Failed saves are reported later, by signal, while the
 * set of documents already told of and the flag for a notice on screen keep repeated autosave
 * failures from piling up messages.
 */
#include "app/documentsession.h"

#include "app/shellmessages.h"
#include "app/vldocumentwindowcontroller.h"
#include "document/documentbase.h"
#include "document/vldocument.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/processglobals.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

using shell::presentMessage;
using shell::text;

void showWindowOf(const DocumentBase& document)
{
    if (QWidget* window = VLDocumentWindowController::windowOfDocument(document)) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

} // namespace

// The dialogs keep a reference to m_documents, so that member has to stay declared ahead of
// m_dialogs. Types and reviewer are set here, before a document can be opened through the session.
DocumentSession::DocumentSession()
    : m_dialogs(m_documents)
{
    VLDocument::registerTypes(m_documents);
    m_documents.setReviewer(&m_dialogs);
}

void DocumentSession::openFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        openFile(path);
}

void DocumentSession::openFile(const QString& path, const WindowPreparation& prepare)
{
    // Asked before opening, so that one package does not get two documents. The preparation is
    // skipped here, as it is meant for new windows.
    if (const DocumentBase* open = m_documents.documentForPath(path)) {
        showWindowOf(*open);
        return;
    }
    // A package can be a folder, and its path may end in a slash. For "/work/Plan/" fileName()
    // alone would be empty; cleaned to "/work/Plan" it gives "Plan".
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    KXError error;
    DocumentBase* document = m_documents.openDocument(path, &error);
    // Domain and code are kept, while the description becomes one that names the file. The cause
    // moves to the failure reason: the original reason, or the original description when there was
    // none.
    if (!document) {
        // The document layer's error, told with the file it concerns.
        kx::presentError(KXError(
            error.domain(), error.code(),
            {{KXError::localizedDescriptionKey, text(u"DocumentNotOpenedFormat"_s).arg(name)},
             {KXError::localizedFailureReasonKey, error.localizedFailureReason().isEmpty()
                                                      ? error.localizedDescription()
                                                      : error.localizedFailureReason()}}));
        return;
    }
    // A warning does not stop the open: the document is presented after the message.
    if (!document->readWarning().isEmpty())
        presentMessage(shell::ReadWarning, document->readWarningHeadlineFormat().arg(name),
                       document->readWarning());
    present(document, prepare);
}

void DocumentSession::newDocument()
{
    present(m_documents.newDocument());
}

void DocumentSession::recoverAutosavedDocuments()
{
    // Time sorts the newest first and Reversed turns that round. Of packages changed at 9:00 and
    // 10:00, the later one is presented last, so its window is the last to be raised.
    const QDir folder(kx::applicationSupportDir() + u'/' + DocumentBase::autosaveFolderName);
    // Without QDir::Hidden: the staging folders of cut-short saves are hidden.
    const QFileInfoList leftovers =
        folder.entryInfoList({u"*."_s + VLDocument::packageExtension},
                             QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                             QDir::Time | QDir::Reversed);
    QStringList notRecovered;
    for (const QFileInfo& leftover : leftovers) {
        // The error is not asked for, since the closing message lists only file names. A failure
        // does not keep the remaining packages from being tried.
        if (DocumentBase* document =
                m_documents.reopenAutosavedDocument(leftover.absoluteFilePath(), nullptr))
            present(document);
        else
            notRecovered << leftover.fileName();
    }
    if (!notRecovered.isEmpty()) {
        presentMessage(shell::NotRecovered,
                       text(u"AutosaveNotRecoveredFormat"_s).arg(folder.absolutePath()),
                       notRecovered.join(u", "_s));
    }
}

void DocumentSession::present(DocumentBase* document, const WindowPreparation& prepare)
{
    // To be called once per document: a second call would double these connections and with them
    // the messages.
    connect(document, &DocumentBase::savingEnded, this,
            [this, document](DocumentBase::SaveOperation operation, bool succeeded,
                             const QString& reason) {
                // Failed autosaves come through autosaveFailed().
                if (operation == DocumentBase::SaveOperation::Autosave) {
                    // A successful autosave ends the run of failures, so the next failure is told
                    // again. A successful save of another kind does not.
                    if (succeeded)
                        m_autosaveFailuresTold.remove(document);
                } else if (!succeeded) {
                    presentSaveFailure(*document, reason);
                }
            });
    connect(document, &DocumentBase::autosaveFailed, this,
            [this, document](const QString& reason) { autosaveFailed(*document, reason); });
    // The pointer serves only as a key here, as the document's own part is already destroyed when
    // this signal comes. Left in the set, it could silence a later document made at the same
    // address.
    connect(document, &QObject::destroyed, this,
            [this, document] { m_autosaveFailuresTold.remove(document); });
    if (auto* project = qobject_cast<VLDocument*>(document)) {
        connect(project, &VLDocument::removedFilesLost, this,
                [this, project](const QStringList& titles, const QString& reason) {
                    // Built now, so that the queued call needs only strings and not the project,
                    // which may be gone by then. The titles A and B read “A”, “B”.
                    const QString description =
                        text(u"RemovedFilesLostFormat"_s)
                            .arg(project->displayName(), u"“"_s + titles.join(u"”, “"_s) + u"”"_s);
                    // Told once the save's outcome is applied, not from inside it.
                    QMetaObject::invokeMethod(
                        this,
                        [description, reason] {
                            presentMessage(shell::RemovedFilesLost, description, reason);
                        },
                        Qt::QueuedConnection);
                });
        // The controller is fetched after this call, which is to make it. Both preparations run
        // before the window shows; without a VLDocumentWindowController they are skipped.
        project->makeWindowControllers();
        auto* window = dynamic_cast<VLDocumentWindowController*>(project->controller());
        if (window && m_prepareWindow)
            m_prepareWindow(*window);
        if (window && prepare)
            prepare(*window);
    }
    showWindowOf(*document);
}

void DocumentSession::autosaveFailed(const DocumentBase& document, const QString& reason)
{
    // The alert runs an event loop of its own, in which the next autosave may fail too.
    if (m_showingAutosaveFailure || m_autosaveFailuresTold.contains(&document))
        return;
    // Marked before the alert, whose event loop can bring the same failure again. A failure of
    // another document during the alert is dropped unmarked, so its next failure can still be
    // told.
    m_autosaveFailuresTold.insert(&document);
    const QScopedValueRollback showing(m_showingAutosaveFailure, true);
    presentSaveFailure(document, reason);
}

void DocumentSession::presentSaveFailure(const DocumentBase& document, const QString& reason)
{
    presentMessage(shell::SaveFailed, text(u"DocumentNotSavedFormat"_s).arg(document.displayName()),
                   reason);
}
