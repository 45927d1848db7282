#pragma once

#include <QAbstractTableModel>
#include <QList>

#include <functional>
#include <memory>

class QMimeData;
class VLMeetingType;

// The project's meeting types as the one column of the meeting types page: a row shows the
// type's name, which is edited in place. The model does not rename the type itself but hands
// the typed name to its handler, which goes through the document. Rows are dragged as their
// numbers under mimeType.
class MeetingTypesTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static const QString mimeType;
    static constexpr int rowHeight = 21;

    using RenameHandler = std::function<void(int row, const QString& name)>;

    explicit MeetingTypesTableModel(RenameHandler renameHandler, QObject* parent = nullptr);

    // The rows shown until the next call: a copy, so a change is seen only once it is posted.
    void setMeetingTypes(QList<std::shared_ptr<VLMeetingType>> types);
    std::shared_ptr<VLMeetingType> meetingTypeAt(int row) const { return m_types.value(row); }
    int rowOf(const VLMeetingType* type) const;
    void rowDidChange(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    RenameHandler m_renameHandler;
    QList<std::shared_ptr<VLMeetingType>> m_types;
};
