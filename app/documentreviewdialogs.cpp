/*
 * Puts questions about one document to the user in modal dialogs over its window and hands the
 * answer back to the caller. Nothing is saved here: a review returns the chosen button as an
 * Answer, the save dialog only a path, with an empty one for a cancelled dialog. The save dialog
 * carries refusalToSaveAt() as its check, which asks the document controller who owns a package.
 * The dialogs run nested event loops, so other events are handled while a question stands.
 */
#include "app/documentreviewdialogs.h"

#include "app/savedocumentdialog.h"
#include "app/shellmessages.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/plaintext.h"
#include "document/documentbase.h"
#include "document/documentcontroller.h"
#include "document/vldocument.h"
#include "kit/kxerror.h"
#include "kit/recentfolders.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

using namespace Qt::Literals::StringLiterals;

namespace {

// The document's window, brought to the front so that the user sees what a question is about.
QWidget* frontWindowOf(const DocumentBase& document)
{
    // Null when the document has no window; the dialog then opens without a parent.
    QWidget* window = VLDocumentWindowController::windowOfDocument(document);
    if (window) {
        window->raise();
        window->activateWindow();
    }
    return window;
}

} // namespace

DocumentReviewDialogs::DocumentReviewDialogs(const DocumentController& documents)
    : m_documents(documents)
{}

DocumentReviewer::Answer DocumentReviewDialogs::reviewUnsavedDocument(DocumentBase& document)
{
    QMessageBox box(QMessageBox::Warning, document.displayName(), {},
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    frontWindowOf(document));
    plaintext::setMessageTexts(
        box,
        QObject::tr("Do you want to save the changes made to the document “%1”?")
            .arg(document.displayName()),
        QObject::tr("Your changes will be lost if you don’t save them."));
    // Escape and the box's close button count as Cancel, as Qt picks that button for them, so
    // dismissing the question never discards changes.
    switch (box.exec()) {
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::DontSave;
    default:
        return Answer::Cancel;
    }
}

QString DocumentReviewDialogs::savePathForDocument(DocumentBase& document)
{
    QString name = document.displayName();
    if (auto* project = qobject_cast<VLDocument*>(&document))
        name = project->proposedSaveName(name);
    const QDir folder(recentfolders::folderFor(recentfolders::Kind::Projects));
    // The check may hold the document by reference because the dialog does not outlive this call.
    SaveDocumentDialog dialog(
        frontWindowOf(document), folder.filePath(name + u'.' + VLDocument::packageExtension),
        [this, &document](const QString& path) { return refusalToSaveAt(document, path); });
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // The folder itself: a package is a folder too, when it is replaced.
    recentfolders::remember(recentfolders::Kind::Projects,
                            QFileInfo(dialog.chosenPath()).absolutePath());
    return dialog.chosenPath();
}

bool DocumentReviewDialogs::waitWhileSaving(DocumentBase& document)
{
    // A save that ends this soon shows nothing.
    constexpr int progressDelayMs = 400;
    if (!document.isSaving())
        return true;
    // A range from 0 to 0 makes the bar a busy indicator, as the length of the save is not known.
    QProgressDialog progress(QObject::tr("Saving “%1”…").arg(document.displayName()),
                             QObject::tr("Cancel"), 0, 0,
                             VLDocumentWindowController::windowOfDocument(document));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelayMs);
    progress.setValue(0);
    QEventLoop loop;
    // Whichever comes first, the end of the save or Cancel, ends the wait.
    QObject::connect(&document, &DocumentBase::savingEnded, &loop, &QEventLoop::quit);
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    loop.exec();
    // True means that the save ended, not that it succeeded. Cancel gives up only the waiting;
    // nothing here stops the save.
    return !progress.wasCanceled();
}

QString DocumentReviewDialogs::refusalToSaveAt(const DocumentBase& document,
                                               const QString& path) const
{
    // An empty result allows the path. That covers a package no open document owns and the
    // document's own, so saving over itself is not refused.
    const DocumentBase* owner = m_documents.documentForPath(path);
    if (!owner || owner == &document)
        return {};
    return shell::text(u"DocumentOpenInAnotherWindowFormat"_s).arg(owner->displayName());
}

void DocumentReviewDialogs::presentError(DocumentBase& document, const KXError& error)
{
    QMessageBox box(QMessageBox::Warning, document.displayName(), {}, QMessageBox::Ok,
                    frontWindowOf(document));
    plaintext::setMessageTexts(box, error.localizedDescription());
    box.exec();
}
