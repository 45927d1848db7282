#include "workspaces/perform/vlentrieslistmodel.h"

#include "model/vlmeetingentry.h"
#include "workspaces/perform/vlentrytablecellview.h"

#include <QSize>

#include <algorithm>
#include <functional>

VLEntriesListModel::VLEntriesListModel(QObject* parent)
    : QAbstractListModel(parent)
{}

void VLEntriesListModel::setRows(QList<VLEntriesRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    indexRows();
    endResetModel();
}

void VLEntriesListModel::indexRows()
{
    m_rowOfEntry.clear();
    m_rowOfEntry.reserve(m_rows.size());
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (const auto entry = m_rows[row].entry.lock())
            m_rowOfEntry.insert(entry.get(), int(row));
    }
}

int VLEntriesListModel::appendRow(VLEntriesRow row)
{
    const int index = int(m_rows.size());
    // In a flat list the row before is no longer the last; in a grouped one it ends a group.
    const bool grouped = std::any_of(m_rows.cbegin(), m_rows.cend(),
                                     [](const VLEntriesRow& shown) { return shown.isGroupRow(); });
    if (index > 0 && !grouped) {
        m_rows.back().hideBottomRow = false;
        Q_EMIT dataChanged(this->index(index - 1), this->index(index - 1));
    }
    row.hideBottomRow = true;
    beginInsertRows({}, index, index);
    if (const auto entry = row.entry.lock())
        m_rowOfEntry.insert(entry.get(), index);
    m_rows.append(std::move(row));
    endInsertRows();
    return index;
}

void VLEntriesListModel::removeEntryRows(QList<int> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : std::as_const(rows)) {
        if (row < 0 || row >= m_rows.size())
            continue;
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    indexRows();
    if (!m_rows.isEmpty() && !m_rows.back().hideBottomRow) {
        m_rows.back().hideBottomRow = true;
        const QModelIndex last = index(int(m_rows.size()) - 1);
        Q_EMIT dataChanged(last, last);
    }
}

std::shared_ptr<VLMeetingEntry> VLEntriesListModel::entryAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].entry.lock() : nullptr;
}

bool VLEntriesListModel::isGroupRow(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows[row].isGroupRow();
}

int VLEntriesListModel::rowOfEntry(const VLMeetingEntry* entry) const
{
    const int row = m_rowOfEntry.value(entry, -1);
    // The address may be another entry's by now, when the row's entry is gone.
    return row >= 0 && m_rows[row].entry.lock().get() == entry ? row : -1;
}

double VLEntriesListModel::rowHeight(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return 0;
    VLEntriesRow& shown = m_rows[row];
    if (shown.height <= 0) {
        const auto entry = shown.entry.lock();
        shown.height = entry && m_heightProvider ? m_heightProvider(*entry) : 0;
    }
    return shown.height;
}

void VLEntriesListModel::refreshRow(int row)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].isGroupRow())
        return;
    m_rows[row].height = 0;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}

void VLEntriesListModel::forgetHeights()
{
    for (VLEntriesRow& row : m_rows) {
        if (!row.isGroupRow())
            row.height = 0;
    }
}

int VLEntriesListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VLEntriesListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const VLEntriesRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (row.isGroupRow())
            return vlentrycell::groupRowText(row);
        if (const auto entry = row.entry.lock())
            return entry->title();
        return QString();
    case Qt::SizeHintRole:
        return QSize(0, int(rowHeight(index.row())));
    default:
        return {};
    }
}

Qt::ItemFlags VLEntriesListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isGroupRow(index.row()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QVariant VLEntriesListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::SizeHintRole)
        return QSize(0, int(rowHeight(section)));
    return QAbstractListModel::headerData(section, orientation, role);
}
