#pragma once

#include <QAbstractListModel>
#include <QList>

#include <memory>

class VLDocument;
class VLMeeting;

// The rows of one of the Plan workspace's lists: exactly the records it is given, in order.
// A row shows the record's name; a meeting row also its start and its state image.
class PlanRecordListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class Kind { Meetings, Templates };

    PlanRecordListModel(VLDocument& document, Kind kind, QObject* parent = nullptr);

    const QList<std::shared_ptr<VLMeeting>>& records() const { return m_records; }
    void setRecords(QList<std::shared_ptr<VLMeeting>> records);
    // -1 when the record is not a row.
    int rowOf(const VLMeeting* record) const;
    std::shared_ptr<VLMeeting> recordAt(int row) const { return m_records.value(row); }
    // Draws the row again.
    void reloadRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    VLDocument& m_document;
    Kind m_kind;
    QList<std::shared_ptr<VLMeeting>> m_records;
};
