/*
 * Settles the package path itself when the user confirms the dialog. The name gets its suffix
 * first, then the target check and the replace question follow in that order. A no at either of
 * those leaves the dialog open, and only a path that passes is kept for the caller.
 */
#include "app/savedocumentdialog.h"

#include "app/shellmessages.h"
#include "controls/plaintext.h"
#include "document/vldocument.h"

#include <QDir>
#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

SaveDocumentDialog::SaveDocumentDialog(QWidget* parent, const QString& proposedPath,
                                       TargetCheck check)
    : QFileDialog(parent, shell::text(u"SaveDocumentTitle"_s), proposedPath)
    , m_check(std::move(check))
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(VLDocument::packageExtension);
    setNameFilter(shell::text(u"VelmoraProjectsFilterName"_s) + u" (*."_s +
                  VLDocument::packageExtension + u')');
    selectFile(proposedPath);
}

void SaveDocumentDialog::accept()
{
    // Without a trailing slash the suffix joins the name: "Plans/" becomes "Plans.velmora", not
    // "Plans/.velmora".
    QString path = QDir::cleanPath(selectedFiles().value(0));
    if (path.isEmpty())
        return;
    const QString extension = u'.' + VLDocument::packageExtension;
    if (!path.endsWith(extension, Qt::CaseInsensitive))
        path += extension;
    if (const QString refusal = m_check ? m_check(path) : QString(); !refusal.isEmpty()) {
        showRefusal(refusal);
        return;
    }
    if (QFileInfo::exists(path) && !confirmReplacing(path))
        return;
    m_chosenPath = path;
    // Goes past QFileDialog::accept(), which would open an existing package as a folder instead of
    // ending the dialog.
    QDialog::accept();
}

bool SaveDocumentDialog::confirmReplacing(const QString& path)
{
    QMessageBox question(QMessageBox::Warning, windowTitle(), {},
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    plaintext::setMessageTexts(
        question, shell::text(u"ReplaceDocumentQuestionFormat"_s).arg(QFileInfo(path).fileName()),
        shell::text(u"ReplaceDocumentInformation"_s));
    return question.exec() == QMessageBox::Yes;
}

void SaveDocumentDialog::showRefusal(const QString& reason)
{
    auto* notice =
        new QMessageBox(QMessageBox::Warning, windowTitle(), reason, QMessageBox::Ok, this);
    notice->setTextFormat(Qt::PlainText);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the box has to outlive this call: it is on the heap and deletes
    // itself on closing.
    notice->open();
}
