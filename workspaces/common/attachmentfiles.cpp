#include "workspaces/common/attachmentfiles.h"

#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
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

void saveAttachmentCopy(QWidget* window, const std::shared_ptr<VLAttachmentItem>& attachment)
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
    dialog->selectFile(attachment->fileName());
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

} // namespace attachmentfiles
