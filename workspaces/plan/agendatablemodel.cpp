/*
 * Serves shared agenda items to a table view as text cells, with an icon and tooltips in the
 * responsible column. setItems() swaps the whole list under a model reset, while rowsDidChange()
 * only announces that existing rows look different. The model keeps just the item pointers and
 * reads titles, times and persons from them on each data() call, so a changed item shows once its
 * row is announced. Dragging sends row numbers out through TableRowDrag, and rowsFromMimeData()
 * reads them back for the code that handles the drop.
 */
#include "workspaces/plan/agendatablemodel.h"

#include "controls/plaintext.h"
#include "kit/kximage.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlparticipant.h"
#include "workspaces/common/tablerowdrag.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

// mimeTypes(), mimeData() and rowsFromMimeData() share this one name; with differing names a drag
// would start, but its rows could not be read back.
const QString AgendaTableModel::agendaItemMimeType = u"velmora.agendaItemPBoardType"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(VLMeetingAgendaViewController::stringsTable, key);
}

// The meeting does the formatting, so an item that belongs to none gets an empty cell.
QString timeText(const VLMeetingAgendaItem& item, const QDateTime& date)
{
    return item.meeting()
               ? item.meeting()->stringFromDate(date, VLDocumentServices::DateFormatter::Time)
               : QString();
}

} // namespace

AgendaTableModel::AgendaTableModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_personImage(kx::imageNamed(u"VLResponsibleTemplate"_s))
{}

void AgendaTableModel::setItems(QList<std::shared_ptr<VLMeetingAgendaItem>> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

// A range that does not fit is dropped whole, not clamped: with 5 rows, 3 to 5 announces nothing,
// and neither does 0 to -1.
void AgendaTableModel::rowsDidChange(int first, int last)
{
    if (first <= last && first >= 0 && last < rowCount())
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
}

QString AgendaTableModel::durationText(double seconds)
{
    // Rounds to whole seconds first, then cuts to whole minutes: 119.6 becomes 120 and gives
    // "00:02", while 119 gives "00:01". Negative lengths count as 0.
    const qint64 minutes = std::max<qint64>(0, std::llround(seconds) / 60);
    return u"%1:%2"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

QList<int> AgendaTableModel::rowsFromMimeData(const QMimeData& data, int count)
{
    return TableRowDrag::rowsFromMimeData(data, agendaItemMimeType, count);
}

int AgendaTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int AgendaTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AgendaTableModel::data(const QModelIndex& index, int role) const
{
    // value() answers a null pointer for a row outside the list, so a stale or invalid index ends
    // in an empty cell.
    const auto item = m_items.value(index.row());
    if (!item)
        return {};
    const auto& responsible = item->responsible();
    switch (index.column()) {
    case Number:
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row() + 1)) : QVariant();
    case Title:
        return role == Qt::DisplayRole ? QVariant(item->title()) : QVariant();
    case Start:
        return role == Qt::DisplayRole ? QVariant(timeText(*item, item->start())) : QVariant();
    case Finish:
        return role == Qt::DisplayRole ? QVariant(timeText(*item, item->finish())) : QVariant();
    case Duration:
        return role == Qt::DisplayRole ? QVariant(durationText(double(
                                             item->start().secsTo(item->finish()))))
                                       : QVariant();
    case Responsible:
        if (role == Qt::DisplayRole)
            return responsible ? responsible->displayName() : QString();
        if (role == Qt::ToolTipRole)
            return responsible ? plaintext::asToolTip(responsible->displayName())
                               : text(u"ColumnResponsibleTooltip"_s);
        if (role == Qt::DecorationRole && responsible)
            return m_personImage;
        return {};
    default:
        return {};
    }
}

QVariant AgendaTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // Follows the order of the Column enum, because the section number is the position in this
    // list.
    static const QStringList keys = {u"ColumnNumber"_s, u"ColumnTitle"_s,    u"ColumnStart"_s,
                                     u"ColumnFinish"_s, u"ColumnDuration"_s, u"ColumnResponsible"_s};
    if (role == Qt::DisplayRole)
        return text(keys.value(section));
    if (role == Qt::ToolTipRole && section == Responsible)
        return text(u"ColumnResponsibleHeaderTooltip"_s);
    return {};
}

Qt::ItemFlags AgendaTableModel::flags(const QModelIndex& index) const
{
    // Items take no drops: a drop lands between rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList AgendaTableModel::mimeTypes() const
{
    return {agendaItemMimeType};
}

QMimeData* AgendaTableModel::mimeData(const QModelIndexList& indexes) const
{
    return TableRowDrag::mimeDataForRows(indexes, agendaItemMimeType);
}

Qt::DropActions AgendaTableModel::supportedDragActions() const
{
    // Nothing in this class reorders m_items, so the new order after a move has to come in through
    // setItems().
    return Qt::MoveAction;
}
