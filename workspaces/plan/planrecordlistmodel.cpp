/*
 * Adapts a list of meetings or templates to a flat Qt list model. The owner replaces the whole
 * list with setRecords() and calls reloadRow() when a single record changed; values are read from
 * the records whenever a view asks, not copied.
 */
#include "workspaces/plan/planrecordlistmodel.h"

#include "controls/vltablecellview.h"
#include "document/vldocument.h"
#include "model/vlmeeting.h"

PlanRecordListModel::PlanRecordListModel(VLDocument& document, Kind kind, QObject* parent)
    : QAbstractListModel(parent)
    , m_document(document)
    , m_kind(kind)
{}

void PlanRecordListModel::setRecords(QList<std::shared_ptr<VLMeeting>> records)
{
    // A reset makes attached views forget selection and current row, so the owner must restore
    // them.
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
}

int PlanRecordListModel::rowOf(const VLMeeting* record) const
{
    // Compares identity, not content: an equal copy of a record is not found.
    for (int row = 0; row < m_records.size(); ++row) {
        if (m_records[row].get() == record)
            return row;
    }
    return -1;
}

void PlanRecordListModel::reloadRow(int row)
{
    if (row >= 0 && row < m_records.size())
        emit dataChanged(index(row), index(row));
}

int PlanRecordListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant PlanRecordListModel::data(const QModelIndex& index, int role) const
{
    const std::shared_ptr<VLMeeting> record = recordAt(index.row());
    if (!record)
        return {};
    const bool isMeeting = m_kind == Kind::Meetings;
    switch (role) {
    case Qt::DisplayRole:
        return record->name();
    case VLTableCellView::Text2Role:
        // Only meetings have a date line and an image; template rows answer both roles with an
        // empty value.
        return isMeeting ? m_document.longDateFormatter().stringFromDate(record->start())
                         : QVariant();
    case Qt::DecorationRole:
        return isMeeting ? QVariant(record->stateImage()) : QVariant();
    default:
        return {};
    }
}
