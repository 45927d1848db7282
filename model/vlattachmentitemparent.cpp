/*
 * Searches the owner's attachment list from front to back for a uid or a file name, and builds
 * free names on the second search: a null result there means the name can be used.
 */
#include "model/vlattachmentitemparent.h"

#include "kit/vlcommon.h"
#include "model/filesystem.h"
#include "model/vlattachmentitem.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<VLAttachmentItem> VLAttachmentItemParent::attachmentWithUID(quint64 uid) const
{
    for (const auto& attachment : attachments()) {
        if (attachment->uid() == uid)
            return attachment;
    }
    return nullptr;
}

std::shared_ptr<VLAttachmentItem>
VLAttachmentItemParent::attachmentWithFilenameExclude(const QString& fileName,
                                                      const VLAttachmentItem* exclude) const
{
    for (const auto& attachment : attachments()) {
        if (attachment.get() != exclude && attachment->fileName() == fileName)
            return attachment;
    }
    return nullptr;
}

QString
VLAttachmentItemParent::getValidAttachmentFilenameExclude(const QString& proposedName,
                                                          const VLAttachmentItem* exclude) const
{
    const QString name = kx::makeValidTitle(proposedName);
    const QString baseName = FileSystem::deletingPathExtension(name);
    const QString extension = FileSystem::pathExtension(name);
    QString candidate = name;
    // Each candidate starts from baseName again, so numbers don't pile up: with "Plan.pdf" and
    // "Plan (2).pdf" present, a proposed "Plan.pdf" ends as "Plan (3).pdf". A name nobody else has
    // passes through without a number.
    for (int number = 2; attachmentWithFilenameExclude(candidate, exclude); ++number) {
        candidate = baseName + u" ("_s + QString::number(number) + u')';
        if (!extension.isEmpty())
            candidate += u'.' + extension;
    }
    return candidate;
}
