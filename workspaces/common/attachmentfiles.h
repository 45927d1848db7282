#pragma once

#include <QList>

#include <memory>

class QWidget;
class VLAttachmentItem;

namespace attachmentfiles {

// Opens a fresh copy of each file with its application; a missing file is reported.
void openAttachments(const QList<std::shared_ptr<VLAttachmentItem>>& attachments);
// Asks for a place in a save dialog over the window, proposing the stored file name, and
// copies the file there, replacing a file the user agreed to replace; every failure is shown.
void saveAttachmentCopy(QWidget* window, const std::shared_ptr<VLAttachmentItem>& attachment);

} // namespace attachmentfiles
