#pragma once

#include "document/documentdateformatter.h"

#include <QAbstractTableModel>

#include <memory>

class VLMeetingEntryChangeLogEntry;

// The rows of the change-log window: records of one entry's log, in the order of the column
// last sorted by. The times are wall-clock times on the GMT clock and are shown as they stand.
class VLEntryLogTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Changed, Action, OldValue, NewValue, ColumnCount };
    using Record = std::shared_ptr<VLMeetingEntryChangeLogEntry>;

    explicit VLEntryLogTableModel(QObject* parent = nullptr);

    // Shows the records, sorted by the column last sorted by.
    void setRecords(QList<Record> records);
    const QList<Record>& records() const { return m_records; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QString text(const Record& record, int column) const;
    void sortRecords();

    QList<Record> m_records;
    int m_sortColumn = Changed;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    DocumentDateFormatter m_dateFormatter;
};
