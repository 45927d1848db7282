#include "app/documentsession.h"

#include "document/documentbase.h"
#include "document/vldocument.h"
#include "kit/kxerror.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

DocumentSession::DocumentSession(QWidget* window)
    : m_window(window)
    , m_reviewer(window)
{
    VLDocument::registerTypes(m_documents);
    m_documents.setReviewer(&m_reviewer);
    window->installEventFilter(this);
}

void DocumentSession::openStartupFiles(const QStringList& files)
{
    for (const QString& file : files) {
        KXError error;
        DocumentBase* document = m_documents.openDocument(file, &error);
        if (!document) {
            QMessageBox::warning(m_window, QFileInfo(file).fileName(),
                                 error.localizedDescription());
            continue;
        }
        if (!document->readWarning().isEmpty())
            QMessageBox::warning(m_window, QFileInfo(file).fileName(), document->readWarning());
        reportFailedSaves(document);
    }
    if (files.isEmpty())
        reportFailedSaves(m_documents.newDocument());
    if (!m_documents.documents().isEmpty())
        m_window->setWindowTitle(m_documents.documents().constLast()->displayName());
}

void DocumentSession::reportFailedSaves(DocumentBase* document)
{
    connect(document, &DocumentBase::savingEnded, m_window,
            [this, document](DocumentBase::SaveOperation, bool succeeded, const QString& reason) {
                if (!succeeded)
                    QMessageBox::warning(m_window, document->displayName(), reason);
            });
}

bool DocumentSession::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close &&
        !m_documents.reviewUnsavedDocumentsAndQuit()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
