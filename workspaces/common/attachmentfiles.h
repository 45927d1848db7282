#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DraggedFilesMimeData;
class QUrl;
class QWidget;
class VLAttachmentItem;

namespace attachmentfiles {

// The domain of the failures these functions show beside the file system's.
extern const QString errorDomain;
enum ErrorCode : int {
    NotCopied = 1,     // the copy to open could not be made (the file system says why)
    NoApplication = 2, // no application opened the copy
    NoFreeName = 3,    // every name for the file in the folder was taken
};

// Asks in an open dialog over the window for files to attach, starting in the folder files were
// last attached from; `add` gets the files chosen, none when the user cancelled.
void chooseFilesToAttach(QWidget* window, std::function<void(const QList<QUrl>& files)> add);
// Opens a fresh copy of each file with its application. Every failure is shown: a missing
// file, a copy that cannot be made, no application for the file.
void openAttachments(const QList<std::shared_ptr<VLAttachmentItem>>& attachments);
// Asks for a place in a save dialog over the window, in the folder copies were last saved into,
// proposing the name made a valid file name (the stored file name when none is given), and
// copies the file there, replacing a file the user
// agreed to replace; every failure is shown.
void saveAttachmentCopy(QWidget* window, const std::shared_ptr<VLAttachmentItem>& attachment,
                        const QString& proposedName = {});
// Copies the files into the folder, each under its title made a valid file name and unique
// there, so that none leaves the folder or takes another's place. Every failure is shown and
// the others are still written; returns the paths written, in order.
QStringList saveAttachmentsToFolder(const QList<std::shared_ptr<VLAttachmentItem>>& attachments,
                                    const QString& folder);
// What a dragged file is called where the drop target finds it.
enum class DraggedFileName {
    StoredName, // the attachment's file name, made of its uid
    Title,      // its title made a valid file name, numbered when the drag has it already
};
// The files of a drag: copies of their own that a worker makes, once the drag begins, in a new
// private temporary folder (DraggedFilesMimeData), so that nothing the receiver does reaches the
// project. A file missing already, or no folder for the copies, is shown; null when no file is
// left.
std::unique_ptr<DraggedFilesMimeData>
dragData(const QList<std::shared_ptr<VLAttachmentItem>>& attachments, DraggedFileName naming);
// Asks for a folder in a dialog over the window, starting where copies were last saved, then
// saveAttachmentsToFolder().
void saveAttachmentsToChosenFolder(QWidget* window,
                                   const QList<std::shared_ptr<VLAttachmentItem>>& attachments);

} // namespace attachmentfiles
