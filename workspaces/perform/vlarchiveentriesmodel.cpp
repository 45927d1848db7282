/*
 * Feeds a list view with card rows that are replaced as a whole and looked up by number. itemAt()
 * holds the bounds check that isGroupRow() and data() rely on, so a row outside the list counts as
 * no group and yields an empty value.
 */
#include "workspaces/perform/vlarchiveentriesmodel.h"

#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "workspaces/perform/vlarchivecards.h"

using namespace Qt::Literals::StringLiterals;

VLArchiveEntriesModel::VLArchiveEntriesModel(const DocumentDateFormatter& dates, QObject* parent)
    : QAbstractListModel(parent)
    , m_dates(dates)
{}

void VLArchiveEntriesModel::setRows(QList<VLArchiveEntryItem> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const VLArchiveEntryItem* VLArchiveEntriesModel::itemAt(int row) const
{
    // The pointer leads into m_rows, so it must not be kept across the next setRows().
    return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
}

bool VLArchiveEntriesModel::isGroupRow(int row) const
{
    const VLArchiveEntryItem* item = itemAt(row);
    return item && item->isGroup;
}

int VLArchiveEntriesModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VLArchiveEntriesModel::data(const QModelIndex& index, int role) const
{
    const VLArchiveEntryItem* item = itemAt(index.row());
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (item->isGroup || !item->entry)
            return item->meeting ? item->meeting->name() : QString();
        // Entries are numbered from 1.
        return QString(QString::number(item->entry->uid() + 1) + u' ' + item->entry->title());
    case Qt::AccessibleTextRole:
        return vlarchivecard::accessibleText(*item, m_dates);
    case Qt::SizeHintRole:
        // Without a provider the value is invalid, which leaves the size to the caller.
        return m_sizeProvider ? QVariant(m_sizeProvider(index.row())) : QVariant();
    default:
        return {};
    }
}
