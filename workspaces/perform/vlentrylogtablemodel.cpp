/*
 * Keeps a list of change-log records and serves each as a row of texts. One text function feeds
 * the cells, the tooltips and the ordering of the text columns, so these are sorted by what is
 * shown. New records and a new sort column both go through sortRecords inside a model reset, and
 * the chosen column and order stay in force for records set later.
 */
#include "workspaces/perform/vlentrylogtablemodel.h"

#include "controls/plaintext.h"
#include "kit/strings.h"
#include "model/vlmeetingentrychangelogentry.h"

#include <QCollator>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// The formatter runs on UTC because the records hold wall-clock times on that clock; a local time
// zone would shift them by its offset.
VLEntryLogTableModel::VLEntryLogTableModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_dateFormatter(DocumentDateFormatter::Style::Short, DocumentDateFormatter::Style::Short,
                      QTimeZone::utc())
{}

void VLEntryLogTableModel::setRecords(QList<Record> records)
{
    beginResetModel();
    m_records = std::move(records);
    sortRecords();
    endResetModel();
}

int VLEntryLogTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int VLEntryLogTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString VLEntryLogTableModel::text(const Record& record, int column) const
{
    switch (column) {
    case Changed:
        return m_dateFormatter.stringFromDate(record->dateTime());
    case Action:
        return record->localizedAction();
    case OldValue:
        return record->localizedValueOld();
    case NewValue:
        return record->localizedValueNew();
    }
    return {};
}

QVariant VLEntryLogTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    if (role == Qt::DisplayRole)
        return text(m_records.at(index.row()), index.column());
    if (role == Qt::ToolTipRole)
        return plaintext::asToolTip(text(m_records.at(index.row()), index.column()));
    return {};
}

QVariant VLEntryLogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QString titleKeys[] = {u"LVColumnChanged"_s, u"LVColumnAction"_s,
                                        u"LVColumnOldValue"_s, u"LVColumnNewValue"_s};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    return Strings::text(u"VLPerformViewStrings"_s, titleKeys[section]);
}

void VLEntryLogTableModel::sort(int column, Qt::SortOrder order)
{
    // A column out of range, such as the -1 Qt uses for no sorting, leaves the rows and the
    // remembered order alone.
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    beginResetModel();
    sortRecords();
    endResetModel();
}

void VLEntryLogTableModel::sortRecords()
{
    const auto ascending = [this](const Record& left, const Record& right) {
        // Times are compared as times, since their formatted text need not sort in time order.
        if (m_sortColumn == Changed)
            return left->dateTime() < right->dateTime();
        static const QCollator collator;
        return collator.compare(text(left, m_sortColumn), text(right, m_sortColumn)) < 0;
    };
    // Descending order swaps the arguments instead of negating the result: negation would put
    // equal records before each other, which std::stable_sort does not allow. Equal records keep
    // their relative order in both directions.
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(m_records.begin(), m_records.end(), ascending);
    else
        std::stable_sort(
            m_records.begin(), m_records.end(),
            [&](const Record& left, const Record& right) { return ascending(right, left); });
}
