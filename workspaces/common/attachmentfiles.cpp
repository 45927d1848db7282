/*
 * Carries attachment files into and out of a project through dialogs, opened copies, folder saves
 * and drags. The dialog functions do their work in the callback given to
 * openFileDialogWindowModal(), where an empty path means that the user cancelled. Saving and
 * dragging first call ensureFile(), so a missing file is shown before anything is copied.
 * Functions that take a list treat each attachment by itself: a failure is presented and the loop
 * goes on with the next one.
 */
#include "workspaces/common/attachmentfiles.h"

#include "controls/filedialogrunner.h"
#include "controls/kithooks.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/recentfolders.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/filesystem.h"
#include "model/vlattachmentitem.h"
#include "workspaces/common/draggedfilesmimedata.h"

#include <QFileDialog>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace attachmentfiles {

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be local to this file.
const QString errorDomain = u"VLAttachmentFiles"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

void presentFailure(ErrorCode code, const QString& description)
{
    kx::presentError(KXError(errorDomain, code, {{KXError::localizedDescriptionKey, description}}));
}

} // namespace

void chooseFilesToAttach(QWidget* window, std::function<void(const QList<QUrl>& files)> add)
{
    auto* dialog = new QFileDialog(window);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    startInRecentFolder(*dialog, recentfolders::Kind::AttachedFiles);
    openFileDialogWindowModal(*dialog, [dialog, add = std::move(add)](const QString& path) {
        // The path only tells whether anything was chosen. Several files can be selected, so the
        // full list is read from the dialog.
        const QList<QUrl> files = path.isEmpty() ? QList<QUrl>() : dialog->selectedUrls();
        // Deletion waits for the event loop, so the dialog outlives the callback that is still
        // using it.
        dialog->deleteLater();
        add(files);
    });
}

void openAttachments(const QList<std::shared_ptr<VLAttachmentItem>>& attachments)
{
    for (const auto& attachment : attachments) {
        const QString title = attachment->title();
        KXError error;
        const QUrl copy = attachment->copyForOpening(&error);
        if (copy.isEmpty()) {
            presentFailure(
                NotCopied,
                text(u"AttachmentNotCopiedFormat"_s).arg(title, error.localizedDescription()));
            continue;
        }
        // The handler owns a copy of the title, so it needs neither the attachment nor this loop's
        // variables when it is called.
        kx::openUrl(copy, nullptr, [title] {
            presentFailure(NoApplication, text(u"AttachmentNotOpenedFormat"_s).arg(title));
        });
    }
}

void saveAttachmentCopy(QWidget* window, const std::shared_ptr<VLAttachmentItem>& attachment,
                        const QString& proposedName)
{
    if (!attachment)
        return;
    // Checked ahead of the dialog, so that the user is not asked for a place for a file that
    // cannot be had.
    KXError missing;
    if (!attachment->ensureFile(&missing)) {
        kx::presentError(missing);
        return;
    }
    auto* dialog = new QFileDialog(window);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // An extension of "pdf" gives the filters "*.pdf" and "*", the second showing files of every
    // kind. Without an extension the dialog keeps its default filter.
    const QString extension = attachment->fileExtension();
    if (!extension.isEmpty())
        dialog->setNameFilters({u"*."_s + extension, u"*"_s});
    // A title may name another folder; the dialog stays in the one copies went into last.
    startInRecentFolder(*dialog, recentfolders::Kind::SavedCopies);
    dialog->selectFile(proposedName.isEmpty() ? attachment->fileName()
                                              : kx::makeValidFilename(proposedName));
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
        // Only the folder is consulted for names already taken, so each copy must be written
        // before the next name is chosen. With two attachments titled "Plan", the second gets
        // another name because the first file is there by then.
        const QString name =
            kx::getUniqueFilename(folder, kx::makeValidFilename(attachment->title()));
        if (name.isNull()) {
            presentFailure(NoFreeName,
                           text(u"AttachmentNoFreeNameFormat"_s).arg(attachment->title(), folder));
            continue;
        }
        const QString path = folder + u'/' + name;
        // Only successful copies are listed, so the result can be shorter than the attachments and
        // its positions need not match theirs.
        if (attachment->saveFileToURL(QUrl::fromLocalFile(path), &error))
            written << path;
        else
            kx::presentError(error);
    }
    return written;
}

std::unique_ptr<DraggedFilesMimeData>
dragData(const QList<std::shared_ptr<VLAttachmentItem>>& attachments, DraggedFileName naming)
{
    QList<DraggedFilesMimeData::File> files;
    for (const auto& attachment : attachments) {
        KXError error;
        if (!attachment->ensureFile(&error)) {
            kx::presentError(error);
            continue;
        }
        // Only the path and the name to show are collected here; no file is copied in this loop.
        files.append({attachment->filePath(), naming == DraggedFileName::StoredName
                                                  ? attachment->fileName()
                                                  : kx::makeValidFilename(attachment->title())});
    }
    // Tested before the folder is made, so a drag with no files leaves no empty temporary folder
    // behind.
    if (files.isEmpty())
        return nullptr;
    const QString folder = FileSystem::makePrivateTemporaryFolder();
    if (folder.isEmpty()) {
        kx::presentError(FileSystem::error(FileSystem::CannotCreateFolder,
                                           u"Cannot create a temporary folder"_s, {}));
        return nullptr;
    }
    return std::make_unique<DraggedFilesMimeData>(folder, std::move(files));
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
    startInRecentFolder(*dialog, recentfolders::Kind::SavedCopies);
    // The captured list shares ownership of the attachments, which keeps them alive while the
    // dialog is open.
    openFileDialogWindowModal(*dialog, [attachments, dialog](const QString& folder) {
        dialog->deleteLater();
        if (!folder.isEmpty())
            saveAttachmentsToFolder(attachments, folder);
    });
}

} // namespace attachmentfiles
