/*
 * Presents attachments as table rows and turns dragged rows into files. setAttachments() sorts
 * before handing the records to the base class, so a row number is a position in the sorted list,
 * and data() and mimeData() both look attachments up by it. Edits go to the handler given to the
 * constructor.
 */
#include "workspaces/common/attachmentstablemodel.h"

#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "workspaces/common/attachmentfiles.h"
#include "workspaces/common/draggedfilesmimedata.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLMeetingAttachmentsViewStrings"_s, key);
}

} // namespace

AttachmentsTableModel::AttachmentsTableModel(EditHandler editHandler, QObject* parent)
    : RecordTableModel(u"VLMeetingAttachmentsViewStrings"_s,
                       {u"ColumnNumber"_s, u"ColumnTitle"_s, u"ColumnType"_s},
                       std::move(editHandler), parent)
{}

void AttachmentsTableModel::setAttachments(QList<std::shared_ptr<VLAttachmentItem>> attachments)
{
    // The stable sort keeps attachments with equal titles in the order they were given.
    std::stable_sort(attachments.begin(), attachments.end(),
                     [](const auto& left, const auto& right) {
                         return QString::compare(left->title(), right->title()) < 0;
                     });
    setRecords(std::move(attachments));
}

QVariant AttachmentsTableModel::data(const QModelIndex& index, int role) const
{
    const auto attachment = recordAt(index.row());
    if (!attachment)
        return {};
    switch (index.column()) {
    case Number:
        return numberData(index.row(), role);
    case Title:
        return textData(attachment->title(), role);
    case FileType:
        if (role == Qt::DisplayRole) {
            return attachment->fileType().isEmpty() ? text(u"UnkownFileType"_s)
                                                    : attachment->fileType();
        }
        // The icon is fitted into 16 by 16 with its proportions kept: one of 32 by 64 becomes 8 by
        // 16.
        if (role == Qt::DecorationRole && !attachment->fileIcon().isNull())
            return attachment->fileIcon().scaled(16, 16, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags AttachmentsTableModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the table outside its rows. Rows lack the drop flag, so files
    // are dropped into the table and not onto an attachment.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == Title)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QStringList AttachmentsTableModel::mimeTypes() const
{
    return {u"text/uri-list"_s};
}

QMimeData* AttachmentsTableModel::mimeData(const QModelIndexList& indexes) const
{
    // The indexes are cells, so a fully selected row comes three times. Cells of rows 2, 2, 2, 0,
    // 0, 0 become rows 0, 2, giving one file per row in table order.
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    QList<std::shared_ptr<VLAttachmentItem>> attachments;
    for (int row : rows) {
        if (auto attachment = recordAt(row))
            attachments << attachment;
    }
    // Qt expects a raw pointer that the caller then owns, hence the release; null passes through
    // when no file is left.
    return attachmentfiles::dragData(attachments, attachmentfiles::DraggedFileName::StoredName)
        .release();
}

Qt::DropActions AttachmentsTableModel::supportedDragActions() const
{
    // Offering copy alone keeps a drop from counting as a move, after which a view may remove the
    // dragged rows.
    return Qt::CopyAction;
}
