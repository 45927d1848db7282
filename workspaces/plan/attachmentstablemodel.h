#pragma once

#include <QAbstractTableModel>
#include <QList>

#include <functional>
#include <memory>

class QMimeData;
class VLAttachmentItem;

// The rows of a meeting's attachments, sorted by title in plain code-unit order (capitals
// before small letters), in three columns: number, title (edited in the cell) and the file's
// icon and type. The model hands a typed title to its handler, which goes through the
// document. Rows dragged out carry copies of their files as file URLs.
class AttachmentsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number, Title, FileType, ColumnCount };

    using TitleHandler = std::function<void(int row, const QString& title)>;

    explicit AttachmentsTableModel(TitleHandler titleHandler, QObject* parent = nullptr);

    // Sorts them by title.
    void setAttachments(QList<std::shared_ptr<VLAttachmentItem>> attachments);
    const QList<std::shared_ptr<VLAttachmentItem>>& attachments() const { return m_attachments; }
    std::shared_ptr<VLAttachmentItem> attachmentAt(int row) const
    {
        return m_attachments.value(row);
    }
    void rowDidChange(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // A fresh private copy of each row's file; a row whose file cannot be copied is left out
    // and its failure shown.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    TitleHandler m_titleHandler;
    QList<std::shared_ptr<VLAttachmentItem>> m_attachments;
};
