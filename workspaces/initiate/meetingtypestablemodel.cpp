/*
 * Serves a list of shared meeting types to views as a flat table with one column. An edit goes
 * from setData to the rename handler and not into the list, so the row shows the new name only
 * once the type itself has it and rowDidChange has told the views to read the row again. A drag
 * carries row numbers, which TableRowDrag packs under the model's own MIME type.
 */
#include "workspaces/initiate/meetingtypestablemodel.h"

#include "kit/strings.h"
#include "model/vlmeetingtype.h"
#include "workspaces/common/tablerowdrag.h"

#include <QSize>

using namespace Qt::Literals::StringLiterals;

const QString MeetingTypesTableModel::mimeType = u"velmora.meeting-type"_s;

MeetingTypesTableModel::MeetingTypesTableModel(RenameHandler renameHandler, QObject* parent)
    : QAbstractTableModel(parent)
    , m_renameHandler(std::move(renameHandler))
{}

void MeetingTypesTableModel::setMeetingTypes(QList<std::shared_ptr<VLMeetingType>> types)
{
    // The list is swapped inside a model reset, so views drop their indexes and selection; a row
    // number taken before may mean another type afterwards.
    beginResetModel();
    m_types = std::move(types);
    endResetModel();
}

int MeetingTypesTableModel::rowOf(const VLMeetingType* type) const
{
    for (int row = 0; row < m_types.size(); ++row) {
        if (m_types.at(row).get() == type)
            return row;
    }
    return -1;
}

void MeetingTypesTableModel::rowDidChange(int row)
{
    // A row outside the list is ignored, so the -1 that rowOf gives for an unknown type can be
    // passed straight in.
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, 0));
}

int MeetingTypesTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_types.size());
}

int MeetingTypesTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant MeetingTypesTableModel::data(const QModelIndex& index, int role) const
{
    // value() gives a null pointer for a row out of range, such as the -1 of an invalid index, and
    // the cell is then empty.
    const auto type = m_types.value(index.row());
    if (!type)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return type->name();
    case Qt::SizeHintRole:
        return QSize(-1, rowHeight);
    default:
        return {};
    }
}

bool MeetingTypesTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    // The document's notification redraws the row once the handler renamed the type.
    m_renameHandler(index.row(), value.toString());
    // False, as this model stored nothing and emitted no dataChanged.
    return false;
}

QVariant MeetingTypesTableModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section != 0)
        return {};
    return Strings::text(u"VLMeetingTypesViewStrings"_s, u"ColumnTitle"_s);
}

Qt::ItemFlags MeetingTypesTableModel::flags(const QModelIndex& index) const
{
    // Items take no drops: a drop lands between rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
}

QStringList MeetingTypesTableModel::mimeTypes() const
{
    return {mimeType};
}

QMimeData* MeetingTypesTableModel::mimeData(const QModelIndexList& indexes) const
{
    return TableRowDrag::mimeDataForRows(indexes, mimeType);
}

Qt::DropActions MeetingTypesTableModel::supportedDragActions() const
{
    return Qt::MoveAction;
}
