#pragma once

#include "workspaces/common/recordtablemodel.h"

class QMimeData;
class VLMeetingObjective;

// The rows of a meeting's objectives in three columns: number, type (a pop-up of the two
// kinds, its image beside) and title, type and title edited in the cells. Rows are dragged as
// their numbers under objectiveMimeType.
class ObjectivesTableModel : public RecordTableModel<VLMeetingObjective>
{
    Q_OBJECT

public:
    enum Column { Number, Type, Title, ColumnCount };
    static const QString objectiveMimeType;

    explicit ObjectivesTableModel(EditHandler editHandler, QObject* parent = nullptr);

    void setObjectives(QList<std::shared_ptr<VLMeetingObjective>> objectives)
    {
        setRecords(std::move(objectives));
    }
    const QList<std::shared_ptr<VLMeetingObjective>>& objectives() const { return records(); }
    std::shared_ptr<VLMeetingObjective> objectiveAt(int row) const { return recordAt(row); }

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
};
