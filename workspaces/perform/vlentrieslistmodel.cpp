/*
 * Serves a list of entry and header rows to a Qt view and keeps a hash from entry address to row
 * number beside it, so that an entry's row is found without a search. Replacing the whole list is
 * a model reset; adding or taking out rows is bracketed by the matching begin and end calls, so
 * that the view can follow. For a list grouped by date, placeInDateGroup() first takes the entry's
 * old row out and then puts a fresh one in. Both steps renumber the hash from the first row that
 * moved and bring the header's count and the hidden bottom lines up to date.
 */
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
    // The hash is renewed before the reset ends, so whoever answers the reset signal already finds
    // entries at their new rows.
    indexRows();
    endResetModel();
}

// A start at 0 empties the hash first, so entries that left the list drop out. A later start only
// overwrites numbers, so the caller must already have removed any entry whose row was taken out.
void VLEntriesListModel::indexRows(qsizetype from)
{
    if (from == 0) {
        m_rowOfEntry.clear();
        m_rowOfEntry.reserve(m_rows.size());
    }
    for (qsizetype row = from; row < m_rows.size(); ++row) {
        // Headers hold no entry and an entry destroyed meanwhile cannot be locked, so neither gets
        // a number.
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
    // Working from the highest row down keeps the remaining numbers valid: for rows 2 and 5,
    // taking out 5 first leaves 2 where it was. Duplicates are dropped, since a second removal at
    // the same number would hit the row that moved up.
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

int VLEntriesListModel::placeInDateGroup(const std::shared_ptr<VLMeetingEntry>& entry,
                                         std::optional<int> group, const EntryOrder& before)
{
    if (const int row = rowOfEntry(entry.get()); row >= 0) {
        // The entry leaves the hash here because takeGroupedRow() renumbers only the rows that
        // remain and would keep its old number.
        m_rowOfEntry.remove(entry.get());
        takeGroupedRow(row);
    }
    return group ? insertGroupedRow(entry, *group, before) : -1;
}

void VLEntriesListModel::setHideBottomRow(int row, bool hide)
{
    if (m_rows[row].hideBottomRow == hide)
        return;
    m_rows[row].hideBottomRow = hide;
    Q_EMIT dataChanged(index(row), index(row));
}

void VLEntriesListModel::takeGroupedRow(int row)
{
    int header = row - 1;
    while (header >= 0 && !m_rows[header].isGroupRow())
        --header;
    const bool lastOfGroup = row + 1 == m_rows.size() || m_rows[row + 1].isGroupRow();
    int first = row;
    // With a header at row 4, its only entry at 5 and the next header at 6, rows 4 and 5 go in one
    // removal.
    if (header >= 0 && header + 1 == row && lastOfGroup) {
        // The group is left empty: its header goes too.
        first = header;
    } else {
        // The row before becomes the last of the group and takes over the hidden line, unless it
        // is the header itself.
        if (m_rows[row].hideBottomRow && row > 0 && !m_rows[row - 1].isGroupRow())
            setHideBottomRow(row - 1, true);
    }
    beginRemoveRows({}, first, row);
    m_rows.remove(first, row - first + 1);
    endRemoveRows();
    indexRows(first);
    // The header stands before the removed row, so its number still holds after the removal.
    if (header >= 0 && first != header)
        recountGroup(header);
}

void VLEntriesListModel::recountGroup(int header)
{
    quint64 count = 0;
    for (qsizetype row = header + 1; row < m_rows.size() && !m_rows[row].isGroupRow(); ++row)
        ++count;
    if (m_rows[header].entryCount == count)
        return;
    m_rows[header].entryCount = count;
    Q_EMIT dataChanged(index(header), index(header));
}

int VLEntriesListModel::insertGroupedRow(const std::shared_ptr<VLMeetingEntry>& entry, int group,
                                         const EntryOrder& before)
{
    const int rowCount = int(m_rows.size());
    int header = rowCount;
    // Headers stand in ascending order of their group number. With headers 1 and 3, group 2 stops
    // at header 3, which is where its own header must go; a group above all others ends up at the
    // end of the list.
    for (int row = 0; row < rowCount; ++row) {
        if (m_rows[row].isGroupRow() && m_rows[row].groupRowId >= group) {
            header = row;
            break;
        }
    }
    // The row is made afresh, so an entry that moved loses its measured height and is measured
    // again.
    VLEntriesRow placed = VLEntriesRow::forEntry(entry);
    if (header == rowCount || m_rows[header].groupRowId != group) {
        // A new group, in its place among the others; the row before it ends its group already.
        VLEntriesRow newHeader = VLEntriesRow::header(group);
        newHeader.entryCount = 1;
        placed.hideBottomRow = true;
        beginInsertRows({}, header, header + 1);
        // The entry goes in first and the header then at the same index, which pushes the entry to
        // the row below it. One signal covers both rows.
        m_rows.insert(header, std::move(placed));
        m_rows.insert(header, std::move(newHeader));
        endInsertRows();
        indexRows(header);
        return header + 1;
    }
    int end = header + 1;
    while (end < rowCount && !m_rows[end].isGroupRow())
        ++end;
    // The first row of the group that the entry stands before.
    const auto groupRows = m_rows.begin();
    // The halving needs the group's rows to be sorted by the same order. An entry equal to others
    // lands after them, since it precedes none of them, and a row whose entry is gone counts as
    // standing before.
    const int place = int(std::partition_point(groupRows + header + 1, groupRows + end,
                                               [&](const VLEntriesRow& shown) {
                                                   const auto other = shown.entry.lock();
                                                   return !other || !before(*entry, *other);
                                               }) -
                          groupRows);
    if (place == end) {
        placed.hideBottomRow = true;
        // The former last row shows its line again, and is told so before the insertion. A place
        // directly under the header has no such row.
        if (place - 1 > header)
            setHideBottomRow(place - 1, false);
    }
    beginInsertRows({}, place, place);
    m_rows.insert(place, std::move(placed));
    endInsertRows();
    indexRows(place);
    recountGroup(header);
    return place;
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
    // A height of 0 counts as not measured, so without a provider, or with the entry gone, the
    // next call tries again.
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
    // Zeroed before the signal, so a view that asks for the height in answer gets a new
    // measurement.
    m_rows[row].height = 0;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}

// No signal goes out, so the caller has to make the view ask for the heights again. Headers keep
// theirs, since rowHeight() measures only entries.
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
            return role == Qt::DisplayRole ? entry->title() : vlentrycell::accessibleText(*entry);
        return QString();
    case Qt::SizeHintRole:
        // The fraction is cut off, so 30.8 becomes 30; the width of 0 leaves only the height to
        // matter.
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
