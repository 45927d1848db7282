#include "workspaces/common/attachmentfiles.h"

#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/vlcommon.h"
#include "model/vlattachmentitem.h"
#include "reports/preview/filedialogrunner.h"

#include <QFileDialog>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace attachmentfiles {

void openAttachments(const QList<std::shared_ptr<VLAttachmentItem>>& attachments)
{
    for (const auto& attachment : attachments) {
        KXError error;
        if (!attachment->ensureFile(&error))
            kx::presentError(error);
        else
            attachment->openFile();
    }
}

void saveAttachmentCopy(QWidget* window, const std::shared_ptr<VLAttachmentItem>& attachment,
                        const QString& proposedName)
{
    if (!attachment)
        return;
    KXError missing;
    if (!attachment->ensureFile(&missing)) {
        kx::presentError(missing);
        return;
    }
    auto* dialog = new QFileDialog(window);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const QString extension = attachment->fileExtension();
    if (!extension.isEmpty())
        dialog->setNameFilters({u"*."_s + extension, u"*"_s});
    dialog->selectFile(proposedName.isEmpty() ? attachment->fileName() : proposedName);
    // The dialog asks before it lets the user choose a file that exists.
    openFileDialogWindowModal(*dialog, [attachment, dialog](const QString& path) {
        dialog->deleteLater();
        if (path.isEmpty())
            return;
        KXError error;
        if (!attachment->replaceFileAtURL(QUrl::fromLocalFile(path), &error))
            kx::presentError(error);
    });
}

QStringList saveAttachmentsToFolder(const QList<std::shared_ptr<VLAttachmentItem>>& attachments,
                                    const QString& folder)
{
    QStringList written;
    for (const auto& attachment : attachments) {
        KXError error;
        if (!attachment->ensureFile(&error)) {
            kx::presentError(error);
            continue;
        }
        const QString name =
            kx::getUniqueFilename(folder, kx::makeValidFilename(attachment->title()));
        if (name.isNull())
            continue;
        const QString path = folder + u'/' + name;
        if (attachment->saveFileToURL(QUrl::fromLocalFile(path), &error))
            written << path;
        else
            kx::presentError(error);
    }
    return written;
}

void saveAttachmentsToChosenFolder(QWidget* window,
                                   const QList<std::shared_ptr<VLAttachmentItem>>& attachments)
{
    if (attachments.isEmpty())
        return;
    auto* dialog = new QFileDialog(window);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    openFileDialogWindowModal(*dialog, [attachments, dialog](const QString& folder) {
        dialog->deleteLater();
        if (!folder.isEmpty())
            saveAttachmentsToFolder(attachments, folder);
    });
}

} // namespace attachmentfiles
