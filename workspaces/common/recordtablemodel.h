#pragma once

#include "kit/strings.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

// The rows of a table of a meeting's records (Plan's sections, the inspector's attachments): one
// record a row, under column titles from the section's strings table. A cell edited in place is
// handed to the edit handler, which goes through the document; the model never changes a record
// itself, and the document's notification redraws the row once the record changed.
template <typename Record> class RecordTableModel : public QAbstractTableModel
{
public:
    // The row, the column and the value the user chose or typed.
    using EditHandler = std::function<void(int row, int column, const QVariant& value)>;

    const QList<std::shared_ptr<Record>>& records() const { return m_records; }
    std::shared_ptr<Record> recordAt(int row) const { return m_records.value(row); }

    // Every cell of the row drawn again.
    void rowDidChange(int row)
    {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_records.size());
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columnKeys.size());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return Strings::text(m_stringsTable, m_columnKeys.value(section));
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role == Qt::EditRole && index.isValid() && index.row() < rowCount() &&
            flags(index).testFlag(Qt::ItemIsEditable)) {
            m_editHandler(index.row(), index.column(), value);
        }
        return false;
    }

protected:
    RecordTableModel(QString stringsTable, QStringList columnKeys, EditHandler editHandler,
                     QObject* parent)
        : QAbstractTableModel(parent)
        , m_stringsTable(std::move(stringsTable))
        , m_columnKeys(std::move(columnKeys))
        , m_editHandler(std::move(editHandler))
    {}

    void setRecords(QList<std::shared_ptr<Record>> records)
    {
        beginResetModel();
        m_records = std::move(records);
        endResetModel();
    }

    // A cell showing the row's number.
    static QVariant numberData(int row, int role)
    {
        return role == Qt::DisplayRole ? QVariant(QString::number(row + 1)) : QVariant();
    }

    // A cell showing a text that is edited in place.
    static QVariant textData(const QString& text, int role)
    {
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(text) : QVariant();
    }

private:
    QString m_stringsTable;
    QStringList m_columnKeys;
    EditHandler m_editHandler;
    QList<std::shared_ptr<Record>> m_records;
};
