#include "app/documentreviewdialogs.h"

#include "document/documentbase.h"
#include "document/vldocument.h"
#include "kit/kxerror.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

DocumentReviewDialogs::DocumentReviewDialogs(QWidget* parent)
    : m_parent(parent)
{}

DocumentReviewer::Answer DocumentReviewDialogs::reviewUnsavedDocument(DocumentBase& document)
{
    QMessageBox box(QMessageBox::Warning, document.displayName(),
                    QObject::tr("Do you want to save the changes made to the document “%1”?")
                        .arg(document.displayName()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_parent);
    box.setInformativeText(QObject::tr("Your changes will be lost if you don’t save them."));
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
    const QString extension = VLDocument::packageExtension;
    QString path = QFileDialog::getSaveFileName(m_parent, QObject::tr("Save"),
                                                QDir::home().filePath(name + u'.' + extension),
                                                u"Velmora (*."_s + extension + u')');
    if (!path.isEmpty() && !path.endsWith(u'.' + extension))
        path += u'.' + extension;
    return path;
}

void DocumentReviewDialogs::presentError(DocumentBase& document, const KXError& error)
{
    QMessageBox::warning(m_parent, document.displayName(), error.localizedDescription());
}
