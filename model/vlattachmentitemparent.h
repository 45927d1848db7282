#pragma once

#include <QList>
#include <QString>

#include <memory>

class VLAttachmentItem;
class VLProjectServices;

// What a meeting and a minutes entry offer to their attachments and to the attachment
// views. The lookups and the naming of new attachments are written once here, over the
// owner's list.
class VLAttachmentItemParent
{
public:
    virtual ~VLAttachmentItemParent() = default;

    virtual const QList<std::shared_ptr<VLAttachmentItem>>& attachments() const = 0;
    virtual VLProjectServices* project() const = 0;
    // The owner's folder inside the project's working attachments folder, and its name.
    virtual QString attachmentsFolder() const = 0;
    virtual QString folderName() const = 0;
    virtual quint64 uid() const = 0;
    virtual void setUid(quint64 uid) = 0;
    virtual bool changed() const = 0;
    virtual void setChanged(bool changed) = 0;

    std::shared_ptr<VLAttachmentItem> attachmentWithUID(quint64 uid) const;
    // The first attachment other than the excluded one whose file name is exactly that name.
    std::shared_ptr<VLAttachmentItem>
    attachmentWithFilenameExclude(const QString& fileName, const VLAttachmentItem* exclude) const;
    // The proposed name made a valid file name, then "<base> (2).<extension>", "(3)", ...
    // while an attachment other than the excluded one has that file name.
    QString getValidAttachmentFilenameExclude(const QString& proposedName,
                                              const VLAttachmentItem* exclude) const;
};
