#pragma once

#include <QAbstractTableModel>
#include <QList>

#include <functional>
#include <memory>

class QMimeData;
class VLMeetingObjective;

// The rows of a meeting's objectives in three columns: number, type (a pop-up of the two
// kinds, its image beside) and title. Type and title are edited in the cells; the model does not
// change the objective itself but hands the edit to its handler, which goes through the
// document. Rows are dragged as their numbers under objectiveMimeType.
class ObjectivesTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number, Type, Title, ColumnCount };
    static const QString objectiveMimeType;

    // The row, the column and the value the user chose or typed.
    using EditHandler = std::function<void(int row, int column, const QVariant& value)>;

    explicit ObjectivesTableModel(EditHandler editHandler, QObject* parent = nullptr);

    void setObjectives(QList<std::shared_ptr<VLMeetingObjective>> objectives);
    const QList<std::shared_ptr<VLMeetingObjective>>& objectives() const { return m_objectives; }
    std::shared_ptr<VLMeetingObjective> objectiveAt(int row) const
    {
        return m_objectives.value(row);
    }
    // Every cell of the row drawn again.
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
    EditHandler m_editHandler;
    QList<std::shared_ptr<VLMeetingObjective>> m_objectives;
};
