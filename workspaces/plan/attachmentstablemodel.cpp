/*
 * Presents attachments as a sorted table whose titles can be typed over and whose rows can be
 * dragged out as files. setAttachments() sorts its own copy of the list, so a row number,
 * including the one given to the title handler, counts in the sorted order and not in the
 * caller's. setData() stores nothing itself but passes the text to the handler. mimeData() asks
 * each dragged attachment for a file URL and goes on with the others when one fails.
 */
#include "workspaces/plan/attachmentstablemodel.h"

#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLMeetingAttachmentsViewStrings"_s, key);
}

} // namespace

AttachmentsTableModel::AttachmentsTableModel(TitleHandler titleHandler, QObject* parent)
    : QAbstractTableModel(parent)
    , m_titleHandler(std::move(titleHandler))
{}

void AttachmentsTableModel::setAttachments(QList<std::shared_ptr<VLAttachmentItem>> attachments)
{
    // The sort is stable, so attachments with equal titles keep the order they came in. The
    // comparison reads through both pointers, so the list must hold no null entries.
    std::stable_sort(attachments.begin(), attachments.end(),
                     [](const auto& left, const auto& right) {
                         return QString::compare(left->title(), right->title()) < 0;
                     });
    beginResetModel();
    m_attachments = std::move(attachments);
    endResetModel();
}

void AttachmentsTableModel::rowDidChange(int row)
{
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int AttachmentsTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_attachments.size());
}

int AttachmentsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AttachmentsTableModel::data(const QModelIndex& index, int role) const
{
    const auto attachment = m_attachments.value(index.row());
    if (!attachment)
        return {};
    switch (index.column()) {
    case Number:
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row() + 1)) : QVariant();
    case Title:
        // The edit role gives the same text as the display role, so the cell's editor opens with
        // the current title.
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(attachment->title())
                                                               : QVariant();
    case FileType:
        if (role == Qt::DisplayRole) {
            return attachment->fileType().isEmpty() ? text(u"UnkownFileType"_s)
                                                    : attachment->fileType();
        }
        // The longer side becomes 16 pixels and the proportions stay: an icon of 32 by 64 is drawn
        // as 8 by 16.
        if (role == Qt::DecorationRole && !attachment->fileIcon().isNull())
            return attachment->fileIcon().scaled(16, 16, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation);
        return {};
    default:
        return {};
    }
}

bool AttachmentsTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An invalid index has column -1 and so fails the title test; no separate check is needed.
    if (role != Qt::EditRole || index.column() != Title || index.row() >= rowCount())
        return false;
    // The document's notification reloads the rows once the handler changed the title.
    m_titleHandler(index.row(), value.toString());
    // False even after the handler ran, since the model has changed nothing itself and emits no
    // dataChanged here.
    return false;
}

QVariant AttachmentsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList keys = {u"ColumnNumber"_s, u"ColumnTitle"_s, u"ColumnType"_s};
    return text(keys.value(section));
}

Qt::ItemFlags AttachmentsTableModel::flags(const QModelIndex& index) const
{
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
    // The view passes one index for each selected cell, so a row can come several times: rows 2,
    // 2, 2 and 0 become 0 and 2.
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    QList<QUrl> urls;
    for (int row : rows) {
        const auto attachment = m_attachments.value(row);
        if (!attachment)
            continue;
        // A new error for each row, so a failure is never shown with the details of an earlier
        // one.
        KXError error;
        const QUrl url = attachment->promisedFileURL(&error);
        if (url.isValid())
            urls << url;
        else
            kx::presentError(error);
    }
    // Given no data, the view starts no drag.
    if (urls.isEmpty())
        return nullptr;
    // The caller takes ownership of the returned object.
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

Qt::DropActions AttachmentsTableModel::supportedDragActions() const
{
    return Qt::CopyAction;
}
