#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;
class VLAttachmentItem;

namespace attachmentfiles {

// Opens a fresh copy of each file with its application; a missing file is reported.
void openAttachments(const QList<std::shared_ptr<VLAttachmentItem>>& attachments);
// Asks for a place in a save dialog over the window, proposing the name (the stored file name
// when none is given), and copies the file there, replacing a file the user agreed to replace;
// every failure is shown.
void saveAttachmentCopy(QWidget* window, const std::shared_ptr<VLAttachmentItem>& attachment,
                        const QString& proposedName = {});
// Copies the files into the folder, each under its title made a valid file name and unique
// there, so that none leaves the folder or takes another's place. Every failure is shown and
// the others are still written; returns the paths written, in order.
QStringList saveAttachmentsToFolder(const QList<std::shared_ptr<VLAttachmentItem>>& attachments,
                                    const QString& folder);
// Asks for a folder in a dialog over the window, then saveAttachmentsToFolder().
void saveAttachmentsToChosenFolder(QWidget* window,
                                   const QList<std::shared_ptr<VLAttachmentItem>>& attachments);

} // namespace attachmentfiles
