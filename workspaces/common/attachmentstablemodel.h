#pragma once

#include "workspaces/common/recordtablemodel.h"

class QMimeData;
class VLAttachmentItem;

// The rows of a meeting's attachments, sorted by title in plain code-unit order (capitals
// before small letters), in three columns: number, title (edited in the cell) and the file's
// icon and type. Rows dragged out carry copies of their files, under their stored names, as file
// URLs.
class AttachmentsTableModel : public RecordTableModel<VLAttachmentItem>
{
    Q_OBJECT

public:
    enum Column { Number, Title, FileType, ColumnCount };

    explicit AttachmentsTableModel(EditHandler editHandler, QObject* parent = nullptr);

    // Sorts them by title.
    void setAttachments(QList<std::shared_ptr<VLAttachmentItem>> attachments);
    const QList<std::shared_ptr<VLAttachmentItem>>& attachments() const { return records(); }
    std::shared_ptr<VLAttachmentItem> attachmentAt(int row) const { return recordAt(row); }

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // Copies of the rows' files of their own, made while the drag runs (attachmentfiles::
    // dragData()); a row whose file is missing is left out and shown; null without any file.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
};
